// Bitmap text: every drawn string becomes glyph sprites on the frame's list.
// Glyphs are ordinary atlas images named by their character ("A" is the sprite
// of the letter A). Markup inside any drawn string:
//   "|c" + RRGGBBAA  starts a colour run (the text starts opaque white)
//   "|{" name "}"    draws the atlas image `name` inline, tinted by the colour
// Anything else after "|" is plain text, and malformed codes are drawn as the
// characters they are made of. Thai combining marks stack on their base
// character. Text is parsed again at every draw and measure.
//
// Sections: [Markup] parsing, [Segments] width and drawing of one segment,
// [Text] drawing and measuring whole strings, [Wrapping] minimum-raggedness
// line breaking, [Numbers] the 5x5 digit sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/vec2.h"
#include "render/sprite.h"
#include "util/arena2d.h"
#include "util/image.h"

namespace tk {

// ---------------------------------------------------------------------------
// [Markup]

enum class TextSegmentKind : uint8_t { Glyph = 0, Cluster = 1, Icon = 2 };

// One unit of drawn text.
struct TextSegment {
  std::string text;  // one character; a base character and its marks; or an icon's image name
  Colour colour;     // the colour run in force
  TextSegmentKind kind;

  // Width in atlas pixels: the glyph's (or the cluster's base character's)
  // rectangle, falling back to "null_character"; an icon's own rectangle
  // without fallback; 16 when nothing is found.
  float width(const ArenaShelf16& atlas) const;
  // Appends the segment's sprites with their top-left corner at (x, y).
  void draw(SpriteList& list, float x, float y, float depth, const ArenaShelf16& atlas, float scale) const;
};

// Where drawing stopped: the pen after the last segment (y is the raised y).
struct TextEnd {
  float x;
  float y;
  float depth;
};

namespace render_text {

inline constexpr std::string_view digit_sheet = "font_5x5_numbers";

// The red of warnings, of what the player is short of and of some headings,
// as a colour code (opaque).
inline constexpr std::string_view red = "|cA53030FF";
// The same red for sprites drawn in it (the boss bar's back, a slider's fill).
inline constexpr Colour red_colour{165.0f / 255.0f, 48.0f / 255.0f, 48.0f / 255.0f, 1.0f};

// The colour code `code` ("|c" RRGGBBAA) with its alpha replaced.
std::string with_alpha(std::string_view code, uint8_t alpha);

// True for the Thai marks that stack on the character before them.
bool is_combining_mark(char32_t c);

std::vector<TextSegment> parse_markup(std::string_view text);

// ---------------------------------------------------------------------------
// [Text]

// The font's cell at scale 1: every glyph image is glyph_height pixels tall,
// its top glyph_headroom rows empty. Drawn text is raised by the headroom, so
// the glyphs of a text drawn at y cover y - headroom to y - headroom + height
// (times the scale).
inline constexpr float glyph_height = 16.0f;
inline constexpr float glyph_headroom = 3.0f;

// Appends the text's sprites, its left edge at x, the glyphs raised
// glyph_headroom x scale (their empty rows on top); neighbouring glyphs
// overlap by one scaled pixel. With `shadow` every segment is opaque black.
TextEnd draw_text(SpriteList& list, std::string_view text, float x, float y, float depth,
                  const ArenaShelf16& atlas, float scale, bool shadow);

// Width at scale 1: the segments' widths minus one per gap between them.
// Callers centre a text of scale s at x - width * s / 2.
float measure_text(std::string_view text, const ArenaShelf16& atlas);

// Characters outside colour codes ("|c" and the eight after it are skipped unchecked).
size_t visible_length(std::string_view text);

// ---------------------------------------------------------------------------
// [Wrapping]

// Lines for drawing one under another: the text's paragraphs (split at "\n",
// empty ones kept), each broken at white space into lines no wider than
// `width` with the least raggedness. A paragraph holding a word wider than
// `width` stays one line.
std::vector<std::string> wrap_text(std::string_view text, float width, const ArenaShelf16& atlas);

// ---------------------------------------------------------------------------
// [Numbers]

// Draws the digits of `text` from the 5x5 digit sheet with the template's
// colour, depth and centring (its name, size and sheet fields are unused);
// other characters keep their place and draw nothing. Returns the end (x, y).
Vec2 draw_number(SpriteList& list, std::string_view text, const Sprite& tmpl);

// One draw_text call as a test sees it: the text and where and how it was drawn.
struct CapturedText {
  std::string text;
  float x;  // as passed: the left edge, and the y before the glyphs are raised
  float y;
  float depth;
  float scale;
  bool shadow;
};

// Keeps every draw_text call while it lives, so tests can read what a frame
// drew. One at a time, main thread only.
class TextCapture {
 public:
  TextCapture();
  ~TextCapture();
  TextCapture(const TextCapture&) = delete;
  TextCapture& operator=(const TextCapture&) = delete;

  const std::vector<std::string>& texts() const { return texts_; }
  const std::vector<CapturedText>& entries() const { return entries_; }
  void clear() {
    texts_.clear();
    entries_.clear();
  }
  // True when some drawn text equals `text`.
  bool drew(std::string_view text) const;
  // The first call that drew exactly `text`; none when nothing did.
  const CapturedText* find(std::string_view text) const;

 private:
  friend TextEnd draw_text(SpriteList&, std::string_view, float, float, float, const ArenaShelf16&, float, bool);
  std::vector<std::string> texts_;
  std::vector<CapturedText> entries_;
};

}  // namespace render_text
}  // namespace tk
