// Strict UTF-8: checking text that comes from outside (a child's output, the platform) and
// converting between UTF-8 and UTF-16 for the Windows API; and, for text that is only shown,
// a decoding that replaces what is malformed.
//
// Strict means that malformed input is a failure, never a replacement character: an
// overlong form, an encoded surrogate, a code point above U+10FFFF, a stray continuation byte
// or a sequence cut short all raise Utf8Failure with the byte offset where the text goes wrong.
// The rules are those of RFC 3629 (its table of well-formed byte sequences).
//
// Not for: normalisation, case mapping or anything else that needs character data.
#pragma once

#include <runtime/failure.h>

#include <cstddef>
#include <optional>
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

// The offset of the first ill-formed sequence, or nothing when the whole text is well formed.
std::optional<std::size_t> findInvalidUtf8(std::string_view bytes) noexcept;

// The text itself when it is well formed; throws Utf8Failure otherwise.
std::string decodeUtf8(std::string_view bytes);

// The text with every ill-formed part replaced by U+FFFD, one per maximal ill-formed subpart
// (the Unicode Standard's recommended practice, chapter 3, "U+FFFD Substitution of Maximal
// Subparts"), so that "ok\xFF" shows as "ok\uFFFD" and a sequence cut short costs one
// replacement. Only for showing text whose bytes matter less than what a reader gets from them:
// a program's output in the ANSI code page still tells the user most of what it said.
std::string decodeUtf8Replacing(std::string_view bytes);

// Conversions for platform calls. Both are strict: an unpaired surrogate in UTF-16 is as much
// a failure as a malformed UTF-8 sequence.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine::io
