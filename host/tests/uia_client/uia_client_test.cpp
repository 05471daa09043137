// A real UI Automation client in another process, as a screen reader is: the packaged program
// started as a user starts it, read through UIAutomationCore's client side (the UiaNode
// functions) while it is used from the keyboard: the tree with its French names, control
// types, headings, description and ids; the authorisation ticked and the checks run until the
// five rows stand in their list; typed text read back, and the obscured fields' text never
// readable by any property. The patterns themselves (Toggle, Invoke, SetValue, the Text
// pattern's caret) are asked for through the COM client: a client side without them says so and
// that test is skipped, never passed.
//
// Wine 8 has no client side that reaches another process; `./x uia-chroot` runs this under a
// later Wine. Every call that crosses into the program runs with a time limit, so that a call
// that never returns fails the test and names itself instead of hanging it.
#include <embedder/tests/support/posted_input.h>
#include "host_process.h"

#include <windows.h>

#include <ole2.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <base/utf16.h>
#include <embedder/accessibility/uia_declarations.h>

// The COM client, for the patterns: UiaGetPatternProvider, their way through the UiaNode
// functions, is an unimplemented stub in Wine 10.0 (calling it ends the calling process). Only
// the members called here are declared with their signatures; the others hold their places.
#define SLOT(n) virtual HRESULT STDMETHODCALLTYPE slot##n() = 0
struct IUIAutomationTextRange : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Clone(IUIAutomationTextRange** out) = 0;
  SLOT(4);
  virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, IUIAutomationTextRange* target, int targetEndpoint,
                                                     int* out) = 0;
  SLOT(6);
  SLOT(7);
  SLOT(8);
  SLOT(9);
  SLOT(10);
  SLOT(11);
  virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* out) = 0;
  SLOT(13);
  virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* moved) = 0;
};
struct IUIAutomationElement : IUnknown {
  SLOT(3);
  SLOT(4);
  SLOT(5);
  SLOT(6);
  SLOT(7);
  SLOT(8);
  SLOT(9);
  SLOT(10);
  SLOT(11);
  SLOT(12);
  SLOT(13);
  virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(PATTERNID pattern, REFIID iid, void** out) = 0;
  SLOT(15);
  SLOT(16);
  SLOT(17);
  SLOT(18);
  SLOT(19);
  SLOT(20);
  SLOT(21);
  SLOT(22);
  virtual HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR* name) = 0;
};
struct IUIAutomationTreeWalker : IUnknown {
  SLOT(3);
  virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(IUIAutomationElement* element,
                                                         IUIAutomationElement** first) = 0;
  SLOT(5);
  virtual HRESULT STDMETHODCALLTYPE GetNextSiblingElement(IUIAutomationElement* element,
                                                          IUIAutomationElement** next) = 0;
};
struct IUIAutomation : IUnknown {
  SLOT(3);
  SLOT(4);
  SLOT(5);
  virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window, IUIAutomationElement** element) = 0;
  SLOT(7);
  SLOT(8);
  SLOT(9);
  SLOT(10);
  SLOT(11);
  SLOT(12);
  virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(IUnknown* condition, IUIAutomationTreeWalker** walker) = 0;
  SLOT(14);
  SLOT(15);
  SLOT(16);
  SLOT(17);
  SLOT(18);
  SLOT(19);
  SLOT(20);
  virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(IUnknown** condition) = 0;
};
struct IUIAutomationTogglePattern : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Toggle() = 0;
};
struct IUIAutomationInvokePattern : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Invoke() = 0;
};
struct IUIAutomationValuePattern : IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetValue(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CurrentValue(BSTR* value) = 0;
};
struct IUIAutomationTextPattern2 : IUnknown {
  SLOT(3);
  SLOT(4);
  SLOT(5);
  SLOT(6);
  virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(IUIAutomationTextRange** range) = 0;
  SLOT(8);
  SLOT(9);
  virtual HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* isActive, IUIAutomationTextRange** range) = 0;
};
#undef SLOT
__CRT_UUID_DECL(IUIAutomation, 0x30cbe57d, 0xd9d0, 0x452a, 0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee)
__CRT_UUID_DECL(IUIAutomationTogglePattern, 0x94cf8058, 0x9b8d, 0x4ab9, 0x8b, 0xfd, 0x4c, 0xd0, 0xa3, 0x3c, 0x8c, 0x70)
__CRT_UUID_DECL(IUIAutomationInvokePattern, 0xfb377fbe, 0x8ea6, 0x46d5, 0x9c, 0x73, 0x64, 0x99, 0x64, 0x2d, 0x30, 0x59)
__CRT_UUID_DECL(IUIAutomationValuePattern, 0xa94cd8b1, 0x0844, 0x4cd6, 0x9d, 0x2d, 0x64, 0x05, 0x37, 0xab, 0x39, 0xe9)
__CRT_UUID_DECL(IUIAutomationTextPattern2, 0x506a921a, 0xfcc9, 0x409f, 0xb2, 0x3b, 0x37, 0xeb, 0x74, 0x10, 0x68, 0x72)
inline constexpr CLSID kAutomationClass = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};

