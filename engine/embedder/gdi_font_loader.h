// System faces through GDI: the font file behind a family and weight, as the application's text
// engine wants it (a standalone TrueType or OpenType file for stb_truetype).
//
// GDI maps a missing family to some default face without saying so; the face it picked is read
// back and, when it is not the family asked for, the fallback families are tried in turn, and in
// the end whatever face GDI picks by itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::embedder {

struct SystemFontData {
  std::wstring face;  // the face GDI actually selected
  std::vector<std::uint8_t> bytes;
};

std::optional<SystemFontData> loadSystemFontData(const std::wstring& family, int weight, bool italic);

}  // namespace engine::embedder
