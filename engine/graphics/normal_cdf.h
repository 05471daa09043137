// The standard normal cumulative distribution Φ(t), fast enough to fill the shadow's tables.
// Internal to engine/graphics.
#pragma once

namespace engine::gfx::detail {

// Φ(t) = ½·erfc(−t/√2), from a table over [−6, 6] in steps of 1/32 with linear interpolation:
// the error is below 3e-5, a hundred times finer than one 8-bit step. Cheap to copy; get one
// per drawing call, so the table's one-time set-up is checked once, not per evaluation.
class NormalCdf {
 public:
  NormalCdf();

  float operator()(float t) const {
    if (!(t > -kRange)) return 0.f;  // also NaN
    if (t >= kRange) return 1.f;
    float position = (t + kRange) * kStepsPerUnit;
    int i = static_cast<int>(position);
    if (i >= kEntries - 1) return 1.f;
    float f = position - static_cast<float>(i);
    return table_[i] + (table_[i + 1] - table_[i]) * f;
  }

  static constexpr float kRange = 6.f;
  static constexpr int kStepsPerUnit = 32;
  static constexpr int kEntries = static_cast<int>(2 * kRange) * kStepsPerUnit + 1;

 private:
  const float* table_;
};

}  // namespace engine::gfx::detail
