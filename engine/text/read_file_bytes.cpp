#include <text/read_file_bytes.h>

#include <cstdio>
#include <memory>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace engine::text {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The C runtime's files, and the system's own conversion of the path: a file stream or a
// std::filesystem path conversion brings the whole of the C++ locale machinery into every module
// that reads a file, several hundred kilobytes of code that nothing here uses.
UniqueFile openForReading(std::string_view utf8Path) {
#ifdef _WIN32
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(),
                                         static_cast<int>(utf8Path.size()), nullptr, 0);
  if (length <= 0) return nullptr;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(), static_cast<int>(utf8Path.size()), wide.data(),
                      length);
  return UniqueFile(_wfopen(wide.c_str(), L"rb"));
#else
  return UniqueFile(std::fopen(std::string(utf8Path).c_str(), "rb"));
#endif
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileBytes(std::string_view utf8Path) {
  UniqueFile file = openForReading(utf8Path);
  if (!file) return std::nullopt;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return std::nullopt;
  return bytes;
}

}  // namespace engine::text
