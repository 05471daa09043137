// What the custom actions share: an owned MSI handle and a line in the installer's log.
#pragma once

#include <windows.h>
// msi.h needs the types above.
#include <msi.h>
#include <msiquery.h>

namespace installer_actions {

class MsiHandle {
 public:
  MsiHandle() = default;
  explicit MsiHandle(MSIHANDLE handle) : handle_(handle) {}
  MsiHandle(const MsiHandle&) = delete;
  MsiHandle& operator=(const MsiHandle&) = delete;
  ~MsiHandle() {
    if (handle_) MsiCloseHandle(handle_);
  }
  MSIHANDLE get() const { return handle_; }
  MSIHANDLE* out() { return &handle_; }

 private:
  MSIHANDLE handle_ = 0;
};

// Writes one informational line into the log (and nowhere else: it shows no dialog).
void logLine(MSIHANDLE install, const wchar_t* text);

}  // namespace installer_actions
