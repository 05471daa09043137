// Where the Windows launcher finds a program: the full path of the file to start.
//
// A name with a directory part (windows_program_name.h) is that path, relative to the current
// directory if it is relative, since the caller wrote it so. A bare name is looked for, with
// ".exe" added when it has no extension, in the directory of this executable, the system
// directory, the 16-bit system directory, the Windows directory and the entries of this
// process's PATH, in that order: the system's own order without the current directory, which a
// planted program could use to take the place of an installed one. A PATH entry that is not
// absolute is skipped for the same reason. Batch files are refused before any lookup.
//
// Internal to engine/io.
#pragma once

#include <string>

namespace engine::io {

// Throws BatchFileFailure for a batch file, ProcessStartFailure when nothing is found and
// ProcessArgumentFailure for a name that is not UTF-8.
std::wstring findWindowsProgram(const std::string& program);

}  // namespace engine::io
