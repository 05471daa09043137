// NoteKeptReports runs when the agent is removed and writes into the installer's log that the
// reports folder stays: the agent creates it beside its executable on its first worker run, so
// what it holds is the user's data and no file of the installer. Windows Installer removes the
// folder only when it is empty (tarvik_agent.wxs), so a folder that holds anything stays; this
// says so where an administrator looks. An empty one goes, and nothing is said.
//
// The DLL travels inside the MSI, uncompressed, so it keeps to plain buffers: the string classes
// would bring most of the C++ runtime with them.
#include "installer_log.h"

#include <cwchar>
#include <iterator>

namespace {

// The longest path Windows accepts.
constexpr DWORD kPathCapacity = 32768;
constexpr wchar_t kReportsFolder[] = L"reports";
constexpr wchar_t kBefore[] = L"Tarvik Agent : le dossier des rapports ";
constexpr wchar_t kAfter[] = L" est conservé. Il contient les données de l’utilisateur et n’est pas supprimé.";

bool isDirectory(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isDotEntry(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

// Whether the folder holds any file or folder. `folder` has room for "\*" after it.
bool holdsAnything(wchar_t* folder) {
  const std::size_t length = wcslen(folder);
  wcscat(folder, L"\\*");
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(folder, &entry);
  folder[length] = L'\0';
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    found = !isDotEntry(entry.cFileName);
  } while (!found && FindNextFileW(search, &entry));
  FindClose(search);
  return found;
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall NoteKeptReports(MSIHANDLE install) {
  // Room for "\*" after the path while the folder is searched.
  wchar_t reports[kPathCapacity + 2];
  wchar_t message[std::size(kBefore) + kPathCapacity + std::size(kAfter)];
  DWORD length = kPathCapacity - static_cast<DWORD>(std::size(kReportsFolder));
  // INSTALLDIR ends with a separator once the directories are resolved. Saying nothing never
  // stands in the way of the removal, so every failure here ends with success.
  if (MsiGetPropertyW(install, L"INSTALLDIR", reports, &length) != ERROR_SUCCESS || length == 0) {
    return ERROR_SUCCESS;
  }
  wcscat(reports, kReportsFolder);
  if (isDirectory(reports) && holdsAnything(reports)) {
    wcscpy(message, kBefore);
    wcscat(message, reports);
    wcscat(message, kAfter);
    installer_actions::logLine(install, message);
  }
  return ERROR_SUCCESS;
}
