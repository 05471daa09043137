#include <text/services_font_source.h>

#include <base/read_file.h>

#include <string>
#include <utility>

namespace engine::text {

ServicesFontSource::ServicesFontSource(const EngineServices& services, std::vector<AssetFont> assetFonts)
    : services_(services), assetFonts_(std::move(assetFonts)) {}

std::vector<AssetFont> ServicesFontSource::materialIconFonts() {
  return {
      {"Material Icons", "fonts/material-icons-regular.ttf"},
      {"Material Icons Outlined", "fonts/material-icons-outlined.ttf"},
      {"Material Icons Round", "fonts/material-icons-round.ttf"},
  };
}

std::optional<FontData> ServicesFontSource::load(std::string_view family, int weight) {
  for (const AssetFont& font : assetFonts_) {
    if (font.family == family) return loadAsset(font);
  }
  return loadSystem(family, weight);
}

std::optional<FontData> ServicesFontSource::loadAsset(const AssetFont& font) {
  const char* assets = services_.assetsPath(services_.context);
  if (!assets) return std::nullopt;
  base::FileBytes read = base::readFileBytes(std::string(assets) + "/" + font.relativePath);
  if (!read) return std::nullopt;
  return FontData(std::move(read.bytes));
}

std::optional<FontData> ServicesFontSource::loadSystem(std::string_view family, int weight) {
  const std::string familyName(family);  // the ABI wants a terminated string
  EngineBlob blob{};
  if (services_.loadSystemFont(services_.context, familyName.c_str(), weight, 0, &blob) != 0) return std::nullopt;
  if (!blob.data) {
    services_.releaseBlob(services_.context, &blob);
    return std::nullopt;
  }
  // The face is parsed in the embedder's bytes, not a copy, and gives them back when it goes: when
  // the fonts change, or at the latest as the application shuts down, while the table is valid.
  const EngineServices& services = services_;
  std::shared_ptr<EngineBlob> lent(new EngineBlob(blob), [&services](EngineBlob* held) {
    services.releaseBlob(services.context, held);
    delete held;
  });
  const std::span<const std::uint8_t> bytes(blob.data, static_cast<std::size_t>(blob.size));
  return FontData(bytes, std::move(lent));
}

}  // namespace engine::text
