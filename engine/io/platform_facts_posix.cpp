#include <io/platform_facts.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace engine::io {

std::string executablePath() {
  // Linux names the executable through this link; realpath resolves it and every link on the way.
  char resolved[PATH_MAX];
  if (!realpath("/proc/self/exe", resolved)) throw std::system_error(errno, std::generic_category(), "realpath");
  return resolved;
}

std::string hostName() {
  // Per process by definition, so a function-local static (initialised once, thread-safely)
  // is the right home for it rather than state passed around.
  static const std::string name = [] {
    char buffer[HOST_NAME_MAX + 1] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
      throw std::system_error(errno, std::generic_category(), "gethostname");
    return std::string(buffer);
  }();
  return name;
}

std::string osVersionText() {
  // Per process, like the host name above.
  static const std::string text = [] {
    utsname names{};
    if (uname(&names) != 0) throw std::system_error(errno, std::generic_category(), "uname");
    return std::string(names.sysname) + " " + names.release + " " + names.version;
  }();
  return text;
}

Environment processEnvironment() {
  Environment environment;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text(*entry);
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;  // not a variable
    environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
  }
  return environment;
}

LocalDateTime localNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
  int millisecond = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count());
  return LocalDateTime{local.tm_year + 1900,
                       local.tm_mon + 1,
                       local.tm_mday,
                       local.tm_hour,
                       local.tm_min,
                       local.tm_sec,
                       millisecond < 0 ? 0 : millisecond};
}

}  // namespace engine::io
