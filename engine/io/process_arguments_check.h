// What every platform refuses before it starts a child: anything that the system would cut or
// read differently from what the caller wrote. A NUL ends a C string, so "a\0b" would arrive
// as "a" and the arguments after it could shift; a variable name that is empty or holds "="
// after its first character would be read as another name and value. A name that begins with
// "=" ("=C:", a drive's current directory that cmd.exe passes on) is read whole, as Windows
// reads it.
#pragma once

#include <io/platform_facts.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine::io {

// Throws ProcessArgumentFailure (process_start_failure.h) naming what cannot be handed over.
void checkProcessArguments(std::string_view program, const std::vector<std::string>& arguments,
                           const Environment& environment);

}  // namespace engine::io
