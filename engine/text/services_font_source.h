// ServicesFontSource: faces from the embedder through the application ABI's services table.
//
// Text families are the system's: the embedder's font matcher picks the face and the nearest
// weight (GDI on Windows, fontconfig under the headless embedder). Icon fonts are not
// installed on users' machines; they ship beside the program and are read from the assets
// folder by file name.
#pragma once

#include <text/font_source.h>

#include <abi/engine_app_abi.h>

#include <string>
#include <vector>

namespace engine::text {

struct AssetFont {
  std::string family;
  std::string relativePath;  // UTF-8, under the assets folder
};

class ServicesFontSource : public FontSource {
 public:
  // The services table must outlive the source (it lives until shutdown returns).
  explicit ServicesFontSource(const EngineServices& services, std::vector<AssetFont> assetFonts = materialIconFonts());

  // The three icon styles the toolkit draws with, as the build places them.
  static std::vector<AssetFont> materialIconFonts();

  std::optional<FontData> load(std::string_view family, int weight) override;

 private:
  std::optional<FontData> loadAsset(const AssetFont& font);
  std::optional<FontData> loadSystem(std::string_view family, int weight);

  const EngineServices& services_;
  std::vector<AssetFont> assetFonts_;
};

}  // namespace engine::text
