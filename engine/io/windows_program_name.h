// How Windows reads a program's file name, for the launcher's lookup (spawned_process_windows.cpp).
// Portable text rules, so that they are tested natively too.
#pragma once

#include <string>
#include <string_view>

namespace engine::io {

// True when Windows would run the file as a batch script: its name ends in ".bat" or ".cmd" in
// any case, once the trailing dots and blanks that Windows strips from file names are gone
// ("evil.CMD. " is evil.cmd).
bool isBatchFileName(std::string_view name);

// True when the name holds a directory part ("\", "/", or a drive as in "C:x"): it is that path,
// never looked up in the search directories.
bool namesAPath(std::string_view name);

// The name with ".exe" added when its last component has no extension, as Windows does for a
// program named without one.
std::string withExecutableExtension(std::string_view name);

}  // namespace engine::io
