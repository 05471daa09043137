// Owners of Win32 handles: each closes its handle the one way that kind of handle must be
// closed. Windows only.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace engine::win32 {

// A handle that the system gives as null or INVALID_HANDLE_VALUE when it gives none (the calls
// that make them fail with either, depending on the call), closed by Closer.
template <typename Closer>
class BasicUniqueHandle {
 public:
  BasicUniqueHandle() = default;
  explicit BasicUniqueHandle(HANDLE handle) noexcept : handle_(handle) {}
  BasicUniqueHandle(BasicUniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  BasicUniqueHandle& operator=(BasicUniqueHandle&& other) noexcept {
    reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  BasicUniqueHandle(const BasicUniqueHandle&) = delete;
  BasicUniqueHandle& operator=(const BasicUniqueHandle&) = delete;
  ~BasicUniqueHandle() { reset(); }

  HANDLE get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE handle = nullptr) noexcept {
    if (*this) Closer{}(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

struct KernelObjectCloser {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};
// A kernel object: a file, a process, a thread, a pipe end, a job, a mapping.
using UniqueHandle = BasicUniqueHandle<KernelObjectCloser>;

struct FindCloser {
  void operator()(HANDLE find) const noexcept { FindClose(find); }
};
// A directory listing from FindFirstFileExW.
using UniqueFindHandle = BasicUniqueHandle<FindCloser>;

// Memory that the system allocated for the caller with LocalAlloc (CommandLineToArgvW's array,
// FormatMessageW's text).
struct LocalMemoryFreer {
  void operator()(void* memory) const noexcept { LocalFree(memory); }
};
template <typename Pointee>
using UniqueLocalMemory = std::unique_ptr<Pointee, LocalMemoryFreer>;

struct WindowDestroyer {
  void operator()(HWND window) const noexcept { DestroyWindow(window); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

// A DC made with CreateCompatibleDC (one from GetDC is released, not deleted).
struct MemoryDcDeleter {
  void operator()(HDC dc) const noexcept { DeleteDC(dc); }
};
using UniqueMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const noexcept { DeleteObject(object); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueRegion = std::unique_ptr<std::remove_pointer_t<HRGN>, GdiObjectDeleter>;

// A window's DC from GetDC, released to that window.
class WindowDc {
 public:
  explicit WindowDc(HWND window) noexcept : window_(window), dc_(window ? GetDC(window) : nullptr) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC get() const noexcept { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Keeps an object selected into a DC and puts the previous one back, as GDI requires before the
// object may be deleted.
class ScopedSelection {
 public:
  ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;
  ~ScopedSelection() { SelectObject(dc_, previous_); }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace engine::win32
