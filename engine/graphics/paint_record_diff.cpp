/*
 * Turns the difference between two runs of calls into damage. The common start and end are trimmed
 * first, then a bounded search looks for the fewest unmatched calls between them. If it gives up,
 * all the calls left after trimming are damaged.
 */
#include <graphics/paint_record_diff.h>

#include <algorithm>

namespace engine::gfx {

void PaintRecordDiff::addDamage(Ops before, Ops after, DamageRegion& damage) {
  Ops a = before, b = after;
  std::size_t prefix = 0;
  while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The suffix stops where the prefix ended, so no call is matched twice: A A against A leaves one
  // A unmatched.
  while (suffix < a.size() - prefix && suffix < b.size() - prefix &&
         a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) {
    ++suffix;
  }
  a = a.subspan(prefix, a.size() - prefix - suffix);
  b = b.subspan(prefix, b.size() - prefix - suffix);
  if (a.empty() && b.empty()) return;
  if (addEdits(a, b, damage)) return;
  for (const auto& op : a) damage.add(op.bounds);
  for (const auto& op : b) damage.add(op.bounds);
}

bool PaintRecordDiff::addEdits(Ops a, Ops b, DamageRegion& damage) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  const int maxEdits = std::min(n + m, kMaxEdits);
  // reach_[k + offset]: the furthest x reached on diagonal k = x - y.
  const int offset = maxEdits + 1;
  // The spare slot at each end lets the outermost diagonals read a neighbour, and the zeros start
  // the search at x = 0.
  reach_.assign(static_cast<std::size_t>(2 * offset + 1), 0);
  history_.clear();
  auto at = [&](int k) -> int& { return reach_[static_cast<std::size_t>(k + offset)]; };
  // history_ holds, for each edit count d, the reaches of diagonals -d..d after it.
  auto historyAt = [&](int d, int k) { return history_[static_cast<std::size_t>(d * d + (k + d))]; };
  // A step down takes a call from b, a step right one from a; the neighbour that reached further
  // wins. Both passes must choose alike, or the walk back leaves the path found.
  const auto stepsDown = [](int d, int k, auto reachOf) {
    return k == -d || (k != d && reachOf(k - 1) < reachOf(k + 1));
  };

  int edits = -1;
  for (int d = 0; d <= maxEdits && edits < 0; ++d) {
    for (int k = -d; k <= d; k += 2) {
      int x = stepsDown(d, k, at) ? at(k + 1) : at(k - 1) + 1;
      int y = x - k;
      while (x < n && y < m && a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)]) ++x, ++y;
      at(k) = x;
      if (x >= n && y >= m) edits = d;
    }
    for (int k = -d; k <= d; ++k) history_.push_back(at(k));
  }
  // Nothing has been damaged yet, so the caller can fall back cleanly.
  if (edits < 0) return false;

  // Back from the end: each edit is one call of either record that has no match.
  int x = n, y = m;
  for (int d = edits; d > 0; --d) {
    const int k = x - y;
    const auto previous = [&](int kk) { return historyAt(d - 1, kk); };
    const bool down = stepsDown(d, k, previous);
    const int prevK = down ? k + 1 : k - 1;
    const int prevX = previous(prevK), prevY = prevX - prevK;
    if (down) {
      damage.add(b[static_cast<std::size_t>(prevY)].bounds);
    } else {
      damage.add(a[static_cast<std::size_t>(prevX)].bounds);
    }
    // Jumping to the previous reach skips the matched calls, which need no damage.
    x = prevX;
    y = prevY;
  }
  return true;
}

}  // namespace engine::gfx
