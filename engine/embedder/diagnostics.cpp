#include <embedder/diagnostics.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

namespace engine::embedder {

namespace {

void rebind(DWORD standardHandle, int descriptor, FILE* stream) {
  HANDLE handle = GetStdHandle(standardHandle);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  // _open_osfhandle takes ownership and _close would close the process's own standard handle,
  // so the descriptor gets a duplicate of its own.
  HANDLE copy = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return;
  }
  int fresh = _open_osfhandle(reinterpret_cast<intptr_t>(copy), _O_TEXT);
  if (fresh < 0) {
    CloseHandle(copy);
    return;
  }
  std::fflush(stream);
  _dup2(fresh, descriptor);
  _close(fresh);
  // A stream that never had a valid descriptor may have been left unbuffered or in an error
  // state by earlier failed writes.
  std::clearerr(stream);
}

}  // namespace

void writeDiagnosticLine(std::string_view line) {
  std::string text(line);
  text += '\n';
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

void resyncOutputStreams() {
  rebind(STD_OUTPUT_HANDLE, 1, stdout);
  rebind(STD_ERROR_HANDLE, 2, stderr);
}

}  // namespace engine::embedder
