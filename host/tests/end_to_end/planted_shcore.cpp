// A DLL named like the system's SHCORE.dll, with the one function that ui_engine.dll calls in it,
// as someone who can write to the program's folder (or the folder it was started from) would
// plant it. The packaged program must never load it: planted_library_test.sh looks in Wine's
// load log for it.
#include <windows.h>

extern "C" __declspec(dllexport) HRESULT WINAPI GetDpiForMonitor(HMONITOR, int, UINT* x, UINT* y) {
  // An answer no monitor gives, should this ever run.
  if (x) *x = 1;
  if (y) *y = 1;
  return S_OK;
}
