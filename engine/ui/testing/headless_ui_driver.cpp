/*
 * Runs a UI app on a headless embedder, so that tests can act on it and read back what it shows.
 * Input goes to the embedder and is followed by a frame, so the next lookup or pixel read sees its
 * effect. Components are found by their semantics, and taps by label end as clicks at a point.
 */
#include <ui/testing/headless_ui_driver.h>

#include <stdexcept>
#include <utility>

namespace engine::ui::testing {

namespace {

headless::HeadlessOptions headlessOptions(const HeadlessUiOptions& options) {
  headless::HeadlessOptions headless;
  headless.width = options.width;
  headless.height = options.height;
  headless.scale = options.scale;
  headless.assetsPath = options.assetsPath;
  return headless;
}

}  // namespace

// Only faces given by file: every machine lays the screen out alike.
void addTestFaces(headless::HeadlessEmbedder& embedder, const std::string& folder, UiOptions& ui) {
  // Text asking for Arial is drawn with Liberation Sans, at the two weights given here.
  embedder.addFontFile("Arial", 400, folder + "/liberation2/LiberationSans-Regular.ttf");
  embedder.addFontFile("Arial", 700, folder + "/liberation2/LiberationSans-Bold.ttf");
  embedder.addFontFile("DejaVu Sans", 400, folder + "/dejavu/DejaVuSans.ttf");
  ui.fallbackFamilies = {"DejaVu Sans"};
}

// The embedder is made from options_, so that member must be initialised first. Fonts are added
// before the app exists, and the first frame is drawn here, so a test can look things up at once.
HeadlessUiDriver::HeadlessUiDriver(ComponentRef root, HeadlessUiOptions options)
    : options_(std::move(options)), headless_(headlessOptions(options_)) {
  UiOptions ui = options_.ui;
  if (!options_.fontDirectory.empty()) addTestFaces(embedder(), options_.fontDirectory, ui);
  app_ = std::make_unique<App>(headless_.loop, std::move(root), std::move(ui));
  frame();
}

// The app was built on the headless loop, so it is destroyed while that loop still stands. Having
// closed it earlier does no harm.
HeadlessUiDriver::~HeadlessUiDriver() { closeApp(); }

void HeadlessUiDriver::closeApp() { app_.reset(); }

std::string HeadlessUiDriver::focusedLabel() const {
  for (const SemanticsNode& n : semantics().nodes) {
    // Enclosing entries come first and are focused too, so the outermost focused one that is not a
    // group gives the label.
    if (n.focused && n.role != SemanticsRole::Group) return n.label;
  }
  return "";
}

void HeadlessUiDriver::tap(std::string_view label, std::optional<SemanticsRole> role) {
  const SemanticsNode target = node(label, role);
  if (target.visibleRect.width <= 0 || target.visibleRect.height <= 0) {
    throw std::logic_error("\"" + std::string(label) + "\" is scrolled out of view: no tap reaches it");
  }
  // The centre is that of the visible part: with 40 of a button's 100 pixels showing, the tap
  // lands 20 into those 40.
  tapAt(target.center());
}

void HeadlessUiDriver::tapAt(Point at) {
  embedder().click(at.x, at.y);
  frame();
}

void HeadlessUiDriver::hover(Point at) {
  embedder().pointerMove(at.x, at.y);
  frame();
}

void HeadlessUiDriver::press(int keyCode, std::uint32_t modifiers) {
  embedder().pressKey(keyCode, modifiers);
  frame();
}

void HeadlessUiDriver::type(const std::string& utf8) {
  embedder().typeText(utf8);
  frame();
}

void HeadlessUiDriver::advance(std::chrono::microseconds duration) {
  embedder().advance(duration);
  frame();
}

bool HeadlessUiDriver::runUntil(const std::function<bool()>& done, std::chrono::milliseconds realTimeLimit) {
  // Each check first draws what the last tasks changed, so that it sees the screen as it is.
  // In short slices: what is awaited may show outside the loop (a file a child writes), with
  // no task posted to wake the wait.
  const auto deadline = std::chrono::steady_clock::now() + realTimeLimit;
  auto drawnAndDone = [&] {
    frame();
    return done();
  };
  // The deadline is read only after a slice ends without success, so even a limit of 0 gets one
  // slice.
  while (!embedder().runUntil(drawnAndDone, std::chrono::milliseconds(20))) {
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
  return true;
}

std::uint32_t HeadlessUiDriver::pixel(float x, float y) const {
  // Takes logical pixels and cuts the scaled position down to a whole device pixel: at scale 1.5,
  // x = 3 gives 4.5 and reads column 4.
  const double s = embedder().scale();
  return embedder().lastFramePixel(static_cast<int>(x * s), static_cast<int>(y * s));
}

}  // namespace engine::ui::testing
