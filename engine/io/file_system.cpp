/*
 * Puts one set of file system calls over two platforms: Win32 calls on paths converted by toWide,
 * and POSIX calls on the bytes as given. The helpers in the unnamed namespace have the same names
 * and signatures in both branches, which lets createDirectories be written once, free of platform
 * conditions. Queries and single-file operations report failure through their return value;
 * createDirectories alone throws. No state is kept between calls, so each answer holds only for
 * the moment it was taken.
 */
#include <io/file_system.h>

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <base/win32/handles.h>
#include <io/windows_support.h>

#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <memory>

namespace engine::io {

namespace {

#if defined(_WIN32)
constexpr bool isSeparator(char c) { return c == '\\' || c == '/'; }

// INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD attributesOf(const std::string& path) { return GetFileAttributesW(toWide(path).c_str()); }

bool isDirectory(const std::string& path) {
  DWORD attributes = attributesOf(path);
  // INVALID_FILE_ATTRIBUTES has all its bits set, the directory bit too, so without the first test
  // a missing path would pass for a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Returns 0 or the system's error code.
unsigned long makeOneDirectory(const std::string& path) {
  if (CreateDirectoryW(toWide(path).c_str(), nullptr)) return 0;
  return GetLastError();
}
constexpr unsigned long kAlreadyExists = ERROR_ALREADY_EXISTS;

std::string describe(unsigned long error) { return "system error " + std::to_string(error); }

// A drive ("C:") or the server and share of a network path ("\\server\share") is there or
// not; it is never made.
bool isVolumeRoot(const std::string& path, std::size_t end) {
  if (end == 2 && path[1] == ':') return true;
  if (path.size() < 2 || !isSeparator(path[0]) || !isSeparator(path[1])) return false;
  std::size_t separators = 0;
  // For "\\server\share\logs", end 8 counts no separator and end 14 counts one, so both are roots;
  // end 19 counts two, so "logs" is a directory to make.
  for (std::size_t i = 2; i < end; ++i) separators += isSeparator(path[i]) ? 1 : 0;
  return separators <= 1;
}
#else
constexpr bool isSeparator(char c) { return c == '/'; }

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};
using UniqueDirectory = std::unique_ptr<DIR, DirectoryCloser>;

unsigned long makeOneDirectory(const std::string& path) {
  // The process's umask takes its bits away from 0777.
  if (::mkdir(path.c_str(), 0777) == 0) return 0;
  return static_cast<unsigned long>(errno);
}
constexpr unsigned long kAlreadyExists = EEXIST;

std::string describe(unsigned long error) { return std::strerror(static_cast<int>(error)); }

bool isVolumeRoot(const std::string&, std::size_t) { return false; }
#endif

}  // namespace

bool fileExists(const std::string& path) {
#if defined(_WIN32)
  DWORD attributes = attributesOf(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
#else
  struct stat info {};
  // stat follows links, so a link whose target is gone counts as absent.
  return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
#endif
}

bool directoryExists(const std::string& path) { return isDirectory(path); }

std::vector<DirectoryEntry> listDirectory(const std::string& path) {
  std::vector<DirectoryEntry> entries;
#if defined(_WIN32)
  WIN32_FIND_DATAW found{};
  const win32::UniqueFindHandle find(
      FindFirstFileExW(toWide(path + "\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
  if (!find) return entries;
  // The find call has already filled in the first entry, so it is handled before the next is asked
  // for.
  do {
    const std::string name = fromWide(found.cFileName);
    if (name == "." || name == "..") continue;
    const bool link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back({name, !link && directory, !link && !directory});
  } while (FindNextFileW(find.get(), &found));
#else
  UniqueDirectory directory(::opendir(path.c_str()));
  if (!directory) return entries;
  while (const dirent* entry = ::readdir(directory.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // lstat describes the link itself, where stat would describe its target, so a link gets false
    // for both flags. An entry removed since readdir returned it is left out.
    if (::lstat((path + "/" + name).c_str(), &info) != 0) continue;
    entries.push_back({name, S_ISDIR(info.st_mode), S_ISREG(info.st_mode)});
  }
#endif
  return entries;
}

bool linkWithoutReplacing(const std::string& from, const std::string& to) {
#if defined(_WIN32)
  return CreateHardLinkW(toWide(to).c_str(), toWide(from).c_str(), nullptr) != 0;
#else
  // The system tests for "to" and makes the name in one step, leaving no gap in which another
  // process's file could be replaced.
  return ::link(from.c_str(), to.c_str()) == 0;
#endif
}

bool removeFile(const std::string& path) {
#if defined(_WIN32)
  return DeleteFileW(toWide(path).c_str()) != 0;
#else
  return ::unlink(path.c_str()) == 0;
#endif
}

void createDirectories(const std::string& path) {
  if (path.empty()) throw FileSystemFailure("empty directory path");
  // Each prefix that ends before a separator names a parent, made in turn from the top.
  for (std::size_t end = 1; end <= path.size(); ++end) {
    // For "a/b", end 1 gives "a", end 2 is passed over and end 3, the path's length, gives "a/b".
    if (end < path.size() && !isSeparator(path[end])) continue;
    // A prefix ending in a separator adds no new name: this passes over a leading, doubled or
    // trailing one, as in "/a//b/".
    if (isSeparator(path[end - 1]) || isVolumeRoot(path, end)) continue;
    const std::string prefix = path.substr(0, end);
    if (isDirectory(prefix)) continue;
    const unsigned long error = makeOneDirectory(prefix);
    // Another process may make the same directory at the same moment.
    if (error == 0 || (error == kAlreadyExists && isDirectory(prefix))) continue;
    // A file standing where a directory is needed also ends here. Parents made before the failure
    // stay.
    throw FileSystemFailure("cannot create " + prefix + ": " + describe(error));
  }
}

}  // namespace engine::io
