#include "font_collection.h"

#include <algorithm>
#include <utility>

namespace engine::text {

ResolvedGlyph FontChain::resolve(char32_t codePoint) const {
  for (const FontFace* face : faces_) {
    if (const GlyphId glyph = face->glyphFor(codePoint)) return {face, glyph};
  }
  return {primary(), 0};
}

FontCollection::FontCollection(FontSource& source, std::vector<std::string> fallbackFamilies)
    : source_(source), fallbackFamilies_(std::move(fallbackFamilies)) {}

const FontFace* FontCollection::face(std::string_view family, int weight) {
  for (const LoadedFace& loaded : faces_) {
    if (loaded.weight == weight && loaded.family == family) return loaded.face.get();
  }
  std::unique_ptr<FontFace> face;
  if (auto bytes = source_.load(family, weight)) face = FontFace::fromBytes(std::move(*bytes));
  faces_.push_back({std::string(family), weight, std::move(face)});
  return faces_.back().face.get();
}

const FontChain& FontCollection::chain(std::string_view family, int weight) {
  for (const LoadedChain& loaded : chains_) {
    if (loaded.weight == weight && loaded.family == family) return loaded.chain;
  }
  std::vector<const FontFace*> faces;
  auto append = [&](const FontFace* face) {
    if (face && std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
  };
  append(face(family, weight));
  for (const std::string& fallback : fallbackFamilies_) append(face(fallback, weight));
  chains_.push_back({std::string(family), weight, FontChain(std::move(faces))});
  return chains_.back().chain;
}

}  // namespace engine::text
