// startup_bench.exe: how long a program takes from its process start to its window shown, and
// its working set then, for tarvik_agent.exe against bare_window.exe.
//
//   startup_bench.exe RUNS PROGRAM [PROGRAM...]
//
// Each run starts the program, waits for its visible top-level window titled "tarvik_agent"
// (the host shows its window only after the engine's first frame), reads the process's working
// set, closes the window and waits for the exit. The programs take turns, run by run, so that a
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
  double workingSetKilobytes = 0;
};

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
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof(memory);
  GetProcessMemoryInfo(info.hProcess, &memory, sizeof(memory));
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(info.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hProcess);
  out.shownMilliseconds = std::chrono::duration<double, std::milli>(shown - start).count();
  out.workingSetKilobytes = static_cast<double>(memory.WorkingSetSize) / 1024.0;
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
  std::printf("median of %d runs: process start to window shown, working set then\n", runs);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    std::vector<double> times, sets;
    for (const auto& m : results[i]) times.push_back(m.shownMilliseconds), sets.push_back(m.workingSetKilobytes);
    std::printf("%-60ls %8.1f ms %9.0f KB\n", programs[i].c_str(), median(times), median(sets));
  }
  return 0;
}
