#include "normal_cdf.h"

#include <array>
#include <cmath>

namespace engine::gfx::detail {
namespace {

constexpr float kRange = 6.f;
constexpr int kStepsPerUnit = 32;
constexpr int kEntries = static_cast<int>(2 * kRange) * kStepsPerUnit + 1;

// Filled once, on first use, and read-only afterwards.
const std::array<float, kEntries>& cdfTable() {
  static const std::array<float, kEntries> table = [] {
    std::array<float, kEntries> t{};
    for (int i = 0; i < kEntries; ++i) {
      double x = -kRange + static_cast<double>(i) / kStepsPerUnit;
      t[i] = static_cast<float>(0.5 * std::erfc(-x / std::sqrt(2.0)));
    }
    return t;
  }();
  return table;
}

}  // namespace

float normalCdf(float t) {
  if (!(t > -kRange)) return 0.f;  // also NaN
  if (t >= kRange) return 1.f;
  const auto& table = cdfTable();
  float position = (t + kRange) * kStepsPerUnit;
  int i = static_cast<int>(position);
  if (i >= kEntries - 1) return 1.f;
  float f = position - static_cast<float>(i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

}  // namespace engine::gfx::detail
