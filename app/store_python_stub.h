// The Store's stand-in for Python. Every Windows 10 and 11 PC without Python has python.exe and
// python3.exe in %LOCALAPPDATA%\Microsoft\WindowsApps, on the PATH: App Execution Aliases of the
// App Installer's Python redirector, which starts, says in the user's language that Python is
// missing and can be had from the Store, and exits with 9009 (and, without arguments, opens the
// Store). Such a candidate is no interpreter: the worker skips it as one that cannot be started.
//
// Two rules find it. The alias's own data names the redirector, so the worker skips it without
// starting it: this is the rule relied on. A candidate that ends with 9009 having written nothing
// on standard output is taken for a stub too, for what the first rule cannot see (a copy of the
// redirector that is no alias, data of a layout that changed). The engine script never ends
// with that code, nor does a Python that fails to run it, and the stub writes on standard error
// only.
#pragma once

#include <io/app_execution_alias.h>
#include <io/child_process.h>

#include <string>

namespace tarvik {

// The stub's exit code: cmd.exe's own for "not recognized as a command".
inline constexpr int kStoreStubExitCode = 9009;

// True for the alias of the App Installer's Python redirector, false for any other alias, among
// them those of a Python installed from the Store, which point at the package's python.exe.
bool isPythonRedirector(const engine::io::AppExecutionAlias& alias);

// True for a run that ended as the stub ends, whatever it wrote on standard error.
bool endedAsStorePythonStub(int exitCode, const engine::io::CapturedOutput& standardOutput);

}  // namespace tarvik
