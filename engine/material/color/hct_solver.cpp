// How the solver works. A tone fixes the luminance Y, and the linear sRGB colours of one
// luminance form a convex polygon: the plane 0.2126·R + 0.7152·G + 0.0722·B = Y cut through the
// RGB cube. The CAM16 neutral of that luminance (chroma 0; close to, but not exactly, the grey
// R = G = B) lies inside it, so going round the polygon's edge the hue goes once round the
// circle, and along the curve of one hue chroma grows from the neutral until it leaves the cube.
// So:
//   1. the most chromatic colour of the requested hue and tone is the point of the polygon's
//      edge with that hue, found by bisection along the side whose corners bracket the hue;
//   2. a smaller chroma is reachable, and the inverse CAM16 model gives it exactly once its
//      lightness J is found; J is searched by bisection until the colour has the requested Y.
// Everything before the final rounding to 8 bits is exact to double precision, so converting a
// colour to HCT and back gives the same colour. Tones above about 98.8, where the neutral itself
// is brighter than sRGB allows, need the extra care described at mostChromatic.
#include <material/color/hct_solver.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <material/color/cam16.h>
#include <material/color/lstar.h>
#include <material/color/srgb.h>

namespace engine::material {
namespace {

constexpr int kBisectionSteps = 64;

double wrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0) wrapped += 360.0;
  return wrapped >= 360.0 ? 0.0 : wrapped;
}

double hueOf(const LinearRgb& rgb) { return Cam16::hueOfXyz(xyzFromLinearRgb(rgb)); }
double chromaOf(const LinearRgb& rgb) { return Cam16::fromXyz(xyzFromLinearRgb(rgb)).chroma; }

// Signed difference of two hues, in (−180, 180].
double hueDelta(double from, double to) {
  double delta = wrapDegrees(to - from);
  return delta > 180.0 ? delta - 360.0 : delta;
}

LinearRgb lerp(const LinearRgb& from, const LinearRgb& to, double s) {
  return {from.r + (to.r - from.r) * s, from.g + (to.g - from.g) * s, from.b + (to.b - from.b) * s};
}

// The corners of the constant-luminance polygon, where the plane crosses the cube's twelve
// edges, in order round the polygon.
std::vector<LinearRgb> polygonCorners(double y) {
  const std::array<double, 3> weights{kLuminanceWeights.r, kLuminanceWeights.g, kLuminanceWeights.b};
  std::vector<LinearRgb> corners;
  for (int free = 0; free < 3; ++free) {
    int first = (free + 1) % 3;
    int second = (free + 2) % 3;
    for (double firstValue : {0.0, 100.0}) {
      for (double secondValue : {0.0, 100.0}) {
        double freeValue = (y - weights[first] * firstValue - weights[second] * secondValue) / weights[free];
        if (freeValue < 0.0 || freeValue > 100.0) continue;
        std::array<double, 3> channels{};
        channels[free] = freeValue;
        channels[first] = firstValue;
        channels[second] = secondValue;
        LinearRgb rgb{channels[0], channels[1], channels[2]};
        // A cube corner on the plane is found from each of its three edges.
        bool seen = std::any_of(corners.begin(), corners.end(), [&](const LinearRgb& c) {
          return std::abs(c.r - rgb.r) + std::abs(c.g - rgb.g) + std::abs(c.b - rgb.b) < 1e-9;
        });
        if (!seen) corners.push_back(rgb);
      }
    }
  }
  // Every point of the plane has a different (R, B), since G is fixed by them and Y; so the
  // angle about the centre in the R–B projection orders the corners round the polygon.
  LinearRgb centre{};
  for (const LinearRgb& c : corners) {
    centre.r += c.r / corners.size();
    centre.b += c.b / corners.size();
  }
  auto angle = [&](const LinearRgb& c) { return std::atan2(c.b - centre.b, c.r - centre.r); };
  std::sort(corners.begin(), corners.end(),
            [&](const LinearRgb& a, const LinearRgb& b) { return angle(a) < angle(b); });
  return corners;
}

