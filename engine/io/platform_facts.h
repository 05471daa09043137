// Platform facts: what the application reads about the machine and the process it runs in.
//
// Host name and OS version are read from the platform once per process and then reused, so
// that values derived from them (a device identifier) stay the same for the whole run.
#pragma once

#include <map>
#include <string>

namespace engine::io {

// Variable name to value, UTF-8. On Windows names compare without regard to case; a map that
// holds two names differing only in case is refused when a child is started with it.
using Environment = std::map<std::string, std::string>;

// The running executable's full path with links resolved (POSIX: /proc/self/exe; Windows: the
// module's path through GetFinalPathNameByHandleW, without the "\\?\" prefix).
std::string executablePath();

// The local host name as the platform reports it (POSIX: gethostname; Windows: the DNS host
// name, GetComputerNameExW). Read once per process.
std::string hostName();

// The operating system's version text, read once per process. POSIX: uname's system name,
// release and version ("Linux 6.1.0-18-amd64 #1 SMP ..."). Windows: the generation and build
// that RtlGetVersion reports, which unlike GetVersionEx are not shimmed for compatibility, and
// the edition from the registry's product name ("Windows 11 Pro (build 22631)";
// windows_version_text.h).
std::string osVersionText();

// A copy of the process environment as it is now.
Environment processEnvironment();

// The local wall-clock time, for showing to a person.
struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};
LocalDateTime localNow();

}  // namespace engine::io
