// The real tarvik_agent.exe, started from another folder as a user may start it, with the
// recording application as data/app.so: the arguments as the application's entry receives
// them, the window at the monitor's scale, and the exit codes.
#include <embedder/tests/support/posted_input.h>
#include <embedder/tests/support/temporary_folder.h>
#include "event_record.h"
#include "host_process.h"
#include "test_window.h"
#include "visible_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace host_test {

using namespace std::chrono_literals;
using window_testing::TemporaryFolder;
namespace {

std::wstring stagedProgram() { return stageDirectory() + L"\\tarvik_agent.exe"; }

std::vector<std::string> expectedArgumentLines(const std::vector<std::string>& arguments) {
  std::vector<std::string> lines;
  for (const std::string& argument : arguments) lines.push_back(recording_app::argumentLine(argument));
  return lines;
}

struct ArgumentsCase {
  const char* name;
  std::wstring commandLineTail;
  std::vector<std::string> expected;
};

const ArgumentsCase kArgumentsCases[] = {
    {"None", L"", {}},
    {"QuotedSpaces", L" \"two words\" plain \"\"", {"two words", "plain", ""}},
    // 2n + 1 backslashes before a quote give n and a literal quote; 2n give n and end the quotes.
    {"BackslashesBeforeQuotes", L" a\\\\\\\"b \"c\\\\\" d\\e", {"a\\\"b", "c\\", "d\\e"}},
    {"NonAscii",
     L" \u00e9t\u00e9 \"Lancer les contr\u00f4les\" \U0001F600",
     {"\xc3\xa9t\xc3\xa9", "Lancer les contr\xc3\xb4les", "\xf0\x9f\x98\x80"}},
    {"UnpairedSurrogate", L" before \xD800 after", {"before", "", "after"}},
};

class HostArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(HostArgumentsTest, EntryReceivesTheArgumentsAfterTheProgramPath) {
  const ArgumentsCase& c = GetParam();
  EventRecordFile record;
  TemporaryFolder elsewhere;
  HostProcess program(stagedProgram(), c.commandLineTail, record, elsewhere.path());
  ASSERT_TRUE(program.started());
  const HWND window = program.waitForVisibleWindow();
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.waitForExit());
  EXPECT_EQ(program.exitCode(), 0u);
  EXPECT_EQ(record.linesStartingWith("argument "), expectedArgumentLines(c.expected));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, HostArgumentsTest, ::testing::ValuesIn(kArgumentsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts the staged program with no arguments, waits for its window and closes it; its exit code.
DWORD startAndClose(EventRecordFile& record) {
  TemporaryFolder elsewhere;
  HostProcess program(stagedProgram(), L"", record, elsewhere.path());
  const HWND window = program.waitForVisibleWindow();
  EXPECT_NE(window, nullptr);
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(program.waitForExit());
  return program.exitCode();
}

TEST(HostProgramTest, ClosingReleasesTheEngineBeforeTheLoopEndsAndExitsWithZero) {
  EventRecordFile record;
  EXPECT_EQ(startAndClose(record), 0u);
  // The application shut down while the window still existed and before the quit was posted:
  // inside WM_DESTROY, with the message loop still running.
  EXPECT_EQ(record.linesStartingWith("shutdown"), std::vector<std::string>{"shutdown window=1 quit=0"});
  // The thread that runs the window and the application is a single-threaded COM apartment.
  EXPECT_EQ(record.linesStartingWith("apartment "), std::vector<std::string>{"apartment single-threaded"});
}

// The task switcher draws the class's large icon, the caption and the taskbar its small one:
// both are the program's icon group, each at the size the system uses.
TEST(HostProgramTest, TheWindowClassCarriesTheIconGroupAtTheLargeAndTheSmallSize) {
  EventRecordFile record;
  startAndClose(record);
  EXPECT_EQ(record.linesStartingWith("class icons "),
            std::vector<std::string>{"class icons " + std::to_string(GetSystemMetrics(SM_CXICON)) + " " +
                                     std::to_string(GetSystemMetrics(SM_CXSMICON))});
}

// A shortcut set to open maximised or minimised is followed on the first show; one that asks
// for no window at all still gets a normal one, since the program would have none to close.
TEST(HostProgramTest, TheFirstShowFollowsTheShortcutsRunSetting) {
  struct Case {
    const char* name;
    int showCommand;
    bool maximised;
    bool minimised;
  };
  for (const Case& c :
       {Case{"maximised", SW_SHOWMAXIMIZED, true, false}, Case{"minimised", SW_SHOWMINNOACTIVE, false, true},
        Case{"hidden", SW_HIDE, false, false}, Case{"normal", SW_SHOWNORMAL, false, false}}) {
    EventRecordFile record;
    TemporaryFolder elsewhere;
    HostProcess program(stagedProgram(), L"", record, elsewhere.path(), 0, c.showCommand);
    const HWND window = program.waitForVisibleWindow();
    ASSERT_NE(window, nullptr) << c.name;
    EXPECT_EQ(IsZoomed(window) != 0, c.maximised) << c.name;
    EXPECT_EQ(IsIconic(window) != 0, c.minimised) << c.name;
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.waitForExit()) << c.name;
  }
}

TEST(HostProgramTest, MissingApplicationLibraryEndsWithOneAndNoWindow) {
  // A copy of the program folder without data\app.so.
  TemporaryFolder copy;
  for (const wchar_t* name : {L"tarvik_agent.exe", L"ui_engine.dll"}) {
    std::filesystem::copy_file(stageDirectory() + L"\\" + name, copy.path() + L"\\" + name);
  }
  std::filesystem::create_directories(copy.path() + L"\\data\\assets");
  EventRecordFile record;
  TemporaryFolder elsewhere;
  HostProcess program(copy.path() + L"\\tarvik_agent.exe", L"", record, elsewhere.path());
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.waitForVisibleWindow(), nullptr);
  ASSERT_TRUE(program.waitForExit());
  EXPECT_EQ(program.exitCode(), 1u);
  // One line: the C runtime writes its end as "\r\n".
  EXPECT_NE(program.standardError().find("Failed to create view controller.\r\n"), std::string::npos)
      << program.standardError();
  EXPECT_TRUE(record.lines().empty());
}

