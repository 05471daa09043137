/*
 * Chooses among the added entries by family and nearest weight, and reads the chosen file anew on
 * each load.
 */
#include <text/file_font_source.h>

#include <base/read_file.h>

#include <cstdlib>
#include <utility>

namespace engine::text {

namespace {

bool sameFamily(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Bytes outside A to Z pass unchanged, so accented letters in UTF-8 must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

void FileFontSource::add(std::string family, int weight, std::string file) {
  entries_.push_back({std::move(family), weight, std::move(file)});
}

std::optional<FontData> FileFontSource::load(std::string_view family, int weight) {
  const Entry* best = nullptr;
  for (const Entry& entry : entries_) {
    if (!sameFamily(entry.family, family)) continue;
    if (!best) {
      best = &entry;
      continue;
    }
    const int distance = std::abs(entry.weight - weight), bestDistance = std::abs(best->weight - weight);
    const bool preferBolder = weight > 500;
    // At equal distance, 600 asked of {500, 700} takes 700, while 500 asked of {400, 600} takes
    // 400. Both comparisons are strict, so of two entries with the same weight the one added first
    // stays.
    if (distance < bestDistance ||
        (distance == bestDistance && (preferBolder ? entry.weight > best->weight : entry.weight < best->weight))) {
      best = &entry;
    }
  }
  if (!best) return std::nullopt;
  base::FileBytes read = base::readFileBytes(best->file);
  // An unreadable file yields no font; the next nearest weight is not tried.
  if (!read) return std::nullopt;
  return FontData(std::move(read.bytes));
}

}  // namespace engine::text
