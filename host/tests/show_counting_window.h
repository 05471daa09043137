// An EngineWindow that counts how often the system showed it, as the window itself hears of it.
#pragma once

#include "engine_window.h"

namespace host_test {

class ShowCountingWindow : public host::EngineWindow {
 public:
  explicit ShowCountingWindow(const host::EngineProject& project) : EngineWindow(project) {}
  int timesShown() const { return timesShown_; }

 protected:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_SHOWWINDOW && wparam) ++timesShown_;
    return EngineWindow::HandleMessage(window, message, wparam, lparam);
  }

 private:
  int timesShown_ = 0;
};

}  // namespace host_test
