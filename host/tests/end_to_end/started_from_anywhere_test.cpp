// The packaged agent started the ways people start it, from the folders people install it in:
// from a Command Prompt after a "cd" (which hands its children the hidden "=C:" entries), out of
// a folder with blanks and accents; and as Explorer or a shortcut starts it (in its own folder),
// out of a folder with blanks and accents as long as a program's folder may be, so that the
// engine script's path and the reports folder's contents pass 260 characters. Each time the worker
// button runs the fake interpreter, found on the search path as "py", which records what it
// received: the sixteen entries with the script and the reports folder of that installation,
// and the scope secret in its environment.
#include <base/utf16.h>
#include <embedder/tests/support/posted_input.h>
#include <embedder/tests/support/temporary_folder.h>
#include <io/testing/loopback_server.h>
#include "host_process.h"
#include "packaged_program_fixture.h"
#include "started_agent.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace host_test {
namespace {

using namespace std::chrono_literals;
using window_testing::TemporaryFolder;

constexpr wchar_t kToken[] = L"tv_agent_\u00e9quipe";
constexpr wchar_t kSecret[] = L"s3cret \u00e0 \"part\"";

// The form Windows needs for a path over 260 characters.
std::wstring extended(const std::wstring& path) { return L"\\\\?\\" + path; }

// Copies a folder with all it holds, whatever the length of the paths.
void copyFolder(const std::wstring& from, const std::wstring& to) {
  CreateDirectoryW(extended(to).c_str(), nullptr);
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(extended(from + L"\\*").c_str(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE) << engine::base::wideToUtf8(from).text;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      copyFolder(from + L"\\" + name, to + L"\\" + name);
    } else {
      ASSERT_TRUE(CopyFileW(extended(from + L"\\" + name).c_str(), extended(to + L"\\" + name).c_str(), FALSE))
          << engine::base::wideToUtf8(name).text;
    }
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

// Removes a folder with all it holds, whatever the length of the paths.
void removeFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(extended(folder + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeFolder(folder + L"\\" + name);
      } else {
        DeleteFileW(extended(folder + L"\\" + name).c_str());
      }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  RemoveDirectoryW(extended(folder).c_str());
}

// The longest program folder from which Windows still starts a program by its path: the
// program's own path must stay under MAX_PATH (CreateProcessW refuses a longer one), and then the
// engine script's path and the reports under the folder pass 260 characters.
constexpr std::size_t kLongestProgramFolder = MAX_PATH - sizeof("\\tarvik_agent.exe");

// A user's own programs folder as a real PC may have it: a name with blanks and accents, under
// parents long enough that the folder is as long as a program folder may be.
std::wstring longAccentedInstallFolder(const std::wstring& base) {
  const std::wstring tail = L"\\AppData\\Local\\Programs\\Tarvik Agent";
  std::wstring folder = base + L"\\Users\\Zo\u00eb Fa\u00ff";
  for (int level = 1;; ++level) {
    const std::wstring parent = L"\\Dossier partag\u00e9 de l\u2019\u00e9quipe n\u00b0" + std::to_wstring(level);
    if (folder.size() + parent.size() + tail.size() + 2 > kLongestProgramFolder) break;
    folder += parent;
  }
  // One more parent makes up the length exactly.
  folder += L"\\" + std::wstring(kLongestProgramFolder - folder.size() - tail.size() - 1, L'\u00e9');
  folder += tail;
  std::filesystem::create_directories(folder);
  return folder;
}

using window_testing::postKey;
using window_testing::postText;

enum class StartedBy { CommandPromptAfterCd, ItsOwnFolder };

struct StartCase {
  const char* name;
  StartedBy startedBy;
  bool longAccentedFolder;
};

class StartedFromAnywhereTest : public ::testing::TestWithParam<StartCase> {
 protected:
  // The long folders are beyond what the temporary folder's own removal reaches.
  void TearDown() override {
    removeFolder(installRoot_.path() + L"\\Users");
    removeFolder(installRoot_.path() + L"\\Programmes de Zo\u00eb Fa\u00ff");
  }

  // Starts the program as the case says; the process handle, when this test started it itself.
  HANDLE startProgram(const std::wstring& program, const std::wstring& folder) {
    std::wstring commandLine;
    std::wstring application;
    std::wstring workingDirectory;
    if (GetParam().startedBy == StartedBy::CommandPromptAfterCd) {
      wchar_t system[MAX_PATH];
      GetSystemDirectoryW(system, MAX_PATH);
      application = std::wstring(system) + L"\\cmd.exe";
      commandLine = L"cmd.exe /c \"cd /d C:\\windows && \"" + program + L"\"\"";
      workingDirectory = elsewhere_.path();
    } else {
      commandLine = L"\"" + program + L"\"";
      application = program;
      workingDirectory = folder;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingDirectory.c_str(), &startup, &info)) {
      ADD_FAILURE() << "cannot start " << engine::base::wideToUtf8(commandLine).text << ": " << GetLastError();
      return nullptr;
    }
    CloseHandle(info.hThread);
    return info.hProcess;
  }

  TemporaryFolder installRoot_{L"started-anywhere-"};
  TemporaryFolder interpreters_{L"interpreters-"};
  TemporaryFolder elsewhere_{L"elsewhere-"};
};

TEST_P(StartedFromAnywhereTest, TheWorkerGetsItsEntriesAndSecretForThisInstallation) {
  // Installed by copying the package as built, so that the runs leave nothing in it.
  std::wstring folder = installRoot_.path() + L"\\Programmes de Zo\u00eb Fa\u00ff\\Tarvik Agent";
  CreateDirectoryW((installRoot_.path() + L"\\Programmes de Zo\u00eb Fa\u00ff").c_str(), nullptr);
  if (GetParam().longAccentedFolder) {
    folder = longAccentedInstallFolder(installRoot_.path());
    ASSERT_EQ(folder.size(), kLongestProgramFolder);
    ASSERT_GT((folder + L"\\tools\\tarvik_engine.py").size(), 260u);
  }
  ASSERT_NO_FATAL_FAILURE(copyFolder(packageFolder(), folder));

  // "py" is the fake interpreter, first on the search path.
  const std::wstring recordPath = elsewhere_.path() + L"\\record.json";
  RecordingInterpreterOnPath py(interpreters_.path(), recordPath);
  ASSERT_TRUE(py.copied());
  // Inherited by the agent and replaced for the worker.
  ScopedVariable inheritedSecret(L"TARVIK_SCOPE_SECRET", L"inherited");

  const std::wstring program = folder + L"\\tarvik_agent.exe";
  const HANDLE started = startProgram(program, folder);
  ASSERT_NE(started, nullptr);
  const HWND window = waitForAgentWindow(60s);
  CloseHandle(started);
  ASSERT_NE(window, nullptr) << "no window from " << engine::base::wideToUtf8(program).text;
  DWORD agentId = 0;
  GetWindowThreadProcessId(window, &agentId);
  const HANDLE agent = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, agentId);

