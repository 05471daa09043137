#include <io/utf8_stream_validator.h>

#include <base/utf8.h>

#include <cstring>

namespace engine::io {

namespace {

// The end of the ASCII run that starts at `at`, eight bytes at a time while it lasts: a child's
// output is mostly ASCII, and this is what keeps checking it close to the cost of copying it.
std::size_t endOfAscii(std::string_view bytes, std::size_t at) noexcept {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  while (at + 8 <= bytes.size()) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    if (word & kHighBits) break;
    at += 8;
  }
  while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
  return at;
}

}  // namespace

void Utf8StreamValidator::feed(std::string_view bytes) noexcept {
  std::size_t at = 0;
  while (at < bytes.size() && !firstInvalid_) {
    // Between sequences, ASCII needs no state.
    if (continuationsDue_ == 0) {
      std::size_t start = at;
      at = endOfAscii(bytes, at);
      offset_ += at - start;
      if (at == bytes.size()) break;
    }
    feedByte(static_cast<unsigned char>(bytes[at]));
    ++at;
    ++offset_;
  }
  // Once the stream is known to be ill formed, the rest only counts.
  offset_ += bytes.size() - at;
}

// The lead byte's rule is the base layer's (base::utf8Lead), so that a stream is judged as a
// whole text is.
void Utf8StreamValidator::feedByte(unsigned char byte) noexcept {
  if (continuationsDue_ > 0) {
    if (byte < low_ || byte > high_) {
      firstInvalid_ = sequenceStart_;
      return;
    }
    --continuationsDue_;
    low_ = 0x80;
    high_ = 0xBF;
    return;
  }
  sequenceStart_ = offset_;
  const base::Utf8Lead lead = base::utf8Lead(byte);
  if (lead.continuations < 0) {
    firstInvalid_ = offset_;
    return;
  }
  continuationsDue_ = lead.continuations;
  low_ = lead.low;
  high_ = lead.high;
}

std::optional<std::uint64_t> Utf8StreamValidator::firstInvalidAtEnd() const noexcept {
  if (firstInvalid_) return firstInvalid_;
  if (continuationsDue_ > 0) return sequenceStart_;
  return std::nullopt;
}

}  // namespace engine::io
