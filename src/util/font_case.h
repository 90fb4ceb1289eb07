// Upper case as the game's bitmap font knows it. The font draws printable
// ASCII and Latin-1, so its case table pairs each lower-case letter it draws
// with the capital it draws: a..z, the accented Latin-1 letters, æ ð ø þ, and
// ß, whose capital form is "SS". Letters whose capital the font lacks (ÿ, µ)
// and every other code point stay as they are: a text in another script keeps
// its own letters rather than gaining a fallback glyph.
//
// Persona names that come from Steam are shown in capitals through this table;
// the font generator's glyph set and the table are checked against each other.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tk::font_case {

struct CasePair {
  char32_t lower;
  std::u32string_view upper;  // one code point, or "SS" for ß
};

// Every pair, in ascending order of the lower-case letter.
std::span<const CasePair> table();

// The capital form of one code point: itself when the table has no pair for it.
std::u32string upper(char32_t c);

// A UTF-8 text with each letter of the table capitalised. Invalid sequences
// become U+FFFD, one for each broken sequence.
std::string to_upper(std::string_view text);

}  // namespace tk::font_case
