// FrameScheduler: however many changes ask for a frame before it comes, the embedder is asked
// once and the frame is built once. Work that must happen before painting (rebuilding
// components from state) registers as a pre-frame step. What the screen lost of the last frame
// is painted again by the repainter, with no frame built.
#pragma once

#include <abi/engine_app_abi.h>

#include <functional>
#include <span>
#include <vector>

namespace engine {

class FrameScheduler {
 public:
  using RequestFunction = std::function<void()>;
  using PaintFunction = std::function<void(int width, int height, double scale)>;
  using RepaintFunction = std::function<void(std::span<const EngineRect> rects)>;

  explicit FrameScheduler(RequestFunction requestFromEmbedder) : request_(std::move(requestFromEmbedder)) {}

  void requestFrame();
  bool framePending() const noexcept { return pending_; }

  // Runs before every frame, in the order added; returns a handle for removal.
  std::size_t addPreFrameStep(std::function<void()> step);
  void removePreFrameStep(std::size_t handle);
  void setPainter(PaintFunction paint) { paint_ = std::move(paint); }
  void setRepainter(RepaintFunction repaint) { repaint_ = std::move(repaint); }

  // The embedder's frame callback.
  void produceFrame(int width, int height, double scale);
  long long framesProduced() const noexcept { return framesProduced_; }
  // The embedder's repaint callback: without a repainter, a whole frame is asked for.
  void repaint(std::span<const EngineRect> rects);

 private:
  RequestFunction request_;
  PaintFunction paint_;
  RepaintFunction repaint_;
  std::vector<std::pair<std::size_t, std::function<void()>>> preFrame_;
  std::size_t nextStep_ = 1;
  bool pending_ = false;
  long long framesProduced_ = 0;
};

}  // namespace engine
