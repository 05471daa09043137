// The paint record and the damage found from it: the pixels a drawing call records hold every
// pixel it changes; drawn in pieces under clips, a frame is the same as drawn whole, also when
// each piece leaves out the calls the record says are hidden there; and two records differ
// exactly where the damage says.
#include <graphics/canvas.h>
#include <graphics/damage_region.h>
#include <graphics/paint_record.h>
#include <graphics/paint_record_diff.h>
#include "pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace engine::gfx {
namespace {

using testing::filledSurface;

// Every drawing starts on an opaque 64 by 64 surface of kBase, and a pixel counts as changed when
// it no longer equals kBase. A new drawing therefore needs colours that move pixels away from that
// value, or the tests that look for changes learn nothing from it.
constexpr int kSize = 64;
constexpr std::uint32_t kBase = 0xFF204060u;

const std::pair<const char*, std::function<void(Canvas&)>> kDrawings[] = {
    {"fillRect",
     [](Canvas& c) {
       c.fillRect({3.3f, 4.6f, 20.2f, 9.7f}, Color(0xC0FF8000u));
     }},
    {"fillRoundedRect",
     [](Canvas& c) {
       c.fillRoundedRect({5.5f, 6.25f, 30, 22}, 7, Color(0xFFFFFFFFu));
     }},
    {"strokeRoundedRect",
     [](Canvas& c) {
       c.strokeRoundedRect({8, 8, 24, 18}, 5, 3.5f, Color(0xFF00FF00u));
     }},
    {"fillCircle",
     [](Canvas& c) {
       c.fillCircle({20.4f, 18.7f}, 9.3f, Color(0x80FFFFFFu));
     }},
    {"strokeCircle",
     [](Canvas& c) {
       c.strokeCircle({18, 20}, 8, 2.5f, Color(0xFFFF0000u));
     }},
    {"drawLine",
     [](Canvas& c) {
       c.drawLine({4.2f, 30.1f}, {36.7f, 9.9f}, 2.2f, Color(0xFFFFFF00u));
     }},
    {"drawShadow",
     [](Canvas& c) {
       c.drawShadow({10, 10, 20, 14}, 6, 8, {0, 4}, Color(0x80000000u));
     }},
    {"drawShadow beneath its caster",
     [](Canvas& c) {
       c.drawShadow({9, 7, 24, 16}, 5, 6, {0, 3}, Color(0x60000000u), ShadowCaster::OpaqueDrawnNext);
       c.fillRoundedRect({9, 7, 24, 16}, 5, Color(0xFFFFFFFFu));
     }},
    {"drawMask",
     [](Canvas& c) {
       static const std::vector<std::uint8_t> mask = [] {
         std::vector<std::uint8_t> m(13 * 9);
         for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(i * 37);
         return m;
       }();
       c.drawMask({mask.data(), 13, 9, 13}, 17, 21, Color(0xFFFFFFFFu));
     }},
    {"drawImage",
     [](Canvas& c) {
       static const Surface image = filledSurface(3, 2, 0xFF00FF00u);
       c.drawImage(image, {6.5f, 7.5f, 13, 9});
     }},
};

struct Placement {
  float scale;
  Point translation;
};
const Placement kPlacements[] = {{1, {0, 0}}, {1.25f, {0.3f, 0.6f}}, {1.5f, {1.1f, -0.4f}}, {2, {-0.5f, 0.5f}}};

TEST(PaintRecord, RecordedPixelsHoldEveryPixelTheCallChanges) {
  for (const Placement& p : kPlacements) {
    for (const auto& [name, draw] : kDrawings) {
      Surface surface = filledSurface(kSize, kSize, kBase);
      Canvas canvas(surface, p.scale);
      PaintRecord record;
      // The record is attached before the drawing, and the group is opened and closed around the
      // drawing alone, so the bounds belong to this one entry.
      canvas.setRecord(&record);
      canvas.translate(p.translation.x, p.translation.y);
      record.openGroup();
      draw(canvas);
      const PixelRect bounds = record.closeGroup();
      // Without this check, a call that recorded nothing and drew nothing would pass the loop
      // below.
      ASSERT_FALSE(record.ops().empty()) << name;
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          if (surface.pixel(x, y) == kBase) continue;
          // PixelRect holds two corners with the far one exclusive, so a one-pixel rectangle meets
          // the bounds exactly when the pixel lies inside them. Bounds larger than needed also
          // pass; only too small ones fail.
          ASSERT_TRUE(bounds.intersects({x, y, x + 1, y + 1}))
              << name << " at scale " << p.scale << " drew " << x << "," << y << " outside what it recorded";
        }
      }
    }
  }
}

