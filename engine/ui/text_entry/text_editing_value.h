// The text of an editable field with its selection, as byte offsets into the UTF-8 text.
// base is where the selection started, extent where it ends and the caret stands; a caret
// alone is a collapsed selection.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace engine::ui {

struct TextSelection {
  std::size_t base = 0;
  std::size_t extent = 0;

  static constexpr TextSelection caret(std::size_t offset) { return {offset, offset}; }
  constexpr std::size_t start() const { return std::min(base, extent); }
  constexpr std::size_t end() const { return std::max(base, extent); }
  constexpr bool collapsed() const { return base == extent; }
  friend constexpr bool operator==(const TextSelection&, const TextSelection&) = default;
};

struct TextEditingValue {
  std::string text;
  TextSelection selection;
  friend bool operator==(const TextEditingValue&, const TextEditingValue&) = default;
};

}  // namespace engine::ui
