/*
 * Finds the file to start for a program name and returns its full path, or throws. Batch files are
 * refused before anything else; then the name gets its extension and is converted to UTF-16. A
 * name with a directory part is tested as it stands, while a bare one is tried in each search
 * directory in order, and the first existing file wins.
 */
#include <io/windows_program_lookup.h>

#include <io/process_start_failure.h>
#include <io/utf8.h>
#include <io/windows_program_name.h>
#include <io/windows_support.h>

#include <vector>

namespace engine::io {

namespace {

// Calls a "fill this buffer, or tell me the size it needs" function of the Windows API.
template <typename Fill>
std::wstring queryText(Fill fill) {
  std::wstring text(MAX_PATH, L'\0');
  while (true) {
    DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
    // Zero means failure or an empty value, such as an unset PATH; both give empty text.
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    // A result that does not fit reports at least the current size, so the extra character makes
    // the buffer grow on every round.
    text.resize(length + 1);
  }
}

std::wstring executableDirectory() {
  std::wstring self = queryText([](wchar_t* buffer, DWORD size) {
    DWORD length = GetModuleFileNameW(nullptr, buffer, size);
    // A full buffer means the name was cut: ask for a larger one.
    return length == size ? size : length;
  });
  return self.substr(0, self.find_last_of(L'\\'));
}

bool isAbsolute(const std::wstring& path) {
  // "C:tool" does not pass: without a slash after the colon it depends on that drive's current
  // directory.
  bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
  bool unc = path.starts_with(L"\\\\");
  return drive || unc;
}

// The order is the order of preference. The current directory is not added, so a program lying
// there is not picked up by its bare name.
std::vector<std::wstring> searchDirectories() {
  std::vector<std::wstring> directories{executableDirectory()};
  directories.push_back(queryText([](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); }));
  std::wstring windows = queryText([](wchar_t* buffer, DWORD size) { return GetWindowsDirectoryW(buffer, size); });
  directories.push_back(windows + L"\\System");
  directories.push_back(windows);
  std::wstring path =
      queryText([](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(L"PATH", buffer, size); });
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find(L';', start);
    if (end == std::wstring::npos) end = path.size();
    std::wstring entry = path.substr(start, end - start);
    // Relative and empty entries are skipped, since they would be resolved against the current
    // directory.
    if (isAbsolute(entry)) directories.push_back(std::move(entry));
    start = end + 1;
  }
  return directories;
}

bool isFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring fullPath(const std::wstring& path) {
  std::wstring full =
      queryText([&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(path.c_str(), size, buffer, nullptr); });
  return full.empty() ? path : full;
}

}  // namespace

std::wstring findWindowsProgram(const std::string& program) {
  // Tested on the name as given, so paths and bare names are both covered before any file is
  // looked up.
  if (isBatchFileName(program)) {
    throw BatchFileFailure("batch files are never started, since cmd.exe would read their arguments: " + program);
  }
  std::wstring name;
  try {
    // A conversion failure is rethrown as an argument failure, so callers see a bad program name
    // rather than a text error.
    name = toWide(withExecutableExtension(program));
  } catch (const Utf8Failure& failure) {
    throw ProcessArgumentFailure(std::string("the program name is not valid UTF-8: ") + failure.what());
  }
  if (namesAPath(program)) {
    if (isFile(name)) return fullPath(name);
  } else {
    for (const std::wstring& directory : searchDirectories()) {
      std::wstring candidate = directory;
      // An entry such as "C:\" already ends in a separator and must not get a second one.
      if (!candidate.ends_with(L'\\') && !candidate.ends_with(L'/')) candidate += L'\\';
      candidate += name;
      if (isFile(candidate)) return fullPath(candidate);
    }
  }
  // Both branches end here when no file matched; a path that fails is not searched for elsewhere.
  throw ProcessStartFailure("cannot find the program " + program);
}

}  // namespace engine::io
