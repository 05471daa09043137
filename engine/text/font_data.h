// FontData: the bytes of a font file and what keeps them alive, either a vector of our own (a
// file read, a test's bytes) or bytes the embedder lends until they are given back. A face is
// parsed where its bytes are, so they never move while it lives; copies of FontData share them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace engine::text {

class FontData {
 public:
  explicit FontData(std::vector<std::uint8_t> bytes) {
    auto owned = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    bytes_ = *owned;
    keeper_ = std::move(owned);
  }
  // Bytes that stay valid until the keeper, which gives them back, is destroyed.
  FontData(std::span<const std::uint8_t> bytes, std::shared_ptr<const void> keeper)
      : keeper_(std::move(keeper)), bytes_(bytes) {}

  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::shared_ptr<const void> keeper_;
  std::span<const std::uint8_t> bytes_;
};

}  // namespace engine::text
