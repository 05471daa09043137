// Loop time: microseconds on the embedder's monotonic clock, which the headless embedder
// replaces with a virtual clock that tests advance.
#pragma once

#include <chrono>

namespace engine {

using Duration = std::chrono::microseconds;

struct TimePoint {
  Duration sinceStart{0};
  friend auto operator<=>(const TimePoint&, const TimePoint&) = default;
  friend TimePoint operator+(TimePoint t, Duration d) { return TimePoint{t.sinceStart + d}; }
  friend Duration operator-(TimePoint a, TimePoint b) { return a.sinceStart - b.sinceStart; }
};

}  // namespace engine
