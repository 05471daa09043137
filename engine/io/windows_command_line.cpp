/*
 * Writes the program name and then each argument after a blank. Backslashes are counted rather
 * than copied, since the character after a run decides how many must be written.
 */
#include <io/windows_command_line.h>

#include <io/process_start_failure.h>

namespace engine::io {

std::string quoteWindowsArgument(std::string_view argument) {
  // An empty argument falls through to the quoted form; written as nothing, it would vanish from
  // the child's argument list.
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // One backslash before a quote becomes three: two for the literal backslash, one to escape
      // the quote.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes before the closing quote would escape it; doubled, they stay literal.
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

std::string windowsCommandLine(std::string_view program, const std::vector<std::string>& arguments) {
  if (program.empty() || program.find('"') != std::string_view::npos) {
    throw ProcessArgumentFailure("a program name cannot be empty or hold a double quote: " + std::string(program));
  }
  std::string line;
  // Backslashes in the program name are copied unchanged, since no escaping applies to this token.
  if (program.find_first_of(" \t") != std::string_view::npos) {
    line.append("\"").append(program).append("\"");
  } else {
    line = std::string(program);
  }
  for (const std::string& argument : arguments) {
    line.push_back(' ');
    line += quoteWindowsArgument(argument);
  }
  return line;
}

}  // namespace engine::io
