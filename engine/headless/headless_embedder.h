// HeadlessEmbedder: an embedder that lives inside the test (or tool) process.
//
// It provides the services table of the app ABI without a window: a surface of any size and
// scale, a virtual clock that only moves when the test advances it, a task queue that the test
// drains, input injection, the last presented frame (and a PNG of it), a clipboard, the cursor
// the application asked for, and fonts by family and weight (explicit files first, then
// fontconfig on Linux, where "Arial" resolves to the metric-compatible Liberation Sans).
// Everything runs on the test's thread except postTask, which other threads may call.
#pragma once

#include <abi/accessibility_mirror.h>
#include <abi/engine_app_abi.h>
#include <headless/system_font_lookup.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::headless {

struct HeadlessOptions {
  int width = 800;   // logical pixels
  int height = 600;  // logical pixels
  double scale = 1.0;
  std::string assetsPath;
  // Whether a lent frame is compared with its copy before each frame (lentFrameChanges): on for
  // tests; a benchmark, which measures the application and not the check, turns it off.
  bool checkLentFrames = true;
};

class HeadlessEmbedder {
 public:
  explicit HeadlessEmbedder(HeadlessOptions options = {});
  HeadlessEmbedder(const HeadlessEmbedder&) = delete;
  HeadlessEmbedder& operator=(const HeadlessEmbedder&) = delete;
  ~HeadlessEmbedder();

  const EngineServices& services() const { return services_; }
  // The application's callbacks; from now on the embedder calls them.
  void attach(const EngineAppCallbacks& callbacks);
  // Binds an application library's runtime through its bind function, as a real embedder does.
  // False when the library refused or is of another ABI version; bindRefusal() says which, in
  // the words of the Windows embedder's diagnostic.
  bool bind(EngineAppBindFunction bind);
  const std::string& bindRefusal() const { return bindRefusal_; }
  // Calls the application's shutdown callback once; the destructor does it if nobody did.
  void shutdown();

