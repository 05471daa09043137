// One fuzz input for the Windows command line, as both the fuzz target and the Wine check of
// its corpus read it: the pieces between NUL bytes, the first the program name and the others
// its arguments (a NUL cannot be written in a command line, which makes it the separator).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::io::fuzz {

struct CommandLineCase {
  std::string program;
  std::vector<std::string> arguments;
};

inline CommandLineCase readCommandLineCase(std::string_view bytes) {
  CommandLineCase result;
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    std::string piece(bytes.substr(start, end - start));
    if (first) {
      result.program = std::move(piece);
      first = false;
    } else {
      result.arguments.push_back(std::move(piece));
    }
    if (end == bytes.size()) return result;
    start = end + 1;
  }
}

}  // namespace engine::io::fuzz
