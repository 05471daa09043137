/*
 * Resolves code points to glyphs through chains of faces, and loads the faces on demand from a
 * FontSource. A chain searches the faces it holds, then asks its collection for one fallback
 * family at a time. The collection remembers each request, found or not, and lets requests with
 * identical bytes share one face.
 */
#include <text/font_collection.h>

#include <algorithm>
#include <span>
#include <utility>

namespace engine::text {

FontChain::FontChain(FontCollection& collection, const FontFace* primary, int weight)
    : collection_(&collection), weight_(weight) {
  if (primary) faces_.push_back(primary);
  // Without a primary, the first fallback found takes the front place and so becomes primary(); if
  // none is found the chain stays empty.
  while (faces_.empty() && loadNextFallback()) {
  }
}

// True means that a family was tried, not that a face was added, so callers check faces_
// themselves. The counter moves on either way, and a chain thus asks for each listed position
// once.
bool FontChain::loadNextFallback() const {
  const std::vector<std::string>& families = collection_->fallbackFamilies();
  if (fallbacksTried_ >= families.size()) return false;
  const FontFace* face = collection_->face(families[fallbacksTried_++], weight_);
  if (face && std::find(faces_.begin(), faces_.end(), face) == faces_.end()) faces_.push_back(face);
  return true;
}

ResolvedGlyph FontChain::resolve(char32_t codePoint) const {
  for (const FontFace* face : faces_) {
    // Glyph 0 stands for a missing glyph, hence the plain truth test.
    if (const GlyphId glyph = face->glyphFor(codePoint)) return {face, glyph};
  }
  for (std::size_t loaded = faces_.size(); loadNextFallback(); loaded = faces_.size()) {
    if (faces_.size() == loaded) continue;  // that family was missing, or a face already here
    if (const GlyphId glyph = faces_.back()->glyphFor(codePoint)) return {faces_.back(), glyph};
  }
  return {primary(), 0};
}

FontCollection::FontCollection(FontSource& source, std::vector<std::string> fallbackFamilies)
    : source_(source), fallbackFamilies_(std::move(fallbackFamilies)) {}

const FontFace* FontCollection::face(std::string_view family, int weight) {
  for (const LoadedFace& loaded : faces_) {
    // The match is exact, so names differing in case get separate entries, though equal bytes
    // still give them one face.
    if (loaded.weight == weight && loaded.family == family) return loaded.face;
  }
  const FontFace* face = nullptr;
  std::unique_ptr<FontFace> owned;
  if (auto data = source_.load(family, weight)) {
    face = loadedWithBytes(data->bytes());
    if (!face) {
      owned = FontFace::fromData(std::move(*data));
      face = owned.get();
    }
  }
  // A null face is stored too, which stops repeated loads. Growth of the vector moves only the
  // unique_ptr, so the returned pointer stays valid.
  faces_.push_back({std::string(family), weight, face, std::move(owned)});
  return face;
}

const FontFace* FontCollection::loadedWithBytes(std::span<const std::uint8_t> bytes) const {
  for (const LoadedFace& loaded : faces_) {
    if (!loaded.owned) continue;
    const std::span<const std::uint8_t> held = loaded.owned->bytes();
    // An embedder that lends one file for two requests lends the same bytes twice.
    if (held.data() == bytes.data() && held.size() == bytes.size()) return loaded.owned.get();
    // Equal contents at another address also count, as when a source reads the same file twice.
    if (std::ranges::equal(held, bytes)) return loaded.owned.get();
  }
  return nullptr;
}

const FontChain& FontCollection::chain(std::string_view family, int weight) {
  for (const LoadedChain& loaded : chains_) {
    if (loaded.weight == weight && loaded.family == family) return loaded.chain;
  }
  const FontFace* primary = face(family, weight);
  chains_.push_back({std::string(family), weight, FontChain(*this, primary, weight)});
  return chains_.back().chain;
}

}  // namespace engine::text
