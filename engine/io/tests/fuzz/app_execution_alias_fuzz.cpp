// App Execution Alias reparse data: parsing reads nothing past its input (handed over in a heap
// block of exactly its size), gives NUL-free strings only for data of the alias tag, ignores
// whatever follows the length its header gives, and what it gives, written back in the layout,
// parses to the same alias.
#include <base/testing/fuzz_check.h>
#include <base/utf16.h>
#include <io/app_execution_alias.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

using engine::io::AppExecutionAlias;
using engine::io::parseAppExecutionAlias;

std::optional<AppExecutionAlias> parseExactCopy(std::string_view bytes) {
  std::unique_ptr<char[]> copy(new char[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), copy.get());
  return parseAppExecutionAlias(std::string_view(copy.get(), bytes.size()));
}

void putLittleEndian(std::string& bytes, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string written(const AppExecutionAlias& alias) {
  std::string body;
  putLittleEndian(body, 3, 4);
  for (const std::string* text : {&alias.packageId, &alias.applicationId, &alias.targetPath}) {
    for (char16_t unit : engine::base::utf8ToUtf16(*text).text) putLittleEndian(body, unit, 2);
    putLittleEndian(body, 0, 2);
  }
  std::string bytes;
  putLittleEndian(bytes, static_cast<std::uint32_t>(engine::io::kAppExecutionAliasTag), 4);
  putLittleEndian(bytes, static_cast<std::uint32_t>(body.size()), 2);
  putLittleEndian(bytes, 0, 2);
  return bytes + body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<AppExecutionAlias> alias = parseExactCopy(bytes);
  if (!alias) return 0;
  FUZZ_CHECK(size >= 12 && data[0] == 0x1B && data[1] == 0x00 && data[2] == 0x00 && data[3] == 0x80);
  for (const std::string* text : {&alias->packageId, &alias->applicationId, &alias->targetPath}) {
    FUZZ_CHECK(text->find('\0') == std::string::npos);
  }
  const std::size_t length = data[4] | (std::size_t(data[5]) << 8);
  FUZZ_CHECK(parseExactCopy(bytes.substr(0, 8 + length)) == alias);
  FUZZ_CHECK(parseExactCopy(written(*alias)) == alias);
  return 0;
}
