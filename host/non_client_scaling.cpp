/*
 * Resolves the scaling function by name on each call, holding a counted reference to User32.dll
 * until the call returns.
 */
#include "non_client_scaling.h"

#include <memory>
#include <type_traits>

namespace host {

namespace {

struct LibraryReleaser {
  void operator()(HMODULE module) const noexcept { FreeLibrary(module); }
};
using LoadedLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryReleaser>;

using EnableNonClientDpiScalingFunction = BOOL(WINAPI*)(HWND);

}  // namespace

void EnableNonClientScaling(HWND window) {
  const LoadedLibrary user32(LoadLibraryA("User32.dll"));
  if (!user32) return;
  // Going through void* avoids the compiler warning about casting between unrelated function
  // types.
  auto enable = reinterpret_cast<EnableNonClientDpiScalingFunction>(
      reinterpret_cast<void*>(GetProcAddress(user32.get(), "EnableNonClientDpiScaling")));
  if (enable) enable(window);
}

}  // namespace host
