/*
 * Merges frame requests into one until the frame is produced, then runs the pre-frame steps before
 * painting.
 */
#include <runtime/frame_scheduler.h>

#include <algorithm>

namespace engine {

void FrameScheduler::requestFrame() {
  if (pending_) return;
  // Set before the call, so that a request made from inside it returns at once instead of
  // recursing.
  pending_ = true;
  request_();
}

std::size_t FrameScheduler::addPreFrameStep(std::function<void()> step) {
  preFrame_.emplace_back(nextStep_, std::move(step));
  // Handles only count up, so removing one twice cannot hit a later step.
  return nextStep_++;
}

void FrameScheduler::removePreFrameStep(std::size_t handle) {
  std::erase_if(preFrame_, [handle](const auto& entry) { return entry.first == handle; });
}

void FrameScheduler::produceFrame(int width, int height, double scale) {
  // Cleared first: a change made while building this frame asks for the next one.
  pending_ = false;
  for (std::size_t i = 0; i < preFrame_.size(); ++i) preFrame_[i].second();
  if (paint_) paint_(width, height, scale);
  ++framesProduced_;
}

void FrameScheduler::repaint(std::span<const EngineRect> rects) {
  if (repaint_) {
    repaint_(rects);
  } else {
    requestFrame();
  }
}

}  // namespace engine
