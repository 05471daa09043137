#include <text/services_font_source.h>

#include <text/read_file_bytes.h>

#include <cstddef>
#include <string>
#include <utility>

namespace engine::text {

namespace {

// An embedder built against an earlier, shorter table does not have the later members; its
// size says how far the table goes.
template <typename Member>
bool provides(const EngineServices& services, Member EngineServices::*member, std::size_t end) {
  return services.size >= end && services.*member != nullptr;
}

}  // namespace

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
  if (!provides(services_, &EngineServices::assetsPath,
                offsetof(EngineServices, assetsPath) + sizeof(services_.assetsPath))) {
    return std::nullopt;
  }
  const char* assets = services_.assetsPath(services_.context);
  if (!assets) return std::nullopt;
  auto bytes = readFileBytes(std::string(assets) + "/" + font.relativePath);
  if (!bytes) return std::nullopt;
  return FontData(std::move(*bytes));
}

std::optional<FontData> ServicesFontSource::loadSystem(std::string_view family, int weight) {
  if (!provides(services_, &EngineServices::loadSystemFont,
                offsetof(EngineServices, loadSystemFont) + sizeof(services_.loadSystemFont)) ||
      !provides(services_, &EngineServices::releaseBlob,
                offsetof(EngineServices, releaseBlob) + sizeof(services_.releaseBlob))) {
    return std::nullopt;
  }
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
