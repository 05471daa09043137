// App Execution Aliases: the zero-byte files in %LOCALAPPDATA%\Microsoft\WindowsApps by which a
// packaged (Store) application is started from a command line. Each is a reparse point of tag
// IO_REPARSE_TAG_APPEXECLINK whose data names the package, the application and the program that
// really runs. Windows puts such aliases for python.exe and python3.exe on every PC, pointing at
// the App Installer's redirector, which only says that Python is missing; a Python installed from
// the Store has aliases of the same kind pointing at its own python.exe. Reading the data is how a
// caller tells the two apart without starting either.
//
// The data, as FSCTL_GET_REPARSE_POINT returns it (little-endian): the 32-bit tag, the 16-bit
// length of what follows the 8-byte header, 16 reserved bits; then a 32-bit count of strings and
// that many UTF-16 strings, each ended by a NUL: the package id, the application id
// ("package!app") and the target path, then any the system adds (an application type).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::io {

inline constexpr unsigned long kAppExecutionAliasTag = 0x8000001BUL;

struct AppExecutionAlias {
  std::string packageId;
  std::string applicationId;
  std::string targetPath;

  bool operator==(const AppExecutionAlias&) const = default;
};

// The alias that reparse data describes (UTF-8 texts), or nothing when the data is of another
// tag, cut short, holds fewer than three strings, or text that is not valid UTF-16.
std::optional<AppExecutionAlias> parseAppExecutionAlias(std::string_view reparseData);

// The alias that starting this program would go through: the program is looked for as
// ChildProcess::start looks for it, and the file found is read as a reparse point without being
// followed. Nothing when the program is not found, is an ordinary file, or is any other kind of
// reparse point, and always nothing off Windows, which has no such aliases.
std::optional<AppExecutionAlias> appExecutionAliasOf(const std::string& program);

}  // namespace engine::io
