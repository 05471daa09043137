// FrameScheduler: however many changes ask for a frame before it comes, the embedder is asked
// once and the frame is built once. Work that must happen before painting (rebuilding
// components from state) registers as a pre-frame step.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class FrameScheduler {
 public:
  using RequestFunction = std::function<void()>;
  using PaintFunction = std::function<void(int width, int height, double scale)>;

  explicit FrameScheduler(RequestFunction requestFromEmbedder) : request_(std::move(requestFromEmbedder)) {}

  void requestFrame();
  bool framePending() const noexcept { return pending_; }

  // Runs before every frame, in the order added; returns a handle for removal.
  std::size_t addPreFrameStep(std::function<void()> step);
  void removePreFrameStep(std::size_t handle);
  void setPainter(PaintFunction paint) { paint_ = std::move(paint); }

  // The embedder's frame callback.
  void produceFrame(int width, int height, double scale);
  long long framesProduced() const noexcept { return framesProduced_; }

 private:
  RequestFunction request_;
  PaintFunction paint_;
  std::vector<std::pair<std::size_t, std::function<void()>>> preFrame_;
  std::size_t nextStep_ = 1;
  bool pending_ = false;
  long long framesProduced_ = 0;
};

}  // namespace engine