TEST(PaintRecord, RecordingWithoutRasterisingDrawsNothingAndRecordsTheSame) {
  for (const auto& [name, draw] : kDrawings) {
    PaintRecord drawn, onlyRecorded;
    Surface a = filledSurface(kSize, kSize, kBase), b = filledSurface(kSize, kSize, kBase);
    Canvas ca(a, 1.5f), cb(b, 1.5f);
    ca.setRecord(&drawn);
    cb.setRecord(&onlyRecorded, false);
    draw(ca);
    draw(cb);
    // The ops are compared one by one and in order, so the canvas without rasterising has to
    // record the same calls as the one that draws.
    EXPECT_TRUE(std::ranges::equal(drawn.ops(), onlyRecorded.ops())) << name;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) ASSERT_EQ(b.pixel(x, y), kBase) << name;
    }
  }
}

// A partial repaint draws the same calls under a smaller clip; each pixel it writes must be
// the one the whole frame has.
TEST(PaintRecord, DrawingInClippedPiecesEqualsDrawingWhole) {
  // The cuts run from 0 to kSize and make 36 tiles without gap or overlap, some only one pixel
  // wide (19 to 20). An overlap would blend translucent colours twice and break the comparison.
  const int cuts[] = {0, 7, 19, 20, 33, 41, kSize};
  for (const Placement& p : kPlacements) {
    for (const auto& [name, draw] : kDrawings) {
      Surface whole = filledSurface(kSize, kSize, kBase), pieces = filledSurface(kSize, kSize, kBase);
      Canvas wholeCanvas(whole, p.scale);
      wholeCanvas.translate(p.translation.x, p.translation.y);
      draw(wholeCanvas);
      Canvas canvas(pieces, p.scale);
      for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
        for (std::size_t j = 0; j + 1 < std::size(cuts); ++j) {
          // Each tile resets the scale and clip and then translates again before the full drawing
          // is repeated. A clip that leaked would let a translucent colour blend in up to 36
          // times.
          canvas.reset(p.scale, {cuts[i], cuts[j], cuts[i + 1], cuts[j + 1]});
          canvas.translate(p.translation.x, p.translation.y);
          draw(canvas);
        }
      }
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
          ASSERT_EQ(pieces.pixel(x, y), whole.pixel(x, y)) << name << " at scale " << p.scale << ", " << x << "," << y;
        }
      }
    }
  }
}

// --- what a call replaces, and repaints that leave out what it hides ---

// Calls that may claim to replace what lies beneath them, and whether they do.
const struct {
  const char* name;
  std::function<void(Canvas&)> draw;
  bool replaces;
} kCovers[] = {
    {"an opaque rectangle",
     [](Canvas& c) {
       c.fillRect({3.3f, 4.6f, 30.2f, 19.7f}, Color(0xFF3060A0u));
     },
     true},
    {"an opaque rounded rectangle",
     [](Canvas& c) {
       c.fillRoundedRect({5.5f, 6.25f, 30, 22}, 7, Color(0xFFFFFFFFu));
     },
     true},
    // All corners: nothing of it is clear of them across or down.
    {"an opaque circle",
     [](Canvas& c) {
       c.fillCircle({20.4f, 18.7f}, 12.3f, Color(0xFF00FF00u));
     },
     false},
    {"an opaque rectangle under a clip",
     [](Canvas& c) {
       c.clipRect({10.2f, 2, 14.6f, 40});
       c.fillRoundedRect({4.4f, 5.5f, 30, 24}, 3, Color(0xFF102030u));
     },
     true},
    {"a clear under a clip",
     [](Canvas& c) {
       c.clipRect({6, 7, 20, 21});
       c.clear(Color(0x40FF0000u));
     },
     true},
    {"a translucent rectangle",
     [](Canvas& c) {
       c.fillRect({3, 4, 30, 20}, Color(0xC0FF8000u));
     },
     false},
    {"an opaque rectangle at half opacity",
     [](Canvas& c) {
       c.setOpacity(0.5f);
       c.fillRect({3, 4, 30, 20}, Color(0xFFFF8000u));
     },
     false},
    {"a stroke",
     [](Canvas& c) {
       c.strokeRoundedRect({8, 8, 24, 18}, 5, 3.5f, Color(0xFF00FF00u));
     },
     false},
};

