// The view's UI Automation provider with the real agent (data/app.so beside this program) in a
// real window. Wine's UI Automation client side is incomplete, so the tests call the provider's
// own COM methods, as a client's proxy would: the tree, names, control types, states and
// patterns, the actions and what they change, the events, bounds against the pixels drawn, and
// a provider outliving its view.
#include <base/utf16.h>
#include <embedder/accessibility/uia_declarations.h>
#include <embedder/embedded_engine.h>
#include <embedder/tests/support/pixel_capture.h>
#include <embedder/view_controller.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::embedder {
namespace {

using namespace std::chrono_literals;

// One reference to a COM object, released at the end of its scope.
template <class T>
class Com {
 public:
  // Ownership rule of Com: one non-null pointer here stands for exactly one reference. The pointer
  // constructor adopts a reference the caller already has, without AddRef; copying adds one; the
  // destructor gives one back. Wrapping a borrowed pointer would therefore release it once too
  // often.
  Com() = default;
  explicit Com(T* adopted) : p_(adopted) {}
  Com(const Com& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  // Taking the argument by value lets one operator serve copies and temporaries. After the swap
  // the old pointer sits in the parameter and is released as the call ends, and assigning an
  // object to itself leaves the count unchanged.
  Com& operator=(Com other) {
    std::swap(p_, other.p_);
    return *this;
  }
  ~Com() {
    if (p_) p_->Release();
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  // For COM out parameters. What is already held is not released first, so a Com filled again in a
  // polling loop is reset with an empty one before out() is called; otherwise the earlier
  // reference would be lost.
  T** out() { return &p_; }
  explicit operator bool() const { return p_ != nullptr; }
  template <class U>
  Com<U> as() const {
    // The result is empty when this is empty or the object does not implement U, so callers test
    // the returned Com and never see the HRESULT.
    Com<U> other;
    if (p_) p_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(other.out()));
    return other;
  }

 private:
  T* p_ = nullptr;
};

using Fragment = Com<IRawElementProviderFragment>;

// Runs the thread's message loop until done() holds or the limit passes. done() is asked before
// any message is handled, so a condition that is true already returns at once, without pumping.
// Callers waiting for a new event must clear the old ones first.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // Sleeps until input arrives, but at most 10 ms: a condition may become true through work on
    // another thread or through the clock, which puts no message in this queue.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// The HRESULT is dropped: a property that cannot be read stays VT_EMPTY, which the typed readers
// below turn into their defaults. The caller owns the result and clears it when it holds a string
// or an array. The element must not be empty, since it is dereferenced unchecked.
VARIANT property(const Fragment& element, PROPERTYID id) {
  VARIANT v;
  VariantInit(&v);
  element.as<IRawElementProviderSimple>()->GetPropertyValue(id, &v);
  return v;
}

// A name that is not a string reads as "", the same as an empty name.
std::string nameOf(const Fragment& element) {
  VARIANT v = property(element, uia::kNameProperty);
  std::string name = v.vt == VT_BSTR ? base::wideToUtf8(v.bstrVal).text : std::string();
  VariantClear(&v);
  return name;
}

// -1 means the property was not answered as a 32-bit integer. The headings test relies on this to
// tell that a field has no heading level. An integer VARIANT owns nothing, so there is nothing to
// clear.
long intProperty(const Fragment& element, PROPERTYID id) {
  VARIANT v = property(element, id);
  return v.vt == VT_I4 ? v.lVal : -1;
}

// A missing property reads as false, so an expectation of false also passes when the provider
// gives no answer at all.
bool boolProperty(const Fragment& element, PROPERTYID id) {
  VARIANT v = property(element, id);
  return v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
}

// The provider hands out a plain IUnknown, which is then asked for the pattern's own interface.
// The result is empty when the element lacks the pattern or when the object does not implement
// that interface, so one test of the result covers both.
template <class Pattern>
Com<Pattern> pattern(const Fragment& element, long patternId) {
  Com<IUnknown> unknown;
  element.as<IRawElementProviderSimple>()->GetPatternProvider(patternId, unknown.out());
  return unknown.as<Pattern>();
}

std::string stringProperty(const Fragment& element, PROPERTYID id) {
  VARIANT v = property(element, id);
  std::string text = v.vt == VT_BSTR ? base::wideToUtf8(v.bstrVal).text : std::string();
  VariantClear(&v);
  return text;
}

std::string textOf(ITextRangeProvider* range) {
  BSTR text = nullptr;
  if (!range || range->GetText(-1, &text) != S_OK) return "<none>";
  std::string utf8 = base::wideToUtf8(text).text;
  SysFreeString(text);
  return utf8;
}

// The rectangles of a range: left, top, width, height each.
std::vector<double> rectanglesOf(ITextRangeProvider* range) {
  SAFEARRAY* array = nullptr;
  std::vector<double> out;
  if (range->GetBoundingRectangles(&array) != S_OK || !array) return out;
  // These starting bounds make the loop run zero times if neither bound can be read.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    double v = 0;
    SafeArrayGetElement(array, &i, &v);
    out.push_back(v);
  }
  SafeArrayDestroy(array);
  return out;
}

// The one range a selection holds.
Com<ITextRangeProvider> selectionOf(ITextProvider* text) {
  SAFEARRAY* array = nullptr;
  Com<ITextRangeProvider> range;
  if (text->GetSelection(&array) != S_OK || !array) return range;
  LONG index = 0;
  Com<IUnknown> unknown;
  // SafeArrayGetElement adds a reference to the interface it copies out, so the range stays valid
  // after the array, which releases its own, is destroyed.
  if (SafeArrayGetElement(array, &index, unknown.out()) == S_OK) range = unknown.as<ITextRangeProvider>();
  SafeArrayDestroy(array);
  return range;
}

// Sent rather than posted: the view's window procedure has handled both messages on return, though
// what the application does about them may still need pumping. In the key-up value, bits 30 and 31
// say that the key was down and is now released, and the low bits give a repeat count of 1.
void pressKey(HWND view, WPARAM key) {
  SendMessageW(view, WM_KEYDOWN, key, 0);
  SendMessageW(view, WM_KEYUP, key, 0xC0000001);
}

// An empty result means there is no neighbour that way, or that the call failed; the loops over
// siblings end on either.
Fragment navigate(const Fragment& from, NavigateDirection direction) {
  Fragment to;
  from->Navigate(direction, to.out());
  return to;
}

// Every element below from, in reading order.
void collect(const Fragment& from, std::vector<Fragment>& into) {
  for (Fragment child = navigate(from, NavigateDirection_FirstChild); child;
       child = navigate(child, NavigateDirection_NextSibling)) {
    // Added before its descendants, so a parent precedes its children. A panel and the heading
    // inside it can share a name; a search by name alone then meets the panel first, which is why
    // the headings test also gives a control type.
    into.push_back(child);
    collect(child, into);
  }
}

// The host window adds no behaviour of its own: what the tests see comes from the view placed
// inside it.
LRESULT CALLBACK plainWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

// Gives each test a host window, an engine with its view, and the root provider, with the element
// tree already filled. Events pile up in events_ from SetUp on, so a test that looks for an event
// clears the list just before the action that should raise it.
class UiaProviderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to come before the first window is created. In a process unaware of DPI the system
    // reports 96 whatever the screen's scale, and the physical pixel checks would then compare
    // against the wrong size. The second call is for systems that refuse the per-monitor mode.
    if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) SetProcessDPIAware();
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  }

  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = plainWindow;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"uia provider test";
    // The class outlives the test that registered it, so from the second test on this call fails
    // and the existing class is used. That is why its result is not checked.
    RegisterClassW(&windowClass);
    const UINT dpi = GetDpiForSystem();
    // Physical pixels per logical pixel: 144 DPI gives 1.5, and the window below is then 1200 by
    // 900.
    scale_ = dpi / 96.0;
    // Within the virtual screen at every DPI tested: what lies beyond it reads back black.
    const int width = MulDiv(800, dpi, 96), height = MulDiv(600, dpi, 96);
    // A popup has no frame or caption, so its client area is the whole window and the view, moved
    // to 0,0 with the same size, fills it exactly.
    top_ = CreateWindowExW(0, L"uia provider test", L"uia", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(top_, nullptr);
    UiEngineProject project{};
    project.size = sizeof(UiEngineProject);
    project.assetsPath = L"data\\assets";
    project.icuDataPath = L"data\\icudtl.dat";
    project.applicationLibraryPath = L"data\\app.so";
    project.entryPointName = "";
    controller_ = std::make_unique<ViewController>(width, height, EmbeddedEngine::create(project));
    view_ = controller_->view().handle();
    // The view is moved into the host window and then placed again, since its position now counts
    // from the host's client area.
    SetParent(view_, top_);
    MoveWindow(view_, 0, 0, width, height, TRUE);
    ShowWindow(top_, SW_SHOWNORMAL);
    ::SetFocus(view_);
    // Nothing below is asked before the view has presented something; a failure here usually means
    // that the engine or the application did not start, and the test body is then skipped.
    ASSERT_TRUE(pumpUntil([&] { return controller_->view().bandsPresented() > 0; }));

    bridge_ = controller_->engine().accessibility();
    ASSERT_NE(bridge_, nullptr);
    // The observer captures this fixture, so the engine has to go before events_ does; TearDown
    // resets controller_ while the members are still alive.
    bridge_->setEventObserver([this](long eventId, std::uint64_t nodeId) { events_.push_back({eventId, nodeId}); });
    // rootProvider's reference is adopted by this local and released at the end of SetUp; root_
    // keeps the separate one it gets from the query.
    Com<IRawElementProviderSimple> simple(bridge_->rootProvider());
    root_ = simple.as<IRawElementProviderFragment>();
    ASSERT_TRUE(root_);
    // The first frame does not imply a filled tree. Without this wait the first search of a test
    // could walk a root that has no children yet.
    ASSERT_TRUE(pumpUntil([&] { return static_cast<bool>(navigate(root_, NavigateDirection_FirstChild)); }));
  }

  void TearDown() override {
    // The controller goes first, while its view's window still exists: destroying the host would
    // destroy the child window with it. TearDown also runs after a failed SetUp, when either may
    // be null, and after the last test, which has reset the controller itself.
    controller_.reset();
    if (top_) DestroyWindow(top_);
  }

  // A fresh walk of the tree on each call. The list is a snapshot: elements that appear later are
  // not in it, so polling conditions call this again each time round.
  std::vector<Fragment> all() const {
    std::vector<Fragment> elements;
    collect(root_, elements);
    return elements;
  }
  // Returns the first match in reading order, or an empty Fragment. A controlType of 0 accepts any
  // type.
  Fragment find(const std::string& name, long controlType = 0) const {
    for (const Fragment& e : all()) {
      if (nameOf(e) == name && (!controlType || intProperty(e, UIA_ControlTypePropertyId) == controlType)) return e;
    }
    return Fragment();
  }
  // As find, but a miss is recorded as a failure with the names that were there. The failure does
  // not stop the test and the result is still empty, so loops over several elements check it and
  // continue.
  Fragment get(const std::string& name, long controlType = 0) const {
    Fragment found = find(name, controlType);
    if (!found) {
      std::string names;
      for (const Fragment& e : all()) names += nameOf(e) + "\n";
      ADD_FAILURE() << "no element named " << name << " among:\n" << names;
    }
    return found;
  }
  // Pumps for 300 ms whatever happens, the condition being the clock alone. Used where there is no
  // state to wait for: to let late events arrive before the list is cleared, or to show that no
  // further ones follow.
  void settle() {
    const auto end = std::chrono::steady_clock::now() + 300ms;
    pumpUntil([&] { return std::chrono::steady_clock::now() > end; });
  }

  struct Event {
    // Holds a property's id when the event is a property change: the text test finds
    // kValueProperty here among the event ids.
    long id;
    std::uint64_t node;
  };

  HWND top_ = nullptr;
  HWND view_ = nullptr;
  double scale_ = 1;
  std::unique_ptr<ViewController> controller_;
  // Borrowed from the engine that controller_ owns; not to be used once controller_ is reset.
  AccessibilityBridge* bridge_ = nullptr;
  // A counted reference, still held after TearDown has reset the controller and released with the
  // fixture.
  Fragment root_;
  std::vector<Event> events_;
};