namespace host_test {
namespace {

using namespace std::chrono_literals;
namespace uia = engine::embedder::uia;

using Node = HANDLE;  // HUIANODE

enum { kConditionTrue = 0 };
enum { kScopeElement = 1 };
enum { kModeFull = 1 };
struct Condition {
  int type;
};
struct CacheRequest {
  Condition* viewCondition;
  int scope;
  PROPERTYID* properties;
  int propertyCount;
  PATTERNID* patterns;
  int patternCount;
  int mode;
};

// The client functions, found at run time: MinGW has no import library for them.
struct Client {
  HRESULT(WINAPI* nodeFromHandle)(HWND, Node*) = nullptr;
  HRESULT(WINAPI* getPropertyValue)(Node, PROPERTYID, VARIANT*) = nullptr;
  HRESULT(WINAPI* navigate)(Node, NavigateDirection, Condition*, CacheRequest*, SAFEARRAY**, BSTR*) = nullptr;
  HRESULT(WINAPI* nodeFromVariant)(VARIANT*, Node*) = nullptr;
  BOOL(WINAPI* nodeRelease)(Node) = nullptr;

  static const Client& get() {
    static const Client client = [] {
      Client c;
      HMODULE core = LoadLibraryW(L"UIAutomationCore.dll");
      auto find = [core](const char* name, auto& function) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
            reinterpret_cast<void*>(GetProcAddress(core, name)));
      };
      if (!core) return c;
      find("UiaNodeFromHandle", c.nodeFromHandle);
      find("UiaGetPropertyValue", c.getPropertyValue);
      find("UiaNavigate", c.navigate);
      find("UiaHUiaNodeFromVariant", c.nodeFromVariant);
      find("UiaNodeRelease", c.nodeRelease);
      return c;
    }();
    return client;
  }
  bool usable() const { return nodeFromHandle && getPropertyValue && navigate && nodeFromVariant && nodeRelease; }
};

// Runs a call that crosses into the program on a thread of its own; false when it has not
// returned in time (the thread is then left behind, and the test ends the process).
bool within(std::chrono::seconds limit, const std::function<void()>& call) {
  struct Shared {
    std::function<void()> call;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  };
  auto shared = std::make_shared<Shared>();
  shared->call = call;
  std::thread([shared] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    shared->call();
    SetEvent(shared->done);
    CoUninitialize();
  }).detach();
  const bool returned = WaitForSingleObject(shared->done, static_cast<DWORD>(limit.count() * 1000)) == WAIT_OBJECT_0;
  return returned;
}

// One element as the client holds it; released when the last copy goes.
class Element {
 public:
  Element() = default;
  explicit Element(Node node) : node_(node, [](Node n) { Client::get().nodeRelease(n); }) {}
  explicit operator bool() const { return node_ != nullptr; }
  Node get() const { return node_.get(); }

  VARIANT property(PROPERTYID id) const {
    VARIANT v;
    VariantInit(&v);
    if (node_) Client::get().getPropertyValue(node_.get(), id, &v);
    return v;
  }
  std::string text(PROPERTYID id) const {
    VARIANT v = property(id);
    std::string out = v.vt == VT_BSTR ? engine::base::wideToUtf8(v.bstrVal).text : std::string();
    VariantClear(&v);
    return out;
  }
  long number(PROPERTYID id) const {
    VARIANT v = property(id);
    const long out = v.vt == VT_I4 ? v.lVal : -1;
    VariantClear(&v);
    return out;
  }
  bool flag(PROPERTYID id) const {
    VARIANT v = property(id);
    return v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
  }
  std::string name() const { return text(uia::kNameProperty); }
  long controlType() const { return number(UIA_ControlTypePropertyId); }

