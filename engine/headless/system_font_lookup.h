// The system's font file for a family and weight: fontconfig on Linux (which substitutes
// metric-compatible faces, so "Arial" gives Liberation Sans); the Windows build of the headless
// embedder serves explicit files only.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine::headless {

class SystemFontLookup {
 public:
  SystemFontLookup();
  ~SystemFontLookup();
  SystemFontLookup(const SystemFontLookup&) = delete;
  SystemFontLookup& operator=(const SystemFontLookup&) = delete;

  std::optional<std::string> find(const std::string& family, int weight);

 private:
  struct Config;
  std::unique_ptr<Config> config_;  // loaded on the first lookup
};

}  // namespace engine::headless
