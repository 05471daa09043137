// ScrollController: the vertical scroll position of a scroll view, which its owner can read
// and set (to scroll to the top after an action, to show the last message). The view reports
// its extents at each layout and keeps the offset within them.
#pragma once

#include <ui/core/change_notifier.h>

#include <algorithm>

namespace engine::ui {

class ScrollController final : public ChangeNotifier {
 public:
  float offset() const { return offset_; }
  float maxOffset() const { return std::max(0.f, content_ - viewport_); }
  float viewportExtent() const { return viewport_; }
  float contentExtent() const { return content_; }

  // Clamped to the extents of the last layout; listeners hear of a real change only.
  void jumpTo(float offset) {
    const float clamped = std::clamp(offset, 0.f, maxOffset());
    if (clamped == offset_) return;
    offset_ = clamped;
    notifyListeners();
  }
  void scrollBy(float delta) { jumpTo(offset_ + delta); }

  // For the view, at layout.
  void setExtents(float viewport, float content) {
    viewport_ = viewport;
    content_ = content;
    offset_ = std::clamp(offset_, 0.f, maxOffset());
  }

 private:
  float offset_ = 0;
  float viewport_ = 0;
  float content_ = 0;
};

}  // namespace engine::ui