TEST_F(UiaProviderTest, WmGetObjectAnswersWithTheRootProvider) {
  // Sends what UI Automation sends to a window to learn whether it has a provider; an answer of 0
  // would mean that it has none.
  const LRESULT answer = SendMessageW(view_, WM_GETOBJECT, 0, static_cast<LPARAM>(uia::kRootObjectId));
  EXPECT_NE(answer, 0) << "UIAutomationCore took the fragment root";
  Com<IRawElementProviderSimple> host;
  root_.as<IRawElementProviderSimple>()->get_HostRawElementProvider(host.out());
  EXPECT_TRUE(host) << "the view's window hosts the root";
}

TEST_F(UiaProviderTest, TheWholeAgentScreenIsThereWithItsFrenchNamesTypesStatesAndPatterns) {
  struct Expected {
    const char* name;
    long controlType;
    // 0 where no pattern is looked for; the element may still have some.
    long pattern;
  };
  for (const Expected& e : {
           Expected{"Agent local", uia::kTextControl, 0},
           Expected{"Hors ligne", uia::kTextControl, 0},
           Expected{"URL Tarvik", uia::kEditControl, uia::kValuePattern},
           Expected{"Jeton d’enrôlement", uia::kEditControl, uia::kValuePattern},
           Expected{"Secret du scope signé", uia::kEditControl, uia::kValuePattern},
           Expected{"Région d’exécution", uia::kEditControl, uia::kValuePattern},
           Expected{"Je confirme que cet appareil est autorisé pour ce projet.", uia::kCheckBoxControl,
                    uia::kTogglePattern},
           Expected{"Lancer les contrôles", uia::kButtonControl, uia::kInvokePattern},
           Expected{"Synchroniser avec Tarvik", uia::kButtonControl, uia::kInvokePattern},
           Expected{"Traiter le prochain job signé", uia::kButtonControl, uia::kInvokePattern},
           Expected{"Aucun contrôle exécuté dans cette session.", uia::kTextControl, 0},
           Expected{"Protection intégrée : aucune exploitation, aucun scan de ports, aucune modification du système.",
                    uia::kTextControl, 0},
       }) {
    const Fragment element = get(e.name, e.controlType);
    // get has already recorded the failure; going on lets one run report each missing element.
    if (!element) continue;
    EXPECT_TRUE(boolProperty(element, UIA_IsEnabledPropertyId)) << e.name;
    if (e.pattern) {
      Com<IUnknown> provider;
      element.as<IRawElementProviderSimple>()->GetPatternProvider(e.pattern, provider.out());
      EXPECT_TRUE(provider) << e.name << " supports pattern " << e.pattern;
    }
    SAFEARRAY* runtimeId = nullptr;
    // The array belongs to the caller, hence the destroy below.
    EXPECT_EQ(element->GetRuntimeId(&runtimeId), S_OK);
    EXPECT_NE(runtimeId, nullptr) << e.name;
    if (runtimeId) SafeArrayDestroy(runtimeId);
  }
  EXPECT_TRUE(boolProperty(get("Jeton d’enrôlement"), UIA_IsPasswordPropertyId));
  EXPECT_TRUE(boolProperty(get("Secret du scope signé"), UIA_IsPasswordPropertyId));
  EXPECT_FALSE(boolProperty(get("URL Tarvik"), UIA_IsPasswordPropertyId));
  VARIANT hint = property(get("Région d’exécution"), UIA_HelpTextPropertyId);
  ASSERT_EQ(hint.vt, VT_BSTR);
  EXPECT_EQ(base::wideToUtf8(hint.bstrVal).text, "default / eu-west");
  VariantClear(&hint);
  // The page is reached as the parent of its first heading, since it is not looked up by a name of
  // its own. The scrolling tests take the same path.
  Fragment page = navigate(get("Agent local"), NavigateDirection_Parent);
  ASSERT_TRUE(page);
  EXPECT_EQ(intProperty(page, UIA_ControlTypePropertyId), uia::kPaneControl);
}

