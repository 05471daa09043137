// The one rule for the agent token, the same as the engine script's: visible ASCII only
// (0x21 to 0x7E), at least one character. It goes into an authorization header, where a blank,
// a line break or a non-ASCII character has no agreed meaning: one client would send it, the
// next refuse it, a proxy rewrite it.
#pragma once

#include <string_view>

namespace tarvik {

bool isWellFormedAgentToken(std::string_view token);

}  // namespace tarvik
