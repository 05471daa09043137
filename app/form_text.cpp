#include "form_text.h"

#include <array>

namespace tarvik {

namespace {

// The UTF-8 length of the white-space character at the start of text (its end when atEnd),
// or 0.
std::size_t whiteSpaceLength(std::string_view text, bool atEnd) {
  static constexpr std::array<std::string_view, 11> kBlanks = {
      " ", "\t", "\n", "\v", "\f", "\r",
      "\xC2\xA0",      // no-break space
      "\xE2\x80\xAF",  // narrow no-break space
      "\xE2\x80\x89",  // thin space
      "\xE3\x80\x80",  // ideographic space
      "\xEF\xBB\xBF",  // byte order mark
  };
  for (std::string_view blank : kBlanks) {
    if (atEnd ? text.ends_with(blank) : text.starts_with(blank)) return blank.size();
  }
  return 0;
}

}  // namespace

std::string trimmed(std::string_view text) {
  while (std::size_t n = whiteSpaceLength(text, false)) text.remove_prefix(n);
  while (std::size_t n = whiteSpaceLength(text, true)) text.remove_suffix(n);
  return std::string(text);
}

}  // namespace tarvik
