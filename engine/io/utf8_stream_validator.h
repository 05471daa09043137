// Utf8StreamValidator: strict UTF-8 (base/utf8.h's rules) checked over a stream that arrives in
// pieces and is not kept whole, such as a child's output of which only the tail is stored.
// Every byte is checked once as it goes by; a sequence split between two pieces is carried
// over. The result is the offset in the whole stream of the first ill-formed sequence.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::io {

class Utf8StreamValidator {
 public:
  void feed(std::string_view bytes) noexcept;

  // The first ill-formed sequence so far, counting a sequence still open at the end of what was
  // fed as cut short (the stream is taken to end there).
  std::optional<std::uint64_t> firstInvalidAtEnd() const noexcept;

 private:
  void feedByte(unsigned char byte) noexcept;

  std::uint64_t offset_ = 0;
  std::optional<std::uint64_t> firstInvalid_;
  // The sequence being read: where it started, how many continuation bytes are still due, and
  // the range the next one must fall in (narrower than 80..BF only right after some leads).
  std::uint64_t sequenceStart_ = 0;
  int continuationsDue_ = 0;
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
};

}  // namespace engine::io
