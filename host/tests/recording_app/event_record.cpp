#include "event_record.h"

#include <windows.h>

#include <cstdio>

namespace recording_app {

std::string argumentLine(const std::string& argument) {
  // Hexadecimal, so that an empty argument or any byte shows as it is.
  if (argument.empty()) return "argument -";
  std::string line = "argument ";
  char digits[3];
  for (unsigned char byte : argument) {
    std::snprintf(digits, sizeof(digits), "%02x", byte);
    line += digits;
  }
  return line;
}

EventRecord::EventRecord() {
  wchar_t buffer[MAX_PATH * 2];
  // The process's environment block, not the C runtime's copy, so that a test that sets the
  // variable in its own process after start-up is heard too.
  const DWORD length = GetEnvironmentVariableW(L"HOST_TEST_RECORD", buffer, MAX_PATH * 2);
  if (length > 0 && length < MAX_PATH * 2) path_.assign(buffer, length);
}

void EventRecord::write(const std::string& line) const {
  if (path_.empty()) return;
  // Opened for each line and closed at once, so that a reader sees every line written so far
  // even while the process goes on, or after it was ended.
  HANDLE file = CreateFileW(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

}  // namespace recording_app
