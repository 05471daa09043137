// Child processes with a real child: the fake interpreter (testing/fake_interpreter.cpp), which
// records the arguments and environment that reached it and prints as it is told.
#include <headless/headless_loop.h>
#include <io/child_process.h>
#include <io/process_start_failure.h>
#include <io/testing/loopback_server.h>
#include <io/testing/run_to_end.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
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

// Runs the fake interpreter as a real child and checks what reaches it, what comes back, how it
// ends and which programs are refused. Variables in the environment block tell each child what to
// do; small coroutines wrap ChildProcess, and runToEnd drives them on the fixture's loop. When the
// block names a record file, the child leaves its arguments and environment there as JSON, which
// the fixture reads once the run is over. The last part depends on the platform: program lookup
// and batch files on Windows, a discarded exit status elsewhere.
struct Finished {
  CapturedOutput output;
  CapturedOutput error;
  int exitCode = 0;
};

// Starts the program and awaits all three results at once, as the worker launcher does.
Task<Finished> runChild(std::string program, std::vector<std::string> arguments, Environment environment) {
  // The parameters are taken by value so that they live in the coroutine's frame; references to a
  // caller's temporaries could dangle after a suspension.
  ChildProcess child = co_await ChildProcess::start(std::move(program), std::move(arguments), std::move(environment));
  Finished finished;
  finished.output = co_await child.standardOutput();
  finished.error = co_await child.standardError();
  finished.exitCode = co_await child.exitCode();
  co_return finished;
}

Task<int> startThenKill(Environment environment) {
  ChildProcess child = co_await ChildProcess::start(fakeInterpreterPath(), {}, std::move(environment));
  // Nothing waits for the child to get going, so the kill may land before it has reached its
  // sleep.
  child.kill();
  co_return co_await child.exitCode();
}

// The exit code first, then kill() (before or after it, as asked) and the outputs: these only
// end once nothing holds the streams any more.
Task<int> exitCodeThenKillThenOutputs(Environment environment, bool killFirst) {
  ChildProcess child = co_await ChildProcess::start(fakeInterpreterPath(), {}, std::move(environment));
  if (killFirst) child.kill();
  int code = co_await child.exitCode();
  // Reached in both cases. When the child ended by itself, this call is what ends the grandchild;
  // without it the two awaits below would last as long as its sleep.
  child.kill();
  (void)co_await child.standardOutput();
  (void)co_await child.standardError();
  co_return code;
}

#ifdef _WIN32
constexpr int kKilledExitCode = 1;
#else
// A child ended by a signal is reported as the negated signal number, here SIGTERM, which keeps it
// apart from ordinary exit codes.
constexpr int kKilledExitCode = -15;
#endif

// GoogleTest builds a new fixture for each test, so each has its own loop, directory and record
// path. Runs within one test share the record path, so a record must be read before the next run.
class ChildProcessTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The overload with an error code does not throw, so a directory that cannot be removed does
    // not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(directory_), ignored);
  }
  // A failed start is noted as a non-fatal failure and gives a default Finished, so the caller
  // goes on with empty outputs and exit code 0.
  Finished run(std::vector<std::string> arguments, Environment environment) {
    auto outcome = runToEnd(h_, runChild(fakeInterpreterPath(), std::move(arguments), std::move(environment)));
    EXPECT_EQ(outcome.kind(), "");
    return outcome.value.value_or(Finished{});
  }
  bool recorded() const { return std::filesystem::exists(std::filesystem::u8path(recordPath_)); }
  // What reached the child, less what Wine adds by itself: SystemDrive and SystemRoot when the
  // block lacks them, and its WINE* settings.
  Environment arrivedEnvironment() const {
    // Works only after a run whose block set FAKE_INTERPRETER_RECORD to recordPath_. A test that
    // passes SystemRoot, SystemDrive or a name starting with WINE would not see it here.
    Environment arrived = record()["environment"].get<Environment>();
    for (const char* added : {"SystemDrive", "SystemRoot"}) arrived.erase(added);
    std::erase_if(arrived, [](const auto& variable) { return variable.first.starts_with("WINE"); });
    return arrived;
  }
  nlohmann::json record() const {
    std::ifstream in(std::filesystem::u8path(recordPath_), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With no record file the text is empty and parse throws, which fails the test.
    return nlohmann::json::parse(text.str());
  }

  HeadlessLoop h_;
  std::string directory_ = makeTemporaryDirectory();
  // Must stay declared after directory_, since members are initialised in the order of
  // declaration.
  std::string recordPath_ = directory_ + "/record.json";
};

}  // namespace

