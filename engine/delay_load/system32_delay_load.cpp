// The hooks of the delay-load helper for every module that links a delay_loaded_* library
// (cmake/delay_load.cmake): a system library is loaded on its first call, from System32 only, so
// that a DLL of the same name left in the program's folder is never loaded in its place. The
// helper's own search would look in the program's folder first.
//
// When the library cannot be loaded, or lacks a function, the call does not raise the helper's
// exception (which would end the process): it lands in a function that sets ERROR_MOD_NOT_FOUND
// and returns zero, and every system function delay-loaded here reports a failure that way (a
// null handle, FALSE, a null string or array), which its caller reports as it reports any other
// failure of that call.
#include <windows.h>

#include <delayimp.h>

#include <cstdint>
#include <string>

extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(readability-identifier-naming): the linker's symbol

namespace {

HMODULE loadFromSystem32(const char* name) {
  // The names come from our own delay-import tables: plain ASCII.
  const std::string narrow(name);
  const std::wstring wide(narrow.begin(), narrow.end());
  return LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// This module, with a reference of its own: when two threads make the first call at once, the
// helper keeps one answer and releases the other, which must not be the module's only reference.
HMODULE thisModule() {
  HMODULE module = nullptr;
  const auto address = reinterpret_cast<const wchar_t*>(&__ImageBase);
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, address, &module)) {
    return reinterpret_cast<HMODULE>(&__ImageBase);
  }
  return module;
}

std::uintptr_t unavailableSystemFunction() {
  SetLastError(ERROR_MOD_NOT_FOUND);
  return 0;
}

FARPROC WINAPI beforeLoad(unsigned notification, PDelayLoadInfo info) {
  if (notification != dliNotePreLoadLibrary) return nullptr;
  HMODULE library = loadFromSystem32(info->szDll);
  // A null answer would let the helper search the program's folder. This module exports none of
  // the system's functions, so every call into the library then reaches the failure hook.
  if (!library) library = thisModule();
  return reinterpret_cast<FARPROC>(library);
}

FARPROC WINAPI onFailure(unsigned notification, PDelayLoadInfo) {
  if (notification != dliFailGetProc) return nullptr;
  return reinterpret_cast<FARPROC>(&unavailableSystemFunction);
}

}  // namespace

// The helper reads these two by name (delayimp.h declares them): the platform's form, not state of ours.
PfnDliHook __pfnDliNotifyHook2 = &beforeLoad;
PfnDliHook __pfnDliFailureHook2 = &onFailure;
