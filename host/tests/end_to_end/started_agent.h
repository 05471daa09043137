// For the tests that start the packaged agent themselves, as a user or a shell does, rather than
// through PackagedProgramTest: waiting for what it does, and the variables it is started with.
#pragma once

#include <base/utf16.h>
#include <io/testing/loopback_server.h>

#include <nlohmann/json.hpp>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace host_test {

// Looks again until done() holds or the limit has passed; done() is asked once more at the end.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    Sleep(50);
  }
  return done();
}

// The JSON document in a file that another program writes, once it reads whole: a file that
// exists may still be being written. A discarded value when it never did within the limit.
inline nlohmann::json waitForWholeJson(const std::wstring& path, std::chrono::milliseconds limit) {
  nlohmann::json document;
  waitFor(
      [&] {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        document = nlohmann::json::parse(text.str(), nullptr, false);
        return !document.is_discarded();
      },
      limit);
  return document;
}

// The agent's visible window, whichever process owns it (through cmd.exe it is not the one the
// test started); null when none showed within the limit.
inline HWND waitForAgentWindow(std::chrono::milliseconds limit) {
  HWND found = nullptr;
  waitFor(
      [&] {
        found = FindWindowW(nullptr, L"tarvik_agent");
        return found && IsWindowVisible(found);
      },
      limit);
  return found && IsWindowVisible(found) ? found : nullptr;
}

// Sets a variable of this process for the programs it starts, and puts it back afterwards.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const std::wstring& value) : name_(name) {
    std::vector<wchar_t> buffer(32767);
    const DWORD length = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    had_ = length > 0;
    if (had_) saved_ = std::wstring(buffer.data(), length);
    SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_, had_ ? saved_.c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  // What the variable held before, empty when it was not set.
  const std::wstring& saved() const { return saved_; }

 private:
  const wchar_t* name_;
  std::wstring saved_;
  bool had_ = false;
};

// The fake interpreter as "py", first on the search path, recording what it receives in a file;
// the path and the record's variable are put back when this goes.
class RecordingInterpreterOnPath {
 public:
  RecordingInterpreterOnPath(const std::wstring& folder, const std::wstring& recordPath)
      : copied_(CopyFileW(engine::base::utf8ToWide(engine::io::testing::fakeInterpreterPath()).text.c_str(),
                          (folder + L"\\py.exe").c_str(), FALSE) != 0),
        path_(L"PATH", folder),
        record_(L"FAKE_INTERPRETER_RECORD", recordPath) {
    SetEnvironmentVariableW(L"PATH", (folder + L";" + path_.saved()).c_str());
  }
  bool copied() const { return copied_; }

 private:
  bool copied_;
  ScopedVariable path_;
  ScopedVariable record_;
};

}  // namespace host_test