// Drawn over two different pictures, every pixel a call says it replaces comes out the same.
TEST(PaintRecord, WhatACallSaysItReplacesItReplaces) {
  for (const Placement& p : kPlacements) {
    for (const auto& c : kCovers) {
      SCOPED_TRACE(::testing::Message() << c.name << " at scale " << p.scale);
      Surface a = filledSurface(kSize, kSize, 0xFF000000u), b(kSize, kSize);
      for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) b.row(y)[x] = static_cast<std::uint32_t>(x * 0x0A0B0C0Du + y * 0x01030507u);
      }
      PaintRecord ra, rb;
      for (auto [surface, record] : {std::pair{&a, &ra}, std::pair{&b, &rb}}) {
        Canvas canvas(*surface, p.scale);
        canvas.setRecord(record);
        canvas.translate(p.translation.x, p.translation.y);
        c.draw(canvas);
      }
      ASSERT_EQ(ra.size(), 1u);
      const PaintRecord::Opaque& claim = ra.ops()[0].opaque;
      EXPECT_EQ(!claim.across.empty() || !claim.down.empty(), c.replaces);
      for (const PixelRect& r : {claim.across, claim.down}) {
        for (int y = r.y0; y < r.y1; ++y) {
          for (int x = r.x0; x < r.x1; ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << "at " << x << "," << y;
        }
      }
    }
  }
}

// A frame of calls of which some hide others: opaque panels, translucent ones over them, shapes
// across their edges.
void drawLayeredFrame(Canvas& c, bool withClear = true) {
  if (withClear) c.clear(Color(0xFFF0F0F0u));
  c.drawShadow({6, 6, 40, 30}, 6, 6, {0, 2}, Color(0x60000000u), ShadowCaster::OpaqueDrawnNext);
  c.fillRoundedRect({6, 6, 40, 30}, 6, Color(0xFFFFFFFFu));
  c.fillRect({10.5f, 12.25f, 20, 9}, Color(0x8000A0FFu));
  c.save();
  c.clipRect({20, 0, 40, 64});
  c.fillRoundedRect({14.3f, 18.6f, 30, 30}, 4, Color(0xFF2040A0u));
  c.restore();
  c.strokeRoundedRect({16, 20, 22, 14}, 3, 2, Color(0xFFFFFF00u));
  c.fillCircle({40, 44}, 9.5f, Color(0xA0FF0000u));
  c.drawLine({2, 60}, {60, 30}, 2.5f, Color(0xFF000000u));
}

