// OutputTail: the last bytes of a stream of unknown length.
//
// A child may print without end; the application only ever shows the last line of what it
// printed, so keeping the tail bounds memory without losing what matters. The buffer grows to
// twice the limit and then drops its front in one move, so appending stays amortised O(1).
//
// Strictness is not lost with the front: every byte is checked as UTF-8 as it goes by, so a
// malformed sequence long gone from the tail still makes the stream's text a failure.
#pragma once

#include <io/utf8_stream_validator.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::io {

class OutputTail {
 public:
  // 64 KiB: far more than a last line, small enough to keep per stream of every child.
  static constexpr std::size_t kDefaultLimit = 64 * 1024;

  explicit OutputTail(std::size_t limit = kDefaultLimit) : limit_(limit) {}

  void append(std::string_view bytes);

  std::uint64_t totalBytes() const noexcept { return total_; }
  bool truncated() const noexcept { return total_ > limit_; }
  // At most `limit` bytes: all of them, or the last ones. When the front was dropped, the cut
  // is moved forward past any UTF-8 continuation bytes, so that a well-formed stream still
  // decodes strictly; this costs at most three bytes.
  std::string bytes() const;
  // Where in the whole stream its first ill-formed UTF-8 sequence starts, if it has one; a
  // sequence cut short by the stream's end counts.
  std::optional<std::uint64_t> firstMalformedByte() const noexcept { return validator_.firstInvalidAtEnd(); }

 private:
  std::size_t limit_;
  std::uint64_t total_ = 0;
  std::string buffer_;
  Utf8StreamValidator validator_;
};

}  // namespace engine::io