TEST_F(UiaProviderTest, TogglingTheAuthorisationThenInvokingTheChecksBringsFiveRows) {
  const Fragment box = get("Je confirme que cet appareil est autorisé pour ce projet.");
  auto toggle = pattern<IToggleProvider>(box, uia::kTogglePattern);
  ASSERT_TRUE(toggle);
  // Starts at neither state, so a call that writes nothing cannot pass for "off".
  int state = -1;
  toggle->get_ToggleState(&state);
  EXPECT_EQ(state, uia::kToggleOff);
  ASSERT_EQ(toggle->Toggle(), S_OK);
  // S_OK from Toggle says that the action was accepted; the new state is polled for, because the
  // application may apply it later.
  ASSERT_TRUE(pumpUntil([&] { return toggle->get_ToggleState(&state) == S_OK && state == uia::kToggleOn; }));
  EXPECT_EQ(intProperty(box, uia::kToggleStateProperty), uia::kToggleOn);

  auto invoke = pattern<IInvokeProvider>(get("Lancer les contrôles", uia::kButtonControl), uia::kInvokePattern);
  ASSERT_TRUE(invoke);
  ASSERT_EQ(invoke->Invoke(), S_OK);
  std::vector<std::string> rows;
  ASSERT_TRUE(pumpUntil([&] {
    // Emptied on each poll, or the rows of earlier passes would be counted again.
    rows.clear();
    for (const Fragment& e : all()) {
      if (intProperty(e, UIA_ControlTypePropertyId) == uia::kListItemControl) rows.push_back(nameOf(e));
    }
    return rows.size() == 5;
  })) << rows.size()
      << " rows";
  bool tls = false;
  for (const std::string& row : rows) {
    // rfind limited to position 0 is a "starts with" test: the end of the row, which carries the
    // outcome of the check on this machine, is left open.
    tls |= row.rfind("Connexion TLS, HTTPS vérifié · Endpoint configuré pour la synchronisation, ", 0) == 0;
  }
  EXPECT_TRUE(tls) << rows[0];

  // A list that counts them, each knowing its place, and what they amount to said once.
  Fragment list;
  for (const Fragment& e : all()) {
    if (intProperty(e, UIA_ControlTypePropertyId) == uia::kListControl) list = e;
  }
  ASSERT_TRUE(list) << "the rows stand in a list";
  int position = 0;
  for (Fragment row = navigate(list, NavigateDirection_FirstChild); row;
       row = navigate(row, NavigateDirection_NextSibling)) {
    EXPECT_EQ(intProperty(row, UIA_ControlTypePropertyId), uia::kListItemControl);
    // The counter steps here, once for each row, so positions must run 1, 2, 3, 4, 5 in sibling
    // order; the total is checked after the loop.
    EXPECT_EQ(intProperty(row, uia::kPositionInSetProperty), ++position);
    EXPECT_EQ(intProperty(row, uia::kSizeOfSetProperty), 5);
  }
  EXPECT_EQ(position, 5);
  ASSERT_TRUE(pumpUntil([&] { return !bridge_->announced().empty(); }));
  // The bridge's list is not cleared beforehand, so this also shows that nothing else was
  // announced since the view started and that the five rows were not announced one by one.
  ASSERT_EQ(bridge_->announced().size(), 1u);
  const std::string said = bridge_->announced()[0];
  EXPECT_TRUE(said.ends_with(" sur 5.") && (said.find("réussi") != std::string::npos)) << said;
}