// Repainted in pieces over a picture of noise, each piece leaving out the calls hidden there,
// the frame is the one painted whole; and some pieces did leave calls out.
TEST(PaintRecord, ARepaintLeavesOutOnlyWhatALaterCallHides) {
  const int cuts[] = {0, 7, 13, 20, 26, 33, 41, 50, kSize};
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.scale);
    Surface whole(kSize, kSize);
    PaintRecord record;
    Canvas wholeCanvas(whole, p.scale);
    wholeCanvas.setRecord(&record);
    wholeCanvas.translate(p.translation.x, p.translation.y);
    drawLayeredFrame(wholeCanvas);
    Surface pieces(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x)
        pieces.row(y)[x] = static_cast<std::uint32_t>((x * 7919 + y * 104729) * 2654435761u);
    }
    Canvas canvas(pieces, p.scale);
    int leftOut = 0;
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
      for (std::size_t j = 0; j + 1 < std::size(cuts); ++j) {
        const PixelRect piece{cuts[i], cuts[j], cuts[i + 1], cuts[j + 1]};
        canvas.reset(p.scale, piece);
        canvas.matchRecord(&record, record.lastOpaqueOver(piece));
        if (canvas.firstShown() > 0) ++leftOut;
        canvas.translate(p.translation.x, p.translation.y);
        drawLayeredFrame(canvas);
      }
    }
    EXPECT_GT(leftOut, 0);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) ASSERT_EQ(pieces.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
    }
  }
}

