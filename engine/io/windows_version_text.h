// The operating system's version text on Windows, made from what the system reports: the
// generation ("Windows 11"), the edition ("Pro") and the build ("build 22631"), as in
// "Windows 11 Pro (build 22631)".
//
// The registry's product name cannot be shown as it is: Windows 11 kept "Windows 10" in it, so
// only its edition is taken from it, and the generation comes from the version numbers (11 from
// build 22000 on). Server products name themselves rightly and keep their whole product name.
// Portable, so that it is tested on every platform; platform_facts_windows.cpp feeds it.
#pragma once

#include <cstdint>
#include <string>

namespace engine::io {

struct WindowsVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  // The registry's ProductName as it stands ("Windows 10 Pro", "Microsoft Windows 7"); may be
  // empty when it could not be read.
  std::string productName;
};

std::string windowsVersionText(const WindowsVersion& version);

}  // namespace engine::io
