#include <ui/core/ui_services.h>

#include <ui/core/animation_controller.h>

#include <algorithm>
#include <cmath>

namespace engine::ui {

UiServices::UiServices(EventLoop& loop, UiOptions options)
    : loop_(loop),
      options_(std::move(options)),
      fontSource_(loop.services()),
      fonts_(std::make_unique<text::FontCollection>(fontSource_, options_.fallbackFamilies)),
      painter_(glyphs_),
      icons_(loop.services()),
      systemSettings_(SystemSettings::read(loop.services())) {}

bool UiServices::refreshSystemSettings() {
  SystemSettings now = SystemSettings::read(loop_.services());
  if (now == systemSettings_) return false;
  systemSettings_ = now;
  return true;
}

void UiServices::setTextInputCaret(const std::optional<Rect>& deviceRect) {
  std::optional<EngineRect> device;
  if (deviceRect) {
    const auto pixel = [](float v) { return static_cast<int32_t>(std::lround(v)); };
    device = EngineRect{pixel(deviceRect->x), pixel(deviceRect->y), std::max(1, pixel(deviceRect->width)),
                        std::max(1, pixel(deviceRect->height))};
  }
  const auto same = [](const std::optional<EngineRect>& a, const std::optional<EngineRect>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
  };
  if (same(device, textInputCaret_)) return;
  textInputCaret_ = device;
  const EngineServices& s = loop_.services();
  s.setTextInputCaret(s.context, device ? &*device : nullptr);
}

void UiServices::reloadFonts() {
  // The cache is keyed by face address: emptied first, so that no glyph of a freed face can be
  // taken for one of a new face that lands at the same address.
  glyphs_.clear();
  fonts_ = std::make_unique<text::FontCollection>(fontSource_, options_.fallbackFamilies);
  ++fontGeneration_;
}

void UiServices::removeAnimation(AnimationController* animation) {
  std::erase(animations_, animation);
  std::replace(ticking_.begin(), ticking_.end(), animation, static_cast<AnimationController*>(nullptr));
}

void UiServices::tickAnimations() {
  // A copy, since a listener may start or stop animations (its own or others) while it runs.
  ticking_.assign(animations_.begin(), animations_.end());
  const TimePoint now = loop_.now();
  for (AnimationController* animation : ticking_) {
    if (animation) animation->tick(now);
  }
  ticking_.clear();
}

void UiServices::setCursor(EngineCursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  const EngineServices& s = loop_.services();
  s.setCursor(s.context, cursor);
}

std::optional<std::string> UiServices::clipboardText() const {
  const EngineServices& s = loop_.services();
  EngineBlob blob{};
  if (s.getClipboardText(s.context, &blob) != 0) return std::nullopt;
  // The bytes belong to the embedder, whose allocator may not be ours: copy, then release.
  std::string text(reinterpret_cast<const char*>(blob.data), static_cast<std::size_t>(blob.size));
  s.releaseBlob(s.context, &blob);
  return text;
}

void UiServices::setClipboardText(const std::string& utf8) const {
  const EngineServices& s = loop_.services();
  s.setClipboardText(s.context, utf8.c_str());
}

}  // namespace engine::ui
