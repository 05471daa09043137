#include "output_tail.h"

#include <gtest/gtest.h>

using engine::io::OutputTail;

TEST(OutputTail, KeepsEverythingUpToTheLimitThenOnlyTheLastBytes) {
  OutputTail tail(8);
  tail.append("abc");
  tail.append("defgh");
  EXPECT_EQ(tail.bytes(), "abcdefgh");
  EXPECT_FALSE(tail.truncated());
  for (int i = 0; i < 100; ++i) tail.append("0123456789");
  tail.append("-last");
  EXPECT_EQ(tail.bytes(), "789-last");
  EXPECT_TRUE(tail.truncated());
  EXPECT_EQ(tail.totalBytes(), 8u + 1000u + 5u);
  tail.append("a chunk larger than the limit");
  EXPECT_EQ(tail.bytes(), "he limit");
}

TEST(OutputTail, ACutInsideACharacterMovesToTheNextCharacter) {
  OutputTail tail(3);
  tail.append("xx\xE2\x80\xA6!");  // "…" is three bytes; the last three start inside it
  EXPECT_EQ(tail.bytes(), "!");
  OutputTail whole(4);
  whole.append("xx\xE2\x80\xA6!");  // the last four start at its first byte: kept whole
  EXPECT_EQ(whole.bytes(), "\xE2\x80\xA6!");
}