TEST_F(ChildProcessTest, EachArgumentArrivesExactlyAsGiven) {
  // On Windows all arguments travel in one command line, where blanks separate, quotes group and
  // backslashes count only before a quote. The argument a\\"b, with two backslashes, needs five
  // there: two for each of its own and one for the quote.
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
      // A drive's current directory, as cmd.exe passes it on to what it starts.
      {"=C:", "C:\\windows"},
  };
#ifdef _WIN32
  // Set in this process but absent from the block, so an inherited environment would show up as an
  // extra entry in the comparison below.
  SetEnvironmentVariableW(L"IO_TEST_PARENT_ONLY", L"1");
#else
  setenv("IO_TEST_PARENT_ONLY", "1", 1);
#endif
  run({}, environment);
  // Nothing of this process's own environment may come in.
  EXPECT_EQ(arrivedEnvironment(), environment);
}

TEST_F(ChildProcessTest, VariablesThatDifferOnlyInCaseAreAllPassedOn) {
  const std::vector<Environment> environments = {
      {{"TMP", "C:\\Temp"}, {"tmp", "/tmp"}},
      {{"PATH", "/usr/bin"}, {"Path", "C:\\Windows"}, {"path", "x"}},
      {{"tarvik_a", "1"}, {"TARVIK_A", "2"}, {"Tarvik_B", "3"}},
  };
  // Copied for each round because the record path is added to it; the same copy is then what must
  // arrive.
  for (Environment environment : environments) {
    environment["FAKE_INTERPRETER_RECORD"] = recordPath_;
    run({}, environment);
    EXPECT_EQ(arrivedEnvironment(), environment);
  }
}

TEST_F(ChildProcessTest, ANulThatWouldCutAnArgumentShortIsRefusedWithItsOwnKind) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    Environment environment;
  };
  // The s suffix keeps the NUL inside the string; a plain literal converted to std::string would
  // end at it.
  const Case cases[] = {
      {"in an argument", fakeInterpreterPath(), {"a\0b"s, "second"}, {}},
      {"in the last argument", fakeInterpreterPath(), {"first", "\0"s}, {}},
      {"in a variable's value", fakeInterpreterPath(), {}, {{"X", "x\0y"s}}},
      {"in a variable's name", fakeInterpreterPath(), {}, {{"X\0Y"s, "x"}}},
      {"in the program name", fakeInterpreterPath() + "\0.exe"s, {}, {}},
      {"an empty variable name", fakeInterpreterPath(), {}, {{"", "x"}}},
      {"an \"=\" inside a variable's name", fakeInterpreterPath(), {}, {{"A=B", "x"}}},
  };
  for (Case c : cases) {
    // Lets a child that was started after all betray itself by leaving a record. No case may write
    // one, or recorded() would stay true for those after it.
    c.environment["FAKE_INTERPRETER_RECORD"] = recordPath_;
    auto outcome = runToEnd(h_, runChild(c.program, c.arguments, c.environment));
    EXPECT_EQ(outcome.kind(), "ProcessArgumentException") << c.what;
    EXPECT_FALSE(recorded()) << c.what << ": the child ran";
    // Without an error there is nothing to rethrow, and the kind check above has already failed.
    if (!outcome.error) continue;
    try {
      // The kind is only a name; rethrowing shows whether the exception also has the base type
      // that callers catch.
      std::rethrow_exception(outcome.error);
    } catch (const engine::io::ProcessStartFailure&) {
      // A caller that tries the next program on any start failure still catches it.
    } catch (...) {
      ADD_FAILURE() << c.what << ": not a ProcessStartFailure";
    }
  }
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
  // The raw bytes come through unchanged; decoding happens in text(), so only that call fails.
  EXPECT_EQ(finished.output.bytes, "ok\xC0\xAF\n");
  try {
    (void)finished.output.text();
    ADD_FAILURE() << "decoded malformed output";
  } catch (const engine::io::Utf8Failure& failure) {
    EXPECT_EQ(failure.kindName(), "FormatException");
    // The offset counts bytes: "o" is 0, "k" is 1, and C0, which cannot occur in UTF-8, is 2.
    EXPECT_EQ(failure.offset(), 2u);
  }
}

TEST_F(ChildProcessTest, AChildPrinting100MegabytesKeepsOnlyTheTail) {
  const std::uint64_t flood = 100ull * 1024 * 1024;
  Finished finished =
      run({}, {{"FAKE_INTERPRETER_FLOOD", std::to_string(flood)}, {"FAKE_INTERPRETER_STDOUT", "the end\n"}});
  // The total counts dropped bytes too: 104857600 of flood plus the 8 of "the end\n".
  EXPECT_EQ(finished.output.totalBytes, flood + 8);
  EXPECT_TRUE(finished.output.truncated);
  EXPECT_LE(finished.output.bytes.size(), engine::io::OutputTail::kDefaultLimit);
  EXPECT_TRUE(finished.output.text().ends_with("the end\n"));
}

