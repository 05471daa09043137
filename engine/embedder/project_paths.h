// Where the project's files are: a relative path is taken from the directory of the process's
// executable, never from the current directory, so that starting the program from elsewhere (a
// shortcut, another console folder) cannot make it load a different application library.
#pragma once

#include <string>
#include <string_view>

namespace engine::embedder {

std::wstring executableDirectory();

// An absolute, normalised path: absolute paths (drive or UNC) stay as they are, a path rooted
// without a drive takes the executable's drive, anything else is joined to baseDirectory.
std::wstring resolveProjectPath(std::wstring_view path, std::wstring_view baseDirectory);

}  // namespace engine::embedder