TEST_F(UiaProviderTest, HeadingsGroupsDescriptionsAndIdsAreWhatAScreenReaderNavigatesBy) {
  struct Heading {
    const char* name;
    long level;
  };
  for (const Heading& h : {Heading{"Agent local", 1}, Heading{"Connexion au workspace", 2},
                           Heading{"Contrôles locaux", 2}, Heading{"État de l’agent", 2}}) {
    const Fragment heading = get(h.name, uia::kTextControl);
    if (!heading) continue;
    // UI Automation numbers the heading levels consecutively after "none", so level 2 is
    // kHeadingLevelNone + 2.
    EXPECT_EQ(intProperty(heading, uia::kHeadingLevelProperty), uia::kHeadingLevelNone + h.level) << h.name;
    if (h.level == 2) {
      const Fragment group = navigate(heading, NavigateDirection_Parent);
      EXPECT_EQ(intProperty(group, UIA_ControlTypePropertyId), uia::kGroupControl) << h.name;
      EXPECT_EQ(nameOf(group), h.name) << "the panel is named by its title";
    }
  }
  EXPECT_EQ(intProperty(get("URL Tarvik"), uia::kHeadingLevelProperty), -1) << "not a heading";

  const std::string explanation =
      "Le secret reste en mémoire du worker et sert uniquement à vérifier la signature du job reçu.";
  const Fragment secret = get("Secret du scope signé", uia::kEditControl);
  EXPECT_EQ(stringProperty(secret, UIA_FullDescriptionPropertyId), explanation);
  // The explanation is offered in two ways, as text in the full description and as a link to the
  // element that shows it. This reads the link, an array of interface pointers.
  VARIANT by = property(secret, uia::kDescribedByProperty);
  ASSERT_EQ(by.vt, VT_ARRAY | VT_UNKNOWN);
  LONG index = 0;
  Com<IUnknown> describing;
  ASSERT_EQ(SafeArrayGetElement(by.parray, &index, describing.out()), S_OK);
  // Destroys the array too. The element taken from it remains valid, because reading it out added
  // a reference.
  VariantClear(&by);
  EXPECT_EQ(nameOf(describing.as<IRawElementProviderFragment>()), explanation);

  struct Id {
    const char* name;
    const char* automationId;
  };
  for (const Id& id : {Id{"URL Tarvik", "field:URL Tarvik"}, Id{"Secret du scope signé", "field:Secret du scope signé"},
                       Id{"Lancer les contrôles", "button:Lancer les contrôles"}}) {
    EXPECT_EQ(stringProperty(get(id.name), UIA_AutomationIdPropertyId), id.automationId);
  }
}

