// The real tarvik_agent.exe, started from another folder as a user may start it, with the
// recording application as data/app.so: the arguments as the application's entry receives
// them, the window at the monitor's scale, and the exit codes.
#include "event_record.h"
#include "host_process.h"
#include "temporary_folder.h"
#include "test_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace host_test {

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

TEST(HostProgramTest, ClosingReleasesTheEngineBeforeTheLoopEndsAndExitsWithZero) {
  EventRecordFile record;
  TemporaryFolder elsewhere;
  HostProcess program(stagedProgram(), L"", record, elsewhere.path());
  const HWND window = program.waitForVisibleWindow();
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.waitForExit());
  EXPECT_EQ(program.exitCode(), 0u);
  // The application shut down while the window still existed and before the quit was posted:
  // inside WM_DESTROY, with the message loop still running.
  EXPECT_EQ(record.linesStartingWith("shutdown"), std::vector<std::string>{"shutdown window=1 quit=0"});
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

TEST(HostProgramTest, WindowOpensAtTheMonitorScaleWithTheViewFilledAndFocusedAtLogPixels) {
  const int dpi = expectedLogPixels();
  if (dpi == 0) GTEST_SKIP() << "run through run_at_log_pixels.sh";
  const ScaledRectangle* expected = nullptr;
  for (const auto& scaled : kScaledRectangles) {
    if (scaled.dpi == dpi) expected = &scaled;
  }
  ASSERT_NE(expected, nullptr) << dpi;

  EventRecordFile record;
  TemporaryFolder elsewhere;
  HostProcess program(stagedProgram(), L"", record, elsewhere.path());
  const HWND window = program.waitForVisibleWindow();
  ASSERT_NE(window, nullptr);
  RECT outer;
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, expected->outer.left);
  EXPECT_EQ(outer.top, expected->outer.top);
  EXPECT_EQ(outer.right, expected->outer.right);
  EXPECT_EQ(outer.bottom, expected->outer.bottom);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_FALSE(IsZoomed(window));

  RECT client, view;
  GetClientRect(window, &client);
  const HWND child = GetWindow(window, GW_CHILD);
  ASSERT_NE(child, nullptr);
  GetWindowRect(child, &view);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&view), 2);
  EXPECT_TRUE(EqualRect(&view, &client));
  GUITHREADINFO gui{};
  gui.cbSize = sizeof(gui);
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui));
  EXPECT_EQ(gui.hwndFocus, child);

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
