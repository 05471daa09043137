// The one line both embedders give when the application library is of another ABI version than
// theirs, so that whoever reads it (a log, a test) finds the same words whichever embedder ran.
#pragma once

#include <abi/engine_app_abi.h>

#include <cstdint>
#include <string>

namespace engine::abi {

// applicationVersion is what the library wrote into its callbacks table; 0 when it wrote nothing
// (a library built before its bind said its version when refusing).
inline std::string versionRefusal(std::uint32_t applicationVersion) {
  const std::string theirs = applicationVersion ? std::to_string(applicationVersion) : std::string("unknown");
  return "the application library is of ABI version " + theirs + " and the engine of version " +
         std::to_string(ENGINE_APP_ABI_VERSION) + "; both must come from the same build";
}

}  // namespace engine::abi
