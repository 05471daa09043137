// LineInk: what each line of a laid-out paragraph puts on the surface at one device origin and
// scale, as the paint record needs it: a fingerprint of its glyphs (face, glyph, size, device
// position) and the device rectangle their masks cover.
//
// A frame that only records what it would draw still had to look every glyph of the screen up
// in the glyph cache, only to learn its box. A paragraph drawn where it was drawn last draws the
// same masks, so its lines' ink is kept: the cache is asked again only when the paragraph moves,
// is drawn at another scale, or is laid out again (ParagraphLayout forgets its ink then).
//
// Internal to engine/text: TextPainter fills and reads it.
#pragma once

#include <graphics/geometry.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine::text {

struct LineInk {
  std::uint64_t fingerprint = 0;
  gfx::Rect bounds;  // device pixels; empty when the line draws nothing
  bool known = false;
};

class LineInkCache {
 public:
  // The ink of lineCount lines drawn at this device origin and scale: what was kept if the
  // last lines asked for were drawn there too, otherwise lines not known yet.
  std::span<LineInk> at(gfx::Point deviceOrigin, float scale, std::size_t lineCount) {
    const Place place{std::bit_cast<std::uint32_t>(deviceOrigin.x), std::bit_cast<std::uint32_t>(deviceOrigin.y),
                      std::bit_cast<std::uint32_t>(scale)};
    if (place != place_ || lines_.size() != lineCount) {
      place_ = place;
      lines_.assign(lineCount, LineInk{});
    }
    return lines_;
  }
  void forget() { lines_.clear(); }

 private:
  // Compared bit for bit: a position that differs in the last bit may round a glyph onto
  // another pixel or another subpixel step.
  struct Place {
    std::uint32_t x = 0, y = 0, scale = 0;
    friend bool operator==(const Place&, const Place&) = default;
  };
  Place place_;
  std::vector<LineInk> lines_;
};

}  // namespace engine::text
