/*
 * Decodes the raw bytes of a reparse point into the three strings of an alias. The header is
 * checked first, the body is cut to its declared length, and UTF-16 units are then gathered until
 * a NUL closes each string. A shortfall on the way gives nothing rather than a partial alias.
 */
#include <io/app_execution_alias.h>

#include <base/utf16.h>

#include <cstdint>
#include <vector>

namespace engine::io {

namespace {

constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kNeededStrings = 3;

std::uint32_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

}  // namespace

std::optional<AppExecutionAlias> parseAppExecutionAlias(std::string_view data) {
  // Header plus string count, 12 bytes, is the least that the fixed reads need.
  if (data.size() < kHeaderBytes + 4 || littleEndian(data, 0, 4) != kAppExecutionAliasTag) return std::nullopt;
  // The header's length bounds the strings: bytes past it are not the alias's, whatever they hold.
  const std::size_t length = littleEndian(data, 4, 2);
  if (length > data.size() - kHeaderBytes || length < 4) return std::nullopt;
  const std::string_view body = data.substr(kHeaderBytes, length);
  if (littleEndian(body, 0, 4) < kNeededStrings) return std::nullopt;

  std::vector<std::string> strings;
  std::u16string current;
  // Starts past the count; testing at + 1 leaves a trailing odd byte unread. A string without its
  // NUL is never stored, so a cut-off third one fails the check after the loop.
  for (std::size_t at = 4; at + 1 < body.size() && strings.size() < kNeededStrings; at += 2) {
    const auto unit = static_cast<char16_t>(littleEndian(body, at, 2));
    if (unit != u'\0') {
      current.push_back(unit);
      continue;
    }
    base::Converted<std::string> utf8 = base::utf16ToUtf8(current);
    if (!utf8) return std::nullopt;
    strings.push_back(std::move(utf8.text));
    current.clear();
  }
  if (strings.size() < kNeededStrings) return std::nullopt;
  return AppExecutionAlias{std::move(strings[0]), std::move(strings[1]), std::move(strings[2])};
}

}  // namespace engine::io
