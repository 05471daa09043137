#include "installer_log.h"

namespace installer_actions {

void logLine(MSIHANDLE install, const wchar_t* text) {
  const MsiHandle record(MsiCreateRecord(0));
  if (!record.get()) return;
  // Field 0 is the message's template; with no fields to insert it is the text itself.
  MsiRecordSetStringW(record.get(), 0, text);
  MsiProcessMessage(install, INSTALLMESSAGE_INFO, record.get());
}

void showError(MSIHANDLE install, const wchar_t* text) {
  const MsiHandle record(MsiCreateRecord(0));
  if (!record.get()) return;
  MsiRecordSetStringW(record.get(), 0, text);
  MsiProcessMessage(install, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR), record.get());
}

}  // namespace installer_actions
