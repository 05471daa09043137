// Reading a whole file into memory by its path, which is UTF-8 as paths cross all our
// interfaces (on Windows a narrow path would be taken in the ANSI code page, so the path is
// converted to UTF-16 for the wide API).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::base {

enum class FileReadFailure {
  // The path is not well-formed UTF-8 (utf16.h's policy: it is no text, so it names no file).
  PathNotUtf8,
  // Nothing to open there, or not allowed.
  CannotOpen,
  // Opened, but not a file whose bytes could be read to the end (a folder, an error midway).
  CannotRead,
};

struct FileBytes {
  std::vector<std::uint8_t> bytes;  // empty on failure
  std::optional<FileReadFailure> failure;

  explicit operator bool() const noexcept { return !failure; }
};

FileBytes readFileBytes(std::string_view utf8Path);

}  // namespace engine::base
