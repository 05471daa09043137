/*
 * Decides from a program name's text alone, without touching the file system, whether it is a
 * batch file, whether it carries a directory part and whether it needs an extension.
 */
#include <io/windows_program_name.h>

#include <algorithm>
#include <cctype>

namespace engine::io {

namespace {

std::string_view lastComponent(std::string_view name) {
  std::size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char x, char y) {
                      // tolower is undefined for negative values, which a plain char can hold for
                      // non-ASCII bytes, hence the casts.
                      return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
                    });
}

}  // namespace

bool isBatchFileName(std::string_view name) {
  std::size_t end = name.find_last_not_of(". ");
  std::string_view stripped = end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1);
  return endsWithIgnoringCase(stripped, ".bat") || endsWithIgnoringCase(stripped, ".cmd");
}

bool namesAPath(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

std::string withExecutableExtension(std::string_view name) {
  std::string out(name);
  // Dots in directories don't count: "C:\v1.2\tool" gains ".exe", while "tool." already has a dot
  // and stays unchanged.
  if (lastComponent(name).find('.') == std::string_view::npos) out += ".exe";
  return out;
}

}  // namespace engine::io
