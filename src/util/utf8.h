// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF. One
// decoder for translation files, file names and save-file texts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tk::utf8 {

struct Decoded {
  char32_t code_point = 0;
  // Bytes consumed; for an invalid sequence, the length of its longest valid
  // prefix (at least 1), so one replacement stands for one broken sequence.
  size_t length = 1;
  bool valid = false;
};

// The sequence starting at byte i (i < s.size()).
Decoded decode(std::string_view s, size_t i);

// The first invalid sequence of a text: its byte position and length.
struct Fault {
  size_t position = 0;
  size_t length = 0;
};
std::optional<Fault> find_fault(std::string_view s);

inline bool is_valid(std::string_view s) { return !find_fault(s).has_value(); }

// The longest start of a valid text that is at most `max_bytes` long and ends
// on a character boundary.
inline std::string_view cut(std::string_view s, size_t max_bytes) {
  if (s.size() <= max_bytes) return s;
  size_t end = max_bytes;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

// The longest start of `s`, ending on a character boundary, that `fits`
// accepts (the empty start when none does). `fits` must hold for every start
// shorter than one it holds for, as a drawn width does: the boundaries are
// searched by halves, so a long text costs a few calls, not one per character.
template <typename Fits>
std::string_view longest_start(std::string_view s, Fits&& fits) {
  if (fits(s)) return s;
  size_t good = 0;          // a boundary whose start fits
  size_t bad = s.size();    // one whose start does not
  while (true) {
    size_t mid = good + (bad - good) / 2;
    while (mid > good && (static_cast<unsigned char>(s[mid]) & 0xC0) == 0x80) --mid;
    if (mid == good) {
      // No boundary left between: try the first one after `good`.
      mid = good + 1;
      while (mid < bad && (static_cast<unsigned char>(s[mid]) & 0xC0) == 0x80) ++mid;
      if (mid >= bad) break;
    }
    if (fits(s.substr(0, mid))) {
      good = mid;
    } else {
      bad = mid;
    }
  }
  return s.substr(0, good);
}

// Appends the encoding of one code point.
void append(std::string& out, char32_t c);

inline std::string encode(char32_t c) {
  std::string s;
  append(s, c);
  return s;
}

}  // namespace tk::utf8
