/*
 * Maps icon names to code points read from a text file in the assets folder. The first find loads
 * the file, and later ones use the map it filled. parse expects a name, a space and a hexadecimal
 * number on each line and drops lines of another form.
 */
#include <ui/painting/icon_codepoints.h>

#include <base/read_file.h>

#include <charconv>
#include <string>

namespace engine::ui {

std::optional<char32_t> IconCodepoints::find(std::string_view name) {
  if (!loaded_) load();
  // Heterogeneous lookup needs a transparent hash; the names are short, so a key copy is cheap.
  auto it = map_.find(std::string(name));
  if (it == map_.end()) return std::nullopt;
  return it->second;
}

std::unordered_map<std::string, char32_t> IconCodepoints::parse(std::string_view text) {
  std::unordered_map<std::string, char32_t> map;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos || space == 0) continue;
    std::string_view hex = line.substr(space + 1);
    std::uint32_t value = 0;
    auto [ptr, error] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    // The whole rest of the line must be hexadecimal: "home e88a" gives 0xE88A, while "home e88a
    // x" is skipped.
    if (error != std::errc() || ptr != hex.data() + hex.size()) continue;
    // emplace keeps the first entry when a name repeats.
    map.emplace(std::string(line.substr(0, space)), static_cast<char32_t>(value));
  }
  return map;
}

void IconCodepoints::load() {
  // Set before the early returns, so a failed load is not tried again and later finds return
  // nullopt.
  loaded_ = true;
  if (!services_) return;
  const char* assets = services_->assetsPath(services_->context);
  if (!assets) return;
  const base::FileBytes read = base::readFileBytes(std::string(assets) + "/fonts/codepoints.txt");
  if (!read) return;
  map_ = parse(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
}

}  // namespace engine::ui
