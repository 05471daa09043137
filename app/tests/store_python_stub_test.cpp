// Which aliases and which endings are the Store's Python stub. The aliases' data is read in
// engine/io (app_execution_alias_test.cpp); the runs of a stub, in worker_launcher_test.cpp.
#include "store_python_stub.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

// Holds two separate predicates to tables of cases: one recognises the stub before a run, from the
// data of its alias, the other after a run, from the exit code and the captured output. Neither
// test starts a program or reads a real alias.
TEST(StorePythonStub, OnlyTheAppInstallersPythonRedirectorIsTheStub) {
  struct Case {
    const char* name;
    engine::io::AppExecutionAlias alias;
    bool stub;
  };
  // The program's file name or the package with its application is enough, and letter case doesn't
  // count. The renamed program, Redirector.exe, can match only by its application. The false cases
  // mark the limits: the same package with !winget, the application's name under the Contoso
  // package, and the program's name as a folder above python.exe.
  const Case cases[] = {
      {"the redirector",
       {"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe", "Microsoft.DesktopAppInstaller_8wekyb3d8bbwe!PythonRedirector",
        "C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.21.3482.0_x64__8wekyb3d8bbwe\\"
        "AppInstallerPythonRedirector.exe"},
       true},
      {"its program in another case and folder",
       {"", "", "D:\\WindowsApps\\App\\appinstallerpythonredirector.EXE"},
       true},
      {"its application, should the program be renamed",
       {"microsoft.desktopappinstaller_8wekyb3d8bbwe", "Microsoft.DesktopAppInstaller_8wekyb3d8bbwe!pythonredirector",
        "C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_2.0.0.0_x64__8wekyb3d8bbwe\\Redirector.exe"},
       true},
      {"a Python from the Store",
       {"PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0",
        "PythonSoftwareFoundation.Python.3.12_qbz5n2kfra8p0!Python",
        "C:\\Program Files\\WindowsApps\\PythonSoftwareFoundation.Python.3.12_3.12.2032.0_x64__qbz5n2kfra8p0\\"
        "python.exe"},
       false},
      {"another alias of the App Installer",
       {"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe", "Microsoft.DesktopAppInstaller_8wekyb3d8bbwe!winget",
        "C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.21.3482.0_x64__8wekyb3d8bbwe\\winget.exe"},
       false},
      {"an application of that name in another package",
       {"Contoso.Tools_1234", "Contoso.Tools_1234!PythonRedirector", "C:\\Program Files\\WindowsApps\\Contoso\\py.exe"},
       false},
      {"the name inside a folder's name only", {"", "", "C:\\AppInstallerPythonRedirector.exe\\python.exe"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPythonRedirector(c.alias), c.stub) << c.name;
}

// Both conditions are needed: 9009 after output means that something did run, and silence with
// code 1 is an ordinary failure.
TEST(StorePythonStub, AnEndIsTheStubsWhenItIs9009WithNothingOnStandardOutput) {
  struct Case {
    const char* name;
    int exitCode;
    std::string output;
    bool stub;
  };
  const Case cases[] = {
      {"9009 and nothing", 9009, "", true},
      {"9009 after some output", 9009, "Job re\xC3\xA7u : job-1.\n", false},
      {"another code and nothing", 1, "", false},
  };
  for (const Case& c : cases) {
    // The size is given in bytes and agrees with the text: the line with the two-byte \xC3\xA7
    // counts 19 for 18 characters.
    engine::io::CapturedOutput output{c.output, c.output.size(), false, std::nullopt};
    EXPECT_EQ(endedAsStorePythonStub(c.exitCode, output), c.stub) << c.name;
  }
}

}  // namespace
}  // namespace tarvik
