// Reads the alias behind a program name on Windows: the same lookup as the launcher, then the
// file's reparse data, opened with FILE_FLAG_OPEN_REPARSE_POINT so that the alias itself is read
// and not what it points to.
#include <io/app_execution_alias.h>

#include <base/win32/handles.h>
#include <io/process_start_failure.h>
#include <io/windows_program_lookup.h>
#include <io/windows_support.h>

#include <winioctl.h>

namespace engine::io {

namespace {

std::optional<std::string> reparseData(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  // Most programs are ordinary files: nothing to open for them.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return std::nullopt;
  // Attributes alone suffice for the control code; sharing everything disturbs no other user.
  win32::UniqueHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return std::nullopt;
  std::string data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, '\0');
  DWORD returned = 0;
  if (!DeviceIoControl(file.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(), static_cast<DWORD>(data.size()),
                       &returned, nullptr)) {
    return std::nullopt;
  }
  data.resize(returned);
  return data;
}

}  // namespace

std::optional<AppExecutionAlias> appExecutionAliasOf(const std::string& program) {
  std::wstring path;
  try {
    path = findWindowsProgram(program);
  } catch (const ProcessStartFailure&) {
    // Not found or refused: starting it fails the same way, and says so there.
    return std::nullopt;
  }
  const std::optional<std::string> data = reparseData(path);
  return data ? parseAppExecutionAlias(*data) : std::nullopt;
}

}  // namespace engine::io
