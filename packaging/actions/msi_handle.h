// An owned Windows Installer handle (database, view, record, ...), closed the one way they close.
#pragma once

#include <windows.h>
// msi.h needs the types above.
#include <msi.h>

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
  // For the calls that hand a new handle back through a pointer.
  MSIHANDLE* out() { return &handle_; }

 private:
  MSIHANDLE handle_ = 0;
};

}  // namespace installer_actions