  Element step(NavigateDirection direction) const {
    Condition all{kConditionTrue};
    CacheRequest request{&all, kScopeElement, nullptr, 0, nullptr, 0, kModeFull};
    SAFEARRAY* data = nullptr;
    BSTR structure = nullptr;
    if (!node_ || FAILED(Client::get().navigate(node_.get(), direction, &all, &request, &data, &structure)) || !data) {
      SysFreeString(structure);
      return Element();
    }
    LONG at[2] = {0, 0};
    VARIANT v;
    VariantInit(&v);
    Node found = nullptr;
    if (SUCCEEDED(SafeArrayGetElement(data, at, &v))) {
      if (SUCCEEDED(Client::get().nodeFromVariant(&v, &found)) && found) {
        reinterpret_cast<IUnknown*>(found)->AddRef();  // ours, beyond the array's
      }
      VariantClear(&v);
    }
    SafeArrayDestroy(data);
    SysFreeString(structure);
    return found ? Element(found) : Element();
  }

 private:
  std::shared_ptr<void> node_;
};

void collect(const Element& from, std::vector<Element>& into, int depth = 0) {
  if (depth > 30) return;
  for (Element child = from.step(NavigateDirection_FirstChild); child;
       child = child.step(NavigateDirection_NextSibling)) {
    into.push_back(child);
    collect(child, into, depth + 1);
  }
}

template <class T>
struct Released {
  T* p = nullptr;
  ~Released() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

std::string rangeText(IUIAutomationTextRange* range) {
  BSTR text = nullptr;
  if (!range || FAILED(range->GetText(-1, &text))) return "<none>";
  std::string out = engine::base::wideToUtf8(text).text;
  SysFreeString(text);
  return out;
}

std::wstring packageFolder() { return TARVIK_PACKAGE_DIR; }

class UiaClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (!Client::get().usable()) return;
    record_ = new EventRecordFile;
    program_ = new HostProcess(packageFolder() + L"\\tarvik_agent.exe", L"", *record_, packageFolder());
    window_ = program_->waitForVisibleWindow(60s);
    if (!window_) return;
    view_ = window_testing::waitForFocusedChild(window_, 30000ms);
  }
  static void TearDownTestSuite() {
    delete program_;  // ends the program
    delete record_;
  }

  void SetUp() override {
    ASSERT_TRUE(Client::get().usable()) << "this Wine's UIAutomationCore has no client side";
    ASSERT_NE(window_, nullptr) << "the packaged program showed no window";
    ASSERT_NE(view_, nullptr) << "no view inside the window";
    Node node = nullptr;
    ASSERT_TRUE(within(30s, [&] { Client::get().nodeFromHandle(view_, &node); })) << "UiaNodeFromHandle";
    ASSERT_NE(node, nullptr);
    view_element_ = Element(node);
  }

  std::vector<Element> all() const {
    std::vector<Element> out;
    const bool returned = within(120s, [&] { collect(view_element_, out); });
    EXPECT_TRUE(returned) << "walking the tree did not return";
    return out;
  }
  Element find(const std::string& name, long controlType) const {
    for (const Element& e : all()) {
      if (e.name() == name && e.controlType() == controlType) return e;
    }
    ADD_FAILURE() << "no element named " << name << " of type " << controlType;
    return Element();
  }
  // A pattern of the element with this name, through the COM client, asked for with a time
  // limit; null when it has none, with the step that failed in patternFailure_.
  template <class Pattern>
  Pattern* pattern(const std::string& name, PATTERNID id, bool& returned) const {
    Pattern* out = nullptr;
    returned = within(60s, [&] {
      IUIAutomation* automation = nullptr;
      IUIAutomationTreeWalker* walker = nullptr;
      IUnknown* everything = nullptr;
      IUIAutomationElement* view = nullptr;
      HRESULT hr = CoCreateInstance(kAutomationClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IUIAutomation),
                                    reinterpret_cast<void**>(&automation));
      if (FAILED(hr)) {
        patternFailure_ = "CoCreateInstance(CUIAutomation): " + std::to_string(hr);
      } else if (FAILED(hr = automation->ElementFromHandle(view_, &view)) || !view) {
        patternFailure_ = "ElementFromHandle: " + std::to_string(hr);
      } else if (FAILED(hr = automation->CreateTrueCondition(&everything)) || !everything) {
        patternFailure_ = "CreateTrueCondition: " + std::to_string(hr);
      } else if (FAILED(hr = automation->CreateTreeWalker(everything, &walker)) || !walker) {
        patternFailure_ = "CreateTreeWalker: " + std::to_string(hr);
      } else if (IUIAutomationElement* found = findNamed(walker, view, name)) {
        hr = found->GetCurrentPatternAs(id, __uuidof(Pattern), reinterpret_cast<void**>(&out));
        if (FAILED(hr) || !out) patternFailure_ = "GetCurrentPatternAs: " + std::to_string(hr);
        if (hr == E_NOTIMPL) patternsMissing_ = true;
        found->Release();
      } else {
        patternFailure_ = "no element named " + name;
      }
      for (IUnknown* u : {static_cast<IUnknown*>(view), static_cast<IUnknown*>(walker), everything,
                          static_cast<IUnknown*>(automation)}) {
        if (u) u->Release();
      }
    });
    return out;
  }

  // Depth first, in reading order; the caller releases what is found.
  static IUIAutomationElement* findNamed(IUIAutomationTreeWalker* walker, IUIAutomationElement* from,
                                         const std::string& name, int depth = 0) {
    if (depth > 30) return nullptr;
    IUIAutomationElement* child = nullptr;
    walker->GetFirstChildElement(from, &child);
    while (child) {
      BSTR named = nullptr;
      child->get_CurrentName(&named);
      const bool match = named && engine::base::wideToUtf8(named).text == name;
      SysFreeString(named);
      if (match) return child;
      if (IUIAutomationElement* below = findNamed(walker, child, name, depth + 1)) {
        child->Release();
        return below;
      }
      IUIAutomationElement* next = nullptr;
      walker->GetNextSiblingElement(child, &next);
      child->Release();
      child = next;
    }
    return nullptr;
  }

  static bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Sleep(200);
    }
    return true;
  }

  static inline EventRecordFile* record_ = nullptr;
  static inline HostProcess* program_ = nullptr;
  static inline HWND window_ = nullptr;
  static inline HWND view_ = nullptr;
  static inline std::string patternFailure_;    // the step at which the last pattern was not had
  static inline bool patternsMissing_ = false;  // the client side answered E_NOTIMPL

  std::vector<std::string> runChecks() const;

  // Tab from control to control until the one named has the keyboard focus, as a person does.
  bool tabTo(const std::string& name, long controlType) const {
    const Element target = find(name, controlType);
    for (int i = 0; i < 16 && target; ++i) {
      if (waitFor([&] { return target.flag(UIA_HasKeyboardFocusPropertyId); }, 2s)) return true;
      window_testing::postKey(window_, VK_TAB);
    }
    return false;
  }
  Element view_element_;
};

