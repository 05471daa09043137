// Child processes with a real child: the fake interpreter (testing/fake_interpreter.cpp), which
// records the arguments and environment that reached it and prints as it is told.
#include "child_process.h"
#include "headless_loop.h"
#include "loopback_server.h"
#include "run_to_end.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace std::chrono_literals;
using engine::Task;
using engine::headless::HeadlessLoop;
using engine::io::CapturedOutput;
using engine::io::ChildProcess;
using engine::io::Environment;
using engine::io::testing::fakeInterpreterPath;
using engine::io::testing::makeTemporaryDirectory;
using engine::io::testing::runToEnd;

namespace {

struct Finished {
  CapturedOutput output;
  CapturedOutput error;
  int exitCode = 0;
};

// Starts the program and awaits all three results at once, as the worker launcher does.
Task<Finished> runChild(std::string program, std::vector<std::string> arguments, Environment environment) {
  ChildProcess child = co_await ChildProcess::start(std::move(program), std::move(arguments), std::move(environment));
  Finished finished;
  finished.output = co_await child.standardOutput();
  finished.error = co_await child.standardError();
  finished.exitCode = co_await child.exitCode();
  co_return finished;
}

Task<int> startThenKill(Environment environment) {
  ChildProcess child = co_await ChildProcess::start(fakeInterpreterPath(), {}, std::move(environment));
  child.kill();
  co_return co_await child.exitCode();
}

class ChildProcessTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(directory_), ignored);
  }
  Finished run(std::vector<std::string> arguments, Environment environment) {
    auto outcome = runToEnd(h_, runChild(fakeInterpreterPath(), std::move(arguments), std::move(environment)));
    EXPECT_EQ(outcome.kind(), "");
    return outcome.value.value_or(Finished{});
  }
  nlohmann::json record() const {
    std::ifstream in(std::filesystem::u8path(recordPath_), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
  }

  HeadlessLoop h_;
  std::string directory_ = makeTemporaryDirectory();
  std::string recordPath_ = directory_ + "/record.json";
};

}  // namespace

TEST_F(ChildProcessTest, EachArgumentArrivesExactlyAsGiven) {
  const std::vector<std::vector<std::string>> lists = {
      {},
      {""},
      {"a b", "\"q\"", "back\\slash\\", "\\\"", "", "\xC3\xA9\xE2\x80\xA6\xE2\x80\x99"},
      {"C:\\Program Files\\dir with space\\", "tab\tin", "  ", "a\\\\\"b", "\\\\server\\share", "x=\"1 2\""},
      {"--output", "C:\\Users\\t\xC3\xA9st\\reports", "--region", "eu west", "\xF0\x9F\x98\x80"},
  };
  for (const auto& arguments : lists) {
    run(arguments, {{"FAKE_INTERPRETER_RECORD", recordPath_}});
    EXPECT_EQ(record()["arguments"].get<std::vector<std::string>>(), arguments);
  }
}

TEST_F(ChildProcessTest, TheEnvironmentIsExactlyTheBlockGiven) {
  const Environment environment = {
      {"FAKE_INTERPRETER_RECORD", recordPath_},
      {"TARVIK_SCOPE_SECRET", "s3cr=t \xC3\xA9\xE2\x80\xA6"},
      {"Mixed_Case", "value with spaces"},
      {"ZZ_LAST", "z"},
  };
#ifdef _WIN32
  SetEnvironmentVariableW(L"IO_TEST_PARENT_ONLY", L"1");
#else
  setenv("IO_TEST_PARENT_ONLY", "1", 1);
#endif
  run({}, environment);
  Environment arrived = record()["environment"].get<Environment>();
  // Wine adds its own: SystemDrive and SystemRoot when the block lacks them, and its WINE*
  // settings. Nothing of this process's own environment may come in.
  for (const char* added : {"SystemDrive", "SystemRoot"}) arrived.erase(added);
  std::erase_if(arrived, [](const auto& variable) { return variable.first.starts_with("WINE"); });
  EXPECT_EQ(arrived, environment);
}

TEST_F(ChildProcessTest, OutputErrorAndExitCodeAreKeptApart) {
  Finished finished = run({}, {{"FAKE_INTERPRETER_STDOUT", "first\nsecond \xC3\xA9\n"},
                               {"FAKE_INTERPRETER_STDERR", "warning\n"},
                               {"FAKE_INTERPRETER_EXIT", "3"}});
  EXPECT_EQ(finished.output.text(), "first\nsecond \xC3\xA9\n");
  EXPECT_EQ(finished.error.text(), "warning\n");
  EXPECT_EQ(finished.exitCode, 3);
  EXPECT_FALSE(finished.output.truncated);
}

TEST_F(ChildProcessTest, MalformedUtf8OutputFailsToDecode) {
  Finished finished = run({}, {{"FAKE_INTERPRETER_STDOUT_HEX", "6f6bc0af0a"}});
  EXPECT_EQ(finished.output.bytes, "ok\xC0\xAF\n");
  try {
    (void)finished.output.text();
    ADD_FAILURE() << "decoded malformed output";
  } catch (const engine::io::Utf8Failure& failure) {
    EXPECT_EQ(failure.kind(), "FormatException");
    EXPECT_EQ(failure.offset(), 2u);
  }
}

TEST_F(ChildProcessTest, AChildPrinting100MegabytesKeepsOnlyTheTail) {
  const std::uint64_t flood = 100ull * 1024 * 1024;
  Finished finished =
      run({}, {{"FAKE_INTERPRETER_FLOOD", std::to_string(flood)}, {"FAKE_INTERPRETER_STDOUT", "the end\n"}});
  EXPECT_EQ(finished.output.totalBytes, flood + 8);
  EXPECT_TRUE(finished.output.truncated);
  EXPECT_LE(finished.output.bytes.size(), engine::io::OutputTail::kDefaultLimit);
  EXPECT_TRUE(finished.output.text().ends_with("the end\n"));
}

TEST_F(ChildProcessTest, KillEndsARunningChild) {
  auto outcome = runToEnd(h_, startThenKill(Environment{{"FAKE_INTERPRETER_SLEEP_MS", "60000"}}), 20s);
  ASSERT_TRUE(outcome.done) << "the child outlived kill()";
  ASSERT_EQ(outcome.kind(), "");
#ifdef _WIN32
  EXPECT_EQ(*outcome.value, 1);
#else
  EXPECT_EQ(*outcome.value, -15);
#endif
}

TEST_F(ChildProcessTest, AProgramIsFoundByNameAndAMissingOneIsAStartFailure) {
  // Windows looks in this executable's directory first, where the fake interpreter is; POSIX
  // looks in PATH, which this process gets to include that directory.
#ifndef _WIN32
  std::string directory = std::filesystem::path(fakeInterpreterPath()).parent_path().string();
  std::string path = directory + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  setenv("PATH", path.c_str(), 1);
#endif
  auto found = runToEnd(h_, runChild("fake_interpreter", {}, {{"FAKE_INTERPRETER_EXIT", "7"}}));
  ASSERT_EQ(found.kind(), "");
  EXPECT_EQ(found.value->exitCode, 7);

  auto missing = runToEnd(h_, runChild("tarvik-no-such-program", {"x"}, {}));
  EXPECT_EQ(missing.kind(), "ProcessException");
}
