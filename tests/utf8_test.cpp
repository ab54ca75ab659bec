// The one UTF-8 decoder (text/utf8.h): where a character of each length begins and ends, and how
// far a sequence that is none reaches. What its callers make of such bytes (the reader's '?', the
// companion's \xNN, a refused argument) is tested with them.
#include <gtest/gtest.h>

#include <string>

#include "lib/text/utf8.h"

TEST(Utf8, TellsEachCharacterAndHowFarABadSequenceReaches) {
  struct Case {
    const char* name;
    std::string bytes;
    bool wellFormed;
    unsigned length;
    unsigned value;
  };
  const Case cases[] = {
      {"NUL", std::string(1, '\0'), true, 1, 0},
      {"the last of one byte", "\x7F", true, 1, 0x7F},
      {"the first of two bytes", "\xC2\x80", true, 2, 0x80},
      {"the last of two bytes", "\xDF\xBF", true, 2, 0x7FF},
      {"the first of three bytes", "\xE0\xA0\x80", true, 3, 0x800},
      {"the last below the surrogates", "\xED\x9F\xBF", true, 3, 0xD7FF},
      {"the first above the surrogates", "\xEE\x80\x80", true, 3, 0xE000},
      {"the last of three bytes", "\xEF\xBF\xBF", true, 3, 0xFFFF},
      {"the first of four bytes", "\xF0\x90\x80\x80", true, 4, 0x10000},
      {"the last of all", "\xF4\x8F\xBF\xBF", true, 4, 0x10FFFF},
      {"only its own bytes", "\xC3\xA9\xC3\xA9", true, 2, 0xE9},
      {"a stray continuation byte", "\x80\x80", false, 1, 0},
      {"C0, a lead byte only of overlong forms", "\xC0\x80", false, 1, 0},
      {"C1, the same", "\xC1\xBF", false, 1, 0},
      {"F5, a lead byte only beyond U+10FFFF", "\xF5\x80\x80\x80", false, 1, 0},
      {"FF", "\xFF", false, 1, 0},
      {"an overlong form of three bytes", "\xE0\x9F\xBF", false, 1, 0},
      {"a surrogate", "\xED\xA0\x80", false, 1, 0},
      {"an overlong form of four bytes", "\xF0\x8F\xBF\xBF", false, 1, 0},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, 1, 0},
      {"a second byte that is no continuation", "\xC3" "A", false, 1, 0},
      {"a third byte that is no continuation", "\xE2\x82" "A", false, 2, 0},
      {"a fourth byte that is no continuation", "\xF0\x9F\x98" "A", false, 3, 0},
      {"the text ends within a character", "\xF0\x9F\x98", false, 3, 0},
      {"the text ends after a lead byte", "\xE2", false, 1, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const utf8::Decoded decoded = utf8::Decode(test.bytes.data(), test.bytes.size());
    EXPECT_EQ(decoded.wellFormed, test.wellFormed);
    EXPECT_EQ(decoded.length, test.length);
    EXPECT_EQ(decoded.value, test.value);
  }
}

// Every character, spelt by Encode, decodes to itself in as many bytes as its range calls for.
TEST(Utf8, EveryCharacterEncodesAndDecodesAlike) {
  for (unsigned value = 0; value <= 0x10FFFF; ++value) {
    if (value == 0xD800) value = 0xE000;
    char bytes[4];
    const unsigned length = utf8::Encode(value, bytes);
    ASSERT_EQ(length, value < 0x80 ? 1u : value < 0x800 ? 2u : value < 0x10000 ? 3u : 4u) << std::hex << value;
    ASSERT_EQ(utf8::SequenceLength(static_cast<unsigned char>(bytes[0])), length) << std::hex << value;
    const utf8::Decoded decoded = utf8::Decode(bytes, length);
    ASSERT_TRUE(decoded.wellFormed) << std::hex << value;
    ASSERT_EQ(decoded.length, length) << std::hex << value;
    ASSERT_EQ(decoded.value, value) << std::hex << value;
  }
}
