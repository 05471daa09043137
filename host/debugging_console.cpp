#include "debugging_console.h"

#include "engine_embedder.h"

#include <windows.h>

#include <iostream>

namespace host {

void OpenConsoleForDebugging() {
  if (!AllocConsole()) return;
  // One handle serves both streams and stays open for the life of the process.
  const HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (output != INVALID_HANDLE_VALUE) {
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    SetStdHandle(STD_ERROR_HANDLE, output);
  }
  std::ios::sync_with_stdio(true);
  // The engine library bound its streams when it was loaded, before this console existed.
  UiEngineResyncOutputStreams();
}

}  // namespace host
