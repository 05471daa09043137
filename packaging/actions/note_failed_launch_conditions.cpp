// NoteFailedLaunchConditions runs just before the LaunchConditions action and writes into the
// log the message of every launch condition that does not hold, such as the refusal of a version
// that is not newer than the installed one. Windows Installer shows that message in a dialog, but
// a silent installation (/qn) has no dialog and not every installer engine logs it; a device-
// management tool reads the log. The LaunchConditions action that follows still does the refusing.
#include "installer_log.h"

namespace {

// A launch condition's message is at most 255 characters (the table's column).
constexpr DWORD kTextCapacity = 1024;

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall NoteFailedLaunchConditions(MSIHANDLE install) {
  using installer_actions::MsiHandle;
  const MsiHandle database(MsiGetActiveDatabase(install));
  MsiHandle view;
  if (!database.get() ||
      MsiDatabaseOpenViewW(database.get(), L"SELECT `Condition`, `Description` FROM `LaunchCondition`", view.out()) !=
          ERROR_SUCCESS ||
      MsiViewExecute(view.get(), 0) != ERROR_SUCCESS) {
    return ERROR_SUCCESS;
  }
  for (;;) {
    MsiHandle row;
    if (MsiViewFetch(view.get(), row.out()) != ERROR_SUCCESS) break;
    wchar_t condition[kTextCapacity];
    wchar_t message[kTextCapacity];
    DWORD conditionLength = kTextCapacity;
    DWORD messageLength = kTextCapacity;
    if (MsiRecordGetStringW(row.get(), 1, condition, &conditionLength) != ERROR_SUCCESS ||
        MsiRecordGetStringW(row.get(), 2, message, &messageLength) != ERROR_SUCCESS) {
      continue;
    }
    if (MsiEvaluateConditionW(install, condition) == MSICONDITION_FALSE) installer_actions::logLine(install, message);
  }
  // Only LaunchConditions refuses; this action never does.
  return ERROR_SUCCESS;
}