TEST_F(UiaClientTest, TheTreeHasTheScreensFrenchNamesTypesAndStates) {
  struct Expected {
    const char* name;
    long controlType;
  };
  const std::vector<Element> elements = all();
  std::string seen;
  for (const Element& e : elements) seen += e.name() + " (" + std::to_string(e.controlType()) + ")\n";
  for (const Expected& x : {
           Expected{"Agent local", uia::kTextControl},
           Expected{"Connexion au workspace", uia::kGroupControl},
           Expected{"URL Tarvik", uia::kEditControl},
           Expected{"Jeton d’enrôlement", uia::kEditControl},
           Expected{"Secret du scope signé", uia::kEditControl},
           Expected{"Région d’exécution", uia::kEditControl},
           Expected{"Je confirme que cet appareil est autorisé pour ce projet.", uia::kCheckBoxControl},
           Expected{"Lancer les contrôles", uia::kButtonControl},
           Expected{"Synchroniser avec Tarvik", uia::kButtonControl},
           Expected{"Traiter le prochain job signé", uia::kButtonControl},
       }) {
    bool found = false;
    for (const Element& e : elements) found |= e.name() == x.name && e.controlType() == x.controlType;
    EXPECT_TRUE(found) << x.name << " among:\n" << seen;
  }
  const Element secret = find("Secret du scope signé", uia::kEditControl);
  EXPECT_TRUE(secret.flag(UIA_IsPasswordPropertyId));
  EXPECT_TRUE(secret.flag(UIA_IsEnabledPropertyId));
  EXPECT_EQ(secret.text(UIA_AutomationIdPropertyId), "field:Secret du scope signé");
  EXPECT_EQ(secret.text(UIA_FullDescriptionPropertyId),
            "Le secret reste en mémoire du worker et sert uniquement à vérifier la signature du job reçu.");
  EXPECT_FALSE(find("URL Tarvik", uia::kEditControl).flag(UIA_IsPasswordPropertyId));
  EXPECT_EQ(find("Agent local", uia::kTextControl).number(uia::kHeadingLevelProperty), uia::kHeadingLevelNone + 1);
}

