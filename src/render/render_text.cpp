#include "render/render_text.h"

#include "util/utf8.h"

#include <limits>
#include <optional>

namespace tk {
namespace {

// ---------------------------------------------------------------------------
// UTF-8 helpers. Texts come from the translation files and from code; a broken
// byte reads as U+FFFD rather than stopping the text.

char32_t decode_one(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  size_t len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return U'\uFFFD';
  }
  char32_t c = b0 & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return U'\uFFFD';
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += len;
  return c;
}

// The characters of a text. SARA AM (U+0E33) is read as the mark NIKHAHIT
// (U+0E4D) followed by SARA AA (U+0E32), so the mark stacks like the others.
std::vector<char32_t> characters(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c = decode_one(text, i);
    if (c == U'\u0E33') {
      out.push_back(U'\u0E4D');
      out.push_back(U'\u0E32');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

int hex_digit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// One colour channel as an unsigned 8-bit hexadecimal number: two digits, or
// the plus sign and one digit, as the standard unsigned parse accepts.
std::optional<uint8_t> parse_channel(char32_t a, char32_t b) {
  int lo = hex_digit(b);
  if (lo < 0) return std::nullopt;
  if (a == '+') return static_cast<uint8_t>(lo);
  int hi = hex_digit(a);
  if (hi < 0) return std::nullopt;
  return static_cast<uint8_t>(hi * 16 + lo);
}

constexpr Colour white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour black{0.0f, 0.0f, 0.0f, 1.0f};

// Width of a rectangle found with the glyph fallback, 16 when there is none.
float glyph_width(std::string_view name, const ArenaShelf16& atlas) {
  std::optional<Rect> r = atlas.sprite_rect(name);
  return r ? static_cast<float>(r->size.x) : 16.0f;
}

Sprite text_sprite(std::string_view name, Colour colour, Vec2 size, float x, float y, float depth) {
  return Sprite{SpriteName(name), colour, size, IVec2{1, 1}, IVec2{0, 0}, Vec2{x, y}, depth, false, false};
}

}  // namespace

// ---------------------------------------------------------------------------
// [Markup]

namespace render_text {

bool is_combining_mark(char32_t c) {
  return c == U'\u0E31' || (c >= U'\u0E34' && c <= U'\u0E3A') || (c >= U'\u0E47' && c <= U'\u0E4E');
}

std::vector<TextSegment> parse_markup(std::string_view text) {
  std::vector<char32_t> chars = characters(text);
  std::vector<TextSegment> out;
  Colour colour = white;
  auto glyph = [&](char32_t c) { out.push_back({utf8::encode(c), colour, TextSegmentKind::Glyph}); };

  size_t i = 0;
  const size_t n = chars.size();
  while (i < n) {
    char32_t c = chars[i];
    if (c == '|' && i + 1 < n && chars[i + 1] == 'c') {
      // A colour code needs exactly eight hexadecimal digits after "|c".
      bool valid = i + 10 <= n;
      Colour parsed{};
      if (valid) {
        float* channels[4] = {&parsed.r, &parsed.g, &parsed.b, &parsed.a};
        for (size_t k = 0; k < 4 && valid; ++k) {
          std::optional<uint8_t> v = parse_channel(chars[i + 2 + 2 * k], chars[i + 3 + 2 * k]);
          if (v) {
            *channels[k] = static_cast<float>(*v) / 255.0f;
          } else {
            valid = false;
          }
        }
      }
      if (valid) {
        colour = parsed;
        i += 10;
      } else {
        // Drawn as text: the bar, the "c" and up to eight characters read for the code.
        size_t end = std::min(n, i + 10);
        for (size_t k = i; k < end; ++k) glyph(chars[k]);
        i = end;
      }
      continue;
    }
    if (c == '|' && i + 1 < n && chars[i + 1] == '{') {
      size_t close = i + 2;
      while (close < n && chars[close] != '}') ++close;
      if (close < n) {
        if (close > i + 2) {
          std::string name;
          for (size_t k = i + 2; k < close; ++k) utf8::append(name, chars[k]);
          out.push_back({std::move(name), colour, TextSegmentKind::Icon});
        }
        i = close + 1;
      } else {
        // Unterminated: the bar, the brace and the rest of the text, each a plain glyph.
        for (size_t k = i; k < n; ++k) glyph(chars[k]);
        i = n;
      }
      continue;
    }
    if (c == '|') {
      // Not markup: the bar and the character after it are drawn, so "||"
      // draws two bars and the second does not start a code.
      glyph(c);
      ++i;
      if (i < n && chars[i] == '|') {
        glyph(chars[i]);
        ++i;
      }
      continue;
    }
    if (is_combining_mark(c)) {
      if (!out.empty() && out.back().kind != TextSegmentKind::Icon) {
        utf8::append(out.back().text, c);
        out.back().kind = TextSegmentKind::Cluster;
      } else {
        glyph(c);
      }
      ++i;
      continue;
    }
    glyph(c);
    ++i;
  }
  return out;
}

}  // namespace render_text

// ---------------------------------------------------------------------------
// [Segments]

float TextSegment::width(const ArenaShelf16& atlas) const {
  switch (kind) {
    case TextSegmentKind::Glyph:
      return glyph_width(text, atlas);
    case TextSegmentKind::Cluster: {
      size_t i = 0;
      decode_one(text, i);
      return glyph_width(std::string_view(text).substr(0, i), atlas);
    }
    case TextSegmentKind::Icon: {
      const Rect* r = atlas.rect_of(text);
      return r ? static_cast<float>(r->size.x) : 16.0f;
    }
  }
  return 16.0f;
}

void TextSegment::draw(SpriteList& list, float x, float y, float depth, const ArenaShelf16& atlas,
                       float scale) const {
  if (kind == TextSegmentKind::Cluster) {
    // The marks are drawn over the base character, all at one place.
    std::string_view all = text;
    for (size_t i = 0; i < all.size();) {
      size_t start = i;
      decode_one(all, i);
      std::string_view name = all.substr(start, i - start);
      const Rect* r = atlas.rect_of(name);
      Vec2 size = r ? Vec2{static_cast<float>(r->size.x) * scale, static_cast<float>(r->size.y) * scale}
                    : Vec2{16.0f * scale, 16.0f * scale};
      list.push_back(text_sprite(name, colour, size, x, y, depth));
    }
    return;
  }
  // A name the atlas lacks is drawn as "null_character" by the renderer.
  const Rect* r = atlas.rect_of(text);
  Vec2 size = r ? Vec2{static_cast<float>(r->size.x) * scale, static_cast<float>(r->size.y) * scale}
                : Vec2{7.0f * scale, 16.0f * scale};
  list.push_back(text_sprite(text, colour, size, x, y, depth));
}

// ---------------------------------------------------------------------------
// [Text]

namespace render_text {
namespace {
TextCapture* text_capture = nullptr;
}  // namespace

TextCapture::TextCapture() { text_capture = this; }
TextCapture::~TextCapture() { text_capture = nullptr; }

const CapturedText* TextCapture::find(std::string_view text) const {
  for (const CapturedText& e : entries_) {
    if (e.text == text) return &e;
  }
  return nullptr;
}

bool TextCapture::drew(std::string_view text) const {
  for (const std::string& t : texts_) {
    if (t == text) return true;
  }
  return false;
}

TextEnd draw_text(SpriteList& list, std::string_view text, float x, float y, float depth,
                  const ArenaShelf16& atlas, float scale, bool shadow) {
  if (text_capture) {
    text_capture->texts_.emplace_back(text);
    text_capture->entries_.push_back(CapturedText{std::string(text), x, y, depth, scale, shadow});
  }
  y = y - glyph_headroom * scale;
  std::vector<TextSegment> segments = parse_markup(text);
  for (TextSegment& seg : segments) {
    if (shadow) seg.colour = black;
    seg.draw(list, x, y, depth, atlas, scale);
    x = x + seg.width(atlas) * scale - scale;
  }
  return {x, y, depth};
}

float measure_text(std::string_view text, const ArenaShelf16& atlas) {
  std::vector<TextSegment> segments = parse_markup(text);
  if (segments.empty()) return 0.0f;
  float sum = 0.0f;
  for (const TextSegment& seg : segments) sum += seg.width(atlas);
  return sum - static_cast<float>(segments.size() - 1);
}

std::string with_alpha(std::string_view code, uint8_t alpha) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string out(code.substr(0, code.size() >= 2 ? code.size() - 2 : 0));
  out += hex[alpha >> 4];
  out += hex[alpha & 15];
  return out;
}

size_t visible_length(std::string_view text) {
  std::vector<char32_t> chars = characters(text);
  size_t count = 0;
  for (size_t i = 0; i < chars.size();) {
    if (chars[i] == '|' && i + 1 < chars.size() && chars[i + 1] == 'c') {
      i += 10;
      continue;
    }
    ++count;
    ++i;
  }
  return count;
}

// ---------------------------------------------------------------------------
// [Wrapping]

namespace {

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::vector<std::string_view> split_words(std::string_view paragraph) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < paragraph.size()) {
    while (i < paragraph.size() && is_ascii_space(paragraph[i])) ++i;
    size_t start = i;
    while (i < paragraph.size() && !is_ascii_space(paragraph[i])) ++i;
    if (i > start) words.push_back(paragraph.substr(start, i - start));
  }
  return words;
}

std::string join(const std::vector<std::string_view>& words, size_t from, size_t to) {
  std::string line;
  for (size_t k = from; k < to; ++k) {
    if (k > from) line += ' ';
    line += words[k];
  }
  return line;
}

void wrap_paragraph(std::string_view paragraph, float width, float space, const ArenaShelf16& atlas,
                    std::vector<std::string>& lines) {
  std::vector<std::string_view> words = split_words(paragraph);
  const size_t n = words.size();
  if (n == 0) {
    lines.emplace_back();
    return;
  }
  std::vector<float> w(n);
  for (size_t k = 0; k < n; ++k) w[k] = measure_text(words[k], atlas);

  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> cost(n + 1, inf);
  std::vector<size_t> back(n + 1, 0);
  cost[0] = 0.0f;
  for (size_t j = 1; j <= n; ++j) {
    // The last line is cheaper to leave short.
    const float f = j == n ? 0.66f : 1.0f;
    float words_width = 0.0f;
    for (size_t i = j; i-- > 0;) {
      words_width += w[i];
      float line = words_width + static_cast<float>(j - 1 - i) * (space - 1.0f);
      if (!(width >= line)) break;
      float slack = width - line;
      float c = slack * slack * slack * f + cost[i];
      // Strictly smaller: among equal costs the line with fewer words wins.
      if (c < cost[j]) {
        cost[j] = c;
        back[j] = i;
      }
    }
  }
  // With a word wider than the width no break works: back[n] stays 0 and the
  // whole paragraph is one line.
  std::vector<size_t> ends;
  for (size_t e = n; e > 0; e = back[e]) ends.push_back(e);
  size_t from = 0;
  for (size_t k = ends.size(); k-- > 0;) {
    lines.push_back(join(words, from, ends[k]));
    from = ends[k];
  }
}

}  // namespace