TEST_F(UiaProviderTest, TheTextPatternReadsCharactersWordsAndTheCaretWhereTheFieldDrawsThem) {
  const Fragment url = get("URL Tarvik", uia::kEditControl);
  auto value = pattern<IValueProvider>(url, uia::kValuePattern);
  auto text = pattern<ITextProvider2>(url, uia::kTextPattern2);
  ASSERT_TRUE(value && text);
  ASSERT_EQ(value->SetValue(L"https://tarvik.example/ws un"), S_OK);
  Com<ITextRangeProvider> document;
  ASSERT_TRUE(pumpUntil([&] {
    // Reset before each read, as out() does not release what is held.
    document = Com<ITextRangeProvider>();
    text->get_DocumentRange(document.out());
    return textOf(document.get()) == "https://tarvik.example/ws un";
  }));
  ASSERT_EQ(url->SetFocus(), S_OK);
  pressKey(view_, VK_HOME);
  BOOL active = FALSE;
  Com<ITextRangeProvider> caret;
  ASSERT_TRUE(pumpUntil([&] {
    caret = Com<ITextRangeProvider>();
    text->GetCaretRange(&active, caret.out());
    // CompareEndpoints writes 0 when both ends coincide; starting at -1 keeps an unwritten result
    // from counting as the start.
    int atStart = -1;
    return caret &&
           caret->CompareEndpoints(uia::kEndpointStart, document.get(), uia::kEndpointStart, &atStart) == S_OK &&
           atStart == 0;
  })) << "Home takes the caret to the start";
  EXPECT_TRUE(active) << "the field has the focus";
  EXPECT_EQ(textOf(caret.get()), "") << "a caret is an empty range";
  Com<ITextRangeProvider> selection = selectionOf(text.get());
  BOOL same = FALSE;
  ASSERT_TRUE(selection);
  EXPECT_EQ(selection->Compare(caret.get(), &same), S_OK);
  EXPECT_TRUE(same) << "the selection is the caret";

  // Where the caret stands on screen: at the first character's left, inside the field.
  UiaRect field{};
  url->get_BoundingRectangle(&field);
  const std::vector<double> at = rectanglesOf(caret.get());
  // Four numbers make one rectangle: even an empty range has a place on screen, which is what a
  // magnifier follows.
  ASSERT_EQ(at.size(), 4u);
  EXPECT_GT(at[0], field.left + 8 * scale_) << "after the field's padding and icon";
  EXPECT_GE(at[1], field.top);
  EXPECT_LE(at[1] + at[3], field.top + field.height + 0.5);
  Com<ITextRangeProvider> character;
  caret->Clone(character.out());
  ASSERT_EQ(character->ExpandToEnclosingUnit(uia::kUnitCharacter), S_OK);
  EXPECT_EQ(textOf(character.get()), "h");
  const std::vector<double> h = rectanglesOf(character.get());
  ASSERT_EQ(h.size(), 4u);
  // The caret at offset 0 and the first character must share their left edge.
  EXPECT_NEAR(h[0], at[0], 0.01);
  EXPECT_GT(h[2], 3 * scale_) << "a letter's width at this DPI";
  EXPECT_LT(h[2], 16 * scale_);

  struct Step {
    int unit;
    int count;
    int moved;
    const char* expanded;  // the unit the moved caret stands in
  };
  Com<ITextRangeProvider> walker;
  // Ranges move in place, so each walk uses a clone and caret stays at offset 0 as the common
  // starting point.
  caret->Clone(walker.out());
  for (const Step& step : {Step{uia::kUnitCharacter, 1, 1, "t"}, Step{uia::kUnitWord, 1, 1, "://"},
                           Step{uia::kUnitWord, 2, 2, "."}, Step{uia::kUnitWord, -1, -1, "tarvik"},
                           Step{uia::kUnitCharacter, -100, -8, "h"}, Step{uia::kUnitLine, 1, 1, ""}}) {
    int moved = 0;
    ASSERT_EQ(walker->Move(step.unit, step.count, &moved), S_OK);
    EXPECT_EQ(moved, step.moved) << step.unit << " by " << step.count;
    Com<ITextRangeProvider> unit;
    walker->Clone(unit.out());
    unit->ExpandToEnclosingUnit(step.unit == uia::kUnitLine ? uia::kUnitCharacter : step.unit);
    EXPECT_EQ(textOf(unit.get()), step.expanded) << step.unit << " by " << step.count;
  }
  Com<ITextRangeProvider> line;
  caret->Clone(line.out());
  line->ExpandToEnclosingUnit(uia::kUnitLine);
  EXPECT_EQ(textOf(line.get()), "https://tarvik.example/ws un") << "a field is one line";
  int moved = 0;
  // Takes the end from 28 back to 26, where "un" starts; the space at 25 stays in the range.
  line->MoveEndpointByUnit(uia::kEndpointEnd, uia::kUnitWord, -1, &moved);
  EXPECT_EQ(textOf(line.get()), "https://tarvik.example/ws ");

  // A point on the fourth character gives a caret beside it.
  Com<ITextRangeProvider> fourth;
  caret->Clone(fourth.out());
  // From offset 0 by three characters: offset 3, the "p" of "https".
  fourth->Move(uia::kUnitCharacter, 3, &moved);
  fourth->ExpandToEnclosingUnit(uia::kUnitCharacter);
  const std::vector<double> p = rectanglesOf(fourth.get());
  ASSERT_EQ(p.size(), 4u);
  Com<ITextRangeProvider> hit;
  // A quarter of the way into the character, so the nearer edge is its left one and the caret
  // belongs at 3; a point past the middle could as well give 4.
  ASSERT_EQ(text->RangeFromPoint(UiaPoint{p[0] + p[2] * 0.25, p[1] + p[3] / 2}, hit.out()), S_OK);
  int offset = -1;
  hit->CompareEndpoints(uia::kEndpointStart, document.get(), uia::kEndpointStart, &offset);
  EXPECT_EQ(offset, 3);

  // The rectangles are where the characters are drawn, at this DPI: the space between "ws" and
  // "un" holds no ink, the letters beside it do.
  POINT origin{0, 0};
  // The ranges answer in screen coordinates while the view's device context counts from its client
  // area, so the origin is subtracted below.
  ClientToScreen(view_, &origin);
  auto inkIn = [&](int index) {
    Com<ITextRangeProvider> one;
    caret->Clone(one.out());
    int steps = 0;
    one->Move(uia::kUnitCharacter, index, &steps);
    one->ExpandToEnclosingUnit(uia::kUnitCharacter);
    const std::vector<double> r = rectanglesOf(one.get());
    // -1 fails both kinds of check below, "more than 0" and "exactly 0", so a missing rectangle
    // cannot pass for a blank.
    if (r.size() != 4) return -1;
    HDC dc = GetDC(view_);
    // Rounds inwards, to keep a neighbour's edge out of the count: a left of 100.3 and a width of
    // 8.6 give 7 columns from 101, which end at 108, before the true edge at 108.9.
    const int x = static_cast<int>(std::ceil(r[0])) - origin.x, width = static_cast<int>(r[2]) - 1;
    // Samples the middle of the line: for a height of 20, 8 rows starting 6 below the top.
    const int y = static_cast<int>(r[1] + r[3] * 0.3) - origin.y, height = static_cast<int>(r[3] * 0.4);
    const auto capture = window_testing::captureFrom(dc, x, y, std::max(width, 1), std::max(height, 1));
    ReleaseDC(view_, dc);
    int dark = 0;
    for (std::uint32_t p : capture.pixels) {
      // Red, green and blue weighted 3, 6 and 1 out of 10, so white gives 255 and black 0; below
      // 128 counts as ink.
      const int luminance = (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
      dark += luminance < 128;
    }
    return dark;
  };
  // Offsets into the same text: "ws" is at 23 and 24, the space at 25, "un" at 26 and 27.
  EXPECT_GT(inkIn(24), 0) << "the s of ws";
  EXPECT_EQ(inkIn(25), 0) << "the space";
  EXPECT_GT(inkIn(26), 0) << "the u of un";

  // Selecting through a range selects in the field: what Shift+arrows would have done.
  fourth->Select();
  ASSERT_TRUE(pumpUntil([&] { return textOf(selectionOf(text.get()).get()) == "p"; }));

  // One edit: the text changes, then the value, then the caret, once each, in that order.
  pressKey(view_, VK_END);
  // Lets the events of the selection and of End arrive before the list is cleared; otherwise they
  // would be mixed with those of the edit.
  settle();
  events_.clear();
  // The character message is sent alone, with no key-down before it, so exactly one "z" is typed.
  SendMessageW(view_, WM_CHAR, L'z', 0);
  ASSERT_TRUE(pumpUntil([&] {
    for (const Event& e : events_) {
      if (e.id == uia::kTextSelectionChangedEvent) return true;
    }
    return false;
  }));
  // The loop above stops at the first selection event. The extra wait gives a repeated or late
  // event time to show up and break the comparison below.
  settle();
  std::vector<long> told;
  for (const Event& e : events_) {
    // Other events may be raised as well; the order is checked among these three alone.
    if (e.id == uia::kTextChangedEvent || e.id == uia::kValueProperty || e.id == uia::kTextSelectionChangedEvent) {
      told.push_back(e.id);
    }
  }
  EXPECT_EQ(told, (std::vector<long>{uia::kTextChangedEvent, uia::kValueProperty, uia::kTextSelectionChangedEvent}));
}

TEST_F(UiaProviderTest, TheContextMenuIsAMenuWhoseHighlightedItemHasTheFocus) {
  const Fragment url = get("URL Tarvik", uia::kEditControl);
  // With text, and an edit to undo, several items are enabled for the highlight to move among.
  ASSERT_EQ(pattern<IValueProvider>(url, uia::kValuePattern)->SetValue(L"https://tarvik.example"), S_OK);
  ASSERT_EQ(url->SetFocus(), S_OK);
  settle();
  // The events of setting the text and the focus must not be taken for those of the menu.
  events_.clear();
  pressKey(view_, VK_APPS);
  Fragment menu;
  ASSERT_TRUE(pumpUntil([&] {
    for (const Fragment& e : all()) {
      if (intProperty(e, UIA_ControlTypePropertyId) == uia::kMenuControl) menu = e;
    }
    return static_cast<bool>(menu);
  }));
  bool opened = false;
  for (const Event& e : events_) opened |= e.id == uia::kMenuOpenedEvent;
  EXPECT_TRUE(opened);
  std::vector<std::string> items;
  for (Fragment item = navigate(menu, NavigateDirection_FirstChild); item;
       item = navigate(item, NavigateDirection_NextSibling)) {
    EXPECT_EQ(intProperty(item, UIA_ControlTypePropertyId), uia::kMenuItemControl);
    // Positions count from 1, and items does not hold this one yet.
    EXPECT_EQ(intProperty(item, uia::kPositionInSetProperty), static_cast<long>(items.size() + 1));
    items.push_back(nameOf(item));
  }
  EXPECT_EQ(items,
            (std::vector<std::string>{"Annuler", "Couper", "Copier", "Coller", "Supprimer", "Tout sélectionner"}));

  Com<IRawElementProviderFragmentRoot> root = root_.as<IRawElementProviderFragmentRoot>();
  std::string first;
  ASSERT_TRUE(pumpUntil([&] {
    Fragment focused;
    root->GetFocus(focused.out());
    // Remembers the name of the item highlighted first, to compare with after the arrow key.
    first = focused ? nameOf(focused) : "";
    return focused && intProperty(focused, UIA_ControlTypePropertyId) == uia::kMenuItemControl;
  })) << "the highlighted item has the focus, not the menu or the field";
  // Opening the menu may have raised a focus event; cleared so that the wait below is for the one
  // the arrow key causes.
  events_.clear();
  pressKey(view_, VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] {
    for (const Event& e : events_) {
      if (e.id == uia::kFocusChangedEvent) return true;
    }
    return false;
  })) << "moving the highlight moves the focus";
  // A fresh, empty Fragment, with the focus asked for again: the event tells that it moved, not
  // where to by name.
  Fragment focused;
  root->GetFocus(focused.out());
  EXPECT_NE(nameOf(focused), first);

  events_.clear();
  pressKey(view_, VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] {
    for (const Event& e : events_) {
      if (e.id == uia::kMenuClosedEvent) return true;
    }
    return false;
  }));
}

