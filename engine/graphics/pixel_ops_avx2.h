// The span loops of pixel_ops.cpp eight pixels at a time, on processors with AVX2 (chosen at
// run time: the build targets every x86-64 processor). The same arithmetic in the same 16-bit
// lanes, so they give the pixels the four-at-a-time loops give. Internal to engine/graphics.
#pragma once

#include <cstdint>

namespace engine::gfx::detail {

// Whether this processor runs the loops below.
bool avx2Available();

// blendSpan and blendSpanCoverage over the first count / 8 × 8 pixels; the number done.
int blendSpanAvx2(std::uint32_t* dst, int count, std::uint32_t src);
int blendSpanCoverageAvx2(std::uint32_t* dst, const std::uint8_t* coverage, int count, std::uint32_t src);

}  // namespace engine::gfx::detail