TEST_F(ChildProcessTest, KillEndsARunningChild) {
  // The limit of 20 seconds is well below the child's sleep of 60, so an end within it can only
  // come from the kill.
  auto outcome = runToEnd(h_, startThenKill(Environment{{"FAKE_INTERPRETER_SLEEP_MS", "60000"}}), 20s);
  ASSERT_TRUE(outcome.done) << "the child outlived kill()";
  ASSERT_EQ(outcome.kind(), "");
  EXPECT_EQ(*outcome.value, kKilledExitCode);
}

TEST_F(ChildProcessTest, KillEndsWhatTheChildStartedAndTheExitCodeDoesNotWaitForIt) {
  // The grandchild holds both streams for a minute unless something ends it.
  struct Case {
    const char* what;
    Environment environment;
    bool killFirst;
    int exitCode;
  };
  // In the second case the child is gone while the grandchild still holds the streams: its code 4
  // must arrive before any kill, and the later kill must not change it.
  const Case cases[] = {
      {"killed while running",
       {{"FAKE_INTERPRETER_GRANDCHILD_SLEEP_MS", "60000"}, {"FAKE_INTERPRETER_SLEEP_MS", "60000"}},
       true,
       kKilledExitCode},
      {"ended by itself, then killed",
       {{"FAKE_INTERPRETER_GRANDCHILD_SLEEP_MS", "60000"}, {"FAKE_INTERPRETER_EXIT", "4"}},
       false,
       4},
  };
  for (const Case& c : cases) {
    auto outcome = runToEnd(h_, exitCodeThenKillThenOutputs(c.environment, c.killFirst), 20s);
    // Checked before the value is read, since a run that hit the limit has none.
    ASSERT_TRUE(outcome.done) << c.what << ": the exit code or the outputs never came";
    ASSERT_EQ(outcome.kind(), "") << c.what << ": " << outcome.message();
    EXPECT_EQ(*outcome.value, c.exitCode) << c.what;
  }
}

TEST_F(ChildProcessTest, AProgramIsFoundByNameAndAMissingOneIsAStartFailure) {
  // Windows looks in this executable's directory first, where the fake interpreter is; POSIX
  // looks in PATH, which this process gets to include that directory.
#ifndef _WIN32
  std::string directory = std::filesystem::path(fakeInterpreterPath()).parent_path().string();
  std::string path = directory + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  setenv("PATH", path.c_str(), 1);
#endif
  // The child's block holds no PATH, so the name has to be looked up with this process's own
  // settings.
  auto found = runToEnd(h_, runChild("fake_interpreter", {}, {{"FAKE_INTERPRETER_EXIT", "7"}}));
  ASSERT_EQ(found.kind(), "");
  EXPECT_EQ(found.value->exitCode, 7);

  auto missing = runToEnd(h_, runChild("tarvik-no-such-program", {"x"}, {}));
  EXPECT_EQ(missing.kind(), "ProcessException");
}

#ifdef _WIN32

namespace {

// Sets the current directory or a variable of this process for one test and puts it back.
class ScopedCurrentDirectory {
 public:
  // The old directory is saved in the initialiser list, before the body changes it. The destructor
  // runs at the end of the test body, ahead of TearDown, which matters because Windows does not
  // remove a directory that is some process's current one.
  explicit ScopedCurrentDirectory(const std::filesystem::path& directory) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
  }
  ~ScopedCurrentDirectory() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
    // 32767 characters is the most that Windows allows for a variable.
    wchar_t buffer[32767];
    DWORD length = GetEnvironmentVariableW(name, buffer, 32767);
    // A length of 0 means absent or empty; in both cases saved_ stays unset and the destructor
    // removes the variable.
    if (length > 0) saved_ = std::wstring(buffer, length);
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, saved_ ? saved_->c_str() : nullptr); }

 private:
  // Only the pointer is kept, so the name must outlive the object, as a string literal does.
  const wchar_t* name_;
  std::optional<std::wstring> saved_;
};

std::wstring currentPath() {
  wchar_t buffer[32767];
  DWORD length = GetEnvironmentVariableW(L"PATH", buffer, 32767);
  return std::wstring(buffer, length);
}

}  // namespace

