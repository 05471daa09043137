// The owner of a WinHTTP handle (a session, a connection, a request), apart from handles.h so
// that only the code that speaks WinHTTP includes its header. Windows only.
#pragma once

#include <windows.h>
// winhttp.h needs the types that windows.h declares.
#include <winhttp.h>

#include <memory>

namespace engine::win32 {

struct InternetHandleCloser {
  void operator()(HINTERNET handle) const noexcept { WinHttpCloseHandle(handle); }
};
using UniqueInternetHandle = std::unique_ptr<void, InternetHandleCloser>;

}  // namespace engine::win32