  ASSERT_NE(window_testing::waitForFocusedChild(window, 10s), nullptr) << "the view never took the focus";
  // The keyboard walks the screen in its order: URL, token, secret, region, authorisation row,
  // then the checks, sync and worker buttons.
  postKey(window, VK_TAB);  // URL
  postKey(window, VK_TAB);  // token
  postText(window, kToken);
  postKey(window, VK_TAB);  // secret
  postText(window, kSecret);
  postKey(window, VK_TAB);  // region
  postKey(window, VK_TAB);  // authorisation row
  postKey(window, VK_SPACE);
  for (int button = 0; button < 3; ++button) postKey(window, VK_TAB);
  postKey(window, VK_RETURN);

  const bool recorded = waitFor([&] { return std::filesystem::exists(recordPath); }, 60s);
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(recorded) << "the worker never ran";
  // The record is written whole once the file is there, but give the writer its moment.
  const nlohmann::json run = waitForWholeJson(recordPath, 10s);
  ASSERT_FALSE(run.is_discarded()) << "the worker's record never read whole";

  const std::string installed = engine::base::wideToUtf8(folder).text;
  const auto arguments = run["arguments"].get<std::vector<std::string>>();
  ASSERT_EQ(arguments.size(), 16u) << run.dump();
  const std::vector<std::string> expected{
      installed + "\\tools\\tarvik_engine.py",
      "--claim-url",
      "https://workspace.tarvik.example/api/agent/jobs/claim",
      "--upload-url",
      "https://workspace.tarvik.example/api/agent/reports",
      "--scope-secret-url",
      "https://workspace.tarvik.example/api/agent/scope-secret",
      "--agent-token",
      engine::base::wideToUtf8(kToken).text,
      "--region",
      "default",
      "--device-id",
      arguments[12],
      "--execute",
      "--output",
      installed + "\\reports",
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Windows names files without regard to case.
    EXPECT_EQ(_wcsicmp(engine::base::utf8ToWide(arguments[i]).text.c_str(),
                       engine::base::utf8ToWide(expected[i]).text.c_str()),
              0)
        << "entry " << i << ": " << arguments[i] << " instead of " << expected[i];
  }
  EXPECT_TRUE(arguments[12].starts_with("windows-")) << arguments[12];
  EXPECT_EQ(run["environment"]["TARVIK_SCOPE_SECRET"], engine::base::wideToUtf8(kSecret).text);
  EXPECT_EQ(run["environment"]["FAKE_INTERPRETER_RECORD"], engine::base::wideToUtf8(recordPath).text);
  const DWORD reports = GetFileAttributesW(extended(folder + L"\\reports").c_str());
  EXPECT_TRUE(reports != INVALID_FILE_ATTRIBUTES && (reports & FILE_ATTRIBUTE_DIRECTORY));

  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(WaitForSingleObject(agent, 30000), WAIT_OBJECT_0) << "the agent did not end after its window closed";
  DWORD exitCode = 1;
  GetExitCodeProcess(agent, &exitCode);
  CloseHandle(agent);
  EXPECT_EQ(exitCode, 0u);
}

const StartCase kStartCases[] = {
    {"CommandPromptAfterCd", StartedBy::CommandPromptAfterCd, false},
    {"LongAccentedFolderFromItsOwnFolder", StartedBy::ItsOwnFolder, true},
};

INSTANTIATE_TEST_SUITE_P(Starts, StartedFromAnywhereTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host_test
