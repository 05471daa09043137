// make_agent_color_scheme OUT: writes the header that holds the agent's colour scheme, the
// tonal-spot light scheme of its accent, worked out here at build time.
//
// Solving a scheme runs hundreds of bisections, each step through CAM16's pow, cbrt and atan2;
// MinGW's libm takes about a hundred nanoseconds for a pow (glibc: fourteen), so at start-up the
// solver cost the window 1.7 ms before its first frame. The accent is a constant, and so is its scheme. The agent's
// tests check, on every platform they run on, that the scheme in the header is still the one the solver gives.
#include <material/color/color_scheme.h>
#include "agent_palette.h"

#include <array>
#include <bit>
#include <cstdio>

namespace {

using engine::gfx::Color;
using engine::material::ColorScheme;

// A scheme is its roles and nothing else (theme.cpp asserts as much), so it reads as an array.
constexpr std::size_t kRoles = sizeof(ColorScheme) / sizeof(Color);

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_agent_color_scheme OUT\n");
    return 2;
  }
  const ColorScheme scheme = ColorScheme::lightFromSeed(tarvik::palette::kAccent);
  const auto roles = std::bit_cast<std::array<Color, kRoles>>(scheme);

  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Made by make_agent_color_scheme from palette::kAccent (0x%08X) at build time; not to be\n"
               "// edited.\n"
               "#pragma once\n\n"
               "#include <material/color/color_scheme.h>\n\n"
               "namespace tarvik {\n\n"
               "// A role added to the scheme and not here would be left black.\n"
               "static_assert(sizeof(engine::material::ColorScheme) == %zu * sizeof(engine::gfx::Color));\n\n"
               "// Role by role, in the order ColorScheme declares them.\n"
               "inline constexpr engine::material::ColorScheme kAgentColorScheme{\n",
               static_cast<unsigned>(tarvik::palette::kAccent.argb), kRoles);
  for (const Color& role : roles)
    std::fprintf(out, "    engine::gfx::Color{0x%08XU},\n", static_cast<unsigned>(role.argb));
  std::fprintf(out, "};\n\n}  // namespace tarvik\n");
  return std::fclose(out) == 0 ? 0 : 1;
}
