// Reports that Windows redirected. A Python installed from the Store runs as a packaged
// application, and since Windows 10 1903 every file that such a process creates under the user's
// %LOCALAPPDATA% is written to the package's private copy of that folder instead
// (%LOCALAPPDATA%\Packages\<package family>\LocalCache\Local\...), merged back into the view of
// that package's own processes only. Installed per user, the agent keeps its reports in
// %LOCALAPPDATA%\Programs\Tarvik Agent\reports: there, a run under a Store Python would leave its
// reports where neither the user, nor the agent, nor the removal looks. So after each run the
// agent, which is not packaged and sees the real folders, moves them back into the reports folder.
//
// Not for: the Roaming folder (the agent is never installed there), or anything outside
// %LOCALAPPDATA%, which is not redirected.
#pragma once

#include <io/platform_facts.h>

#include <string>

namespace tarvik {

// Moves every file of each package's copy of the reports directory into the real one, keeping
// sub-folders, never replacing a file there (a name taken gets "-2", "-3"... before its
// extension). The variable LOCALAPPDATA of the environment says where the redirected folders
// are; nothing happens when the reports directory is not under it. A file that cannot be moved
// stays where it is (the package's processes still see it). Blocks on the file system.
void bringBackRedirectedReports(const std::string& reportsDirectory, const engine::io::Environment& environment);

}  // namespace tarvik