TEST_F(UiaProviderTest, ValuesAreSetThroughTheValuePatternAndPasswordsExposeNoText) {
  auto url = pattern<IValueProvider>(get("URL Tarvik"), uia::kValuePattern);
  ASSERT_TRUE(url);
  ASSERT_EQ(url->SetValue(L"https://ailleurs.example"), S_OK);
  BSTR value = nullptr;
  ASSERT_TRUE(pumpUntil([&] {
    // Each successful read hands over a new string, so the one from the previous poll is freed
    // first; the last one is freed after the loop.
    if (value) SysFreeString(value);
    value = nullptr;
    return url->get_Value(&value) == S_OK && base::wideToUtf8(value).text == "https://ailleurs.example";
  }));
  SysFreeString(value);

  for (const char* field : {"Jeton d’enrôlement", "Secret du scope signé"}) {
    const Fragment element = get(field);
    auto secret = pattern<IValueProvider>(element, uia::kValuePattern);
    ASSERT_TRUE(secret);
    ASSERT_EQ(secret->SetValue(L"tv_agent_tres_secret"), S_OK);
    settle();
    // Starts null and has to remain so: the refusal must not leave a string behind.
    BSTR hidden = nullptr;
    EXPECT_EQ(secret->get_Value(&hidden), E_ACCESSDENIED) << field;
    EXPECT_EQ(hidden, nullptr);
    // The value can be asked for as a property as well as through the pattern, and this way has to
    // withhold it too.
    VARIANT v = property(element, UIA_ValueValuePropertyId);
    EXPECT_EQ(v.vt, VT_EMPTY) << field;
    // The Text pattern reads what the field shows: one bullet for each character.
    auto text = pattern<ITextProvider>(element, uia::kTextPattern);
    ASSERT_TRUE(text) << field;
    Com<ITextRangeProvider> document;
    text->get_DocumentRange(document.out());
    EXPECT_EQ(textOf(document.get()), "••••••••••••••••••••") << field;
    Com<IUnknown> found;
    Com<ITextRangeProvider> search;
    BSTR needle = SysAllocString(L"secret");
    // Forwards and without regard to case. The word does occur in what was set, so finding it
    // would show that the search runs on the real text rather than on the bullets.
    document->FindText(needle, FALSE, TRUE, search.out());
    SysFreeString(needle);
    EXPECT_FALSE(search) << "nothing of the text can be found either";
  }
  // Goes through the whole tree, not just the two fields, since a label or a description elsewhere
  // could repeat the text. The string looked for is the end of what was set in both fields.
  for (const Fragment& e : all()) {
    for (PROPERTYID id : {PROPERTYID(uia::kNameProperty), PROPERTYID(UIA_ValueValuePropertyId),
                          PROPERTYID(UIA_HelpTextPropertyId), PROPERTYID(UIA_FullDescriptionPropertyId)}) {
      VARIANT v = property(e, id);
      if (v.vt == VT_BSTR) {
        EXPECT_EQ(base::wideToUtf8(v.bstrVal).text.find("tres_secret"), std::string::npos);
      }
      VariantClear(&v);
    }
  }
}

