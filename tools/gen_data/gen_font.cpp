// The game's pixel font: one 16-pixel-high PNG per printable ASCII and Latin-1
// character, named by the character itself (a few characters a file name cannot
// hold are stored under a word the asset loader renames). Layout of every glyph
// image, rows from the top:
//   0..2   empty (text drawing lifts glyphs by 3 pixels)
//   3..4   accents over capitals
//   5..11  capitals and digits (7 high); lower case from row 7, ascenders from row 5
//   12..14 descenders
// Each glyph has one empty column on either side; drawn text overlaps
// neighbouring glyphs by one column, which leaves one pixel between letters.
// Also: "null_character" (the glyph of characters the font lacks) and
// "font_5x5_numbers" (the small digit sheet).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "gen_draw.h"
#include "util/utf8.h"

namespace tk::gen {
namespace {

// Every body and every mark is positioned relative to this row. With images 16 rows high it leaves
// rows 5 to 15, so a body can have at most 11 rows; the tallest ones here, such as 'g', have 10
// and end on row 14.
constexpr int32_t body_top = 5;  // image row of a glyph's first body row

// One hand-drawn character. Height on the line comes only from leading empty rows, since drawing
// starts at a fixed row: '-' has three empty rows, so its ink lands on image row 8. Rows below the
// last ink may be left out, as '"' does with just two rows.
struct GlyphDef {
  // Unicode code point, used both to find a base body in body_of and to form the output file name.
  uint32_t code;
  // Because '|' separates rows, it can't be used as ink; the glyph for '|' itself is drawn with
  // '#' like the others. The width of the rows sets the width of the image, so the dots at the
  // sides count.
  std::string_view rows;  // body rows separated by '|', from image row 5 down
};

// Every glyph body, in code order. '#' is ink.
constexpr GlyphDef glyphs[] = {
    {'!', "#|#|#|#|#|.|#"},
    {'"', "#.#|#.#"},
    {'#', ".#.#.|.#.#.|#####|.#.#.|#####|.#.#.|.#.#."},
    {'$', "..#..|.####|#.#..|.###.|..#.#|####.|..#.."},
    {'%', "##..#|##.#.|...#.|..#..|.#...|.#.##|#..##"},
    {'&', ".##..|#..#.|#.#..|.#...|#.#.#|#..#.|.##.#"},
    {'\'', "#|#"},
    {'(', ".#|#.|#.|#.|#.|#.|.#"},
    {')', "#.|.#|.#|.#|.#|.#|#."},
    {'*', ".....|#.#.#|.###.|#####|.###.|#.#.#"},
    {'+', ".....|..#..|..#..|#####|..#..|..#.."},
    {',', "..|..|..|..|..|.#|.#|#."},
    {'-', "....|....|....|####"},
    {'.', ".|.|.|.|.|.|#"},
    {'/', "....#|....#|...#.|..#..|.#...|#....|#...."},
    {'0', ".###.|#...#|#..##|#.#.#|##..#|#...#|.###."},
    {'1', "..#..|.##..|..#..|..#..|..#..|..#..|.###."},
    {'2', ".###.|#...#|....#|...#.|..#..|.#...|#####"},
    {'3', ".###.|#...#|....#|..##.|....#|#...#|.###."},
    {'4', "...#.|..##.|.#.#.|#..#.|#####|...#.|...#."},
    {'5', "#####|#....|####.|....#|....#|#...#|.###."},
    {'6', ".###.|#....|#....|####.|#...#|#...#|.###."},
    {'7', "#####|....#|...#.|..#..|..#..|..#..|..#.."},
    {'8', ".###.|#...#|#...#|.###.|#...#|#...#|.###."},
    {'9', ".###.|#...#|#...#|.####|....#|....#|.###."},
    {':', ".|.|#|.|.|.|#"},
    {';', "..|..|.#|..|..|.#|.#|#."},
    {'<', "...#|..#.|.#..|#...|.#..|..#.|...#"},
    {'=', "....|....|####|....|####"},
    {'>', "#...|.#..|..#.|...#|..#.|.#..|#..."},
    {'?', ".###.|#...#|....#|...#.|..#..|.....|..#.."},
    {'@', ".###.|#...#|#.###|#.#.#|#.###|#....|.####"},
    {'A', ".###.|#...#|#...#|#####|#...#|#...#|#...#"},
    {'B', "####.|#...#|#...#|####.|#...#|#...#|####."},
    {'C', ".###.|#...#|#....|#....|#....|#...#|.###."},
    {'D', "####.|#...#|#...#|#...#|#...#|#...#|####."},
    {'E', "#####|#....|#....|####.|#....|#....|#####"},
    {'F', "#####|#....|#....|####.|#....|#....|#...."},
    {'G', ".###.|#...#|#....|#.###|#...#|#...#|.####"},
    {'H', "#...#|#...#|#...#|#####|#...#|#...#|#...#"},
    {'I', "###|.#.|.#.|.#.|.#.|.#.|###"},
    {'J', "..###|...#.|...#.|...#.|...#.|#..#.|.##.."},
    {'K', "#...#|#..#.|#.#..|##...|#.#..|#..#.|#...#"},
    {'L', "#....|#....|#....|#....|#....|#....|#####"},
    {'M', "#...#|##.##|#.#.#|#.#.#|#...#|#...#|#...#"},
    {'N', "#...#|##..#|#.#.#|#..##|#...#|#...#|#...#"},
    {'O', ".###.|#...#|#...#|#...#|#...#|#...#|.###."},
    {'P', "####.|#...#|#...#|####.|#....|#....|#...."},
    {'Q', ".###.|#...#|#...#|#...#|#.#.#|#..#.|.##.#"},
    {'R', "####.|#...#|#...#|####.|#.#..|#..#.|#...#"},
    {'S', ".###.|#...#|#....|.###.|....#|#...#|.###."},
    {'T', "#####|..#..|..#..|..#..|..#..|..#..|..#.."},
    {'U', "#...#|#...#|#...#|#...#|#...#|#...#|.###."},
    {'V', "#...#|#...#|#...#|#...#|.#.#.|.#.#.|..#.."},
    {'W', "#...#|#...#|#...#|#.#.#|#.#.#|##.##|#...#"},
    {'X', "#...#|#...#|.#.#.|..#..|.#.#.|#...#|#...#"},
    {'Y', "#...#|#...#|.#.#.|..#..|..#..|..#..|..#.."},
    {'Z', "#####|....#|...#.|..#..|.#...|#....|#####"},
    {'[', "##|#.|#.|#.|#.|#.|##"},
    {'\\', "#....|#....|.#...|..#..|...#.|....#|....#"},
    {']', "##|.#|.#|.#|.#|.#|##"},
    {'^', "..#..|.#.#.|#...#"},
    {'_', ".....|.....|.....|.....|.....|.....|.....|#####"},
    {'`', "#.|.#"},
    {'a', ".....|.....|.###.|....#|.####|#...#|.####"},
    {'b', "#....|#....|####.|#...#|#...#|#...#|####."},
    {'c', "....|....|.###|#...|#...|#...|.###"},
    {'d', "....#|....#|.####|#...#|#...#|#...#|.####"},
    {'e', ".....|.....|.###.|#...#|#####|#....|.###."},
    {'f', "..##|.#..|####|.#..|.#..|.#..|.#.."},
    {'g', ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#|.###."},
    {'h', "#....|#....|####.|#...#|#...#|#...#|#...#"},
    {'i', "#|.|#|#|#|#|#"},
    {'j', "..#|...|..#|..#|..#|..#|..#|..#|#.#|.#."},
    {'k', "#...|#...|#..#|#.#.|##..|#.#.|#..#"},
    {'l', "#.|#.|#.|#.|#.|#.|.#"},
    {'m', ".....|.....|##.#.|#.#.#|#.#.#|#.#.#|#.#.#"},
    {'n', ".....|.....|####.|#...#|#...#|#...#|#...#"},
    {'o', ".....|.....|.###.|#...#|#...#|#...#|.###."},
    {'p', ".....|.....|####.|#...#|#...#|#...#|####.|#....|#....|#...."},
    {'q', ".....|.....|.####|#...#|#...#|#...#|.####|....#|....#|....#"},
    {'r', "....|....|#.##|##..|#...|#...|#..."},
    {'s', ".....|.....|.####|#....|.###.|....#|####."},
    {'t', ".#..|.#..|####|.#..|.#..|.#..|..##"},
    {'u', ".....|.....|#...#|#...#|#...#|#...#|.####"},
    {'v', ".....|.....|#...#|#...#|#...#|.#.#.|..#.."},
    {'w', ".....|.....|#...#|#...#|#.#.#|#.#.#|.#.#."},
    {'x', ".....|.....|#...#|.#.#.|..#..|.#.#.|#...#"},
    {'y', ".....|.....|#...#|#...#|#...#|#...#|.####|....#|....#|.###."},
    {'z', ".....|.....|#####|...#.|..#..|.#...|#####"},
    {'{', "..#|.#.|.#.|#..|.#.|.#.|..#"},
    {'|', "#|#|#|#|#|#|#|#|#"},
    {'}', "#..|.#.|.#.|..#|.#.|.#.|#.."},
    {'~', ".....|.....|.#..#|#.##."},
    // Latin-1 signs.
    {0xA1, ".|.|#|.|#|#|#|#|#"},
    {0xA2, ".....|..#..|.####|#.#..|#.#..|.####|..#.."},
    {0xA3, "..##.|.#..#|.#...|###..|.#...|.#...|#####"},
    {0xA4, ".....|#...#|.###.|.#.#.|.###.|#...#"},
    {0xA5, "#...#|.#.#.|..#..|#####|..#..|#####|..#.."},
    {0xA6, "#|#|#|.|#|#|#"},
    {0xA7, ".###.|#....|.###.|#...#|.###.|....#|.###."},
    {0xA8, "#.#"},
    {0xA9, ".#####.|#.....#|#..##.#|#.#...#|#..##.#|#.....#|.#####."},
    {0xAA, ".##|..#|###|#.#|###|...|###"},
    {0xAB, ".....|.....|..#.#|.#.#.|#.#..|.#.#.|..#.#"},
    {0xAC, ".....|.....|.....|#####|....#|....#"},
    {0xAD, "....|....|....|####"},
    {0xAE, ".#####.|#.....#|#.##..#|#.#.#.#|#.##..#|#.#.#.#|.#####."},
    {0xAF, "####"},
    {0xB0, ".#.|#.#|.#."},
    {0xB1, "..#..|..#..|#####|..#..|..#..|.....|#####"},
    {0xB2, "##.|..#|.#.|###"},
    {0xB3, "###|..#|.##|..#|###"},
    {0xB4, ".#|#."},
    {0xB5, ".....|.....|#...#|#...#|#...#|##..#|#.##.|#....|#...."},
    {0xB6, ".####|###.#|###.#|.##.#|..#.#|..#.#|..#.#"},
    {0xB7, ".|.|.|#"},
    {0xB8, "..|..|..|..|..|..|..|.#|#."},
    {0xB9, ".#.|##.|.#.|###"},
    {0xBA, ".#.|#.#|.#.|...|###"},
    {0xBB, ".....|.....|#.#..|.#.#.|..#.#|.#.#.|#.#.."},
    {0xBC, "#....#|#...#.|#..#..|..#.#.|.#.##.|#.####|....#."},
    {0xBD, "#....#|#...#.|#..#..|..#.##|.#...#|#...#.|....##"},
    {0xBE, "##...#|.#..#.|##.#..|..#.#.|.#.##.|#.####|....#."},
    {0xBF, "..#..|.....|..#..|.#...|#....|#...#|.###."},
    {0xC6, ".#####|#..#..|#..#..|######|#..#..|#..#..|#..###"},
    {0xD0, "####.|.#..#|.#..#|###.#|.#..#|.#..#|####."},
    {0xD7, ".....|#...#|.#.#.|..#..|.#.#.|#...#"},
    {0xD8, ".####|#..##|#.#.#|#.#.#|#.#.#|##..#|####."},
    {0xDE, "#....|####.|#...#|#...#|####.|#....|#...."},
    {0xDF, ".##..|#..#.|#..#.|#.##.|#...#|#...#|#.##."},
    {0xE6, "......|......|##.##.|..#..#|.#####|#.#...|.#.###"},
    {0xF0, ".#.#.|..#..|.#.#.|....#|.####|#...#|.###."},
    {0xF7, ".....|..#..|.....|#####|.....|..#.."},
    {0xF8, ".....|.....|.####|#..##|#.#.#|##..#|####."},
    {0xFE, "#....|#....|####.|#...#|#...#|#...#|####.|#....|#...."},
};

// Selects both the mark's pixels in accent_rows and, for Cedilla, its place below the body in
// glyph_image. A new value needs a case in accent_rows, otherwise its mark has no rows.
enum class Accent { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla };

// A character built at generation time from another glyph's body, so redrawing 'A' in the table
// above also changes its six accented forms. Letters whose shape is more than base plus mark, such
// as 0xC6 or 0xD8, have a full body in that table instead.
struct Composed {
  uint32_t code;
  // Must have its own entry in the glyph table, because body_of returns an empty view for an
  // unknown code. 'i' is the exception: write_font gives it a separate body.
  char base;
  Accent accent;
};

// Accented letters: the base glyph with its mark drawn above (or the cedilla below).
constexpr Composed composed[] = {
    {0xC0, 'A', Accent::Grave},     {0xC1, 'A', Accent::Acute},      {0xC2, 'A', Accent::Circumflex},
    {0xC3, 'A', Accent::Tilde},     {0xC4, 'A', Accent::Diaeresis},  {0xC5, 'A', Accent::Ring},
    {0xC7, 'C', Accent::Cedilla},   {0xC8, 'E', Accent::Grave},      {0xC9, 'E', Accent::Acute},
    {0xCA, 'E', Accent::Circumflex}, {0xCB, 'E', Accent::Diaeresis}, {0xCC, 'I', Accent::Grave},
    {0xCD, 'I', Accent::Acute},     {0xCE, 'I', Accent::Circumflex}, {0xCF, 'I', Accent::Diaeresis},
    {0xD1, 'N', Accent::Tilde},     {0xD2, 'O', Accent::Grave},      {0xD3, 'O', Accent::Acute},
    {0xD4, 'O', Accent::Circumflex}, {0xD5, 'O', Accent::Tilde},     {0xD6, 'O', Accent::Diaeresis},
    {0xD9, 'U', Accent::Grave},     {0xDA, 'U', Accent::Acute},      {0xDB, 'U', Accent::Circumflex},
    {0xDC, 'U', Accent::Diaeresis}, {0xDD, 'Y', Accent::Acute},      {0xE0, 'a', Accent::Grave},
    {0xE1, 'a', Accent::Acute},     {0xE2, 'a', Accent::Circumflex}, {0xE3, 'a', Accent::Tilde},
    {0xE4, 'a', Accent::Diaeresis}, {0xE5, 'a', Accent::Ring},       {0xE7, 'c', Accent::Cedilla},
    {0xE8, 'e', Accent::Grave},     {0xE9, 'e', Accent::Acute},      {0xEA, 'e', Accent::Circumflex},
    {0xEB, 'e', Accent::Diaeresis}, {0xEC, 'i', Accent::Grave},      {0xED, 'i', Accent::Acute},
    {0xEE, 'i', Accent::Circumflex}, {0xEF, 'i', Accent::Diaeresis}, {0xF1, 'n', Accent::Tilde},
    {0xF2, 'o', Accent::Grave},     {0xF3, 'o', Accent::Acute},      {0xF4, 'o', Accent::Circumflex},
    {0xF5, 'o', Accent::Tilde},     {0xF6, 'o', Accent::Diaeresis},  {0xF9, 'u', Accent::Grave},
    {0xFA, 'u', Accent::Acute},     {0xFB, 'u', Accent::Circumflex}, {0xFC, 'u', Accent::Diaeresis},
    {0xFD, 'y', Accent::Acute},     {0xFF, 'y', Accent::Diaeresis},
};

// Cuts the text at each '|' without copying: the returned views point into the caller's
// characters, which must outlive them. There is always at least one row, so empty text gives one
// empty row, and a bar at the very end would add an empty last row.
std::vector<std::string_view> split_rows(std::string_view rows) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t bar = rows.find('|', start);
    // For "#.|.#" the first bar is at 2, giving "#." and a new start of 3; the next search finds
    // none, and a count of npos takes the rest, ".#".
    out.push_back(rows.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return out;
}

// Linear search in which the first match wins, cheap enough for a table this small. An unknown
// code gives an empty view rather than an error, so a mistyped base letter would not stop the run.
std::string_view body_of(uint32_t code) {
  for (const GlyphDef& g : glyphs) {
    if (g.code == code) return g.rows;
  }
  return {};
}

// Each mark is two rows high, which is what the row arithmetic in glyph_image relies on: two rows
// fit exactly between the top of the mark and the first ink of the letter. Tilde is 4 wide, the
// others 3.
std::vector<std::string_view> accent_rows(Accent a) {
  switch (a) {
    case Accent::Grave: return {"#..", ".#."};
    case Accent::Acute: return {"..#", ".#."};
    case Accent::Circumflex: return {".#.", "#.#"};
    case Accent::Tilde: return {".#.#", "#.#."};
    // The empty first row keeps the mark two rows high and puts the dots on its lower row: row 4
    // over capitals, row 6 over lower case.
    case Accent::Diaeresis: return {"...", "#.#"};
    case Accent::Ring: return {".#.", "#.#"};
    case Accent::Cedilla: return {".#.", "#.."};
  }
  // Reached only by a value outside the enumerators; it also gives the function a return on every
  // path.
  return {};
}

// A glyph image: 16 high, the body drawn from row 5 between two empty columns,
// an accent (when given) centred over the body, or below it for the cedilla.
Image glyph_image(std::string_view body_rows, const Accent* accent, bool lower_case) {
  // These views refer to body_rows, so they are valid only while the caller's text is; here they
  // are used up within the call.
  std::vector<std::string_view> body = split_rows(body_rows);
  Image ink = pixel_map(body, {{'#', white}});
  std::vector<std::string_view> mark;
  if (accent) mark = accent_rows(*accent);
  // Stays 0 without an accent, so the body alone then decides the width.
  int32_t mark_w = 0;
  for (std::string_view r : mark) mark_w = std::max(mark_w, int32_t(r.size()));
  // The wider of body and mark sets the width, so a mark is not cut off over a narrow letter. For
  // 'i' with an acute, the body is 1 wide and the mark 3, giving w = 3 and an image 5 wide.
  int32_t w = std::max(ink.width, mark_w);
  Image img(w + 2, 16);
  // Column 0 stays empty, hence the 1. A body narrower than its mark is centred in the wider
  // space: 'i' under a 3-wide mark gets 1 + (3 - 1) / 2 = column 2.
  int32_t body_x = 1 + (w - ink.width) / 2;
  stamp(img, ink, body_x, body_top);
  if (accent) {
    Image m = pixel_map(mark, {{'#', white}});
    // The extra 1 rounds an odd gap to the right. A 4-wide tilde on a 5-wide 'A' gets 1 + (5 - 4 +
    // 1) / 2 = column 2 and covers columns 2 to 5; a 3-wide acute also starts at column 2, which
    // is exactly central.
    int32_t mx = 1 + (w - m.width + 1) / 2;
    // The cedilla goes to row 12, directly under a seven-row body ending on row 11, whatever the
    // case of the letter. Other marks take rows 5 and 6 over lower case, whose ink starts at row
    // 7, and rows 3 and 4 over capitals.
    int32_t my = *accent == Accent::Cedilla ? body_top + 7 : (lower_case ? body_top : body_top - 2);
    stamp(img, m, mx, my);
  }
  return img;
}

// The glyph's file name: the character itself as UTF-8, or a word the asset
// loader renames for characters a file name cannot hold; "." becomes "..png",
// whose stem is ".".
std::string glyph_file_stem(uint32_t code) {
  switch (code) {
    case '<': return "lt";
    case '>': return "gt";
    case '/': return "slash";
    case '?': return "question";
    case ':': return "colon";
    default: break;
  }
  return utf8::encode(code);
}

}  // namespace

void write_font(const std::filesystem::path& folder) {
  // Without an accent the lower-case flag has no effect, so false is passed for small letters too.
  for (const GlyphDef& g : glyphs) save_sprite(folder, glyph_file_stem(g.code), glyph_image(g.rows, nullptr, false));
  for (const Composed& c : composed) {
    // A plain ASCII range test is enough because the bases are all unaccented ASCII letters, even
    // though the composed codes are not.
    bool lower = c.base >= 'a' && c.base <= 'z';
    // Lower-case bodies start with two empty ascender rows; an accent sits there,
    // in place of the dot of i.
    std::string_view base = c.base == 'i' ? ".|.|#|#|#|#|#" : body_of(uint32_t(c.base));
    // For 0xE9 this takes the body of 'e', 5 wide with ink from row 7, puts the acute on rows 5
    // and 6, and saves a 7 by 16 image under the accented character's own name.
    save_sprite(folder, glyph_file_stem(c.code), glyph_image(base, &c.accent, lower));
  }
  // A box with two dots: plainly "no glyph for this character".
  save_sprite(folder, "null_character", glyph_image("#####|#...#|#.#.#|#...#|#.#.#|#...#|#####", nullptr, false));

  // Ten 5x5 cells, digits 4 wide with an empty column to their right.
  static constexpr std::string_view digits[10][5] = {
      {".##.", "#..#", "#..#", "#..#", ".##."}, {".#..", "##..", ".#..", ".#..", "###."},
      {"###.", "...#", ".##.", "#...", "####"}, {"###.", "...#", ".##.", "...#", "###."},
      {"#..#", "#..#", "####", "...#", "...#"}, {"####", "#...", "###.", "...#", "###."},
      {".##.", "#...", "###.", "#..#", ".##."}, {"####", "...#", "..#.", ".#..", ".#.."},
      {".##.", "#..#", ".##.", "#..#", ".##."}, {".##.", "#..#", ".###", "...#", ".##."},
  };
  // Filled in table order, so a cell's index equals the digit it shows.
  std::vector<Image> cells;
  for (const auto& d : digits) {
    Image cell(5, 5);
    // The digits bypass glyph_image because they need neither the side columns nor the 16-row
    // height. Stamping the 4-wide art at column 0 of a 5-wide cell is what leaves column 4 empty
    // as the gap.
    stamp(cell, pixel_map({d[0], d[1], d[2], d[3], d[4]}, {{'#', white}}), 0, 0);
    cells.push_back(std::move(cell));
  }
  // The 10 matches the number of digit cells gathered above.
  save_sprite(folder, "font_5x5_numbers", sheet(cells, 10));
}

}  // namespace tk::gen
