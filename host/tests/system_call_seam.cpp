/*
 * Stands between the window code and three system calls: two are noted in the shared record and
 * passed on, and one registry value is answered from that record. The replacements at the end of
 * the file are what the link binds the callers to, while the __real_ names still lead to the
 * system. Nothing here empties the record, so counts add up over the whole process unless a test
 * clears them.
 */
#include "system_call_seam.h"

#include <dwmapi.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace host_test::system_calls {

Record& record() {
  static Record theRecord;
  return theRecord;
}

int defaultHandlingCount(HWND window, UINT message) {
  const auto& seen = record().defaultHandling;
  return static_cast<int>(std::count_if(
      seen.begin(), seen.end(), [&](const auto& call) { return call.window == window && call.message == message; }));
}

}  // namespace host_test::system_calls

using host_test::system_calls::record;

extern "C" {

// The imports as the system has them, under the names the link gives them.
extern decltype(&DefWindowProcW) __real___imp_DefWindowProcW;
extern decltype(&RegGetValueW) __real___imp_RegGetValueW;
// dwmapi.h declares this one without dllimport: it is called through its import thunk, by name.
HRESULT WINAPI __real_DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID data, DWORD size);

// Noted before the call, because default handling can send further messages that come back through
// here; the record thus keeps the order in which the calls began.
static LRESULT WINAPI RecordedDefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  record().defaultHandling.push_back({window, message});
  return __real___imp_DefWindowProcW(window, message, wparam, lparam);
}

static LSTATUS WINAPI AnsweredRegGetValueW(HKEY key, LPCWSTR subKey, LPCWSTR value, DWORD flags, LPDWORD type,
                                           PVOID data, LPDWORD size) {
  if (!value || std::wcscmp(value, L"AppsUseLightTheme") != 0) {
    return __real___imp_RegGetValueW(key, subKey, value, flags, type, data, size);
  }
  const auto answer = record().appsUseLightTheme;
  // With no number set, the caller gets what the registry reports for a missing value.
  if (!answer) return ERROR_FILE_NOT_FOUND;
  // The answer is a DWORD, so the caller must accept that type and offer at least four bytes.
  if (!(flags & RRF_RT_REG_DWORD) || !data || !size || *size < sizeof(DWORD)) return ERROR_UNSUPPORTED_TYPE;
  std::memcpy(data, &*answer, sizeof(DWORD));
  *size = sizeof(DWORD);
  if (type) *type = REG_DWORD;
  return ERROR_SUCCESS;
}

// A call without data, or with fewer than four bytes, is recorded with the value 0 but passed on
// unchanged.
HRESULT WINAPI __wrap_DwmSetWindowAttribute(HWND window, DWORD attribute, LPCVOID data, DWORD size) {
  DWORD value = 0;
  if (data && size >= sizeof(value)) std::memcpy(&value, data, sizeof(value));
  record().windowAttributes.push_back({window, attribute, value});
  return __real_DwmSetWindowAttribute(window, attribute, data, size);
}

// An __imp_ symbol is a pointer to the function, so these replacements are pointer variables, not
// functions.
decltype(&DefWindowProcW) __wrap___imp_DefWindowProcW = RecordedDefWindowProcW;
decltype(&RegGetValueW) __wrap___imp_RegGetValueW = AnsweredRegGetValueW;
}
