#include <base/read_file.h>

#include <base/utf16.h>
#include <base/utf8.h>

#include <cstdio>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace engine::base {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The C runtime's files, and our own conversion of the path: a file stream or a
// std::filesystem path conversion brings the whole of the C++ locale machinery into every module
// that reads a file, several hundred kilobytes of code that nothing here uses.
UniqueFile openForReading(std::string_view utf8Path) {
#ifdef _WIN32
  return UniqueFile(_wfopen(utf8ToWide(utf8Path).text.c_str(), L"rb"));
#else
  return UniqueFile(std::fopen(std::string(utf8Path).c_str(), "rb"));
#endif
}

// The size of a regular file; nothing for a folder, whose "size" is no count of bytes to read.
std::optional<std::size_t> regularFileSize(std::FILE* file) {
#ifdef _WIN32
  struct _stat64 status {};
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
#else
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
#endif
  return static_cast<std::size_t>(status.st_size);
}

FileBytes failed(FileReadFailure failure) { return {{}, failure}; }

}  // namespace

FileBytes readFileBytes(std::string_view utf8Path) {
  if (findInvalidUtf8(utf8Path)) return failed(FileReadFailure::PathNotUtf8);
  UniqueFile file = openForReading(utf8Path);
  if (!file) return failed(FileReadFailure::CannotOpen);
  const std::optional<std::size_t> size = regularFileSize(file.get());
  if (!size) return failed(FileReadFailure::CannotRead);
  FileBytes read;
  read.bytes.resize(*size);
  if (*size > 0 && std::fread(read.bytes.data(), 1, *size, file.get()) != *size) {
    return failed(FileReadFailure::CannotRead);
  }
  return read;
}

}  // namespace engine::base
