// RefuseMovedInstallFolder runs once the folders are resolved and refuses an installation whose
// folder is not the user's own %LOCALAPPDATA%\Programs\Tarvik Agent. Two reasons:
//  - Windows Installer's maintenance resolves the folder again from its default, not from the
//    folder given at install time (what the components keep is registry values), so a removal
//    after `INSTALLDIR=C:\Tools\Tarvik` reported success and left every file there;
//  - a folder that a standard user makes elsewhere, under C:\ say, inherits permissions that let
//    other local users replace the program or put a library beside it.
// The folder is compared with the one the system gives for the user (not with the installer's
// LocalAppDataFolder property, which a command line can set too). The refusal shows the message
// in a dialog when there is one, and writes it into the log (a silent run has no dialog, and
// not every installer engine logs an error message).
#include "installer_log.h"

#include <shlobj.h>

#include <cwchar>

namespace {

// Far beyond the folder this accepts; a longer one cannot be it and is refused.
constexpr DWORD kPathCapacity = 2048;
constexpr wchar_t kInstallFolderTail[] = L"\\Programs\\Tarvik Agent\\";
constexpr wchar_t kRefusal[] =
    L"Tarvik Agent s’installe dans le dossier de programmes de l’utilisateur (%LOCALAPPDATA%\\Programs\\Tarvik "
    L"Agent) et nulle part ailleurs : installation refusée.";

struct CoTaskText {
  wchar_t* text = nullptr;
  ~CoTaskText() { CoTaskMemFree(text); }
};

// The folder the agent belongs in, with a separator at its end as Windows Installer writes one.
bool expectedInstallFolder(wchar_t* folder, std::size_t capacity) {
  CoTaskText localAppData;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &localAppData.text))) return false;
  if (wcslen(localAppData.text) + wcslen(kInstallFolderTail) >= capacity) return false;
  wcscpy(folder, localAppData.text);
  // The known folder has no separator at its end; a stray one would double.
  std::size_t length = wcslen(folder);
  while (length > 0 && folder[length - 1] == L'\\') folder[--length] = L'\0';
  wcscat(folder, kInstallFolderTail);
  return true;
}

// Paths compare as Windows compares them: without regard to case, after the long form of each
// name is taken (an 8.3 name is the same folder), and with one separator at the end.
// `path` has room for kPathCapacity characters.
void normalise(wchar_t* path) {
  wchar_t full[kPathCapacity];
  DWORD length = GetFullPathNameW(path, kPathCapacity, full, nullptr);
  if (length > 0 && length < kPathCapacity) wcscpy(path, full);
  // A folder that does not exist yet keeps the form it was given in.
  length = GetLongPathNameW(path, full, kPathCapacity);
  if (length > 0 && length < kPathCapacity) wcscpy(path, full);
  std::size_t end = wcslen(path);
  while (end > 0 && path[end - 1] == L'\\') path[--end] = L'\0';
  if (end + 1 < kPathCapacity) wcscat(path, L"\\");
}

UINT refuse(MSIHANDLE install) {
  installer_actions::logLine(install, kRefusal);
  installer_actions::showError(install, kRefusal);
  return ERROR_INSTALL_FAILURE;
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall RefuseMovedInstallFolder(MSIHANDLE install) {
  wchar_t given[kPathCapacity];
  wchar_t expected[kPathCapacity];
  DWORD length = kPathCapacity;
  if (MsiGetPropertyW(install, L"INSTALLDIR", given, &length) != ERROR_SUCCESS || length == 0 ||
      !expectedInstallFolder(expected, kPathCapacity)) {
    // Without both folders nothing can be compared, and an installation into an unknown folder
    // is what this refuses.
    return refuse(install);
  }
  normalise(given);
  normalise(expected);
  return _wcsicmp(given, expected) == 0 ? ERROR_SUCCESS : refuse(install);
}
