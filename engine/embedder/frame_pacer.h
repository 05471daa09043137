// FramePacer: at most one frame per refresh of the display. Time is cut into periods of the
// display's refresh interval; a frame may start only in a period after the one in which the
// last frame started, and a request made before then waits for the next period to begin.
// However many requests come in between, they make that one frame.
//
// The periods' phase is not the display's vertical blank, which the system tells only through
// the window manager's library (not loaded at start, and under Wine it waits for nothing); a
// frame lands somewhere in its period, and no period gets two. Coarse timers (the system's
// 15.6 ms tick on Windows) then lose at most a period, never add a frame.
//
// Pure arithmetic on the loop's microseconds, so that it is tested without a window.
#pragma once

#include <cstdint>
#include <optional>

namespace engine::embedder {

class FramePacer {
 public:
  static constexpr std::int64_t kDefaultIntervalMicros = 16'667;  // 60 Hz
  // Rates below this are taken for a wrong answer, not a display.
  static constexpr int kLowestRateHz = 20;

  // The display's refresh rate; 0 or 1 (the system's "hardware default") and anything absurd
  // keep 60 Hz.
  void setRefreshRate(int hertz) {
    interval_ = hertz >= kLowestRateHz && hertz <= 1000 ? (1'000'000 + hertz / 2) / hertz : kDefaultIntervalMicros;
  }
  std::int64_t intervalMicros() const { return interval_; }

  bool mayStart(std::int64_t nowMicros) const { return !lastStart_ || period(nowMicros) > period(*lastStart_); }
  // When the period after the present one begins: the earliest a frame refused now may start.
  std::int64_t nextPeriodStart(std::int64_t nowMicros) const { return (period(nowMicros) + 1) * interval_; }
  void frameStarted(std::int64_t nowMicros) { lastStart_ = nowMicros; }

 private:
  std::int64_t period(std::int64_t micros) const { return micros >= 0 ? micros / interval_ : -1; }

  std::int64_t interval_ = kDefaultIntervalMicros;
  std::optional<std::int64_t> lastStart_;
};

}  // namespace engine::embedder
