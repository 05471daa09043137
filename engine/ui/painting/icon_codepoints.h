// IconCodepoints: Material icon names to the code points of the icon fonts, read once from
// codepoints.txt ("name hex" per line) in the assets folder's fonts directory.
#pragma once

#include <abi/engine_app_abi.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::ui {

class IconCodepoints {
 public:
  // The services table must outlive this object.
  explicit IconCodepoints(const EngineServices& services) : services_(&services) {}
  // A map given directly, for tools that have no assets folder.
  explicit IconCodepoints(std::unordered_map<std::string, char32_t> map) : map_(std::move(map)), loaded_(true) {}

  std::optional<char32_t> find(std::string_view name);
  // Parses the file's text; lines that do not read as "name hex" are skipped.
  static std::unordered_map<std::string, char32_t> parse(std::string_view text);

 private:
  void load();

  const EngineServices* services_ = nullptr;
  std::unordered_map<std::string, char32_t> map_;
  bool loaded_ = false;
};

}  // namespace engine::ui