std::vector<std::string> wrap_text(std::string_view text, float width, const ArenaShelf16& atlas) {
  const float space = measure_text(" ", atlas);
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? text.npos : nl - start);
    wrap_paragraph(paragraph, width, space, atlas, lines);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// ---------------------------------------------------------------------------
// [Numbers]

Vec2 draw_number(SpriteList& list, std::string_view text, const Sprite& tmpl) {
  const size_t n = visible_length(text);
  const float width = 8.0f * static_cast<float>(n) + 1.0f;
  float x = tmpl.position.x - (tmpl.centre_x ? width / 2.0f : 0.0f);
  float y = tmpl.position.y - (tmpl.centre_y ? 7.5f : 0.0f);
  std::vector<char32_t> chars = characters(text);
  // Colour codes are skipped here as in the width: their hex digits are not
  // numbers to draw, and the digits after them keep their visible places.
  size_t place = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == '|' && i + 1 < chars.size() && chars[i + 1] == 'c') {
      i += 9;
      continue;
    }
    char32_t c = chars[i];
    if (c >= '0' && c <= '9') {
      list.push_back(Sprite{SpriteName(digit_sheet), tmpl.colour, Vec2{5.0f, 5.0f}, IVec2{10, 1},
                            IVec2{static_cast<int32_t>(c - '0'), 0},
                            Vec2{x + 5.0f * static_cast<float>(place), y}, tmpl.depth, false, false});
    }
    ++place;
  }
  return {x + width, y};
}

}  // namespace render_text
}  // namespace tk
