// System faces through GDI: the font file behind a family and weight, as the application's text
// engine wants it (a standalone TrueType or OpenType file for stb_truetype).
//
// GDI maps a missing family to some default face without saying so; the face it picked is read
// back and, when it is not the family asked for, the fallback families are tried in turn, and in
// the end whatever face GDI picks by itself.
#pragma once

#include <embedder/system_font_cache.h>

#include <optional>
#include <string>

namespace engine::embedder {

struct SystemFontData {
  std::wstring face;  // the face GDI actually selected
  FontFileBytes bytes;
};

// With a cache, a face whose file is already held is lent again rather than read again, and a
// family found lacking is not looked for again.
std::optional<SystemFontData> loadSystemFontData(const std::wstring& family, int weight, bool italic,
                                                 SystemFontCache* cache = nullptr);

}  // namespace engine::embedder
