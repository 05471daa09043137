#include <io/output_tail.h>

#include <io/child_process.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using engine::io::CapturedOutput;
using engine::io::OutputTail;
using engine::io::Utf8Failure;

TEST(OutputTail, KeepsEverythingUpToTheLimitThenOnlyTheLastBytes) {
  OutputTail tail(8);
  tail.append("abc");
  tail.append("defgh");
  EXPECT_EQ(tail.bytes(), "abcdefgh");
  EXPECT_FALSE(tail.truncated());
  for (int i = 0; i < 100; ++i) tail.append("0123456789");
  tail.append("-last");
  // Three digits of the last round and the five bytes of "-last" fill the limit of 8.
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

TEST(OutputTail, MalformedUtf8IsRememberedAfterItLeavesTheTail) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
    // Offset in the whole stream, not in the tail, of the first byte of the bad sequence. In the
    // fourth case it is 70000, where \xE2 stands, not 70002, where the "x" breaks it.
    std::optional<std::uint64_t> malformedAt;
  };
  const std::string flood(70000, 'a');
  const Case cases[] = {
      {"a bad first byte, then more than the tail", {"\xFF" + flood}, 0},
      {"the same in pieces", {"ok", "\xC0\xAF", flood}, 2},
      {"a character split between pieces", {flood + "\xE2", "\x80", "\xA6!"}, std::nullopt},
      {"a character split, then broken", {flood + "\xE2\x80", "x"}, 70000},
      {"a character cut short by the end", {flood, "\xF0\x9F\x98"}, 70000},
      {"well formed throughout", {flood, "\xC3\xA9\xE2\x80\xA6", flood}, std::nullopt},
  };
  for (const Case& c : cases) {
    OutputTail tail;
    for (const std::string& piece : c.pieces) tail.append(piece);
    EXPECT_EQ(tail.firstMalformedByte(), c.malformedAt) << c.what;
    // The tail alone may be well formed by now, so text() has to rely on the offset handed over
    // here.
    CapturedOutput captured{tail.bytes(), tail.totalBytes(), tail.truncated(), tail.firstMalformedByte()};
    if (c.malformedAt) {
      try {
        (void)captured.text();
        ADD_FAILURE() << c.what << ": decoded";
      } catch (const Utf8Failure& failure) {
        EXPECT_EQ(failure.offset(), *c.malformedAt) << c.what;
      }
    } else {
      EXPECT_NO_THROW((void)captured.text()) << c.what;
    }
  }
}
