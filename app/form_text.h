// How the actions read the form's texts: without the white space around them.
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// The text less its leading and trailing white space (blanks, tabs, line ends, and the Unicode
// blanks a paste can bring: no-break and other fixed-width spaces).
std::string trimmed(std::string_view text);

}  // namespace tarvik