// The console the program is started with: its parent's (a Command Prompt with a console of its
// own), none, or none but a debugger. The
// recording application says what it found (its "console" line) and writes a line to standard
// error, which this test reads from the pipe it gave the program.
enum class ConsoleStart { ParentHasOne, NoneAnywhere, UnderADebugger };

struct ConsoleCase {
  const char* name;
  ConsoleStart start;
  bool consoleExpected;
  // Where standard output and error lead: on a console of the host's own, to that console.
  const char* streams;
  bool probeInThePipe;
};

const ConsoleCase kConsoleCases[] = {
    // Attached to its parent's console, the host changes no handle: error still goes to the pipe.
    {"ParentHasOne", ConsoleStart::ParentHasOne, true, "output=other error=other", true},
    {"NoneAnywhere", ConsoleStart::NoneAnywhere, false, "output=other error=other", true},
    {"UnderADebugger", ConsoleStart::UnderADebugger, true, "output=console error=console", false},
};

class HostConsoleTest : public ::testing::TestWithParam<ConsoleCase> {
 protected:
  void SetUp() override {
    // This program's own console, if Wine gave it one, is set aside: each case decides.
    savedOutput_ = GetStdHandle(STD_OUTPUT_HANDLE);
    savedError_ = GetStdHandle(STD_ERROR_HANDLE);
    savedInput_ = GetStdHandle(STD_INPUT_HANDLE);
    FreeConsole();
  }
  void TearDown() override {
    FreeConsole();
    SetStdHandle(STD_OUTPUT_HANDLE, savedOutput_);
    SetStdHandle(STD_ERROR_HANDLE, savedError_);
    SetStdHandle(STD_INPUT_HANDLE, savedInput_);
  }

  HANDLE savedOutput_ = nullptr;
  HANDLE savedError_ = nullptr;
  HANDLE savedInput_ = nullptr;
};

