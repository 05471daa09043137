// FontCollection: the faces a program uses, loaded once from a FontSource, and the fallback
// chain that finds a glyph when the requested face lacks it.
//
// A chain is the requested family at the requested weight followed by the fallback families
// at the same weight, skipping those the source does not have. Layout asks the chain for each
// code point and takes the first face that has it, so "État de l’agent ✓" draws the tick from
// DejaVu Sans even though Liberation Sans has none. A fallback face is loaded only when a code
// point first needs it: a screen whose text its own face covers holds no other font in memory.
//
// Faces and chains live as long as the collection and never move: layouts and the glyph cache
// hold plain pointers to them. Lookups after the first make no allocation, so a frame that lays
// out text again costs no heap traffic here.
#pragma once

#include <text/font_face.h>
#include <text/font_source.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

struct ResolvedGlyph {
  const FontFace* face = nullptr;  // null only when the chain has no face at all
  GlyphId glyph = 0;
};

class FontCollection;

class FontChain {
 public:
  // The collection outlives the chain (it owns it). Fallbacks are loaded from the collection
  // until one has a face, if the primary is missing, and otherwise on demand.
  FontChain(FontCollection& collection, const FontFace* primary, int weight);

  // The first face with a glyph for the code point, loading the fallbacks in turn as far as
  // needed; failing all, the primary face's missing glyph, which is the box a reader recognises
  // as "this character exists but cannot be shown".
  ResolvedGlyph resolve(char32_t codePoint) const;
  // The face whose line metrics set the line: the requested one when the source had it.
  const FontFace* primary() const { return faces_.empty() ? nullptr : faces_.front(); }
  // The faces loaded so far, primary first.
  const std::vector<const FontFace*>& faces() const { return faces_; }

 private:
  // Loads the next fallback family; false when none is left.
  bool loadNextFallback() const;

  FontCollection* collection_;
  int weight_;
  mutable std::vector<const FontFace*> faces_;
  mutable std::size_t fallbacksTried_ = 0;
};

class FontCollection {
 public:
  // The source must outlive the collection.
  FontCollection(FontSource& source, std::vector<std::string> fallbackFamilies);
  FontCollection(const FontCollection&) = delete;
  FontCollection& operator=(const FontCollection&) = delete;

  // The face for the family at the weight, loaded on first use; null when the source has none
  // or its bytes are not a readable face (remembered, so a missing family is asked for once).
  // Requests the source answers with the same file share one face: a system with a regular and
  // a bold file gives the regular for 400 and 500, and it is held once.
  const FontFace* face(std::string_view family, int weight);
  const FontChain& chain(std::string_view family, int weight);
  const std::vector<std::string>& fallbackFamilies() const { return fallbackFamilies_; }

 private:
  struct LoadedFace {
    std::string family;
    int weight;
    const FontFace* face;
    std::unique_ptr<FontFace> owned;  // null when the face is another request's
  };

  const FontFace* loadedWithBytes(std::span<const std::uint8_t> bytes) const;
  struct LoadedChain {
    std::string family;
    int weight;
    FontChain chain;
  };

  FontSource& source_;
  std::vector<std::string> fallbackFamilies_;
  std::vector<LoadedFace> faces_;
  std::deque<LoadedChain> chains_;  // a deque so that handed-out references stay valid
};

}  // namespace engine::text
