/*
 * Moves a value between 0 and 1 along a timing curve, one step per frame. Progress comes from the
 * time elapsed since the start, not from a count of frames, so a late frame takes a larger step.
 * running_ mirrors the registration with the UI services, and the two change together.
 */
#include <ui/core/animation_controller.h>

#include <ui/core/ui_services.h>

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// A cubic Bézier from (0,0) to (1,1) with control points (x1,y1) and (x2,y2), as CSS timing
// functions define it: solve x(s) = t for s by Newton's method (bisection when the slope is
// too flat), then return y(s).
float cubicBezier(float x1, float y1, float x2, float y2, float t) {
  const auto coordinate = [](float a, float b, float s) {
    const float inv = 1 - s;
    return 3 * inv * inv * s * a + 3 * inv * s * s * b + s * s * s;
  };
  const auto slope = [](float a, float b, float s) {
    const float inv = 1 - s;
    return 3 * inv * inv * a + 6 * inv * s * (b - a) + 3 * s * s * (1 - b);
  };
  float s = t;
  for (int i = 0; i < 8; ++i) {
    const float error = coordinate(x1, x2, s) - t;
    if (std::fabs(error) < 1e-5f) return coordinate(y1, y2, s);
    const float d = slope(x1, x2, s);
    // Dividing by a nearly flat slope would throw s far off, so bisection takes over.
    if (std::fabs(d) < 1e-6f) break;
    s = std::clamp(s - error / d, 0.f, 1.f);
  }
  float lo = 0, hi = 1;
  s = t;
  for (int i = 0; i < 30; ++i) {
    const float x = coordinate(x1, x2, s);
    if (std::fabs(x - t) < 1e-5f) break;
    (x < t ? lo : hi) = s;
    s = (lo + hi) / 2;
  }
  return coordinate(y1, y2, s);
}

}  // namespace

float applyCurve(Curve curve, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (curve) {
    case Curve::Linear:
      return t;
    case Curve::Standard:
      // At s = 0.5 this curve has x = 0.2 and y = 0.5: a fifth of the way through the duration,
      // half the distance is covered.
      return cubicBezier(0.2f, 0.f, 0.f, 1.f, t);
  }
  return t;
}

AnimationController::~AnimationController() {
  if (running_) services_.removeAnimation(this);
}

void AnimationController::animateTo(float target, Duration duration) {
  target = std::clamp(target, 0.f, 1.f);
  // tick divides by the duration, so a zero or negative one jumps straight to the target.
  if (duration <= Duration::zero()) {
    setValue(target);
    return;
  }
  // Starting from the present value lets a new target take over mid-run without a jump.
  from_ = value_;
  to_ = target;
  start_ = services_.loop().now();
  duration_ = duration;
  if (!running_) services_.addAnimation(this);
  running_ = true;
  services_.requestFrame();
}

void AnimationController::setValue(float value) {
  // Stops even when the value is already right, since the running animation would move it away.
  stop();
  value = std::clamp(value, 0.f, 1.f);
  if (value == value_) return;
  value_ = value;
  notifyListeners();
}

void AnimationController::stop() {
  if (!running_) return;
  running_ = false;
  services_.removeAnimation(this);
}

void AnimationController::tick(TimePoint now) {
  if (!running_) return;
  const float t = static_cast<float>((now - start_).count()) / static_cast<float>(duration_.count());
  if (t >= 1) {
    value_ = to_;
    // Stopped before listeners hear of it, so one that starts another animation is not cancelled
    // here.
    stop();
  } else {
    value_ = from_ + (to_ - from_) * applyCurve(curve_, t);
    services_.requestFrame();  // the next step
  }
  notifyListeners();
}

}  // namespace engine::ui
