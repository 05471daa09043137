#include "ui_services.h"

namespace engine::ui {

UiServices::UiServices(EventLoop& loop, UiOptions options)
    : loop_(loop),
      options_(std::move(options)),
      fontSource_(loop.services()),
      fonts_(fontSource_, options_.fallbackFamilies),
      painter_(glyphs_),
      icons_(loop.services()) {}

void UiServices::setCursor(EngineCursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  const EngineServices& s = loop_.services();
  if (s.setCursor) s.setCursor(s.context, cursor);
}

std::optional<std::string> UiServices::clipboardText() const {
  const EngineServices& s = loop_.services();
  if (!s.getClipboardText) return std::nullopt;
  EngineBlob blob{};
  if (s.getClipboardText(s.context, &blob) != 0) return std::nullopt;
  // The bytes belong to the embedder, whose allocator may not be ours: copy, then release.
  std::string text(reinterpret_cast<const char*>(blob.data), static_cast<std::size_t>(blob.size));
  if (s.releaseBlob) s.releaseBlob(s.context, &blob);
  return text;
}

void UiServices::setClipboardText(const std::string& utf8) const {
  const EngineServices& s = loop_.services();
  if (s.setClipboardText) s.setClipboardText(s.context, utf8.c_str());
}

}  // namespace engine::ui
