#include "debugging_console.h"

#include <embedder/engine_embedder.h>

#include <windows.h>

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
  // The C++ streams stay synchronised with C's standard I/O, as they start: nothing here ever
  // unties them. Saying so with sync_with_stdio(true) would link the whole C++ stream library
  // into the program (three quarters of a megabyte) for a call that changes nothing.
  // The engine library bound its streams when it was loaded, before this console existed.
  UiEngineResyncOutputStreams();
}

}  // namespace host