TEST_F(UiaProviderTest, TabRaisesAFocusEventForTheNewlyFocusedElement) {
  events_.clear();
  SendMessageW(view_, WM_KEYDOWN, VK_TAB, 0);
  SendMessageW(view_, WM_KEYUP, VK_TAB, 0xC0000001);
  ASSERT_TRUE(pumpUntil([&] {
    for (const Event& e : events_) {
      if (e.id == uia::kFocusChangedEvent) return true;
    }
    return false;
  }));
  Fragment focused;
  Com<IRawElementProviderFragmentRoot> root = root_.as<IRawElementProviderFragmentRoot>();
  ASSERT_TRUE(root);
  root->GetFocus(focused.out());
  ASSERT_TRUE(focused);
  // The root's answer and the element's own state have to agree on where the focus is.
  EXPECT_TRUE(boolProperty(focused, UIA_HasKeyboardFocusPropertyId));
  EXPECT_EQ(nameOf(focused), "URL Tarvik") << "the first control in reading order";
}

TEST_F(UiaProviderTest, ATransientMessageRaisesALiveRegionEventNamedByItsText) {
  events_.clear();
  // The authorisation box is left alone in this test, and synchronising without it is what brings
  // up the message.
  auto sync = pattern<IInvokeProvider>(get("Synchroniser avec Tarvik", uia::kButtonControl), uia::kInvokePattern);
  ASSERT_TRUE(sync);
  ASSERT_EQ(sync->Invoke(), S_OK);
  const std::string message = "Autorisation de périmètre requise.";
  ASSERT_TRUE(pumpUntil([&] {
    for (const Event& e : events_) {
      if (e.id != uia::kLiveRegionChangedEvent) continue;
      // The event carries a node's number, not an element. The tree is walked to find the element
      // with that number, and again on each poll, as the message may enter the tree after the
      // event was noted.
      for (const Fragment& element : all()) {
        SAFEARRAY* id = nullptr;
        element->GetRuntimeId(&id);
        if (!id) continue;
        // Index 1 of the runtime id holds the low 32 bits of the node's number, so the event's
        // 64-bit number is masked before the two are compared, unsigned.
        LONG index = 1;
        int low = 0;
        SafeArrayGetElement(id, &index, &low);
        SafeArrayDestroy(id);
        if (static_cast<std::uint32_t>(low) == (e.node & 0xFFFFFFFFu) && nameOf(element) == message) return true;
      }
    }
    return false;
  }));
  EXPECT_EQ(intProperty(get(message), UIA_LiveSettingPropertyId), uia::kLivePolite);
}

TEST_F(UiaProviderTest, BoundsAreTheControlsPixelsOnTheScreen) {
  const Fragment button = get("Lancer les contrôles", uia::kButtonControl);
  auto item = pattern<IScrollItemProvider>(button, uia::kScrollItemPattern);
  ASSERT_TRUE(item);
  ASSERT_EQ(item->ScrollIntoView(), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return !boolProperty(button, UIA_IsOffscreenPropertyId); }));
  // The offscreen flag can clear while the page is still moving or before it is redrawn; the
  // bounds and the pixels are read once both have had time to come to rest.
  settle();
  UiaRect r{};
  ASSERT_EQ(button->get_BoundingRectangle(&r), S_OK);
  RECT view{};
  GetWindowRect(view_, &view);
  ASSERT_GE(r.top, view.top);
  ASSERT_LE(r.top + r.height, view.bottom) << "scrolled into the view";
  // At 144 DPI this expects 60 pixels, give or take 1.5 for rounding.
  EXPECT_NEAR(r.height, 40 * scale_, 1.5) << "Material's button height, in physical pixels";
  POINT origin{0, 0};
  ClientToScreen(view_, &origin);
  HDC dc = GetDC(view_);
  const int midY = static_cast<int>(r.top + r.height / 2) - origin.y;
  const int left = static_cast<int>(r.left) - origin.x;
  // One row of pixels at mid-height, with 6 pixels of surroundings on either side: the button's
  // left edge falls at index 6.
  const auto capture = window_testing::captureFrom(dc, left - 6, midY, static_cast<int>(r.width) + 12, 1);
  ReleaseDC(view_, dc);
  // Also guards the indexing below against a capture that came back short.
  ASSERT_EQ(capture.pixels.size(), static_cast<std::size_t>(r.width) + 12);
  // Index 1 is the fifth pixel out from the left edge. The inner sample lies 8 logical pixels in,
  // which is index 14 at 96 DPI.
  const std::uint32_t outside = capture.pixels[1], inside = capture.pixels[6 + static_cast<int>(8 * scale_)];
  // The fifth pixel out on the right, mirroring the one on the left.
  const std::uint32_t farOutside = capture.pixels[capture.pixels.size() - 2];
  EXPECT_NE(inside, outside) << "the button's fill starts at its left edge";
  EXPECT_EQ(outside, farOutside) << "the panel on both sides";
  EXPECT_GT(inside & 0xFF, (inside >> 16) & 0xFF) << std::hex << inside << ": the accent fill, bluer than red";
}

