#include <io/process_arguments_check.h>

#include <io/process_start_failure.h>

namespace engine::io {

namespace {

bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

void checkProcessArguments(std::string_view program, const std::vector<std::string>& arguments,
                           const Environment& environment) {
  if (program.empty()) throw ProcessArgumentFailure("no program name");
  if (holdsNul(program)) throw ProcessArgumentFailure("the program name holds a NUL");
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (holdsNul(arguments[i])) throw ProcessArgumentFailure("argument " + std::to_string(i) + " holds a NUL");
  }
  for (const auto& [name, value] : environment) {
    // The name itself is left out of the message when it cannot be printed whole.
    if (name.empty() || holdsNul(name)) throw ProcessArgumentFailure("an environment variable has no usable name");
    // A leading "=" is the form of a per-drive current directory ("=C:"); only an "=" after it
    // would end the name elsewhere than the caller meant.
    if (name.find('=', 1) != std::string::npos) throw ProcessArgumentFailure("not a variable name: " + name);
    if (holdsNul(value)) throw ProcessArgumentFailure("the value of " + name + " holds a NUL");
  }
}

}  // namespace engine::io
