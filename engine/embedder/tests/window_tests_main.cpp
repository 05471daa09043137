// The window test program's entry: the tests, or with --show the demonstration application in
// a window of its own until it is closed (the packaged program's way to be looked at until the
// host program exists).
#include "test_window.h"

#include <gtest/gtest.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--show") == 0) return embedder_test::showDemonstration();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
