// UTF-8: the base layer's whole-text check, engine/io's streaming validator fed the same bytes
// split at every point, engine/io's strict check, the base's UTF-16 conversions and its decoder
// all agree with a model written from the code point ranges (not from the byte table the code
// uses), and none reads past its input: every piece is handed over in a heap block of exactly
// its size.
#include <base/testing/fuzz_check.h>
#include <base/utf16.h>
#include <base/utf8.h>
#include <io/utf8.h>
#include <io/utf8_stream_validator.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using engine::io::Utf8Failure;

// A copy that ends where the heap block ends, so that ASan sees a read one byte too far.
class ExactCopy {
 public:
  explicit ExactCopy(std::string_view bytes) : bytes_(new char[bytes.size()]), size_(bytes.size()) {
    std::copy(bytes.begin(), bytes.end(), bytes_.get());
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The length a lead byte announces by its high bits, 0 for a byte that cannot lead.
int announcedLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Whether some code point that a sequence of `length` bytes may encode lies in [low, high].
bool allowedWithin(int length, char32_t low, char32_t high) {
  auto meets = [&](char32_t a, char32_t b) { return low <= b && a <= high; };
  switch (length) {
    case 2:
      return meets(0x80, 0x7FF);
    case 3:
      return meets(0x800, 0xD7FF) || meets(0xE000, 0xFFFF);
    case 4:
      return meets(0x10000, 0x10FFFF);
    default:
      return false;
  }
}

// Whether the `count` bytes at `at` begin (or are) a well-formed sequence.
bool wellFormedPrefix(std::string_view s, std::size_t at, int count) {
  const auto lead = static_cast<unsigned char>(s[at]);
  const int length = announcedLength(lead);
  if (length == 1) return count == 1;
  if (length == 0 || count > length || at + count > s.size()) return false;
  char32_t bits = lead & (0xFF >> (length + 1));
  for (int i = 1; i < count; ++i) {
    const auto b = static_cast<unsigned char>(s[at + i]);
    if (!isContinuation(b)) return false;
    bits = (bits << 6) | (b & 0x3F);
  }
  const int missing = 6 * (length - count);
  const char32_t low = bits << missing;
  return allowedWithin(length, low, low | ((char32_t(1) << missing) - 1));
}

int wellFormedLength(std::string_view s, std::size_t at) {
  const int length = announcedLength(static_cast<unsigned char>(s[at]));
  return length != 0 && wellFormedPrefix(s, at, length) ? length : 0;
}

std::optional<std::size_t> modelFirstInvalid(std::string_view s) {
  for (std::size_t at = 0; at < s.size();) {
    const int length = wellFormedLength(s, at);
    if (length == 0) return at;
    at += static_cast<std::size_t>(length);
  }
  return std::nullopt;
}

std::optional<std::size_t> streamed(std::initializer_list<std::string_view> pieces) {
  engine::io::Utf8StreamValidator validator;
  for (std::string_view piece : pieces) validator.feed(ExactCopy(piece).view());
  if (auto bad = validator.firstInvalidAtEnd()) return static_cast<std::size_t>(*bad);
  return std::nullopt;
}

// The one policy: ill-formed input gives no text and the offset; well-formed text comes back
// unchanged through UTF-16.
void checkConversions(std::string_view text, std::optional<std::size_t> firstInvalid) {
  const auto wide = engine::base::utf8ToUtf16(text);
  FUZZ_CHECK(wide.invalidAt == firstInvalid);
  if (wide) {
    FUZZ_CHECK(engine::base::utf16ToUtf8(wide.text).text == text);
  } else {
    FUZZ_CHECK(wide.text.empty());
  }
  try {
    engine::io::requireUtf8(text);
    FUZZ_CHECK(!firstInvalid);
  } catch (const Utf8Failure& failure) {
    FUZZ_CHECK(firstInvalid && failure.offset() == *firstInvalid);
  }
  // What is shown instead is always well formed, and the text itself where it was.
  const std::string shown = engine::base::replaceInvalidUtf8(text);
  FUZZ_CHECK(!modelFirstInvalid(shown) && (firstInvalid || shown == text));
}

// The same bytes read as UTF-16 units: refused exactly for an unpaired surrogate, and what is
// accepted comes back from UTF-8 unchanged.
void checkUtf16(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  std::optional<std::size_t> unpaired;
  for (std::size_t i = 0; i < units.size() && !unpaired; ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      unpaired = i;
    }
  }
  const auto utf8 = engine::base::utf16ToUtf8(units);
  FUZZ_CHECK(utf8.invalidAt == unpaired);
  if (utf8) {
    FUZZ_CHECK(!modelFirstInvalid(utf8.text));
    FUZZ_CHECK(engine::base::utf8ToUtf16(utf8.text).text == units);
  } else {
    FUZZ_CHECK(utf8.text.empty());
  }
}

// The decoder that layout and editing walk text with: a well-formed sequence is its code point, anything else one
// U+FFFD per maximal ill-formed subpart, every step inside the text.
void checkDecoder(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const engine::base::DecodedCodePoint decoded = engine::base::decodeUtf8(text, at);
    FUZZ_CHECK(decoded.length >= 1 && decoded.length <= 4 && at + decoded.length <= text.size());
    const int length = wellFormedLength(text, at);
    if (length != 0) {
      FUZZ_CHECK(decoded.wellFormed && decoded.length == static_cast<std::uint32_t>(length));
      const std::u16string wide = engine::base::utf8ToUtf16(text.substr(at, decoded.length)).text;
      const char32_t expected =
          wide.size() == 2 ? 0x10000 + ((char32_t(wide[0]) - 0xD800) << 10) + (wide[1] - 0xDC00) : wide[0];
      FUZZ_CHECK(decoded.codePoint == expected);
      // The encoder gives back the bytes that were decoded.
      FUZZ_CHECK(engine::base::encodeUtf8(decoded.codePoint) == text.substr(at, decoded.length));
    } else {
      FUZZ_CHECK(!decoded.wellFormed && decoded.codePoint == engine::base::kReplacementCharacter);
      const int subpart = static_cast<int>(decoded.length);
      FUZZ_CHECK(subpart == 1 || wellFormedPrefix(text, at, subpart));
      FUZZ_CHECK(at + subpart == text.size() || !wellFormedPrefix(text, at, subpart + 1));
    }
    at += decoded.length;
  }
  FUZZ_CHECK(engine::base::decodeUtf8(text, text.size()).length == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ExactCopy copy(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string_view text = copy.view();
  const std::optional<std::size_t> expected = modelFirstInvalid(text);

  FUZZ_CHECK(engine::base::findInvalidUtf8(text) == expected);
  for (std::size_t split = 0; split <= text.size(); ++split) {
    FUZZ_CHECK(streamed({text.substr(0, split), text.substr(split)}) == expected);
  }
  // A byte at a time, and in pieces of three with empty ones between them.
  engine::io::Utf8StreamValidator bytewise, thirds;
  for (std::size_t i = 0; i < text.size(); ++i) bytewise.feed(ExactCopy(text.substr(i, 1)).view());
  for (std::size_t i = 0; i < text.size(); i += 3) {
    thirds.feed(ExactCopy(text.substr(i, 3)).view());
    thirds.feed({});
  }
  for (const auto* validator : {&bytewise, &thirds}) {
    const auto bad = validator->firstInvalidAtEnd();
    FUZZ_CHECK(bad.has_value() == expected.has_value() && (!bad || *bad == *expected));
  }

  checkConversions(text, expected);
  checkUtf16(text);
  checkDecoder(text);
  return 0;
}
