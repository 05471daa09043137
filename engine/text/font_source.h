// FontSource: where the bytes of a face come from, by family and weight.
//
// The embedder's system fonts, the assets folder and plain files in tests all look the same
// to FontCollection through this. A source that cannot serve a family says so with nullopt;
// choosing another family is the collection's business, choosing the nearest weight within a
// family is the source's (the platform's font matcher does that best).
#pragma once

#include <text/font_data.h>

#include <optional>
#include <string_view>

namespace engine::text {

class FontSource {
 public:
  virtual ~FontSource() = default;
  // weight: 100..900, 400 regular, 700 bold.
  virtual std::optional<FontData> load(std::string_view family, int weight) = 0;
};

}  // namespace engine::text
