// startup_bench.exe: how long a program takes from its process start to its window shown and
// painted, and its working set then and settled, for tarvik_agent.exe against bare_window.exe.
//
//   startup_bench.exe RUNS PROGRAM [PROGRAM...]
//
// Each run starts the program, waits for its visible top-level window titled "tarvik_agent"
// (the host shows its window only after the engine's first frame), then for the window and its
// children to have no part left to paint (the first paint done: the same moment for a program
// that draws before it shows and one that draws after), reads the process's working set, reads
// it again 2 s later (settled), closes the window and waits for the exit. The programs take turns, run by run, so that a
// warmer system favours neither. Prints the median per program. Figures only: nothing is
// asserted.
#include "visible_window.h"

#include <windows.h>
// psapi.h needs the types that windows.h declares.
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Measurement {
  double shownMilliseconds = 0;
  double paintedMilliseconds = 0;
  double workingSetKilobytes = 0;
  double settledKilobytes = 0;
};

constexpr auto kSettle = std::chrono::seconds(2);

// Whether the window or one of its children still has a part to paint.
bool waitsForPaint(HWND window) {
  if (GetUpdateRect(window, nullptr, FALSE)) return true;
  bool any = false;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM found) -> BOOL {
        if (!GetUpdateRect(child, nullptr, FALSE)) return TRUE;
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&any));
  return any;
}

double workingSetKilobytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof(memory);
  GetProcessMemoryInfo(process, &memory, sizeof(memory));
  return static_cast<double>(memory.WorkingSetSize) / 1024.0;
}

bool measureOnce(const std::wstring& program, Measurement& out) {
  const auto directory = program.substr(0, program.find_last_of(L"\\/"));
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  const auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, directory.c_str(),
                      &startup, &info)) {
    return false;
  }
  CloseHandle(info.hThread);
  HWND window = nullptr;
  // Another process's window sends no signal to wait on: look every millisecond, for at most
  // a minute, and stop early if the process ends.
  while (!window && std::chrono::steady_clock::now() - start < std::chrono::minutes(1)) {
    window = host_test::findVisibleWindow(info.dwProcessId, L"tarvik_agent");
    if (!window && WaitForSingleObject(info.hProcess, 1) == WAIT_OBJECT_0) break;
  }
  const auto shown = std::chrono::steady_clock::now();
  // A round trip through its queue first: what showing the window queued is handled by then.
  DWORD_PTR ignored = 0;
  if (window) SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
  while (window && waitsForPaint(window) && std::chrono::steady_clock::now() - shown < std::chrono::seconds(10)) {
    Sleep(1);
  }
  const auto painted = std::chrono::steady_clock::now();
  out.workingSetKilobytes = workingSetKilobytes(info.hProcess);
  if (window) {
    Sleep(static_cast<DWORD>(std::chrono::milliseconds(kSettle).count()));
    out.settledKilobytes = workingSetKilobytes(info.hProcess);
  }
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(info.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hProcess);
  out.shownMilliseconds = std::chrono::duration<double, std::milli>(shown - start).count();
  out.paintedMilliseconds = std::chrono::duration<double, std::milli>(painted - start).count();
  return window != nullptr;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_bench RUNS PROGRAM [PROGRAM...]\n");
    return 2;
  }
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const int runs = std::max(1, _wtoi(argv[1]));
  std::vector<std::wstring> programs(argv + 2, argv + argc);
  std::vector<std::vector<Measurement>> results(programs.size());
  // One unmeasured start of each first, so that the Wine server and the disk cache are warm
  // for every program alike.
  for (const auto& program : programs) {
    Measurement ignored;
    measureOnce(program, ignored);
  }
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      Measurement measurement;
      if (!measureOnce(programs[i], measurement)) {
        std::fprintf(stderr, "startup_bench: %ls showed no window\n", programs[i].c_str());
        return 1;
      }
      results[i].push_back(measurement);
    }
  }
  std::printf(
      "median of %d runs: process start to window shown, to its first paint done; working set then, and 2 s "
      "later\n",
      runs);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    std::vector<double> shown, painted, sets, settled;
    for (const auto& m : results[i]) {
      shown.push_back(m.shownMilliseconds);
      painted.push_back(m.paintedMilliseconds);
      sets.push_back(m.workingSetKilobytes);
      settled.push_back(m.settledKilobytes);
    }
    std::printf("%-60ls %8.1f ms %8.1f ms %9.0f KB %9.0f KB\n", programs[i].c_str(), median(shown), median(painted),
                median(sets), median(settled));
  }
  return 0;
}
