#include "demo_app.h"

#include <runtime/delay.h>
#include <runtime/run_on_thread.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace demo {

namespace gfx = engine::gfx;

namespace {

// Windows virtual-key codes, which every embedder reports.
constexpr int kKeyBackspace = 0x08;
constexpr int kKeyC = 0x43;
constexpr int kKeyV = 0x56;

// Position and size in logical units, used both for drawing and for hit testing, so what is seen
// and what reacts stay the same. The button spans x 32 to 200 and y 32 to 76.
constexpr gfx::Rect kButton{32, 32, 168, 44};
constexpr gfx::Rect kField{32, 100, 360, 56};
constexpr gfx::Color kBackground{0xFFFEF7FF};
constexpr gfx::Color kPrimary{0xFF6750A4};
constexpr gfx::Color kPrimaryHovered{0xFF7965AF};
constexpr gfx::Color kPrimaryPressed{0xFF4F378B};
constexpr gfx::Color kOnPrimary{0xFFFFFFFF};
constexpr gfx::Color kOutline{0xFF79747E};
constexpr gfx::Color kOnSurface{0xFF1D1B20};
constexpr gfx::Color kSurfaceContainer{0xFFF3EDF7};
constexpr char32_t kTouchAppIcon = 0xE913;

std::uint32_t currentThreadNumber() {
#if defined(_WIN32)
  return GetCurrentThreadId();
#else
  return static_cast<std::uint32_t>(gettid());
#endif
}

// Keeps at most capacity - 1 bytes and always terminates them, so capacity must be at least 1. A
// 256-byte buffer takes 255 bytes of text.
void copyText(char* destination, std::size_t capacity, const std::string& text) {
  const std::size_t length = std::min(capacity - 1, text.size());
  std::memcpy(destination, text.data(), length);
  destination[length] = '\0';
}

// The length of the last UTF-8 sequence, so Backspace removes a whole character.
std::size_t lastCharacterLength(const std::string& text) {
  // Steps back over continuation bytes (10xxxxxx) to the lead byte: for "aé", ending in C3 A9, A9
  // raises the length to 2 and C3 stops the loop.
  std::size_t length = 1;
  while (length < text.size() && (static_cast<unsigned char>(text[text.size() - length]) & 0xC0) == 0x80) ++length;
  // Gives 0 for an empty text, where the starting length of 1 would be too long.
  return std::min(length, text.size());
}

std::size_t countCodePoints(const std::string& text) {
  // Every byte except a continuation byte starts a character, so the two bytes of "é" count once.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// Everything derived from font files, dropped as a whole when the system's fonts change.
struct DemoApp::Fonts {
  // Members are built in declaration order: source must come before collection, and glyphs before
  // painter, because the later one is constructed from the earlier.
  explicit Fonts(const EngineServices& services) : source(services), collection(source, {"Tahoma", "DejaVu Sans"}) {}
  engine::text::ServicesFontSource source;
  engine::text::FontCollection collection;
  engine::text::GlyphCache glyphs;
  engine::text::TextPainter painter{glyphs};
  engine::text::ParagraphLayout label;
  engine::text::ParagraphLayout field;
};

DemoApp::DemoApp(engine::EventLoop& loop, std::vector<std::string> arguments)
    : loop_(loop), arguments_(std::move(arguments)), fonts_(std::make_unique<Fonts>(loop.services())) {
  auto has = [this](const char* flag) {
    return std::find(arguments_.begin(), arguments_.end(), flag) != arguments_.end();
  };
  shapesOnly_ = has("--shapes-only");
  animate_ = has("--animate");
  probe_.argumentCount = static_cast<std::int32_t>(arguments_.size());
  probe_.entryThreadId = currentThreadNumber();
  probe_.cursor = ENGINE_CURSOR_ARROW;
  copyText(probe_.assetsPath, sizeof(probe_.assetsPath), loop.services().assetsPath(loop.services().context));
}

// Defined here, where Fonts is a complete type, as the unique_ptr needs in order to delete it.
DemoApp::~DemoApp() = default;

void DemoApp::start() {
  scope_.spawn(recordThreads());
  loop_.frames().requestFrame();
}

engine::Task<void> DemoApp::recordThreads() {
  // The lambda reports the thread it runs on; the line after the co_await records the thread on
  // which the coroutine resumed.
  probe_.workerThreadId = co_await engine::runOnThread([] { return currentThreadNumber(); });
  probe_.resumedThreadId = currentThreadNumber();
  co_await engine::delay(std::chrono::milliseconds(20));
  probe_.timerThreadId = currentThreadNumber();
}

engine::Task<void> DemoApp::clickAction() {
  co_await engine::delay(std::chrono::milliseconds(50));
  // Counted only after the pause, so buttonClicks can run ahead of this for a while.
  ++probe_.delayedClicks;
  loop_.frames().requestFrame();
}

void DemoApp::paint(int width, int height, double scale) {
  scale_ = scale;
  surface_.resize(width, height);
  gfx::Canvas canvas(surface_, static_cast<float>(scale));
  canvas.clear(kBackground);
  // A card behind the controls, with the elevation shadow the toolkit's cards will have.
  const gfx::Rect card{16, 16, 400, 160};
  canvas.drawShadow(card, 12, 6, {0, 2}, gfx::Color(0x40000000));
  canvas.fillRoundedRect(card, 12, kSurfaceContainer);

  canvas.fillRoundedRect(kButton, kButton.height / 2,
                         pressed_   ? kPrimaryPressed
                         : hovered_ ? kPrimaryHovered
                                    : kPrimary);
  if (const auto* icons = fonts_->collection.face("Material Icons", 400)) {
    fonts_->painter.drawCodePoint(canvas, *icons, kTouchAppIcon, 24, {kButton.x + 14, kButton.y + 10}, kOnPrimary);
  }
  // One dot per click, so that clicks show without any text.
  for (int i = 0; i < std::min(probe_.buttonClicks, 12); ++i) {
    canvas.fillCircle({kButton.right() + 20 + i * 14.f, kButton.y + kButton.height / 2}, 5, kPrimary);
  }

  const bool focused = probe_.focused != 0;
  canvas.strokeRoundedRect(kField, 4, focused ? 2.f : 1.f, focused ? kPrimary : kOutline);
  drawText(canvas);

  const EngineRect all{0, 0, width, height};
  present({&all, 1});
  ++probe_.framesPainted;
  if (animate_) loop_.frames().requestFrame();
  probe_.lastFrameWidth = width;
  probe_.lastFrameHeight = height;
  probe_.lastFrameScale = scale;
}

void DemoApp::present(std::span<const EngineRect> rects) {
  const EngineFrameRows rows{0, surface_.height(), surface_.strideBytes(), surface_.bytes()};
  const EngineServices& s = loop_.services();
  s.presentFrame(s.context, surface_.width(), surface_.height(), &rows, rects.data(),
                 static_cast<int32_t>(rects.size()));
}

void DemoApp::drawText(gfx::Canvas& canvas) {
  if (shapesOnly_) {
    // A bar per character: typing shows even without a system face.
    const std::size_t characters = std::min<std::size_t>(countCodePoints(text_), 40);
    // With the limit of 40, the last bar ends 333 units into a field 360 wide.
    for (std::size_t i = 0; i < characters; ++i) {
      canvas.fillRect({kField.x + 16 + i * 8.f, kField.y + 18, 5, 20}, kOnSurface);
    }
    return;
  }
  engine::text::TextStyle labelStyle{.family = "Arial", .weight = 500, .size = 15};
  fonts_->label.layout(fonts_->collection, "Appuyer", labelStyle);
  fonts_->painter.drawParagraph(
      canvas, fonts_->label, {kButton.x + 48, kButton.y + (kButton.height - fonts_->label.height()) / 2}, kOnPrimary);
  engine::text::TextStyle fieldStyle{.family = "Arial", .weight = 400, .size = 18};
  fonts_->field.layout(fonts_->collection, text_, fieldStyle);
  const gfx::Point origin{kField.x + 16, kField.y + (kField.height - fonts_->field.lineHeight()) / 2};
  canvas.save();
  // Clipped 2 units inside the field, so long text and the caret can't paint over the outline.
  canvas.clipRect(kField.inflated(-2));
  fonts_->painter.drawParagraph(canvas, fonts_->field, origin, kOnSurface);
  if (probe_.focused) {
    // The caret always stands after the last byte, since typing, pasting and Backspace all work at
    // the end of the text.
    const float caretX = origin.x + fonts_->field.xForOffset(text_.size());
    canvas.fillRect({caretX, origin.y, 1.5f, fonts_->field.lineHeight()}, kPrimary);
  }
  canvas.restore();
}

void DemoApp::fillProbe(DemoAppProbe& probe) const {
  probe = probe_;
  // The assignment above overwrote the caller's size with the zero of probe_, so it is set again.
  probe.size = sizeof(DemoAppProbe);
  copyText(probe.text, sizeof(probe.text), text_);
}

void DemoApp::setCursor(EngineCursor cursor) {
  // Pointer moves arrive in numbers; the service is called only when the shape changes.
  if (probe_.cursor == cursor) return;
  probe_.cursor = cursor;
  loop_.services().setCursor(loop_.services().context, cursor);
}

void DemoApp::onPointer(const EnginePointerEvent& event) {
  // Event positions are in real pixels: at scale 1.5, x 300 becomes 200.
  const gfx::Point at{static_cast<float>(event.x / scale_), static_cast<float>(event.y / scale_)};
  const bool overButton = kButton.contains(at);
  switch (event.phase) {
    case ENGINE_POINTER_MOVE:
      setCursor(overButton ? ENGINE_CURSOR_HAND : kField.contains(at) ? ENGINE_CURSOR_IBEAM : ENGINE_CURSOR_ARROW);
      break;
    case ENGINE_POINTER_DOWN:
      probe_.lastClickCount = event.clickCount;
      pressed_ = overButton && event.button == 1;
      break;
    case ENGINE_POINTER_UP:
      ++probe_.pointerUps;
      // A click needs both the press and the release over the button; dragging off before release,
      // or onto it after pressing elsewhere, counts nothing.
      if (pressed_ && overButton) {
        ++probe_.buttonClicks;
        scope_.spawn(clickAction());
      }
      pressed_ = false;
      break;
    case ENGINE_POINTER_LEAVE:
      ++probe_.pointerLeaves;
      setCursor(ENGINE_CURSOR_ARROW);
      break;
    case ENGINE_POINTER_WHEEL:
      probe_.wheelLines += event.wheelDeltaY;
      break;
  }
  // Leaving clears the hover even if the event's last position is still over the button.
  hovered_ = overButton && event.phase != ENGINE_POINTER_LEAVE;
  loop_.frames().requestFrame();
}

void DemoApp::onKey(const EngineKeyEvent& event) {
  if (!event.down) return;
  probe_.lastKeyCode = event.keyCode;
  const bool control = (event.modifiers & ENGINE_MOD_CONTROL) != 0;
  if (event.keyCode == kKeyBackspace && !text_.empty()) {
    text_.erase(text_.size() - lastCharacterLength(text_));
  } else if (control && event.keyCode == kKeyC) {
    loop_.services().setClipboardText(loop_.services().context, text_.c_str());
  } else if (control && event.keyCode == kKeyV) {
    paste();
  }
  loop_.frames().requestFrame();
}

void DemoApp::paste() {
  const EngineServices& services = loop_.services();
  EngineBlob blob{};
  // A nonzero result means no text was handed over, so there is no blob to release.
  if (services.getClipboardText(services.context, &blob) != 0) return;
  // Copied by size, without relying on a terminator, and before the blob is given back.
  text_.append(reinterpret_cast<const char*>(blob.data), static_cast<std::size_t>(blob.size));
  services.releaseBlob(services.context, &blob);
}

void DemoApp::onText(const char* utf8) {
  text_ += utf8;
  loop_.frames().requestFrame();
}

void DemoApp::onFocus(bool focused) {
  probe_.focused = focused ? 1 : 0;
  loop_.frames().requestFrame();
}

void DemoApp::onFontsChanged() {
  ++probe_.fontsChanged;
  // The glyph cache and the layouts point into the collection's faces: all go together.
  fonts_ = std::make_unique<Fonts>(loop_.services());
  loop_.frames().requestFrame();
}

}  // namespace demo
