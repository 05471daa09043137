#include <material/components/message_host.h>

#include <material/theme/elevation.h>
#include <material/theme/theme.h>

#include <ui/core/animation_controller.h>
#include <ui/core/ui_services.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/constraints_builder.h>
#include <ui/layout/padding.h>
#include <ui/layout/stack.h>
#include <ui/painting/decorated_box.h>
#include <ui/painting/opacity.h>
#include <ui/painting/text.h>
#include <ui/semantics/semantics.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <stdexcept>

namespace engine::material {

namespace {

// The ambient value by which components find their host; it compares by identity, so that the
// host's own rebuilds (a message coming or going) rebuild nothing that only posts messages.
struct MessengerLink {
  Messenger* messenger = nullptr;
  friend bool operator==(const MessengerLink&, const MessengerLink&) = default;
};

// The message as it fades: only this place rebuilds at each step of the fade, so a fade frame
// rebuilds an opacity over the same box, and neither the host nor the page it wraps.
class FadingMessage final : public ui::StatefulComponent {
 public:
  FadingMessage(ui::AnimationController& fade, ui::ComponentRef box) : fade(fade), box(std::move(box)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  ui::AnimationController& fade;
  const ui::ComponentRef box;
};

class FadingMessageState final : public ui::State<FadingMessage> {
 public:
  void initState() override { listen(); }
  void didUpdateComponent(const ui::Component& old) override {
    if (&static_cast<const FadingMessage&>(old).fade == &component().fade) return;
    static_cast<const FadingMessage&>(old).fade.removeListener(listener_);
    listen();
  }
  void dispose() override { component().fade.removeListener(listener_); }
  ui::ComponentRef build(ui::BuildPlace&) override { return ui::opacity(component().fade.value(), component().box); }

 private:
  void listen() {
    listener_ = component().fade.addListener([this] { setState(); });
  }
  ui::ChangeNotifier::ListenerId listener_{};
};

std::unique_ptr<ui::StateBase> FadingMessage::createState() const { return std::make_unique<FadingMessageState>(); }

class MessageHostState final : public ui::State<MessageHost>, public Messenger {
 public:
  void initState() override { fade_.emplace(context().services(), ui::Curve::Standard); }

  void dispose() override {
    // The pending timer's callback captures this, so it must not fire once the state is gone.
    cancelTimer();
    fade_.reset();
  }

  void show(std::string text) override {
    // The same words as the last message waiting are not queued again: they would only say it
    // once more, and a program that posts faster than messages are shown (a button pressed again
    // and again) would grow the queue without end. Words like the ones on screen still wait for
    // their turn, so that a press made while its message fades out is answered.
    if (!queue_.empty() && queue_.back() == text) return;
    queue_.push_back(std::move(text));
    if (!current_) showNext();
  }

  ui::ComponentRef build(ui::BuildPlace& context) override {
    ui::ComponentRef message;
    if (current_) message = ui::make<FadingMessage>(*fade_, messageBox(Theme::of(context), *current_));
    return ui::provide(MessengerLink{this}, ui::constraintsBuilder([child = component().child, message](
                                                                       ui::BuildPlace&, const ui::Constraints& c) {
                         ui::Children layers{child};
                         if (message) {
                           const float room = std::max(0.f, c.maxWidth - 2 * MessageHost::kSideMargin);
                           const ui::Constraints width{std::min(MessageHost::kMinWidth, room),
                                                       std::min(MessageHost::kMaxWidth, room), 0, ui::kInfinity};
                           // Placed by its bottom edge alone, the message is centred across and as wide as
                           // its text (within the limits), so that the page beside it still takes clicks.
                           layers.push_back(ui::positioned({.bottom = MessageHost::kBottomMargin},
                                                           ui::constrainedBox(width, message)));
                         }
                         return ui::stack(std::move(layers), ui::Alignment::bottomCenter(), ui::StackFit::Expand);
                       }));
  }

 private:
  // Material's snackbar: inverse surface, small corner, text in body medium, raised to level 3.
  static ui::ComponentRef messageBox(const Theme& theme, const std::string& text) {
    ui::TextStyle style = theme.type.bodyMedium;
    style.color = theme.colors.inverseOnSurface;
    return ui::decoratedBox(
        {.color = theme.colors.inverseSurface, .radius = 4, .shadows = elevationShadows(6, theme.colors.shadow)},
        ui::padding({16, 14, 16, 14},
                    ui::semantics({.role = ui::SemanticsRole::Text, .liveRegion = true}, ui::text(text, style))));
  }

  void showNext() {
    if (queue_.empty()) {
      // An empty current_ removes the message layer and also tells show() that the cycle is idle.
      setState([&] { current_.reset(); });
      return;
    }
    setState([&] {
      current_ = std::move(queue_.front());
      queue_.pop_front();
    });
    // Puts the opacity back to zero before the fade-in, so that the new text does not appear at
    // the level the last message left.
    fade_->setValue(0);
    fade_->forward(MessageHost::kFadeIn);
    // The first wait covers the fade-in and the display time, 250 + 4000 = 4250 ms; the second
    // covers the 200 ms fade-out. A message thus holds its place for about 4450 ms.
    after(MessageHost::kFadeIn + MessageHost::kDisplayTime, [this] {
      fade_->reverse(MessageHost::kFadeOut);
      after(MessageHost::kFadeOut, [this] { showNext(); });
    });
  }

  void after(Duration wait, std::function<void()> then) {
    EventLoop& loop = context().services().loop();
    timer_ = loop.addTimer(loop.now() + wait, [this, then = std::move(then)] {
      // Cleared before then() runs, because then() may call after() again and store a new id.
      // Clearing it afterwards would lose that id, and dispose() could no longer cancel the timer.
      timer_.reset();
      then();
    });
  }

  void cancelTimer() {
    if (timer_) context().services().loop().cancelTimer(*timer_);
    timer_.reset();
  }

  std::optional<ui::AnimationController> fade_;
  std::deque<std::string> queue_;
  std::optional<std::string> current_;
  // The single pending timer, if there is one; each step of the cycle sets the next only after its
  // own has fired.
  std::optional<TimerQueue::Id> timer_;
};

}  // namespace

std::unique_ptr<ui::StateBase> MessageHost::createState() const { return std::make_unique<MessageHostState>(); }

Messenger& MessageHost::of(ui::BuildPlace& context) {
  const MessengerLink* link = context.find<MessengerLink>();
  // Posting has no silent fallback: a component that may stand outside a host cannot use this to
  // test for one.
  if (!link || !link->messenger) throw std::logic_error("no message host above this component");
  return *link->messenger;
}

}  // namespace engine::material
