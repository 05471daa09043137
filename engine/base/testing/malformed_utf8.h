// Ill-formed UTF-8, one case of each kind RFC 3629's table excludes, with the offset where a
// strict reader must find it: the base layer's check and every strict reader above it (engine/io's
// FormatException, its stream validator) are tested on the same cases.
#pragma once

#include <cstddef>
#include <string>

namespace engine::base::testing {

struct MalformedUtf8 {
  const char* what;
  std::string bytes;
  std::size_t offset;
};

inline const MalformedUtf8 kMalformedUtf8[] = {
    {"stray continuation byte", "ab\x80", 2},
    {"overlong two-byte slash", "\xC0\xAF", 0},
    {"overlong three-byte form", "x\xE0\x80\xAF", 1},
    {"overlong four-byte form", "\xF0\x80\x80\xAF", 0},
    {"encoded high surrogate", "\xED\xA0\x80", 0},
    {"encoded low surrogate", "ok\xED\xBF\xBF", 2},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
    {"lead byte F5", "\xF5\x80\x80\x80", 0},
    {"sequence cut short at the end", "abc\xE2\x80", 3},
    {"sequence cut short by ASCII", "\xE2\x80x", 0},
    {"lone lead byte FF", "\xFF", 0},
    {"after well-formed text", "\xC3\xA9\xF0\x9F\x98\x80\xC3", 6},
};

}  // namespace engine::base::testing
