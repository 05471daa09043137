#include "agent_token.h"

#include <algorithm>

namespace tarvik {

bool isWellFormedAgentToken(std::string_view token) {
  return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) { return c >= 0x21 && c <= 0x7E; });
}

}  // namespace tarvik
