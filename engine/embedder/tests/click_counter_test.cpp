// Which click of a series each press is, by the double-click time and rectangle.
#include <embedder/click_counter.h>

#include <gtest/gtest.h>

#include <vector>

namespace engine::embedder {
namespace {

struct Press {
  int button;
  // Unsigned, so a difference stays right across the wrap: from 0xFFFFFF00 to 0x40 is 0x140, or
  // 320 ms, inside the limit of 500.
  DWORD time;
  POINT at;
};

TEST(ClickCounterTest, CountsPressesWithinTheTimeAndRectangleOfTheOneBefore) {
  // The 4s are the rectangle's whole extent, not a distance from its centre: a press 3 pixels
  // across already starts a new series, while 1 pixel continues it.
  const ClickCounter::Limits limits{500, 4, 4};
  const struct Case {
    const char* name;
    std::vector<Press> presses;
    std::vector<int> counts;
  } cases[] = {
      {"three quick ones, then a fourth starts again",
       {{1, 1000, {10, 10}}, {1, 1200, {11, 10}}, {1, 1400, {11, 11}}, {1, 1600, {11, 11}}},
       {1, 2, 3, 1}},
      {"too slow", {{1, 1000, {10, 10}}, {1, 1501, {10, 10}}}, {1, 1}},
      {"too far", {{1, 1000, {10, 10}}, {1, 1100, {13, 10}}}, {1, 1}},
      {"another button", {{1, 1000, {10, 10}}, {2, 1100, {10, 10}}}, {1, 1}},
      {"across the clock's wrap", {{1, 0xFFFFFF00u, {5, 5}}, {1, 0x40, {5, 5}}, {1, 0x100, {5, 5}}}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // New for each case, because the counter carries the series from one press to the next.
    ClickCounter counter;
    std::vector<int> counts;
    for (const Press& p : c.presses) counts.push_back(counter.press(p.button, p.time, p.at, limits));
    EXPECT_EQ(counts, c.counts) << c.name;
  }
}

}  // namespace
}  // namespace engine::embedder