TEST_F(UiaClientTest, TickingTheAuthorisationAndRunningTheChecksBringsFiveRowsInAList) {
  const std::string authorisation = "Je confirme que cet appareil est autorisé pour ce projet.";
  ASSERT_TRUE(tabTo(authorisation, uia::kCheckBoxControl)) << "the check box never had the focus";
  const Element box = find(authorisation, uia::kCheckBoxControl);
  // A pattern's properties need the pattern: a client side without patterns cannot read them.
  const bool readable = box.number(uia::kToggleStateProperty) != -1;
  if (readable) {
    EXPECT_EQ(box.number(uia::kToggleStateProperty), uia::kToggleOff);
  }
  window_testing::postKey(window_, VK_SPACE);
  if (readable) {
    ASSERT_TRUE(waitFor([&] { return box.number(uia::kToggleStateProperty) == uia::kToggleOn; }));
  }
  const std::vector<std::string> rows = runChecks();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].rfind("Identité de la plateforme, Windows", 0), 0u) << rows[0];
  EXPECT_EQ(rows[4].rfind("Autorisation de périmètre, Confirmée", 0), 0u) << rows[4];
  EXPECT_TRUE(rows[4].ends_with(", réussi")) << "the checks ran authorised: " << rows[4];
}

// Runs the checks from the keyboard and reads their rows once the list holds the five.
std::vector<std::string> UiaClientTest::runChecks() const {
  std::vector<std::string> rows;
  if (!tabTo("Lancer les contrôles", uia::kButtonControl)) {
    ADD_FAILURE() << "the checks' button never had the focus";
    return rows;
  }
  // Rows from an earlier run are there already: the new ones replace them at the end of the run.
  Sleep(1500);
  window_testing::postKey(window_, VK_RETURN);
  Sleep(1500);
  if (!waitFor(
          [&] {
            rows.clear();
            for (const Element& list : all()) {
              if (list.controlType() != uia::kListControl) continue;
              for (Element row = list.step(NavigateDirection_FirstChild); row;
                   row = row.step(NavigateDirection_NextSibling)) {
                if (row.controlType() == uia::kListItemControl &&
                    row.number(uia::kPositionInSetProperty) == static_cast<long>(rows.size() + 1) &&
                    row.number(uia::kSizeOfSetProperty) == 5) {
                  rows.push_back(row.name());
                }
              }
            }
            return rows.size() == 5;
          },
          60s)) {
    ADD_FAILURE() << rows.size() << " rows in a list";
  }
  return rows;
}

// What is typed reaches the program, as the next checks show, and the obscured fields' text is
// read by nothing: no property of any element holds it.
TEST_F(UiaClientTest, TypedTextReachesTheProgramAndTheObscuredFieldsTextIsNeverReadable) {
  struct Typed {
    const char* field;
    const wchar_t* text;
    bool obscured;
  };
  for (const Typed& t : {Typed{"URL Tarvik", L"http://tarvik.example/ws", false},
                         Typed{"Jeton d’enrôlement", L"tv_agent_tres_secret", true},
                         Typed{"Secret du scope signé", L"scope_tres_secret", true}}) {
    ASSERT_TRUE(tabTo(t.field, uia::kEditControl)) << t.field;
    const Element field = find(t.field, uia::kEditControl);
    EXPECT_EQ(field.flag(UIA_IsPasswordPropertyId), t.obscured) << t.field;
    // What is there already goes first, a character at a time, as a person would erase it.
    window_testing::postKey(window_, VK_END);
    for (int i = 0; i < 60; ++i) window_testing::postKey(window_, VK_BACK);
    window_testing::postText(window_, t.text);
    // The value is a pattern's property: read where the client side can, never a password's.
    VARIANT value = field.property(UIA_ValueValuePropertyId);
    if (value.vt == VT_BSTR) {
      if (t.obscured) {
        EXPECT_EQ(engine::base::wideToUtf8(value.bstrVal).text, "") << t.field;
      } else {
        EXPECT_TRUE(waitFor([&] {
          return field.text(UIA_ValueValuePropertyId) == engine::base::wideToUtf8(t.text).text;
        })) << t.field;
      }
    }
    VariantClear(&value);
  }
  const std::vector<std::string> rows = runChecks();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1], "Connexion TLS, HTTPS vérifié · Endpoint configuré pour la synchronisation, avertissement")
      << "the typed http:// URL is what the checks read";
  for (const Element& e : all()) {
    for (PROPERTYID id : {PROPERTYID(uia::kNameProperty), PROPERTYID(UIA_ValueValuePropertyId),
                          PROPERTYID(UIA_HelpTextPropertyId), PROPERTYID(UIA_FullDescriptionPropertyId),
                          PROPERTYID(UIA_AutomationIdPropertyId), PROPERTYID(UIA_ItemStatusPropertyId)}) {
      EXPECT_EQ(e.text(id).find("tres_secret"), std::string::npos) << e.name();
    }
  }
}

