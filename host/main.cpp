// tarvik_agent.exe: the program the user starts. It gives the process a console when there is
// one to write to, makes the main thread a single-threaded COM apartment, describes the engine
// project, opens the one window and runs the thread's message loop until that window is gone.
//
// Exit code: 0 after the window was closed, 1 when it could not be opened.
#include "command_line_arguments.h"
#include "debugging_console.h"
#include "engine_project.h"
#include "engine_window.h"

#include <objbase.h>
#include <windows.h>

#include <utility>

namespace {

int RunHost(int showCommand) {
  host::EngineProject project(L"data");
  project.entryPointArguments = host::CollectArguments();

  // Left on both paths: a window still there is destroyed, then the class is unregistered.
  host::EngineWindow window(project);
  window.SetFirstShowCommand(showCommand);
  if (!window.Open(L"tarvik_agent", host::WindowOrigin{10, 10}, host::WindowExtent{1280, 720})) return 1;
  window.SetQuitOnDestroy(true);
  MSG message;
  // GetMessageW gives -1 on a failure, which must end the loop as surely as the quit message.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  CoUninitialize();
  return 0;
}

}  // namespace

// The show command is the shortcut's "Run: maximised / minimised" (or SW_SHOWDEFAULT, with
// which the system applies what the starting program asked for): honoured on the first show.
int APIENTRY wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int showCommand) {
  // First of all: every library loaded by name from here on, by us or by the system's own code,
  // comes from System32 or, for our own modules, from the program's folder; never from the
  // current directory or PATH, where anyone may leave a DLL named like a system one. What the
  // program imports is bound before this runs: ui_engine.dll and libraries that Windows maps from
  // System32 whatever the folders hold (its known DLLs); the others come in through the
  // delay-load hook, from System32 alone.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
  // A start from a command prompt writes to that console as it stands; a start from the desktop
  // gets none, unless a debugger is watching.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) host::OpenConsoleForDebugging();
  // Before any window exists: the screen reader's provider in ui_engine.dll asks to be called
  // through this thread's apartment, and a screen reader may ask for it as soon as the window is
  // created. The result does not matter: nothing in the host uses COM itself.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  return RunHost(showCommand);
}