TEST_F(UiaProviderTest, ThePageScrollsThroughTheScrollPattern) {
  const Fragment page = navigate(get("Agent local"), NavigateDirection_Parent);
  auto scroll = pattern<IScrollProvider>(page, uia::kScrollPattern);
  ASSERT_TRUE(scroll);
  // Both start as the opposite of what is expected, so a call that writes nothing fails the check.
  BOOL vertical = FALSE, horizontal = TRUE;
  scroll->get_VerticallyScrollable(&vertical);
  scroll->get_HorizontallyScrollable(&horizontal);
  ASSERT_TRUE(vertical) << "the page is taller than the window";
  EXPECT_FALSE(horizontal);
  double percent = -2, size = 0;
  scroll->get_VerticalScrollPercent(&percent);
  scroll->get_VerticalViewSize(&size);
  EXPECT_EQ(percent, 0);
  EXPECT_GT(size, 0);
  EXPECT_LT(size, 100);
  EXPECT_EQ(scroll->SetScrollPercent(0, 50), E_INVALIDARG) << "nothing scrolls sideways";

  // kNoScroll leaves the horizontal axis alone, which is what makes this call acceptable where the
  // 0 above is refused.
  ASSERT_EQ(scroll->SetScrollPercent(uia::kNoScroll, 100), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return scroll->get_VerticalScrollPercent(&percent) == S_OK && percent > 99.9; }));
  EXPECT_FALSE(boolProperty(get("Traiter le prochain job signé", uia::kButtonControl), UIA_IsOffscreenPropertyId));
  // Starts from the very end, so any page step back brings the position under 99 provided it is
  // more than a hundredth of the range.
  ASSERT_EQ(scroll->Scroll(uia::kNoAmount, uia::kLargeDecrement), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return scroll->get_VerticalScrollPercent(&percent) == S_OK && percent < 99; }));
}

// A reader's line and page steps are the toolkit's own (an arrow key's line of 20 logical
// pixels, nine tenths of the view for a page), asked of it rather than worked out here: the page
// moves by exactly those, at the system's scale.
TEST_F(UiaProviderTest, ScrollStepsAreTheToolkitsLineAndPage) {
  const Fragment page = navigate(get("Agent local"), NavigateDirection_Parent);
  auto scroll = pattern<IScrollProvider>(page, uia::kScrollPattern);
  ASSERT_TRUE(scroll);
  UiaRect bounds{};
  ASSERT_EQ(page->get_BoundingRectangle(&bounds), S_OK);
  double viewSize = 0;
  ASSERT_EQ(scroll->get_VerticalViewSize(&viewSize), S_OK);
  ASSERT_GT(viewSize, 0);
  // The provider tells the position as a percentage of the greatest offset, which follows from
  // the view's share of the content.
  const double viewport = bounds.height, maxOffset = viewport * (100 / viewSize - 1);
  // Turns the percentage back into pixels: 50 percent of a greatest offset of 900 is 450.
  const auto offset = [&] {
    double percent = -1;
    scroll->get_VerticalScrollPercent(&percent);
    return percent * maxOffset / 100;
  };
  // A page step cannot pass the end: with the numbers above it is 540, but with a greatest offset
  // of 300 it would be 300. At 144 DPI a line is 30 pixels.
  const double line = 20 * scale_, pageStep = std::min(0.9 * viewport, maxOffset);
  ASSERT_GT(maxOffset, line) << "room for a line";
  // The order matters: each increment is followed by its decrement, so the steps start from the
  // top, return to it, and are not cut short by either end.
  const struct {
    int amount;
    const char* name;
    double moves;
  } steps[] = {
      {uia::kSmallIncrement, "small increment", line},
      {uia::kSmallDecrement, "small decrement", -line},
      {uia::kLargeIncrement, "large increment", pageStep},
      {uia::kLargeDecrement, "large decrement", -pageStep},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const double before = offset();
    ASSERT_EQ(scroll->Scroll(uia::kNoAmount, step.amount), S_OK);
    // Stops at the first movement of more than half a pixel and the distance is checked right
    // after, so the step has to arrive in one go: one spread over several frames would be measured
    // part of the way.
    ASSERT_TRUE(pumpUntil([&] { return std::abs(offset() - before) > 0.5; }));
    EXPECT_NEAR(offset() - before, step.moves, 1.5);
  }
}

TEST_F(UiaProviderTest, AProviderOutlivingItsViewAnswersNotAvailable) {
  // The element and its pattern are fetched while the view lives, because finding them walks the
  // tree.
  const Fragment button = get("Lancer les contrôles", uia::kButtonControl);
  auto invoke = pattern<IInvokeProvider>(button, uia::kInvokePattern);
  // Destroys the view and its engine while button, invoke and root_ still hold references. The
  // objects therefore still exist, and each call below has to notice that what it stood for is
  // gone.
  controller_.reset();
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(button.as<IRawElementProviderSimple>()->GetPropertyValue(uia::kNameProperty, &v),
            uia::kElementNotAvailable);
  Fragment next;
  EXPECT_EQ(button->Navigate(NavigateDirection_NextSibling, next.out()), uia::kElementNotAvailable);
  EXPECT_EQ(invoke->Invoke(), uia::kElementNotAvailable);
  UiaRect r{};
  EXPECT_EQ(root_->get_BoundingRectangle(&r), uia::kElementNotAvailable);
}

}  // namespace
}  // namespace engine::embedder
