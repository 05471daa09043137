// A console of its own for a host started under a debugger without one to attach to.
#pragma once

namespace host {

// Opens a console and points standard output and error, the program's streams and the engine's
// diagnostics at it. Does nothing more when no console can be made.
void OpenConsoleForDebugging();

}  // namespace host
