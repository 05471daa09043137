// MessageHost: the application-wide host of transient messages, which the application frame
// puts around its home. Any component below it posts one with
//
//   MessageHost::of(context).show("Synchronisation terminée.");
//
// A message is text alone (no action, no close control), floating above the page near the
// bottom edge. Messages are shown one at a time, in the order they were posted: a new message
// waits until the one on screen has gone, and never hides it. Each fades in, stays for the
// standard display time of 4 seconds, and fades out; the next one then fades in. A message with
// the same words as the last one waiting is not queued again.
//
// The timing runs on the loop's timers, not on painted frames, so that a window that draws
// nothing for a while (minimised) still moves on through its queue.
#pragma once

#include <ui/core/component.h>
#include <ui/core/stateful_component.h>

#include <chrono>
#include <string>

namespace engine::material {

// What a component below the host holds to post messages; it lives as long as the host.
class Messenger {
 public:
  // Queues the message and returns at once.
  virtual void show(std::string text) = 0;

 protected:
  ~Messenger() = default;
};

class MessageHost final : public ui::StatefulComponent {
 public:
  explicit MessageHost(ui::ComponentRef child, ui::Key key = {})
      : StatefulComponent(std::move(key)), child(std::move(child)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  // The nearest host above this place; a logic error when there is none.
  static Messenger& of(ui::BuildPlace& context);

  const ui::ComponentRef child;

  static constexpr std::chrono::milliseconds kFadeIn{250};
  static constexpr std::chrono::milliseconds kDisplayTime{4000};  // fully shown, between the fades
  static constexpr std::chrono::milliseconds kFadeOut{200};
  static constexpr float kBottomMargin = 16;
  static constexpr float kSideMargin = 16;
  static constexpr float kMinWidth = 344;
  static constexpr float kMaxWidth = 672;
};

}  // namespace engine::material