TEST_P(HostConsoleTest, TheHostTakesTheConsoleItIsGivenOrOpensOneForADebugger) {
  const ConsoleCase& c = GetParam();
  EventRecordFile record;
  TemporaryFolder elsewhere;
  if (c.start == ConsoleStart::ParentHasOne) {
    // cmd.exe gets a console of its own and hands the program the handles it was given.
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    HostProcess parent(std::wstring(system) + L"\\cmd.exe", L" /c \"\"" + stagedProgram() + L"\"\"", record,
                       elsewhere.path(), CREATE_NEW_CONSOLE);
    ASSERT_TRUE(parent.started());
    HWND window = nullptr;
    for (int look = 0; look < 400 && !window; ++look) {
      window = FindWindowW(nullptr, L"tarvik_agent");
      if (window && !IsWindowVisible(window)) window = nullptr;
      if (!window) Sleep(50);
    }
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    for (int look = 0; look < 400 && record.linesStartingWith("shutdown").empty(); ++look) Sleep(50);
    for (int look = 0; look < 400 && IsWindow(window); ++look) Sleep(50);
    ASSERT_TRUE(parent.waitForExit());
    EXPECT_NE(parent.standardError().find("recording app on standard error"), std::string::npos)
        << parent.standardError();
  } else {
    const DWORD flags = c.start == ConsoleStart::UnderADebugger ? DEBUG_ONLY_THIS_PROCESS : 0;
    HostProcess program(stagedProgram(), L"", record, elsewhere.path(), flags);
    ASSERT_TRUE(program.started());

    HWND window = nullptr;
    auto shown = [&] { return (window = findVisibleWindow(program.processId(), L"tarvik_agent")) != nullptr; };
    const bool visible =
        c.start == ConsoleStart::UnderADebugger ? program.debugUntil(shown) : program.waitForVisibleWindow() != nullptr;
    if (!window) window = findVisibleWindow(program.processId(), L"tarvik_agent");
    ASSERT_TRUE(visible);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (c.start == ConsoleStart::UnderADebugger) {
      ASSERT_TRUE(program.debugUntil([&] { return program.waitForExit(0ms); }));
    }
    ASSERT_TRUE(program.waitForExit());
    EXPECT_EQ(program.exitCode(), 0u);
    EXPECT_EQ(program.standardError().find("recording app on standard error") != std::string::npos, c.probeInThePipe)
        << program.standardError();
  }

  const auto lines = record.linesStartingWith("console ");
  ASSERT_EQ(lines.size(), 1u);
  if (c.consoleExpected) {
    EXPECT_TRUE(lines[0].starts_with("console window=")) << lines[0];
  } else {
    EXPECT_TRUE(lines[0].starts_with("console none")) << lines[0];
  }
  EXPECT_TRUE(lines[0].ends_with(std::string(" ") + c.streams)) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Starts, HostConsoleTest, ::testing::ValuesIn(kConsoleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScaledRectangle {
  int dpi;
  RECT outer;  // left, top, right, bottom
};

// (10, 10, 1280 x 720) in 96-DPI units, each value scaled and truncated on its own.
constexpr ScaledRectangle kScaledRectangles[] = {
    {96, {10, 10, 10 + 1280, 10 + 720}},
    {120, {12, 12, 12 + 1600, 12 + 900}},
    {144, {15, 15, 15 + 1920, 15 + 1080}},
};

// The system DPI is set before Wine starts (run_at_log_pixels.sh), which names it here.
int expectedLogPixels() {
  const char* dpi = std::getenv("EMBEDDER_EXPECTED_DPI");
  return dpi ? std::atoi(dpi) : 0;
}

// The virtual screen the run was given ("2560x1600"), when it names one.
std::string expectedScreen() {
  const char* screen = std::getenv("HOST_EXPECTED_SCREEN");
  return screen ? screen : "";
}

bool inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string describe(const RECT& r) {
  return std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom);
}

// A point of the window's close button, as the window itself answers for its frame; none when
// the button lies nowhere near its top right corner.
std::optional<POINT> closeButton(HWND window) {
  RECT outer;
  GetWindowRect(window, &outer);
  for (LONG y = outer.top; y < outer.top + 80; y += 2) {
    for (LONG x = outer.right - 1; x > outer.right - 160; x -= 4) {
      const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
      if (hit == HTCLOSE) return POINT{x, y};
    }
  }
  return std::nullopt;
}

TEST(HostProgramTest, WindowOpensAtTheMonitorScaleWithTheViewFilledAndFocusedAtLogPixels) {
  const int dpi = expectedLogPixels();
  if (dpi == 0) GTEST_SKIP() << "run through run_at_log_pixels.sh";
  const ScaledRectangle* expected = nullptr;
  for (const auto& scaled : kScaledRectangles) {
    if (scaled.dpi == dpi) expected = &scaled;
  }
  ASSERT_NE(expected, nullptr) << dpi;
  if (!expectedScreen().empty()) {
    ASSERT_EQ(std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN)),
              expectedScreen());
  }

  EventRecordFile record;
  TemporaryFolder elsewhere;
  HostProcess program(stagedProgram(), L"", record, elsewhere.path());
  const HWND window = program.waitForVisibleWindow();
  ASSERT_NE(window, nullptr);
  RECT outer;
  GetWindowRect(window, &outer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT& work = monitor.rcWork;
  if (inside(expected->outer, work)) {
    // Where it fits, exactly the scaled rectangle.
    EXPECT_TRUE(EqualRect(&outer, &expected->outer)) << describe(outer) << " on a work area of " << describe(work);
  } else {
    // 144 DPI on 1920 x 1080: the whole window, close button included, on the screen.
    EXPECT_TRUE(inside(outer, work)) << describe(outer) << " on a work area of " << describe(work);
    const std::optional<POINT> close = closeButton(window);
    ASSERT_TRUE(close.has_value()) << "no close button at the top right of " << describe(outer);
    EXPECT_TRUE(PtInRect(&work, *close)) << close->x << ", " << close->y;
  }
  EXPECT_FALSE(IsIconic(window));
  EXPECT_FALSE(IsZoomed(window));

  RECT client, view;
  GetClientRect(window, &client);
  const HWND child = GetWindow(window, GW_CHILD);
  ASSERT_NE(child, nullptr);
  GetWindowRect(child, &view);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&view), 2);
  EXPECT_TRUE(EqualRect(&view, &client));
  EXPECT_EQ(window_testing::waitForFocusedChild(window, 5s), child);

  // The first frame was drawn at the client size and the device scale, while still hidden.
  const auto frames = record.linesStartingWith("frame ");
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), "frame " + std::to_string(client.right) + " " + std::to_string(client.bottom) + " " +
                                std::to_string(dpi * 1000 / 96) + " visible=0");

  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.waitForExit());
  EXPECT_EQ(program.exitCode(), 0u);
}

}  // namespace
}  // namespace host_test
