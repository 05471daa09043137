// The device identifier that the screen shows and the registration and the worker send:
// "windows-" and the host name, both in lower case. For a host named DESK-42 it reads
// windows-desk-42.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

std::string deviceIdFor(std::string_view hostName);

// Locale-independent lower case of UTF-8 text: the one-to-one mappings of ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic, which are those a host name can carry. Other
// characters, and bytes that are not well-formed UTF-8, are kept as they are.
std::string toLowerCase(std::string_view text);

}  // namespace tarvik
