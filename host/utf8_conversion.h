// UTF-16 to UTF-8, as the host hands text to the engine.
#pragma once

#include <string>

namespace host {

// Converts a null-terminated UTF-16 text of at most 32767 code units (the longest command line
// Windows allows; the rest is cut off). Ill-formed UTF-16, such as an unpaired surrogate, gives
// an empty string, as does no text at all.
std::string ToUtf8(const wchar_t* text);

}  // namespace host
