// HostProcess: the real tarvik_agent.exe started as a user would start it, with its own command
// line, its standard error captured and the recording application's event record beside it.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace host_test {

using namespace std::chrono_literals;

// A fresh file under the temporary directory that the recording application appends to.
class EventRecordFile {
 public:
  EventRecordFile();
  EventRecordFile(const EventRecordFile&) = delete;
  EventRecordFile& operator=(const EventRecordFile&) = delete;
  ~EventRecordFile();

  const std::wstring& path() const { return path_; }
  std::vector<std::string> lines() const;
  // The lines that start with prefix, in order.
  std::vector<std::string> linesStartingWith(const std::string& prefix) const;

 private:
  std::wstring path_;
};

class HostProcess {
 public:
  // Starts program with commandLineTail after its quoted path, in workingDirectory, with
  // HOST_TEST_RECORD naming record. creationFlags go to CreateProcessW as they are; with
  // DEBUG_ONLY_THIS_PROCESS this thread is the debugger (see debugUntil). A showCommand of 0 or
  // more is what a shortcut's "Run" setting asks of the first window (STARTF_USESHOWWINDOW).
  HostProcess(const std::wstring& program, const std::wstring& commandLineTail, const EventRecordFile& record,
              const std::wstring& workingDirectory, DWORD creationFlags = 0, int showCommand = -1);
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;
  // Ends a process that is still running, so that no test leaves one behind.
  ~HostProcess();

  bool started() const { return process_ != nullptr; }
  // The process's visible top-level window titled "tarvik_agent", waited for while the process
  // runs; none when it ends or the time runs out first.
  HWND waitForVisibleWindow(std::chrono::milliseconds limit = 20s);
  // Waits for the process to end by itself; false when it is still running at the limit.
  bool waitForExit(std::chrono::milliseconds limit = 20s);
  DWORD exitCode() const;
  DWORD processId() const { return process_ ? GetProcessId(process_) : 0; }
  // For a process started under this thread's debugging: answers its debug events until `done`
  // holds, the process ends or the time runs out; whether `done` held.
  bool debugUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s);
  // Everything the process wrote to standard error, once it has ended.
  std::string standardError();

 private:
  HANDLE process_ = nullptr;
  HANDLE errorRead_ = nullptr;
  std::string error_;
};

// The folder of the running test program, where the staged host program lies.
std::wstring stageDirectory();

}  // namespace host_test
