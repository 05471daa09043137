#include <io/output_tail.h>

#include <algorithm>

namespace engine::io {

void OutputTail::append(std::string_view bytes) {
  total_ += bytes.size();
  validator_.feed(bytes);
  if (bytes.size() >= limit_) {
    buffer_.assign(bytes.substr(bytes.size() - limit_));
    return;
  }
  // With limit 4, 6 bytes held and 3 arriving, 5 are erased, leaving exactly 4 after the append.
  if (buffer_.size() + bytes.size() > 2 * limit_) buffer_.erase(0, buffer_.size() + bytes.size() - limit_);
  buffer_.append(bytes);
}

std::string OutputTail::bytes() const {
  std::size_t start = buffer_.size() > limit_ ? buffer_.size() - limit_ : 0;
  if (truncated()) {
    std::size_t skipped = 0;
    while (start < buffer_.size() && skipped < 3 && (static_cast<unsigned char>(buffer_[start]) & 0xC0) == 0x80) {
      ++start;
      ++skipped;
    }
  }
  return buffer_.substr(start);
}

}  // namespace engine::io