TEST_F(ChildProcessTest, BatchFilesAreNeverStartedHoweverTheirNameIsWritten) {
  const std::filesystem::path directory = std::filesystem::u8path(directory_);
  const std::filesystem::path marker = directory / "INJECTED";
  for (const char* script : {"evil.bat", "evil.cmd"}) {
    std::ofstream(directory / script, std::ios::binary) << "@echo off\r\necho ran > \"" << marker.string() << "\"\r\n";
  }
  // Put first in PATH so that the bare names lead to the scripts as well as the full paths do.
  ScopedVariable path(L"PATH", directory.wstring() + L";" + currentPath());
  // Windows drops trailing dots and spaces from a file name, so "evil.bat." opens evil.bat, and a
  // check of the extension as written would miss it.
  const std::string names[] = {"evil.bat", "EVIL.BAT", "evil.cmd", "evil.bat.", "evil.cmd ", "evil.Cmd. . "};
  for (const std::string& name : names) {
    for (const std::string& program : {name, (directory / name).string()}) {
      // The quote, the & and the %PATH% mean something to cmd.exe, so they would not reach a
      // script as plain text.
      auto outcome = runToEnd(h_, runChild(program, {"a\"&echo INJECTED&\"", "%PATH%"}, {}));
      EXPECT_EQ(outcome.kind(), "BatchFileException") << program << ": " << outcome.message();
    }
  }
  EXPECT_FALSE(std::filesystem::exists(marker)) << "a batch file ran";
}

TEST_F(ChildProcessTest, TheCurrentDirectoryIsNeverSearchedForTheProgram) {
  const std::filesystem::path directory = std::filesystem::u8path(directory_);
  std::filesystem::copy_file(std::filesystem::u8path(fakeInterpreterPath()), directory / "tarvik_planted.exe");
  ScopedCurrentDirectory inside(directory);
  struct Case {
    const char* what;
    std::string program;
    std::wstring path;  // the PATH of this process meanwhile
    std::string kind;
  };
  const std::wstring path = currentPath();
  // A bare name must fail even with "." in PATH, yet the same directory given there by its full
  // path counts. The last case empties PATH, which leaves only the directory of this executable.
  const Case cases[] = {
      {"planted in the current directory", "tarvik_planted", path, "ProcessException"},
      {"planted, with its extension", "tarvik_planted.exe", path, "ProcessException"},
      {"the current directory named in PATH", "tarvik_planted", L".;" + path, "ProcessException"},
      {"a path relative to the current directory", ".\\tarvik_planted", path, ""},
      {"its directory in PATH", "tarvik_planted", path + L";" + directory.wstring(), ""},
      {"beside this executable", "fake_interpreter", L"", ""},
  };
  for (const Case& c : cases) {
    // Made inside the loop so that PATH is back to its old value before the next case sets its
    // own.
    ScopedVariable searched(L"PATH", c.path);
    auto outcome = runToEnd(h_, runChild(c.program, {}, {{"FAKE_INTERPRETER_EXIT", "7"}}));
    EXPECT_EQ(outcome.kind(), c.kind) << c.what << ": " << outcome.message();
    if (c.kind.empty() && outcome.value) {
      EXPECT_EQ(outcome.value->exitCode, 7) << c.what;
    }
  }
}

TEST_F(ChildProcessTest, AWriteOfZeroBytesIsNotTheEndOfTheOutput) {
  // On a Windows pipe a write of zero bytes completes the reader's pending read with zero bytes,
  // so a reader that takes this for the end would lose "after\n".
  const std::pair<const char*, std::string> cases[] = {{"then a line", "after\n"}, {"then nothing", ""}};
  for (const auto& [what, text] : cases) {
    Finished finished = run({}, {{"FAKE_INTERPRETER_EMPTY_WRITE", "1"}, {"FAKE_INTERPRETER_STDOUT", text}});
    EXPECT_EQ(finished.output.bytes, text) << what;
  }
}

#else

namespace {

// Ignores SIGCHLD in this process for one test, as a host program may, and puts it back.
class IgnoredChildSignal {
 public:
  IgnoredChildSignal() {
    // Value-initialised, so the signal mask is empty and no flags are set.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &saved_);
  }
  ~IgnoredChildSignal() { sigaction(SIGCHLD, &saved_, nullptr); }

 private:
  struct sigaction saved_ {};
};

}  // namespace

TEST_F(ChildProcessTest, AnExitStatusTheSystemDiscardedIsAFailureNotACode) {
  // In place before the child starts: with SIGCHLD ignored, the system keeps no status for a child
  // that ends, and waiting for it reports an error.
  IgnoredChildSignal ignored;
  // Code 0 is tried too, because a lost status reported as 0 would pass for success.
  for (const char* code : {"0", "3"}) {
    auto outcome = runToEnd(h_, runChild(fakeInterpreterPath(), {}, {{"FAKE_INTERPRETER_EXIT", code}}));
    EXPECT_EQ(outcome.kind(), "ProcessWaitException")
        << "exit " << code << " was reported as " << (outcome.value ? outcome.value->exitCode : -1);
  }
}

#endif
