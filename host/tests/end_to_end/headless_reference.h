// HeadlessReference: an application library run on the headless embedder inside the test, with
// the very font files that ui_engine.dll would get from the system, so that its frames are what
// the real window should show, pixel for pixel.
//
// The library is a copy of the packaged one, loaded under another name: the copy has a runtime
// of its own, apart from any engine in this process.
#pragma once

#include <embedder/tests/support/temporary_folder.h>
#include <headless/headless_embedder.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host_test {

using window_testing::TemporaryFolder;

class HeadlessReference {
 public:
  // Starts the library's entry at a size in device pixels and a scale, with the system's settings
  // (contrast theme, caret) as the packaged program reads them, and draws the first frame with the
  // keyboard focus in the view, as the host gives it. After a change of the settings,
  // refreshSystemSettings reads them again and tells the application.
  HeadlessReference(const std::wstring& libraryPath, const std::wstring& assetsPath, int deviceWidth, int deviceHeight,
                    double scale, const std::vector<std::string>& arguments);
  HeadlessReference(const HeadlessReference&) = delete;
  HeadlessReference& operator=(const HeadlessReference&) = delete;
  ~HeadlessReference();

  bool started() const { return started_; }
  engine::headless::HeadlessEmbedder& embedder() { return *embedder_; }
  // The last frame as 0x00RRGGBB words, top-down.
  std::vector<std::uint32_t> lastFrame() const;
  void refreshSystemSettings();

 private:
  TemporaryFolder folder_;
  HMODULE library_ = nullptr;
  std::unique_ptr<engine::headless::HeadlessEmbedder> embedder_;
  bool started_ = false;
};

}  // namespace host_test
