#include <headless/system_font_lookup.h>

#include <fontconfig/fontconfig.h>

namespace engine::headless {

namespace {
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
}  // namespace

// A configuration of our own rather than the library's implicit global one, which is never
// freed and shows up as a leak in every sanitized test that touches a font.
struct SystemFontLookup::Config {
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~Config() {
    if (config) FcConfigDestroy(config);
  }
};

SystemFontLookup::SystemFontLookup() = default;
SystemFontLookup::~SystemFontLookup() = default;

std::optional<std::string> SystemFontLookup::find(const std::string& family, int weight) {
  if (!config_) config_ = std::make_unique<Config>();
  if (!config_->config) return std::nullopt;
  Pattern pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
  FcConfigSubstitute(config_->config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(config_->config, pattern.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(file));
}

}  // namespace engine::headless
