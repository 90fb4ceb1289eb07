// The font's case table against the generated font, and upper-casing of texts.
#include "util/font_case.h"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "util/utf8.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// The single characters the generated font has a glyph image for.
std::set<char32_t> font_glyphs() {
  std::set<char32_t> out;
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TK_RUN_DIR) / "assets" / "font")) {
    std::string stem = e.path().stem().string();
    if (stem.empty()) continue;
    utf8::Decoded d = utf8::decode(stem, 0);
    if (d.valid && d.length == stem.size()) out.insert(d.code_point);
  }
  return out;
}

TEST(FontCase, EveryPairIsDrawnByTheFont) {
  std::set<char32_t> glyphs = font_glyphs();
  ASSERT_TRUE(glyphs.contains(U'a'));
  for (const font_case::CasePair& p : font_case::table()) {
    EXPECT_TRUE(glyphs.contains(p.lower)) << uint32_t(p.lower);
    for (char32_t c : p.upper) EXPECT_TRUE(glyphs.contains(c)) << uint32_t(c);
  }
}

TEST(FontCase, EveryLowerCaseLetterWithACapitalInTheFontIsInTheTable) {
  // In ASCII and Latin-1 a capital is its small letter less 0x20 (÷ and × are no letters).
  for (char32_t c : font_glyphs()) {
    bool small = (c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    if (!small || !font_glyphs().contains(c - 0x20)) continue;
    EXPECT_EQ(font_case::upper(c), std::u32string(1, c - 0x20)) << uint32_t(c);
  }
}

TEST(FontCase, TextsAreUpperCasedCodePointByCodePoint) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"Tumkin 42!", "TUMKIN 42!"},
      {"\u00e0\u00e9\u00ee\u00f5\u00fc\u00e7\u00f1", "\u00c0\u00c9\u00ce\u00d5\u00dc\u00c7\u00d1"},
      {"gro\u00df", "GROSS"},
      {"\u00ff\u00b5\u00f7", "\u00ff\u00b5\u00f7"},
      {"\u03b1\u03b2 \u4e2d", "\u03b1\u03b2 \u4e2d"},
      {"ab\xC3", "AB\uFFFD"},
      {"a\xE2\x82z", "A\uFFFDZ"},
  };
  for (const Case& c : cases) EXPECT_EQ(font_case::to_upper(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tk
