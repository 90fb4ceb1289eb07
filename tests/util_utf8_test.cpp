/*
 * Checks the search for the longest start of a UTF-8 text that a predicate accepts. The predicate
 * passed in accepts up to `room` characters, and it also checks where each offered start ends and
 * counts its own calls, so the result, the character boundaries and the cost are tested together.
 */
#include "util/utf8.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <string_view>

namespace tk {
namespace {

// A start fits while it holds at most `room` characters (bytes that begin one).
size_t characters(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

TEST(Utf8LongestStart, IsTheLongestStartThatFitsAndNeverSplitsACharacter) {
  const std::string two_byte = "\xC3\xA9";  // é
  const std::string three_byte = "\xE2\x82\xAC";  // €
  struct Case {
    const char* name;
    std::string text;
    size_t room;
    std::string expected;
  };
  const Case cases[] = {
      {"empty text", "", 3, ""},
      {"fits whole", "abc", 3, "abc"},
      {"one past the room", "abcd", 3, "abc"},
      {"nothing fits", "abc", 0, ""},
      {"two-byte letters at the limit", two_byte + two_byte + two_byte, 2, two_byte + two_byte},
      {"three-byte letters", three_byte + "a" + three_byte + "b", 3, three_byte + "a" + three_byte},
      {"mixed, long", std::string(300, 'x') + two_byte + std::string(300, 'y'), 301, std::string(300, 'x') + two_byte},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bound below grows with the logarithm of the byte length: the mixed text has 602 bytes,
    // bit_width(603) is 10, so at most 22 calls pass.
    size_t calls = 0;
    const std::string_view got = utf8::longest_start(c.text, [&](std::string_view start) {
      ++calls;
      // The byte just after a start must begin a character; the whole text has none after it.
      EXPECT_TRUE(start.size() == c.text.size() || (static_cast<unsigned char>(c.text[start.size()]) & 0xC0) != 0x80)
          << "a start that ends inside a character";
      return characters(start) <= c.room;
    });
    EXPECT_EQ(std::string(got), c.expected);
    // Searched by halves: a few calls, not one per character.
    EXPECT_LE(calls, 2 + 2 * std::bit_width(c.text.size() + 1));
  }
}

}  // namespace
}  // namespace tk
