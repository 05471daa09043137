// TextStyle: how a paragraph's text looks, in logical pixels.
#pragma once

#include <string>

namespace engine::text {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  std::string family = "Arial";
  int weight = 400;
  float size = 14;          // em size
  float letterSpacing = 0;  // added between neighbouring characters of a line
  float lineHeight = 0;     // distance between baselines; 0 takes the face's own
};

}  // namespace engine::text
