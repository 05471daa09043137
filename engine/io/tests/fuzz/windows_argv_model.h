// How a Windows program splits its command line back into arguments, written from the rules the
// C runtime and CommandLineToArgvW document, so that the quoting can be checked natively.
//
// - The program name: the C runtime reads it up to a space or tab outside quotes, a quote only
//   switching quoting on or off; CommandLineToArgvW takes everything up to the next quote when
//   it starts with one, and up to the first space or tab otherwise.
// - The arguments (both): spaces and tabs separate them outside quotes. 2n backslashes before a
//   quote are n backslashes and the quote opens or closes quoting; 2n + 1 are n backslashes and
//   a literal quote; backslashes before anything else are literal. Inside quotes, two quotes in
//   a row are one literal quote: the C runtime stays inside quotes, CommandLineToArgvW leaves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::io::fuzz {

enum class ArgvRules { CRuntime, CommandLineToArgvW };

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

inline std::vector<std::string> splitWindowsCommandLine(std::string_view line, ArgvRules rules) {
  std::vector<std::string> argv;
  std::size_t p = 0;
  std::string program;
  if (rules == ArgvRules::CRuntime) {
    bool inQuotes = false;
    while (p < line.size() && (inQuotes || !isBlank(line[p]))) {
      if (line[p] == '"') {
        inQuotes = !inQuotes;
      } else {
        program.push_back(line[p]);
      }
      ++p;
    }
  } else if (p < line.size() && line[p] == '"') {
    const std::size_t close = line.find('"', 1);
    program = std::string(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    p = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    while (p < line.size() && !isBlank(line[p])) program.push_back(line[p++]);
  }
  argv.push_back(std::move(program));

  while (true) {
    while (p < line.size() && isBlank(line[p])) ++p;
    if (p == line.size()) return argv;
    std::string argument;
    bool inQuotes = false;
    while (true) {
      std::size_t backslashes = 0;
      while (p < line.size() && line[p] == '\\') {
        ++backslashes;
        ++p;
      }
      bool literal = true;
      if (p < line.size() && line[p] == '"') {
        if (backslashes % 2 == 0) {
          if (inQuotes && p + 1 < line.size() && line[p + 1] == '"') {
            ++p;  // the second of the two is the literal quote
            if (rules == ArgvRules::CommandLineToArgvW) inQuotes = false;
          } else {
            literal = false;
            inQuotes = !inQuotes;
          }
        }
        backslashes /= 2;
      }
      argument.append(backslashes, '\\');
      if (p == line.size() || (!inQuotes && isBlank(line[p]))) break;
      if (literal) argument.push_back(line[p]);
      ++p;
    }
    argv.push_back(std::move(argument));
  }
}

}  // namespace engine::io::fuzz
