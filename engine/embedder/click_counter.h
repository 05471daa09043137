// ClickCounter: which click of a series a press is: 1, then 2 and 3 while each press comes within
// the system's double-click time and rectangle of the one before, with the same button. The
// system says only "double"; a third click (selecting a whole field) is counted here, by the
// same rule, and a fourth starts a new series.
#pragma once

#include <windows.h>

#include <cstdlib>

namespace engine::embedder {

class ClickCounter {
 public:
  struct Limits {
    DWORD time;  // GetDoubleClickTime
    int width;   // SM_CXDOUBLECLK: the rectangle, centred on the press before
    int height;  // SM_CYDOUBLECLK
  };
  static Limits systemLimits() {
    return {GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK), GetSystemMetrics(SM_CYDOUBLECLK)};
  }

  // time is the message's (GetMessageTime), in milliseconds; it wraps around after 49 days,
  // which the unsigned difference survives.
  int press(int button, DWORD time, POINT at, const Limits& limits) {
    const bool follows = count_ > 0 && count_ < 3 && button == button_ && time - time_ <= limits.time &&
                         std::abs(at.x - at_.x) <= limits.width / 2 && std::abs(at.y - at_.y) <= limits.height / 2;
    count_ = follows ? count_ + 1 : 1;
    button_ = button;
    time_ = time;
    at_ = at;
    return count_;
  }
  // Something came between (the focus left, a key): the next press starts a new series.
  void reset() { count_ = 0; }

 private:
  int count_ = 0;
  int button_ = 0;
  DWORD time_ = 0;
  POINT at_{};
};

}  // namespace engine::embedder
