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
  // Moves the virtual clock forward at once, as on a busy machine: wakes due on the way run
  // late, at the new time.
  void advanceLate(std::chrono::microseconds duration);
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
  // Frames that presented something: a frame presents in several calls, a band at a time.
  int framesPresented() const { return framesPresented_; }
  // What is shown: every rectangle presented, in place. BGRA premultiplied, tightly packed rows.
  std::span<const std::uint8_t> lastFrame() const { return lastFrame_; }
  int lastFrameWidth() const { return lastFrameWidth_; }
  int lastFrameHeight() const { return lastFrameHeight_; }
  // The rectangles the last frame presented, clipped to it.
  const std::vector<EngineRect>& lastDamage() const { return lastDamage_; }
  // Whether the last frame's rectangles covered all of it.
  bool lastFrameWhole() const { return lastFrameWhole_; }
  std::uint32_t lastFramePixel(int deviceX, int deviceY) const;
  // Calls of presentFrame, each a band of some frame.
  int presentCalls() const { return presentCalls_; }
  // What the screen shows within the rectangle is lost, overwritten in a colour no frame paints.
  void loseShown(const EngineRect& r);
  // As when the window was uncovered: the application presents these rectangles of its last
  // frame again (a frame of its own in framesPresented).
  void repaint(std::span<const EngineRect> rects);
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
  void present(int width, int height, const EngineFrameRows& rows, std::span<const EngineRect> rects);
  // Runs a callback of the application that may present, counting what it presents as one frame.
  void presentingScope(const std::function<void()>& call);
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
  std::vector<std::uint8_t> lastFrame_;
  int lastFrameWidth_ = 0;
  int lastFrameHeight_ = 0;
  std::vector<EngineRect> lastDamage_;
  bool lastFrameWhole_ = false;
  std::int64_t presentedArea_ = 0;
  bool presenting_ = false;
  bool presentedInScope_ = false;
  int presentCalls_ = 0;

  abi::AccessibilityMirror accessibility_;
  int accessibilityUpdates_ = 0;

  std::map<std::pair<std::string, int>, std::string> fontFiles_;
  mutable SystemFontLookup systemFonts_;
};

}  // namespace engine::headless
