// UiServices: what the components of one running UI share: the event loop, the platform's
// services table (clipboard, cursor), the fonts, the glyph cache and the icon names.
//
// One per UI, owned by the App (or by a test that builds a Tree itself); nodes reach it from
// their tree, builds from their context.
#pragma once

#include <ui/core/constraints.h>
#include <ui/core/system_settings.h>
#include <ui/painting/icon_codepoints.h>

#include <runtime/event_loop.h>
#include <text/font_collection.h>
#include <text/glyph_cache.h>
#include <text/services_font_source.h>
#include <text/text_painter.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::ui {

class AnimationController;

struct UiOptions {
  // Asked, in order, for characters that the requested face lacks.
  std::vector<std::string> fallbackFamilies = {"DejaVu Sans", "Segoe UI Symbol"};
  gfx::Color background{0xFFFFFFFF};
  // Tints each repainted region for one frame, for development; the environment variable
  // ENGINE_SHOW_REPAINTS=1 does the same.
  bool tintRepaints = false;
};

class UiServices {
 public:
  explicit UiServices(EventLoop& loop, UiOptions options = {});
  UiServices(const UiServices&) = delete;
  UiServices& operator=(const UiServices&) = delete;

  EventLoop& loop() { return loop_; }
  const UiOptions& options() const { return options_; }
  text::FontCollection& fonts() { return *fonts_; }
  // Counts reloads of the fonts: what was laid out or resolved under an older generation holds
  // faces that are gone and must be made again.
  std::uint64_t fontGeneration() const { return fontGeneration_; }
  // The platform's fonts changed: faces are loaded anew on next use, cached glyphs dropped.
  void reloadFonts();
  text::GlyphCache& glyphs() { return glyphs_; }
  text::TextPainter& textPainter() { return painter_; }
  IconCodepoints& icons() { return icons_; }

  // The user's settings as last read; refreshSystemSettings reads them again and says whether
  // anything changed.
  const SystemSettings& systemSettings() const { return systemSettings_; }
  bool refreshSystemSettings();
  // Where the focused field's caret is (device pixels of the frame), for the input method's
  // composition window; none when no field has the focus. Told to the embedder when it moves.
  void setTextInputCaret(const std::optional<Rect>& deviceRect);

  // The cursor is set on the platform only when it changes.
  void setCursor(EngineCursor cursor);
  std::optional<std::string> clipboardText() const;
  void setClipboardText(const std::string& utf8) const;
  void requestFrame() { loop_.frames().requestFrame(); }

  // Says something to the user through assistive software, politely (after what it is saying):
  // the end of a long task, its outcome. Dropped while no assistive client listens.
  void announce(std::string text) {
    if (!collectingAnnouncements_) return;
    announcements_.push_back(std::move(text));
    requestFrame();  // accessibility updates go out with frames
  }
  void collectAnnouncements(bool collect) {
    collectingAnnouncements_ = collect;
    if (!collect) announcements_.clear();
  }
  std::vector<std::string> takeAnnouncements() { return std::exchange(announcements_, {}); }

  // Running animations, stepped at the start of each frame before the rebuild.
  void addAnimation(AnimationController* animation) { animations_.push_back(animation); }
  void removeAnimation(AnimationController* animation);
  void tickAnimations();

 private:
  EventLoop& loop_;
  UiOptions options_;
  text::ServicesFontSource fontSource_;
  std::unique_ptr<text::FontCollection> fonts_;
  std::uint64_t fontGeneration_ = 0;
  text::GlyphCache glyphs_;
  text::TextPainter painter_;
  IconCodepoints icons_;
  std::optional<EngineCursor> cursor_;
  SystemSettings systemSettings_;
  std::optional<EngineRect> textInputCaret_;
  std::vector<AnimationController*> animations_;
  std::vector<AnimationController*> ticking_;
  std::vector<std::string> announcements_;
  bool collectingAnnouncements_ = false;
};

}  // namespace engine::ui
