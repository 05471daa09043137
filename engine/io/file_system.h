// File system operations that the application needs beyond reading files: whether a file is
// there, and making a directory with any missing parents.
//
// Paths are UTF-8 and use the platform's own separators; nothing here resolves or checks them.
// Not for: listing, reading or removing files.
#pragma once

#include <runtime/failure.h>

#include <string>

namespace engine::io {

// Kind FileSystem ("FileSystemException"): the system refused the operation (the message says
// why, for diagnostics only).
class FileSystemFailure : public ToolkitFailure {
 public:
  explicit FileSystemFailure(const std::string& message) : ToolkitFailure(FailureKind::FileSystem, message) {}
};

// True when something other than a directory exists at the path (a file, or a link to one).
bool fileExists(const std::string& path);

// Creates the directory and every missing parent; a directory already there is fine. Throws
// FileSystemFailure when a part cannot be created or is not a directory. Blocks on the file
// system: from the loop, call it through runOnThread.
void createDirectories(const std::string& path);

}  // namespace engine::io
