// AnimationController: a value that moves between 0 and 1 over a duration, frame by frame, for
// fades and other transitions (a transient message fading in and out).
//
// While it runs it asks for frames and updates its value at the start of each one, from the
// loop's clock (virtual under the headless embedder, so tests step through an animation by
// advancing time), before the tree is rebuilt: a state that rebuilds on its change shows the
// new value in the same frame. When it reaches its target it stops asking for frames.
#pragma once

#include <ui/core/change_notifier.h>

#include <runtime/clock.h>

namespace engine::ui {

class UiServices;

enum class Curve {
  Linear,
  // Material's standard easing: cubic Bézier (0.2, 0) (0, 1), quick to start and soft to land.
  Standard,
};

float applyCurve(Curve curve, float t);

class AnimationController final : public ChangeNotifier {
 public:
  explicit AnimationController(UiServices& services, Curve curve = Curve::Standard)
      : services_(services), curve_(curve) {}
  ~AnimationController();
  AnimationController(const AnimationController&) = delete;
  AnimationController& operator=(const AnimationController&) = delete;

  float value() const { return value_; }
  bool running() const { return running_; }

  // From the present value to the target, over the whole duration.
  void animateTo(float target, Duration duration);
  void forward(Duration duration) { animateTo(1, duration); }
  void reverse(Duration duration) { animateTo(0, duration); }
  // Jumps there, stopping any animation.
  void setValue(float value);
  void stop();

  // Called by the UI at the start of each frame while running.
  void tick(TimePoint now);

 private:
  UiServices& services_;
  Curve curve_;
  float value_ = 0;
  float from_ = 0;
  float to_ = 0;
  TimePoint start_{};
  Duration duration_{};
  bool running_ = false;
};

}  // namespace engine::ui
