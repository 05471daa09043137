// The command line that CreateProcessW receives, built so that the child's C runtime splits it
// back into exactly the arguments we were given.
//
// The C runtime's rules (the ones documented for parsing C command-line arguments, which
// CommandLineToArgvW shares): white space separates arguments unless inside double quotes; a
// run of backslashes is literal unless a double quote follows it, in which case each pair
// becomes one backslash and an odd one out escapes the quote. So an argument is wrapped in
// quotes when it is empty or holds white space or a quote, every quote inside is preceded by
// one backslash more than twice the backslashes before it, and the backslashes before the
// closing quote are doubled.
//
// The program name (the first token) is read by different rules: it ends at the next quote with
// no escaping at all, so it cannot contain a quote.
//
// The text stays UTF-8 here, which keeps this portable and tested natively; the quoting only
// touches ASCII, so converting the result to UTF-16 afterwards preserves every other character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

std::string quoteWindowsArgument(std::string_view argument);

// "program arg1 arg2 ...". Throws ProcessArgumentFailure for a program name that cannot be
// written (empty, or holding a quote).
std::string windowsCommandLine(std::string_view program, const std::vector<std::string>& arguments);

}  // namespace engine::io
