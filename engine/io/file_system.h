// File system operations that the application needs beyond reading files: whether a file or a
// directory is there, making a directory with any missing parents, listing a directory, and
// moving a file by a hard link that never replaces one.
//
// Paths are UTF-8 and use the platform's own separators; nothing here resolves or checks them.
// Written on the system's calls rather than std::filesystem, whose path conversions bring the
// whole of the C++ locale machinery into the module (hundreds of kilobytes of code, resident).
// Not for: reading files (base/read_file.h), removing directories.
#pragma once

#include <runtime/failure.h>

#include <string>
#include <vector>

namespace engine::io {

// Kind FileSystem ("FileSystemException"): the system refused the operation (the message says
// why, for diagnostics only).
class FileSystemFailure : public ToolkitFailure {
 public:
  explicit FileSystemFailure(const std::string& message) : ToolkitFailure(FailureKind::FileSystem, message) {}
};

// True when something other than a directory exists at the path (a file, or a link to one).
bool fileExists(const std::string& path);

// True when a directory exists at the path (or a link to one).
bool directoryExists(const std::string& path);

// What a directory holds, one level deep, without "." and "..", in no particular order. An
// entry that is a link (a symbolic link, a junction) is neither a directory nor a file here:
// a walk down the tree does not follow it out of the tree.
struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
  bool isFile = false;
};
// Empty when the directory cannot be read (absent, not a directory, no permission).
std::vector<DirectoryEntry> listDirectory(const std::string& path);

// Gives the file a second name, "to", on the same volume; false, changing nothing, when "to" is
// taken or the system refuses.
bool linkWithoutReplacing(const std::string& from, const std::string& to);

// Removes a file (not a directory); false when it is not there or cannot be removed.
bool removeFile(const std::string& path);

// Creates the directory and every missing parent; a directory already there is fine. Throws
// FileSystemFailure when a part cannot be created or is not a directory. Blocks on the file
// system: from the loop, call it through runOnThread.
void createDirectories(const std::string& path);

}  // namespace engine::io
