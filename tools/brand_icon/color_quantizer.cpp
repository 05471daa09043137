/*
 * Turns a premultiplied surface into a palette and one index per pixel, in two passes. The first
 * gathers the straight colour of each pixel that is opaque enough, duplicates included, so that
 * frequent colours weigh more in the medians and averages. The second matches each such pixel to
 * the closest palette entry, which may be the average of a box other than the one its colour fell
 * into.
 */
#include "color_quantizer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

namespace brand {

namespace {

using Rgb = std::array<int, 3>;

// Straight colour of a premultiplied 0xAARRGGBB pixel.
Rgb straightColor(std::uint32_t pixel) {
  const int alpha = static_cast<int>(pixel >> 24);
  Rgb rgb{};
  for (int channel = 0; channel < 3; ++channel) {
    const int value = static_cast<int>((pixel >> (16 - 8 * channel)) & 0xFF);
    // Adding half of alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A
    // channel larger than its alpha would pass 255, hence the cap.
    rgb[channel] = alpha == 0 ? 0 : std::min(255, (value * 255 + alpha / 2) / alpha);
  }
  return rgb;
}

bool opaqueEnough(std::uint32_t pixel) { return (pixel >> 24) >= 128; }

struct Box {
  std::vector<Rgb> colors;

  // Needs at least one colour, as the iterators are dereferenced. On equal ranges the earlier
  // channel wins: red, then green, then blue.
  int widestChannel() const {
    int best = 0, bestRange = -1;
    for (int channel = 0; channel < 3; ++channel) {
      const auto [low, high] = std::minmax_element(
          colors.begin(), colors.end(), [channel](const Rgb& a, const Rgb& b) { return a[channel] < b[channel]; });
      const int range = (*high)[channel] - (*low)[channel];
      if (range > bestRange) best = channel, bestRange = range;
    }
    return best;
  }

  int range() const {
    const int channel = widestChannel();
    const auto [low, high] = std::minmax_element(
        colors.begin(), colors.end(), [channel](const Rgb& a, const Rgb& b) { return a[channel] < b[channel]; });
    return (*high)[channel] - (*low)[channel];
  }

  std::uint32_t average() const {
    std::array<long long, 3> sum{};
    for (const Rgb& color : colors) {
      for (int channel = 0; channel < 3; ++channel) sum[channel] += color[channel];
    }
    // Half the count rounds the mean to nearest. An empty box would divide by zero, so
    // splitIntoBoxes must leave colours in both halves.
    const auto count = static_cast<long long>(colors.size());
    std::uint32_t packed = 0;
    for (int channel = 0; channel < 3; ++channel) {
      packed = (packed << 8) | static_cast<std::uint32_t>((sum[channel] + count / 2) / count);
    }
    return packed;
  }
};

std::vector<Box> splitIntoBoxes(std::vector<Rgb> colors, int count) {
  std::vector<Box> boxes;
  if (colors.empty()) return boxes;
  boxes.push_back(Box{std::move(colors)});
  while (static_cast<int>(boxes.size()) < count) {
    auto widest =
        std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.range() < b.range(); });
    if (widest->range() == 0) break;  // every box holds one colour: nothing left to split
    const int channel = widest->widestChannel();
    std::vector<Rgb>& inBox = widest->colors;
    std::sort(inBox.begin(), inBox.end(), [channel](const Rgb& a, const Rgb& b) { return a[channel] < b[channel]; });
    // The median by pixel count, moved off a run of equal values so both halves differ.
    std::size_t middle = inBox.size() / 2;
    while (middle > 0 && inBox[middle - 1][channel] == inBox[middle][channel]) --middle;
    // The run of equal values starts the box, so the cut goes after it instead. Values 5, 5, 5, 9
    // start at 2, walk down to 0, restart at 2 and stop at 3, giving {5, 5, 5} and {9}. The range
    // above 0 guarantees that a different value follows.
    if (middle == 0) {
      middle = inBox.size() / 2;
      while (middle < inBox.size() && inBox[middle - 1][channel] == inBox[middle][channel]) ++middle;
    }
    Box upper{std::vector<Rgb>(inBox.begin() + static_cast<std::ptrdiff_t>(middle), inBox.end())};
    inBox.resize(middle);
    // Must come last: growing the vector can move the boxes, which leaves widest and inBox
    // dangling.
    boxes.push_back(std::move(upper));
  }
  return boxes;
}

// Compares squared distances; on a tie the lower index wins. The index is returned in a byte, so
// the palette may hold 256 entries at most.
std::uint8_t nearestEntry(const std::vector<std::uint32_t>& palette, const Rgb& color) {
  std::size_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    int distance = 0;
    for (int channel = 0; channel < 3; ++channel) {
      const int difference = static_cast<int>((palette[i] >> (16 - 8 * channel)) & 0xFF) - color[channel];
      distance += difference * difference;
    }
    if (distance < bestDistance) best = i, bestDistance = distance;
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace

PalettedImage quantize(const engine::gfx::Surface& image, int paletteSize) {
  std::vector<Rgb> colors;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (opaqueEnough(image.pixel(x, y))) colors.push_back(straightColor(image.pixel(x, y)));
    }
  }
  PalettedImage result;
  for (const Box& box : splitIntoBoxes(std::move(colors), paletteSize)) result.palette.push_back(box.average());
  // With no opaque pixel there are no boxes; one black entry keeps index 0 valid.
  if (result.palette.empty()) result.palette.push_back(0);
  result.indices.reserve(static_cast<std::size_t>(image.width()) * image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const std::uint32_t pixel = image.pixel(x, y);
      result.indices.push_back(opaqueEnough(pixel) ? nearestEntry(result.palette, straightColor(pixel)) : 0);
    }
  }
  return result;
}

}  // namespace brand
