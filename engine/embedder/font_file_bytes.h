// FontFileBytes: the bytes of one font file as the text engine parses them, either read into
// memory or mapped from the file itself. Whoever holds one keeps the bytes valid; the last holder
// frees them or unmaps the file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine::embedder {

using FontFileBytes = std::shared_ptr<const std::span<const std::uint8_t>>;

// Bytes already in memory, held for as long as the result is.
FontFileBytes holdBytes(std::vector<std::uint8_t> bytes);

}  // namespace engine::embedder