  // --- time and tasks ---
  std::chrono::microseconds now() const { return now_; }
  // Runs posted tasks and due wakes until nothing is left at the current time.
  void runPending();
  // Moves the virtual clock forward, stopping at each wake on the way so that timers fire at
  // their own time, in order.
  void advance(std::chrono::microseconds duration);
  // Waits in real time for tasks posted by other threads, running them, until done() holds or
  // the real-time limit passes. Returns done().
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeLimit);
  std::size_t pendingTasks() const;

  // --- frames ---
  bool frameRequested() const { return frameRequested_; }
  // Produces a frame if one was requested (or always, when forced). Returns whether one was made.
  bool pumpFrame(bool force = false);
  void resize(int logicalWidth, int logicalHeight, double scale);
  int deviceWidth() const;
  int deviceHeight() const;
  double scale() const { return options_.scale; }
  int framesPresented() const { return framesPresented_; }
  // The last presented frame: BGRA premultiplied, tightly packed rows.
  std::span<const std::uint8_t> lastFrame() const { return lastFrame_; }
  int lastFrameWidth() const { return lastFrameWidth_; }
  int lastFrameHeight() const { return lastFrameHeight_; }
  // The rectangles the last presented frame changed (the whole frame, when presented whole).
  const std::vector<EngineRect>& lastDamage() const { return lastDamage_; }
  std::uint32_t lastFramePixel(int deviceX, int deviceY) const;
  // A lent frame (every presented frame is) may change only inside a frame that presents it
  // again: how many times it was found changed before the next frame, the end of the loan or
  // the shutdown.
  int lentFrameChanges() const { return lentFrameChanges_; }
  // Whether the last frame is still lent (its loan not ended).
  bool holdsLentFrame() const { return lent_.pixels != nullptr; }
  bool writeLastFramePng(const std::string& path) const;

  // --- input, in logical pixels ---
  void pointerMove(double x, double y, std::uint32_t modifiers = 0);
  void pointerDown(double x, double y, int button = 1, int clickCount = 1, std::uint32_t modifiers = 0);
  void pointerUp(double x, double y, int button = 1, std::uint32_t modifiers = 0);
  void pointerLeave();
  void click(double x, double y);
  void wheel(double x, double y, double lines);
  void key(int keyCode, bool down, std::uint32_t modifiers = 0);
  // The keyboard repeating a key that is held down.
  void keyRepeat(int keyCode, std::uint32_t modifiers = 0);
  void pressKey(int keyCode, std::uint32_t modifiers = 0);  // down then up
  void typeText(const std::string& utf8);
  void focus(bool focused);
  void fontsChanged();
  // What a finger or a pen (rather than the mouse) does; the pointer calls above are the mouse's.
  void touchDown(double x, double y, EnginePointerKind kind = ENGINE_POINTER_KIND_TOUCH);
  void touchMove(double x, double y, EnginePointerKind kind = ENGINE_POINTER_KIND_TOUCH);
  void touchUp(double x, double y, EnginePointerKind kind = ENGINE_POINTER_KIND_TOUCH);

  // --- the user's settings ---
  // What systemSettings answers; none: the service fails, as on a platform without settings.
  std::optional<EngineSystemSettings> systemSettings;
  // Tells the application that the settings changed (set systemSettings first).
  void systemSettingsChanged();
  // Where the focused field last said its caret is (device pixels); none when no field has it.
  std::optional<EngineRect> textInputCaret;

  // --- accessibility, as an assistive client sees it ---
  // Asks the application for its tree (sent with the next frame); false with no application.
  bool requestAccessibility();
  // Acts on a node; true when the application took the action.
  bool accessibilityAction(std::uint64_t nodeId, EngineAccessibilityAction action, const char* utf8 = nullptr,
                           double number = 0);
  const abi::AccessibilityMirror& accessibility() const { return accessibility_; }
  // What each update changed, in order, since the test last cleared it.
  std::vector<abi::MirrorChanges> accessibilityChanges;
  int accessibilityUpdates() const { return accessibilityUpdates_; }

  // --- what the application asked of the platform ---
  std::string clipboard;
  EngineCursor cursor = ENGINE_CURSOR_ARROW;
  std::vector<std::string> logLines;

  // A font file served for a family and weight before any system lookup.
  void addFontFile(const std::string& family, int weight, const std::string& path);

 private:
  struct PostedTask {
    EngineTaskFunction run;
    void* data;
  };

  static EngineServices makeServices(HeadlessEmbedder* self);
  bool runOnePosted();
  bool runDueWake();
  void present(const EngineFrame& frame, std::span<const EngineRect> damage);
  // Compares the lent frame with the copy taken when it was presented.
  void checkLentFrame();
  std::optional<std::string> fontPath(const std::string& family, int weight) const;
  void sendPointer(EnginePointerPhase phase, double x, double y, int button, int clicks, std::uint32_t modifiers,
                   double wheel = 0, EnginePointerKind kind = ENGINE_POINTER_KIND_MOUSE);

  HeadlessOptions options_;
  EngineServices services_{};
  std::optional<EngineAppCallbacks> app_;
  std::string bindRefusal_;
  bool shutDown_ = false;

  std::chrono::microseconds now_{0};
  std::optional<std::chrono::microseconds> wakeAt_;

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<PostedTask> tasks_;

  bool frameRequested_ = false;
  int framesPresented_ = 0;
  // The copy of the last frame, within storage that leaves room to start it half a page away
  // from where the frame starts in its own page: at the same place in both, each row's stores
  // alias the next loads (their addresses agree in the low 12 bits the processor compares
  // first), and copying a damaged rectangle took ten times as long.
  std::vector<std::uint8_t> lastFrameStorage_;
  std::span<std::uint8_t> lastFrame_;
  int lastFrameWidth_ = 0;
  int lastFrameHeight_ = 0;
  std::vector<EngineRect> lastDamage_;
  EngineFrame lent_{};  // no pixels unless the last frame was lent
  int lentFrameChanges_ = 0;

  abi::AccessibilityMirror accessibility_;
  int accessibilityUpdates_ = 0;

  std::map<std::pair<std::string, int>, std::string> fontFiles_;
  mutable SystemFontLookup systemFonts_;
};

}  // namespace engine::headless
