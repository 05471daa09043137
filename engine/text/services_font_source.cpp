#include "services_font_source.h"

#include "read_file_bytes.h"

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

std::optional<std::vector<std::uint8_t>> ServicesFontSource::load(std::string_view family, int weight) {
  for (const AssetFont& font : assetFonts_) {
    if (font.family == family) return loadAsset(font);
  }
  return loadSystem(family, weight);
}

std::optional<std::vector<std::uint8_t>> ServicesFontSource::loadAsset(const AssetFont& font) {
  if (!provides(services_, &EngineServices::assetsPath,
                offsetof(EngineServices, assetsPath) + sizeof(services_.assetsPath))) {
    return std::nullopt;
  }
  const char* assets = services_.assetsPath(services_.context);
  if (!assets) return std::nullopt;
  return readFileBytes(std::string(assets) + "/" + font.relativePath);
}

std::optional<std::vector<std::uint8_t>> ServicesFontSource::loadSystem(std::string_view family, int weight) {
  if (!provides(services_, &EngineServices::loadSystemFont,
                offsetof(EngineServices, loadSystemFont) + sizeof(services_.loadSystemFont)) ||
      !provides(services_, &EngineServices::releaseBlob,
                offsetof(EngineServices, releaseBlob) + sizeof(services_.releaseBlob))) {
    return std::nullopt;
  }
  const std::string familyName(family);  // the ABI wants a terminated string
  EngineBlob blob{};
  if (services_.loadSystemFont(services_.context, familyName.c_str(), weight, 0, &blob) != 0) return std::nullopt;
  // The blob belongs to the embedder, whose runtime may differ from ours: copy it and give it
  // back at once, so that no face holds embedder memory past a fonts-changed notice.
  std::optional<std::vector<std::uint8_t>> bytes;
  if (blob.data) bytes.emplace(blob.data, blob.data + blob.size);
  services_.releaseBlob(services_.context, &blob);
  return bytes;
}

}  // namespace engine::text
