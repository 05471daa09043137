#include <embedder/project_paths.h>

#include <windows.h>

#include <vector>

namespace engine::embedder {

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool hasDriveAndRoot(std::wstring_view path) { return path.size() >= 3 && path[1] == L':' && isSeparator(path[2]); }

bool isUnc(std::wstring_view path) { return path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]); }

// "C:" for a drive path, "\\server\share" for a UNC path.
std::wstring_view rootOf(std::wstring_view directory) {
  if (!isUnc(directory)) return directory.substr(0, 2);
  std::size_t separators = 0;
  for (std::size_t i = 0; i < directory.size(); ++i) {
    if (isSeparator(directory[i]) && ++separators == 4) return directory.substr(0, i);
  }
  return directory;
}

// GetFullPathNameW only consults the current directory for relative input; every path handed
// to it here is already absolute, so it only folds "." and ".." and turns '/' into '\'.
std::wstring normalise(const std::wstring& absolute) {
  DWORD needed = GetFullPathNameW(absolute.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return absolute;
  std::wstring out(needed, L'\0');
  DWORD written = GetFullPathNameW(absolute.c_str(), needed, out.data(), nullptr);
  if (written == 0 || written >= needed) return absolute;
  out.resize(written);
  return out;
}

}  // namespace

std::wstring executableDirectory() {
  // GetModuleFileNameW truncates silently when the buffer is short, so grow until it fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      std::wstring path(buffer.data(), length);
      auto slash = path.find_last_of(L"\\/");
      return slash == std::wstring::npos ? std::wstring{} : path.substr(0, slash);
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::wstring resolveProjectPath(std::wstring_view path, std::wstring_view baseDirectory) {
  std::wstring joined;
  if (hasDriveAndRoot(path) || isUnc(path)) {
    joined = path;
  } else if (!path.empty() && isSeparator(path[0])) {
    // Rooted but driveless: Windows would take the current directory's drive; ours is the
    // executable's, for the same reason as relative paths.
    joined = std::wstring(rootOf(baseDirectory)) + std::wstring(path);
  } else {
    joined = std::wstring(baseDirectory);
    if (!joined.empty() && !isSeparator(joined.back())) joined += L'\\';
    joined += path;
  }
  return normalise(joined);
}

}  // namespace engine::embedder
