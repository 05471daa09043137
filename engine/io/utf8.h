// Strict UTF-8 in engine/io: text that comes from outside (a child's output, a header, the
// platform) and is not well formed is a failure of kind "FormatException", never a text with
// replacement characters, since what a program said must reach its reader as it was said.
//
// The rules, the offsets and the conversions are the base layer's (base/utf8.h, base/utf16.h);
// this header says only what a failure means here. Text that is only shown uses
// base::replaceInvalidUtf8 instead.
#pragma once

#include <runtime/failure.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::io {

// Kind Format ("FormatException"): the bytes are not well-formed UTF-8 (or UTF-16).
class Utf8Failure : public ToolkitFailure {
 public:
  Utf8Failure(const std::string& message, std::size_t offset)
      : ToolkitFailure(FailureKind::Format, message), offset_(offset) {}
  // Byte offset (code unit offset for UTF-16 input) of the first ill-formed sequence.
  std::size_t offset() const noexcept { return offset_; }

 private:
  std::size_t offset_;
};

// Throws Utf8Failure at the first ill-formed sequence of the text.
void requireUtf8(std::string_view bytes);

}  // namespace engine::io