// The point of the side from `a` to `b` whose hue is `hue`, if the side spans it. Hue changes
// monotonically along a side, so bisection finds it.
std::optional<LinearRgb> pointOfHueOnSide(const LinearRgb& a, const LinearRgb& b, double hue) {
  double hueA = hueOf(a);
  double span = hueDelta(hueA, hueOf(b));
  double target = hueDelta(hueA, hue);
  if (span == 0.0 || target * span < 0.0 || std::abs(target) > std::abs(span)) return std::nullopt;
  double lo = 0.0;
  double hi = 1.0;
  for (int step = 0; step < kBisectionSteps; ++step) {
    double mid = 0.5 * (lo + hi);
    // Converged: no double lies between the bounds, and the steps left would change nothing.
    if (mid == lo || mid == hi) break;
    double reached = hueDelta(hueA, hueOf(lerp(a, b, mid)));
    (std::abs(reached) < std::abs(target) && reached * span >= 0.0 ? lo : hi) = mid;
  }
  return lerp(a, b, 0.5 * (lo + hi));
}

struct Boundary {
  LinearRgb rgb;
  double chroma;
};

// The most chromatic colour of a hue at luminance y, if sRGB has that hue there. Normally the
// CAM16 neutral lies inside the polygon and exactly one side has the hue. Just below white (tones
// above about 98.8) the neutral is outside sRGB: a hue then meets the polygon on two sides, of
// which the more chromatic wins, or on none.
std::optional<Boundary> mostChromatic(double hue, double y) {
  std::vector<LinearRgb> corners = polygonCorners(y);
  std::optional<Boundary> best;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    std::optional<LinearRgb> point = pointOfHueOnSide(corners[i], corners[(i + 1) % corners.size()], hue);
    if (!point) continue;
    double chroma = chromaOf(*point);
    if (!best || chroma > best->chroma) best = Boundary{*point, chroma};
  }
  return best;
}

// The colour of the requested hue and chroma at luminance y, which the caller knows is reachable.
std::optional<LinearRgb> atChroma(double hue, double chroma, double y) {
  double lo = 0.0;
  double hi = 200.0;  // well above the lightness of any reachable colour
  std::optional<Xyz> found;
  for (int step = 0; step < kBisectionSteps; ++step) {
    double mid = 0.5 * (lo + hi);
    if (mid == lo || mid == hi) break;  // converged, as above
    std::optional<Xyz> xyz = Cam16::xyzFromJch(mid, chroma, hue);
    if (xyz && xyz->y < y) {
      lo = mid;
    } else {
      hi = mid;
      if (xyz) found = xyz;
    }
  }
  if (!found) return std::nullopt;
  LinearRgb rgb = linearRgbFromXyz(*found);
  // A colour inside the cube lands there again up to rounding; anything further out means the
  // chroma was not reachable after all.
  constexpr double kSlack = 1e-6;
  for (double channel : {rgb.r, rgb.g, rgb.b}) {
    if (channel < -kSlack || channel > 100.0 + kSlack) return std::nullopt;
  }
  return rgb;
}

}  // namespace

gfx::Color solveHctToColor(double hue, double chroma, double tone) {
  if (!(tone > 0.0)) return gfx::Color(0xFF000000);
  if (tone >= 100.0) return gfx::Color(0xFFFFFFFF);
  double y = yFromLstar(tone);
  // Chroma 0 means grey, not the CAM16 neutral: under the standard conditions the neutral is
  // faintly tinted (white itself has chroma 2.9), and a grey asked for should be a grey.
  if (!(chroma > 0.0)) return colorFromLinearRgb({y, y, y});

  hue = std::isfinite(hue) ? wrapDegrees(hue) : 0.0;
  std::optional<Boundary> boundary = mostChromatic(hue, y);
  // Near white, where sRGB lacks the hue altogether, the grey is the closest there is.
  if (!boundary) return colorFromLinearRgb({y, y, y});
  const Boundary& edge = *boundary;
  if (chroma >= edge.chroma) return colorFromLinearRgb(edge.rgb);
  if (std::optional<LinearRgb> inside = atChroma(hue, chroma, y)) return colorFromLinearRgb(*inside);

  // Only where the neutral lies outside sRGB: the least chroma at this hue is above the request,
  // so search for the smallest chroma that is reachable.
  double unreachable = chroma;
  LinearRgb reachable = edge.rgb;
  double reachableChroma = edge.chroma;
  for (int step = 0; step < kBisectionSteps / 2; ++step) {
    double mid = 0.5 * (unreachable + reachableChroma);
    if (std::optional<LinearRgb> found = atChroma(hue, mid, y)) {
      reachable = *found;
      reachableChroma = mid;
    } else {
      unreachable = mid;
    }
  }
  return colorFromLinearRgb(reachable);
}

}  // namespace engine::material