// Needs a client side that hands out patterns; the UiaNode way to them (UiaGetPatternProvider)
// is never called, since where it is an unimplemented stub the call ends the process.
TEST_F(UiaClientTest, PatternsToggleSetValueAndReadTheCaretFromAnotherProcess) {
  bool returned = false;
  Released<IUIAutomationValuePattern> value{
      pattern<IUIAutomationValuePattern>("URL Tarvik", uia::kValuePattern, returned)};
  ASSERT_TRUE(returned) << "asking the field for its Value pattern did not return";
  if (!value && patternsMissing_) GTEST_SKIP() << "this client side gives no patterns (" << patternFailure_ << ")";
  ASSERT_TRUE(value) << patternFailure_;
  ASSERT_TRUE(within(30s, [&] {
    BSTR typed = SysAllocString(L"https://autre.example/espace");
    value->SetValue(typed);
    SysFreeString(typed);
  }));
  const Element url = find("URL Tarvik", uia::kEditControl);
  ASSERT_TRUE(waitFor([&] { return url.text(UIA_ValueValuePropertyId) == "https://autre.example/espace"; }));

  Released<IUIAutomationTextPattern2> text{
      pattern<IUIAutomationTextPattern2>("URL Tarvik", uia::kTextPattern2, returned)};
  ASSERT_TRUE(returned && text) << patternFailure_;
  Released<IUIAutomationTextRange> caret, before, document;
  BOOL active = FALSE;
  int atEnd = -1;
  ASSERT_TRUE(within(30s, [&] {
    text->GetCaretRange(&active, &caret.p);
    if (!caret) return;
    caret->Clone(&before.p);
    int moved = 0;
    before->MoveEndpointByUnit(uia::kEndpointStart, uia::kUnitWord, -1, &moved);
    text->get_DocumentRange(&document.p);
    document->CompareEndpoints(uia::kEndpointEnd, caret.p, uia::kEndpointStart, &atEnd);
  }));
  ASSERT_TRUE(caret);
  EXPECT_EQ(rangeText(caret.p), "") << "the caret is an empty range";
  EXPECT_EQ(rangeText(before.p), "espace") << "the word before the caret";
  EXPECT_EQ(atEnd, 0) << "after SetValue the caret stands after the text";

  for (const char* field : {"Jeton d’enrôlement", "Secret du scope signé"}) {
    Released<IUIAutomationTextPattern2> hidden{pattern<IUIAutomationTextPattern2>(field, uia::kTextPattern2, returned)};
    ASSERT_TRUE(returned && hidden) << field;
    Released<IUIAutomationTextRange> all;
    ASSERT_TRUE(within(30s, [&] { hidden->get_DocumentRange(&all.p); }));
    const std::string shown = rangeText(all.p);
    EXPECT_EQ(shown.find("secret"), std::string::npos) << field;
    EXPECT_EQ(shown.find_first_not_of("•"), std::string::npos) << field << ": " << shown;
  }

  Released<IUIAutomationTogglePattern> toggle{pattern<IUIAutomationTogglePattern>(
      "Je confirme que cet appareil est autorisé pour ce projet.", uia::kTogglePattern, returned)};
  ASSERT_TRUE(returned && toggle) << patternFailure_;
  const Element box = find("Je confirme que cet appareil est autorisé pour ce projet.", uia::kCheckBoxControl);
  const long was = box.number(uia::kToggleStateProperty);
  ASSERT_TRUE(within(30s, [&] { toggle->Toggle(); }));
  EXPECT_TRUE(waitFor([&] { return box.number(uia::kToggleStateProperty) != was; }));
  Released<IUIAutomationInvokePattern> invoke{
      pattern<IUIAutomationInvokePattern>("Lancer les contrôles", uia::kInvokePattern, returned)};
  ASSERT_TRUE(returned && invoke) << patternFailure_;
}

}  // namespace
}  // namespace host_test
