// A 3×3 matrix of doubles, enough for the colour-space changes of basis (sRGB ↔ XYZ ↔ cone space).
// Inverses are computed at compile time so that each matrix is written down once, as published,
// and its inverse can never drift from it.
#pragma once

#include <array>

namespace engine::material {

struct Vector3 {
  double x = 0, y = 0, z = 0;
};

struct Matrix3 {
  std::array<std::array<double, 3>, 3> m{};

  constexpr Vector3 operator*(const Vector3& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,  //
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,  //
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }

  // Cofactor expansion; the matrices used here are all well conditioned.
  constexpr Matrix3 inverse() const {
    const auto& a = m;
    double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    return Matrix3{{{
        {c00 / det, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det, (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det},
        {c01 / det, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det},
        {c02 / det, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det, (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det},
    }}};
  }
};

}  // namespace engine::material
