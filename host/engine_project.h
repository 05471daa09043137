// EngineProject: what the host hands to the engine to run. A plain value: copying it copies
// every string and the argument list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct EngineProject {
  // The three paths are the data directory with a fixed name appended, left relative: the
  // engine resolves them against the executable's directory, never the current directory.
  explicit EngineProject(const std::wstring& dataDirectory);

  std::wstring assetsPath;
  std::wstring icuDataPath;
  std::wstring applicationLibraryPath;
  // UTF-8; empty selects the application's default entry, "main".
  std::string entryPointName;
  // UTF-8, in order.
  std::vector<std::string> entryPointArguments;
  // 0 selects the engine's default for each.
  std::array<int32_t, 3> engineOptions{0, 0, 0};
};

}  // namespace host
