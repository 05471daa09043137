// Transient messages on the virtual clock: one at a time in call order, each on screen for its
// fade in, the 4-second display time and its fade out; a message posted while another shows
// waits for it and never hides it. Posted from a component below the frame, as screens do.
#include <material/components/button.h>
#include <material/components/message_host.h>
#include "material_fixture.h"

#include <ui/core/stateless_component.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/padding.h>
#include <ui/painting/text.h>

#include <chrono>

namespace engine::material {
namespace {

using namespace std::chrono_literals;
using testing::MaterialFixture;

constexpr auto kFadeIn = std::chrono::duration_cast<std::chrono::microseconds>(MessageHost::kFadeIn);
constexpr auto kShown = std::chrono::duration_cast<std::chrono::microseconds>(MessageHost::kDisplayTime);
constexpr auto kFadeOut = std::chrono::duration_cast<std::chrono::microseconds>(MessageHost::kFadeOut);
constexpr auto kWhole = kFadeIn + kShown + kFadeOut;

class MessageHostTest : public MaterialFixture {
 protected:
  Messenger* messenger_ = nullptr;

  // A page that hands out the messenger it finds, as a screen's state would keep its context.
  void startPage(int width = 500, int height = 300) {
    start(ui::builder([this](ui::BuildPlace& context) {
            messenger_ = &MessageHost::of(context);
            return ui::align(ui::Alignment::topLeft(), ui::text("page"));
          }),
          width, height);
  }
};

TEST_F(MessageHostTest, MessagesPostedTogetherShowOneAfterTheOtherInCallOrder) {
  startPage();
  messenger_->show("first");
  messenger_->show("second");
  frame();
  EXPECT_TRUE(shown("first"));
  EXPECT_FALSE(shown("second")) << "the second waits";

  advance(kWhole - 1ms);
  EXPECT_TRUE(shown("first")) << "still fading out";
  EXPECT_FALSE(shown("second")) << "never over the first";

  advance(1ms);
  EXPECT_FALSE(shown("first"));
  EXPECT_TRUE(shown("second"));

  advance(kWhole - 1ms);
  EXPECT_TRUE(shown("second")) << "the second gets its whole time too";
  advance(1ms);
  EXPECT_FALSE(shown("second"));
  EXPECT_FALSE(frame()) << "nothing left to draw or time";
}

// Posted faster than they are shown, the same words again would make a queue without end: a
// message like the last one waiting is not queued, one like the message on screen waits for its
// turn (a press made as its message fades is answered), and a different one in between is queued.
TEST_F(MessageHostTest, AMessageLikeTheLastOneWaitingIsNotQueuedAgain) {
  startPage();
  for (int i = 0; i < 5; ++i) messenger_->show("Synchronisé");
  frame();
  EXPECT_TRUE(shown("Synchronisé"));
  advance(kWhole);
  EXPECT_TRUE(shown("Synchronisé")) << "once more, for the four calls made while it showed";
  advance(kFadeIn + kShown / 2);
  messenger_->show("Synchronisé");  // like the one on screen, with none waiting
  advance(kWhole);
  EXPECT_TRUE(shown("Synchronisé")) << "the press made while it showed is answered";
  advance(kWhole);
  EXPECT_FALSE(shown("Synchronisé"));
  EXPECT_FALSE(frame());

  messenger_->show("first");
  messenger_->show("second");
  messenger_->show("first");
  frame();
  for (const char* expected : {"first", "second", "first"}) {
    EXPECT_TRUE(shown(expected)) << expected;
    advance(kWhole);
  }
  EXPECT_FALSE(frame()) << "three shown, nothing left";
}

TEST_F(MessageHostTest, MessagePostedWhileAnotherShowsWaitsForIt) {
  startPage();
  messenger_->show("first");
  frame();
  advance(kFadeIn + kShown / 2);
  messenger_->show("second");
  frame();
  EXPECT_TRUE(shown("first")) << "a new message does not cut the one on screen short";
  EXPECT_FALSE(shown("second"));
  advance(kWhole - kFadeIn - kShown / 2);
  EXPECT_FALSE(shown("first"));
  EXPECT_TRUE(shown("second"));
}

TEST_F(MessageHostTest, FadesInAndOutAroundItsDisplayTime) {
  startPage(500, 300);
  messenger_->show("A message");
  frame();
  const ui::Rect box = node("A message").rect;
  // Beside the text, inside the message's padding: the container's colour, over the page.
  const ui::Point probe{box.x - 8, box.y + box.height / 2};
  const std::uint32_t page = pixel(probe.x, probe.y - 60);
  const auto distanceFromPage = [&] {
    const std::uint32_t p = pixel(probe.x, probe.y);
    return std::abs(int(p & 0xFF) - int(page & 0xFF)) + std::abs(int((p >> 8) & 0xFF) - int((page >> 8) & 0xFF));
  };
  const int atStart = distanceFromPage();
  advance(kFadeIn / 3);
  const int fadingIn = distanceFromPage();
  advance(kFadeIn);
  const int full = distanceFromPage();
  EXPECT_LT(atStart, fadingIn);
  EXPECT_LT(fadingIn, full);
  EXPECT_EQ(full, std::abs(int(theme().colors.inverseSurface.blue()) - int(page & 0xFF)) +
                      std::abs(int(theme().colors.inverseSurface.green()) - int((page >> 8) & 0xFF)))
      << "fully shown: the inverse surface";
  advance(kShown - kFadeIn / 3 + kFadeOut / 2);
  const int fadingOut = distanceFromPage();
  EXPECT_GT(fadingOut, 0);
  EXPECT_LT(fadingOut, full);
}

TEST_F(MessageHostTest, FloatsNearTheBottomCentredAndLeavesThePageBesideItClickable) {
  int presses = 0;
  // A button at the bottom left, level with where the message will float.
  start(ui::builder([&](ui::BuildPlace& context) {
          messenger_ = &MessageHost::of(context);
          return ui::align(
              ui::Alignment::bottomLeft(),
              ui::padding({0, 0, 0, 20}, filledButton({.label = "Beside", .onPressed = [&] { ++presses; }})));
        }),
        800, 400);
  messenger_->show("Synchronisation terminée.");
  advance(kFadeIn);
  const ui::Rect text = node("Synchronisation terminée.").rect;
  EXPECT_GT(text.y, 400 - MessageHost::kBottomMargin - 48) << "near the bottom edge";
  EXPECT_LT(text.bottom(), 400 - MessageHost::kBottomMargin) << "detached from it";
  const float messageLeft = text.x - 16;  // the message's own padding
  EXPECT_NEAR(messageLeft + MessageHost::kMinWidth / 2, 400, 1) << "a short message is centred at its least width";

  const ui::Rect button = node("Beside", ui::SemanticsRole::Button).rect;
  ASSERT_LT(button.right(), messageLeft);
  ASSERT_GT(button.bottom(), text.y) << "the button is level with the message";
  tap("Beside", ui::SemanticsRole::Button);
  EXPECT_EQ(presses, 1);
}

TEST(MessageHostLookup, WithoutAFrameAboveIsAnError) {
  headless::HeadlessLoop headless;
  bool threw = false;
  ui::App app(headless.loop, ui::builder([&](ui::BuildPlace& context) {
                try {
                  MessageHost::of(context);
                } catch (const std::logic_error&) {
                  threw = true;
                }
                return ui::text("alone");
              }));
  headless.embedder.pumpFrame();
  EXPECT_TRUE(threw);
}

}  // namespace
}  // namespace engine::material
