/*
 * Builds the case table at compile time and looks letters up in it by binary search. to_upper
 * decodes the text one sequence at a time, passes each valid code point through upper and appends
 * the one or two letters that come back.
 */
#include "util/font_case.h"

#include <algorithm>
#include <array>

#include "util/utf8.h"

namespace tk::font_case {
namespace {

constexpr std::array<CasePair, 57> pairs = [] {
  std::array<CasePair, 57> out{};
  // 26 + 1 + 30 = 57 pairs, appended in ascending order of `lower`, which the binary search in
  // upper relies on.
  size_t n = 0;
  // Capitals are the same code point less 0x20 in both blocks the font draws.
  constexpr std::u32string_view ascii_capitals = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (size_t i = 0; i < ascii_capitals.size(); ++i) out[n++] = {char32_t(U'a' + i), ascii_capitals.substr(i, 1)};
  out[n++] = {U'\u00DF', U"SS"};
  // À..Þ without × (U+00D7), whose lower-case neighbour ÷ is no letter.
  constexpr std::u32string_view latin1_capitals =
      U"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6\u00C7\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF"
      U"\u00D0\u00D1\u00D2\u00D3\u00D4\u00D5\u00D6\u00D8\u00D9\u00DA\u00DB\u00DC\u00DD\u00DE";
  for (size_t i = 0; i < latin1_capitals.size(); ++i) {
    out[n++] = {char32_t(latin1_capitals[i] + 0x20), latin1_capitals.substr(i, 1)};
  }
  return out;
}();

// A slot left unfilled would hold 0 here and break the order.
static_assert(pairs.back().lower == U'\u00FE');

}  // namespace

std::span<const CasePair> table() { return pairs; }

std::u32string upper(char32_t c) {
  auto it = std::lower_bound(pairs.begin(), pairs.end(), c,
                             [](const CasePair& p, char32_t v) { return p.lower < v; });
  // The search may stop at a neighbour: ÷ (U+00F7) lands on the pair of ø (U+00F8), so equality
  // decides.
  if (it != pairs.end() && it->lower == c) return std::u32string(it->upper);
  return std::u32string(1, c);
}

std::string to_upper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    utf8::Decoded d = utf8::decode(text, i);
    i += d.length;
    if (!d.valid) {
      utf8::append(out, U'\uFFFD');
      continue;
    }
    for (char32_t c : upper(d.code_point)) utf8::append(out, c);
  }
  return out;
}

}  // namespace tk::font_case
