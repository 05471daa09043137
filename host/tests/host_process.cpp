/*
 * Runs a program as a child process with its standard error on a pipe and an environment variable
 * naming the file it records events in. The constructor does all the starting; the other methods
 * then wait on the process handle, look for its window, or answer its debug events. The record
 * file is read from disk at each request, while standard error is drained in one go, which blocks
 * until the last writing end of the pipe is closed.
 */
#include "host_process.h"

#include <embedder/tests/support/temporary_folder.h>
#include "visible_window.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host_test {

using window_testing::uniqueTemporaryPath;

// Cuts the program's path at its last separator, which goes too: C:\stage\tests.exe gives
// C:\stage.
std::wstring stageDirectory() {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 2);
  const std::wstring path(buffer, length);
  return path.substr(0, path.find_last_of(L"\\/"));
}

EventRecordFile::EventRecordFile() : path_(uniqueTemporaryPath(L"host-record-") + L".txt") {}

EventRecordFile::~EventRecordFile() { DeleteFileW(path_.c_str()); }

// Reads the file anew each time, so a test can poll for lines still being written. A file that
// doesn't exist yet gives an empty list.
std::vector<std::string> EventRecordFile::lines() const {
  std::vector<std::string> result;
  std::ifstream in{std::filesystem::path(path_)};
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::vector<std::string> EventRecordFile::linesStartingWith(const std::string& prefix) const {
  std::vector<std::string> result;
  for (const std::string& line : lines()) {
    // Searching backwards from position 0 can match only at the start of the line.
    if (line.rfind(prefix, 0) == 0) result.push_back(line);
  }
  return result;
}

HostProcess::HostProcess(const std::wstring& program, const std::wstring& commandLineTail,
                         const EventRecordFile& record, const std::wstring& workingDirectory, DWORD creationFlags,
                         int showCommand) {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  HANDLE errorWrite = nullptr;
  if (!CreatePipe(&errorRead_, &errorWrite, &inheritable, 0)) return;
  // Both ends were created inheritable; the reading end is withdrawn so that the child gets the
  // writing end alone.
  SetHandleInformation(errorRead_, HANDLE_FLAG_INHERIT, 0);

  // The child is given no environment block of its own and so copies this process's at creation.
  // The variable has to be set before that and can be removed straight after.
  SetEnvironmentVariableW(L"HOST_TEST_RECORD", record.path().c_str());
  // CreateProcessW may write into this buffer, hence a string of its own. The tail is joined as it
  // stands, so it must bring its leading space.
  std::wstring commandLine = L"\"" + program + L"\"" + commandLineTail;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = errorWrite;
  // Zero is SW_HIDE, a real request, so only a negative value leaves the choice to the program.
  if (showCommand >= 0) {
    startup.dwFlags |= STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCommand);
  }
  PROCESS_INFORMATION info{};
  if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, creationFlags, nullptr,
                     workingDirectory.c_str(), &startup, &info)) {
    process_ = info.hProcess;
    CloseHandle(info.hThread);
  }
  SetEnvironmentVariableW(L"HOST_TEST_RECORD", nullptr);
  // Only the child holds the writing end now, so reading ends when the child does.
  CloseHandle(errorWrite);
}

HostProcess::~HostProcess() {
  if (process_) {
    // A wait of zero only asks whether the process has ended. Termination is asynchronous, so up
    // to five seconds are allowed for it to finish.
    if (!waitForExit(0ms)) {
      TerminateProcess(process_, 99);
      WaitForSingleObject(process_, 5000);
    }
    CloseHandle(process_);
  }
  if (errorRead_) CloseHandle(errorRead_);
}

HWND HostProcess::waitForVisibleWindow(std::chrono::milliseconds limit) {
  if (!process_) return nullptr;
  const DWORD processId = GetProcessId(process_);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (HWND window = findVisibleWindow(processId, L"tarvik_agent")) return window;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Checked after the search, so even a limit of zero looks once.
    if (left <= 0ms) return nullptr;
    // Another process's window gives no signal to wait on, so look again after a short wait
    // that the process's end cuts short.
    if (WaitForSingleObject(process_, static_cast<DWORD>(std::min<long long>(left.count(), 20))) == WAIT_OBJECT_0) {
      return nullptr;
    }
  }
}

bool HostProcess::debugUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    DEBUG_EVENT event{};
    // The short wait lets the condition and the deadline be checked again about every 20 ms when
    // no event comes.
    if (!WaitForDebugEvent(&event, 20)) continue;
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case EXCEPTION_DEBUG_EVENT:
        // The loader's breakpoint is the debugger's to pass; anything else is the program's own.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) status = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case CREATE_PROCESS_DEBUG_EVENT:
        // The debugger receives this file handle and has to close it, as with each loaded DLL
        // below.
        if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    // Even the exit event is continued first, since the process can't finish ending until it is.
    // The condition is then asked one last time.
    if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) return done();
  }
  return done();
}

bool HostProcess::waitForExit(std::chrono::milliseconds limit) {
  return process_ && WaitForSingleObject(process_, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
}

DWORD HostProcess::exitCode() const {
  // Also the answer for a process that never started, so this value alone doesn't prove that one
  // is running.
  DWORD code = STILL_ACTIVE;
  if (process_) GetExitCodeProcess(process_, &code);
  return code;
}

std::string HostProcess::standardError() {
  char buffer[4096];
  DWORD read = 0;
  // ReadFile fails once the pipe is empty and its writing ends are closed, which ends the loop.
  // The text is kept in the member, so a second call returns it again.
  while (errorRead_ && ReadFile(errorRead_, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    error_.append(buffer, read);
  }
  return error_;
}

}  // namespace host_test
