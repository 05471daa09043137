// Animations step with the loop's clock, one frame at a time, and stop asking for frames when
// they arrive.
#include <ui/core/animation_controller.h>
#include <ui/layout/constrained_box.h>
#include "ui_fixture.h"

#include <chrono>

namespace engine::ui {
namespace {

using namespace std::chrono_literals;
using testing::UiFixture;

class AnimationTest : public UiFixture {};

TEST_F(AnimationTest, StepsWithTheClockAndStopsAtTheTarget) {
  start(sizedBox(10, 10));
  AnimationController fade(app().services(), Curve::Linear);
  std::vector<float> heard;
  fade.addListener([&] { heard.push_back(fade.value()); });

  fade.forward(200ms);
  EXPECT_TRUE(frame());
  embedder().advance(50ms);
  EXPECT_TRUE(frame());
  EXPECT_FLOAT_EQ(fade.value(), 0.25f);
  embedder().advance(150ms);
  EXPECT_TRUE(frame());
  EXPECT_FLOAT_EQ(fade.value(), 1.f);
  EXPECT_FALSE(fade.running());
  embedder().advance(1s);
  EXPECT_FALSE(frame()) << "a finished animation asks for nothing";
  EXPECT_EQ(heard.back(), 1.f);

  // Reversing from where it stands takes the whole duration back to 0.
  fade.reverse(100ms);
  frame();
  embedder().advance(50ms);
  frame();
  EXPECT_FLOAT_EQ(fade.value(), 0.5f);
}

TEST(CurveTest, StandardEasingStartsQuicklyAndLandsSoftly) {
  EXPECT_FLOAT_EQ(applyCurve(Curve::Standard, 0), 0);
  EXPECT_FLOAT_EQ(applyCurve(Curve::Standard, 1), 1);
  float previous = 0;
  for (int i = 1; i <= 20; ++i) {
    const float v = applyCurve(Curve::Standard, i / 20.f);
    EXPECT_GE(v, previous);
    previous = v;
  }
  EXPECT_GT(applyCurve(Curve::Standard, 0.5f), 0.75f) << "most of the way by half time";
}

}  // namespace
}  // namespace engine::ui
