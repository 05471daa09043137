// What engine/io's Windows files share: an owned kernel HANDLE, UTF-8 <-> UTF-16 for the wide
// API, and the system's text for an error code. Internal to engine/io.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>

namespace engine::io {

// Both "no handle" values (null and INVALID_HANDLE_VALUE) count as empty.
class WindowsHandle {
 public:
  WindowsHandle() = default;
  explicit WindowsHandle(HANDLE handle) : handle_(handle) {}
  WindowsHandle(WindowsHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  WindowsHandle& operator=(WindowsHandle&& other) noexcept {
    reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  WindowsHandle(const WindowsHandle&) = delete;
  WindowsHandle& operator=(const WindowsHandle&) = delete;
  ~WindowsHandle() { reset(); }

  HANDLE get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle = nullptr) noexcept {
    if (*this) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// Strict both ways (utf8.h): throws Utf8Failure.
std::wstring toWide(std::string_view utf8);
std::string fromWide(std::wstring_view wide);

std::string windowsErrorText(DWORD code);

}  // namespace engine::io