// A repaint whose calls stray from the record (the clear left out, where it is hidden anyway)
// draws everything from there on: counted by place alone, the panel that hides the clear would
// be taken for a hidden call and left out too.
TEST(PaintRecord, ARepaintThatStraysFromTheRecordStillDrawsWhatShows) {
  const int cuts[] = {0, 7, 13, 20, 26, 33, 41, 50, kSize};
  Surface whole(kSize, kSize);
  PaintRecord record;
  Canvas wholeCanvas(whole, 1.f);
  wholeCanvas.setRecord(&record);
  drawLayeredFrame(wholeCanvas);
  int checked = 0;
  for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
    for (std::size_t j = 0; j + 1 < std::size(cuts); ++j) {
      const PixelRect piece{cuts[i], cuts[j], cuts[i + 1], cuts[j + 1]};
      if (record.lastOpaqueOver(piece) < 2) continue;  // the clear shows there
      ++checked;
      Surface repainted = filledSurface(kSize, kSize, 0xFF00FF00u);
      Canvas canvas(repainted, 1.f);
      canvas.reset(1.f, piece);
      canvas.matchRecord(&record, record.lastOpaqueOver(piece));
      drawLayeredFrame(canvas, false);
      for (int y = piece.y0; y < piece.y1; ++y) {
        for (int x = piece.x0; x < piece.x1; ++x) ASSERT_EQ(repainted.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// --- finding damage between records ---

PixelRect box(int i) { return {i * 1000, 0, i * 1000 + 10, 10}; }  // far apart: never merged

// Each pair is a call's hash and the place of its box. Hash and place are separate so that a case
// can keep the hash and change only the place, as "a move" does.
PaintRecord recordOf(std::initializer_list<std::pair<std::uint64_t, int>> ops) {
  PaintRecord r;
  for (auto [hash, place] : ops) r.add(hash, box(place));
  return r;
}

// Sorting by left edge makes the comparison independent of the order in which the region keeps its
// rectangles. It is enough here because the rectangles compared have different left edges.
std::vector<PixelRect> sorted(std::span<const PixelRect> rects) {
  std::vector<PixelRect> v(rects.begin(), rects.end());
  std::ranges::sort(v, [](const PixelRect& a, const PixelRect& b) { return a.x0 < b.x0; });
  return v;
}

// The damaged places must be listed in ascending order, since they are turned into boxes as they
// stand and compared with a sorted list.
struct DiffCase {
  const char* name;
  PaintRecord before, after;
  std::vector<int> damagedPlaces;
};

TEST(PaintRecordDiff, DamagesTheCallsThatDifferAndNothingElse) {
  // In "a move" call 2 keeps its hash but goes from place 1 to 4, so both the box it left and the
  // one it reached are damaged. In "two swapped" calls 2 and 3 stay matched, and call 1 leaves and
  // returns at place 0, which gives one box.
  const DiffCase cases[] = {
      {"the same", recordOf({{1, 0}, {2, 1}, {3, 2}}), recordOf({{1, 0}, {2, 1}, {3, 2}}), {}},
      {"a colour", recordOf({{1, 0}, {2, 1}, {3, 2}}), recordOf({{1, 0}, {9, 1}, {3, 2}}), {1}},
      {"a move", recordOf({{1, 0}, {2, 1}, {3, 2}}), recordOf({{1, 0}, {2, 4}, {3, 2}}), {1, 4}},
      {"one added", recordOf({{1, 0}, {3, 2}}), recordOf({{1, 0}, {2, 1}, {3, 2}}), {1}},
      {"one gone", recordOf({{1, 0}, {2, 1}, {3, 2}}), recordOf({{1, 0}, {3, 2}}), {1}},
      {"two apart",
       recordOf({{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}}),
       recordOf({{7, 0}, {2, 1}, {3, 2}, {4, 3}, {8, 4}}),
       {0, 4}},
      // Order decides what is on top where calls overlap: the one that moved past the other is
      // damaged, which covers wherever they overlap.
      {"two swapped", recordOf({{1, 0}, {2, 1}, {3, 2}}), recordOf({{2, 1}, {1, 0}, {3, 2}}), {0}},
      {"from nothing", recordOf({}), recordOf({{1, 0}, {2, 1}}), {0, 1}},
  };
  for (const DiffCase& c : cases) {
    DamageRegion damage;
    PaintRecordDiff diff;
    diff.addDamage(c.before, c.after, damage);
    std::vector<PixelRect> expected;
    for (int place : c.damagedPlaces) expected.push_back(box(place));
    EXPECT_EQ(sorted(damage.rects()), expected) << c.name;
  }
}

TEST(PaintRecordDiff, TooManyEditsDamageEverythingBetweenTheCommonEnds) {
  PaintRecord before, after;
  before.add(1, {0, 0, 10, 10});
  after.add(1, {0, 0, 10, 10});
  // Each round replaces one call, a removal and an addition, so the whole loop makes twice
  // kMaxEdits edits. The hashes 1000 + i and 5000 + i cannot meet while kMaxEdits is at most 4000.
  for (int i = 0; i < PaintRecordDiff::kMaxEdits; ++i) {
    before.add(1000 + i, {10, 100 + i, 20, 101 + i});
    after.add(5000 + i, {10, 100 + i, 20, 101 + i});
  }
  before.add(2, {0, 900, 10, 910});
  after.add(2, {0, 900, 10, 910});
  DamageRegion damage;
  PaintRecordDiff diff;
  diff.addDamage(before, after, damage);
  // The rows start at y = 100 and are one pixel high, so together they end at 100 + kMaxEdits. The
  // equal calls at y = 0 and y = 900 must not widen the bounds.
  EXPECT_EQ(damage.bounds(), (PixelRect{10, 100, 20, 100 + PaintRecordDiff::kMaxEdits}));
}

TEST(DamageRegion, MergesNeighboursKeepsDistantRectanglesAndStaysSmall) {
  DamageRegion region;
  region.add({0, 0, 10, 10});
  region.add({5, 5, 15, 15});
  // The two squares overlap and become their bounding box, which also takes in two corners that
  // neither of them covered.
  EXPECT_EQ(sorted(region.rects()), (std::vector<PixelRect>{{0, 0, 15, 15}}));
  region.add({500, 500, 510, 510});
  EXPECT_EQ(region.rects().size(), 2u);
  // An empty rectangle must leave the count alone.
  region.add({});
  EXPECT_EQ(region.rects().size(), 2u);
  // With the two already there, this would make 22 distant rectangles if none were joined. The
  // last one starts at x = 21000, which is the one looked for below.
  for (int i = 0; i < 20; ++i) region.add({1000 * i + 2000, 0, 1000 * i + 2010, 10});
  EXPECT_LE(region.rects().size(), DamageRegion::kMaxRects);
  // Whatever was added is still covered.
  for (const PixelRect& added :
       {PixelRect{0, 0, 15, 15}, PixelRect{500, 500, 510, 510}, PixelRect{21000, 0, 21010, 10}}) {
    bool covered = false;
    // The intersection equals the added rectangle only when a single rectangle of the region
    // contains all of it.
    for (const PixelRect& r : region.rects()) covered |= r.intersected(added) == added;
    EXPECT_TRUE(covered);
  }
}

}  // namespace
}  // namespace engine::gfx
