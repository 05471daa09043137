/*
 * Keeps a byte vector and the span over it together under one shared owner.
 */
#include <embedder/font_file_bytes.h>

#include <utility>

namespace engine::embedder {

namespace {

struct HeldBytes {
  explicit HeldBytes(std::vector<std::uint8_t> held) : bytes(std::move(held)), view(bytes) {}
  // Must stay declared before view, which is initialised from it.
  std::vector<std::uint8_t> bytes;
  std::span<const std::uint8_t> view;
};

}  // namespace

FontFileBytes holdBytes(std::vector<std::uint8_t> bytes) {
  auto held = std::make_shared<const HeldBytes>(std::move(bytes));
  // The result points at the span but shares ownership of the whole HeldBytes.
  return FontFileBytes(held, &held->view);
}

}  // namespace engine::embedder
