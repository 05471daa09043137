#include <graphics/normal_cdf.h>

#include <array>
#include <cmath>

namespace engine::gfx::detail {

NormalCdf::NormalCdf() {
  // Filled once, on first use, and read-only afterwards.
  static const std::array<float, kEntries> table = [] {
    std::array<float, kEntries> t{};
    for (int i = 0; i < kEntries; ++i) {
      double x = -kRange + static_cast<double>(i) / kStepsPerUnit;
      t[i] = static_cast<float>(0.5 * std::erfc(-x / std::sqrt(2.0)));
    }
    return t;
  }();
  table_ = table.data();
}

}  // namespace engine::gfx::detail
