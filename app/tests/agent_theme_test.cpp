// The agent's colour scheme is solved from its accent at build time, by the build machine's
// compiler and libm; what ships must be exactly what the solver gives on the platform it runs on.
#include "agent_color_scheme.h"
#include "agent_palette.h"

#include <material/theme/theme.h>

#include <gtest/gtest.h>

namespace tarvik::testing {
namespace {

using engine::material::Theme;

TEST(AgentTheme, ItsSchemeIsTheOneTheSolverGivesForTheAccent) {
  EXPECT_TRUE(Theme::fromScheme(kAgentColorScheme) == Theme::fromSeed(palette::kAccent))
      << "the scheme made at build time differs from the accent's as solved here";
}

}  // namespace
}  // namespace tarvik::testing
