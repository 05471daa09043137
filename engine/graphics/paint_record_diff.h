// PaintRecordDiff: where two frames' paint records differ, as damage.
//
// The calls both records share, in the same order, are matched (the longest such sequence,
// found by Myers' O(ND) difference when the records differ in few calls); the bounds of every
// call left unmatched, in either record, are damaged. A pixel outside that damage is covered
// by the same calls in the same order in both frames, so it is the same pixel. When the
// records differ in too many calls to match them cheaply (a scroll moves everything in its
// view), every call between their common start and common end is damaged instead: more
// pixels, still every one that changed.
#pragma once

#include <graphics/damage_region.h>
#include <graphics/paint_record.h>

#include <vector>

namespace engine::gfx {

class PaintRecordDiff {
 public:
  // Edits beyond which the calls in between are damaged wholesale.
  static constexpr int kMaxEdits = 256;

  void addDamage(const PaintRecord& before, const PaintRecord& after, DamageRegion& damage) {
    addDamage(before.ops(), after.ops(), damage);
  }
  // The same for two runs of calls (a part of a frame recorded again).
  void addDamage(std::span<const PaintRecord::Op> before, std::span<const PaintRecord::Op> after, DamageRegion& damage);

 private:
  using Ops = std::span<const PaintRecord::Op>;
  // False when the records differ in more than kMaxEdits calls.
  bool addEdits(Ops before, Ops after, DamageRegion& damage);

  // Reused from frame to frame: the furthest reach per diagonal, and its history per edit.
  std::vector<int> reach_;
  std::vector<int> history_;
};

}  // namespace engine::gfx
