// The real faces the text tests lay out and draw with, by path (no font matcher involved), so
// that the native and the Wine run see the same files.
#pragma once

#include <text/file_font_source.h>
#include <text/font_collection.h>

#include <string>

namespace engine::text::testing {

inline std::string fontPath(const char* relative) { return std::string(TEXT_TEST_FONT_DIR) + "/" + relative; }
inline std::string liberationSans() { return fontPath("liberation2/LiberationSans-Regular.ttf"); }
inline std::string liberationSansBold() { return fontPath("liberation2/LiberationSans-Bold.ttf"); }
inline std::string dejaVuSans() { return fontPath("dejavu/DejaVuSans.ttf"); }

// "Arial" is Liberation Sans, as on a Debian desktop, with DejaVu Sans behind it.
struct TestFonts {
  TestFonts() {
    source.add("Arial", 400, liberationSans());
    source.add("Arial", 700, liberationSansBold());
    source.add("DejaVu Sans", 400, dejaVuSans());
  }
  const FontFace& arial() { return *fonts.face("Arial", 400); }
  const FontFace& dejaVu() { return *fonts.face("DejaVu Sans", 400); }

  FileFontSource source;
  FontCollection fonts{source, {"DejaVu Sans"}};
};

}  // namespace engine::text::testing
