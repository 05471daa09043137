#include "headless_reference.h"

#include <embedder/system_settings_reader.h>

#include <base/utf16.h>
#include <embedder/gdi_font_loader.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

namespace host_test {

namespace {

// The families that the agent and the demonstration ask for, and the faces that ui_engine.dll
// falls back on; each at every weight, as GDI answers for them on this system.
void addSystemFaces(engine::headless::HeadlessEmbedder& embedder, const std::wstring& folder) {
  std::map<std::pair<std::wstring, std::size_t>, std::string> written;
  for (const wchar_t* family : {L"Arial", L"Tahoma", L"DejaVu Sans", L"Segoe UI"}) {
    for (int weight = 100; weight <= 900; weight += 100) {
      auto data = engine::embedder::loadSystemFontData(family, weight, false);
      if (!data) continue;
      auto& path = written[{data->face, data->bytes->size()}];
      if (path.empty()) {
        const std::wstring file = folder + L"\\face-" + std::to_wstring(written.size()) + L".ttf";
        std::ofstream{std::filesystem::path(file), std::ios::binary}.write(
            reinterpret_cast<const char*>(data->bytes->data()), static_cast<std::streamsize>(data->bytes->size()));
        path = engine::base::wideToUtf8(file).text;
      }
      embedder.addFontFile(engine::base::wideToUtf8(family).text, weight, path);
    }
  }
}

}  // namespace

HeadlessReference::HeadlessReference(const std::wstring& libraryPath, const std::wstring& assetsPath, int deviceWidth,
                                     int deviceHeight, double scale, const std::vector<std::string>& arguments) {
  const std::wstring copy = folder_.path() + L"\\reference.so";
  std::filesystem::copy_file(libraryPath, copy);
  library_ = LoadLibraryExW(copy.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (!library_) return;
  auto bind = reinterpret_cast<EngineAppBindFunction>(
      reinterpret_cast<void*>(GetProcAddress(library_, ENGINE_APP_BIND_SYMBOL)));
  auto entry = reinterpret_cast<EngineAppEntryFunction>(
      reinterpret_cast<void*>(GetProcAddress(library_, ENGINE_APP_ENTRY_PREFIX "main")));
  if (!bind || !entry) return;

  engine::headless::HeadlessOptions options;
  options.width = static_cast<int>(std::lround(deviceWidth / scale));
  options.height = static_cast<int>(std::lround(deviceHeight / scale));
  options.scale = scale;
  options.assetsPath = engine::base::wideToUtf8(assetsPath).text;
  embedder_ = std::make_unique<engine::headless::HeadlessEmbedder>(options);
  addSystemFaces(*embedder_, folder_.path());
  // The settings the packaged program reads, read the same way: the test runs on its system.
  EngineSystemSettings settings{};
  if (engine::embedder::readSystemSettings(&settings) == 0) embedder_->systemSettings = settings;
  if (!embedder_->bind(bind)) return;
  std::vector<const char*> argv;
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  if (entry(static_cast<int32_t>(argv.size()), argv.empty() ? nullptr : argv.data()) != 0) return;
  embedder_->focus(true);
  embedder_->pumpFrame(true);
  started_ = embedder_->lastFrameWidth() == deviceWidth && embedder_->lastFrameHeight() == deviceHeight;
}

void HeadlessReference::refreshSystemSettings() {
  EngineSystemSettings settings{};
  if (engine::embedder::readSystemSettings(&settings) != 0) return;
  embedder_->systemSettings = settings;
  embedder_->systemSettingsChanged();
  embedder_->pumpFrame();
}

HeadlessReference::~HeadlessReference() {
  // Null when the constructor returned before creating it.
  if (embedder_) embedder_->shutdown();
  embedder_.reset();
  // The library stays loaded, and its copy in the folder: the application's worker threads may
  // still be finishing in it.
}

std::vector<std::uint32_t> HeadlessReference::lastFrame() const {
  std::vector<std::uint32_t> pixels(embedder_->lastFrame().size() / 4);
  std::memcpy(pixels.data(), embedder_->lastFrame().data(), embedder_->lastFrame().size());
  // Clears the top byte, since countDifferences compares whole words: 0xFF102030 becomes
  // 0x00102030.
  for (auto& pixel : pixels) pixel &= 0x00FFFFFF;
  return pixels;
}

}  // namespace host_test
