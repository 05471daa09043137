// Text benchmarks: laying out a paragraph again (what a frame that rebuilds its layout pays),
// drawing text whose glyphs are cached (what every frame pays), and rasterising a glyph on a
// cache miss (what a new string or size pays once).
//
// Each reports heap allocations per iteration beside its time: the frame path is meant to make
// none once the faces are loaded and the glyphs cached.
#include <text/file_font_source.h>
#include <text/font_collection.h>
#include <text/glyph_cache.h>
#include <text/paragraph_layout.h>
#include <text/text_painter.h>
#include "allocation_counter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace engine::text {
namespace {

const std::string kFontDir = TEXT_BENCH_FONT_DIR;

// About 90 words of the program's own kind of French text, with accents, typographic
// apostrophes, an ellipsis and one glyph that only the fallback face has.
const std::string kParagraph =
    "État de l’agent : la dernière synchronisation a réussi. Les contrôles locaux vérifient le "
    "disque, la mémoire et les services ; chaque contrôle écrit son rapport dans le dossier prévu "
    "à côté de l’exécutable. Analyse… en cours : le moteur attend la réponse du service, puis "
    "enregistre le résultat ✓ et l’heure de fin. Si le délai de douze secondes est dépassé, "
    "l’opération continue en arrière-plan et son résultat tardif est ignoré. Les paramètres "
    "avancés restent accessibles depuis la page des réglages, où l’on choisit aussi le thème.";

struct BenchFonts {
  BenchFonts() {
    source.add("Arial", 400, kFontDir + "/liberation2/LiberationSans-Regular.ttf");
    source.add("DejaVu Sans", 400, kFontDir + "/dejavu/DejaVuSans.ttf");
  }
  FileFontSource source;
  FontCollection fonts{source, {"DejaVu Sans"}};
};

// A kept layout laid out again, as when the toolkit lays out the tree every frame.
void BM_LayoutParagraph(benchmark::State& state) {
  BenchFonts f;
  const TextStyle style{.family = "Arial", .size = 14};
  const float width = float(state.range(0));
  ParagraphLayout paragraph;
  paragraph.layout(f.fonts, kParagraph, style, width);  // loads the faces
  const std::size_t before = bench::allocationCount();
  for (auto _ : state) {
    paragraph.layout(f.fonts, kParagraph, style, width);
    benchmark::DoNotOptimize(paragraph.height());
  }
  bench::reportAllocationsSince(state, before);
  state.counters["lines"] = double(paragraph.lines().size());
  state.SetItemsProcessed(state.iterations() * std::int64_t(paragraph.glyphs().size()));
}
BENCHMARK(BM_LayoutParagraph)->Arg(400)->Arg(100000);

// Sixty lines of body text drawn at scale 1 (1280×720) and 1.5 (1920×1080), glyphs cached.
void BM_DrawCachedGlyphs(benchmark::State& state) {
  BenchFonts f;
  const float scale = float(state.range(0)) / 100.f;
  const TextStyle style{.family = "Arial", .size = 14, .lineHeight = 12};  // 60 lines fill 720
  ParagraphLayout paragraph;
  std::string text = kParagraph;
  for (paragraph.layout(f.fonts, text, style, 1240); paragraph.lines().size() < 60;
       paragraph.layout(f.fonts, text, style, 1240)) {
    text += " " + kParagraph;
  }
  GlyphCache cache;
  TextPainter painter(cache);
  gfx::Surface surface(int(1280 * scale), int(720 * scale));
  gfx::Canvas canvas(surface, scale);
  painter.drawParagraph(canvas, paragraph, {20, 0}, gfx::Color(0xFF1C1B1Fu));  // fills the cache

  std::size_t drawn = 0;
  for (const TextLine& line : paragraph.lines()) {
    if (line.top * scale < surface.height()) drawn += line.glyphEnd - line.firstGlyph;
  }
  const std::size_t before = bench::allocationCount();
  const std::uint64_t missesBefore = cache.misses();
  for (auto _ : state) {
    painter.drawParagraph(canvas, paragraph, {20, 0}, gfx::Color(0xFF1C1B1Fu));
    benchmark::ClobberMemory();
  }
  bench::reportAllocationsSince(state, before);
  state.counters["misses"] = double(cache.misses() - missesBefore);
  state.counters["cache KiB"] = double(cache.bytesUsed()) / 1024;
  state.SetItemsProcessed(state.iterations() * std::int64_t(drawn));
}
BENCHMARK(BM_DrawCachedGlyphs)->Arg(100)->Arg(150);

// One glyph rasterised on every call: a cache that can hold one entry, asked in turn for two.
void BM_RasteriseGlyphOnMiss(benchmark::State& state) {
  BenchFonts f;
  const FontFace& face = *f.fonts.face("Arial", 400);
  const GlyphId glyphs[2] = {face.glyphFor(U'É'), face.glyphFor(U'g')};
  GlyphCache cache(GlyphCache::Limits{.maxBytes = 1u << 20, .maxEntries = 1});
  const float size = float(state.range(0));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(cache.glyph(face, glyphs[i++ & 1], size, 0).box.width);
}
BENCHMARK(BM_RasteriseGlyphOnMiss)->Arg(14)->Arg(21)->Arg(48);

}  // namespace
}  // namespace engine::text
