// The credits: "./credits.md" read once at start-up into lines, and the
// screen that rolls them up under the animated logo as the camera drifts.
//
// The file is a small piece of Markdown: "# ", "## " and "### " headings and
// plain lines. Any other line starting with "#" is left out and logged. The
// start only reads the file; when the screen first shows, it is split into
// lines and each gets its place down the roll (a sum, no text measured); a
// frame draws only the rows in view, and a row is measured, cut to the view
// and centred the first time it comes into view. So neither the start nor a
// frame costs more with a larger file.
#pragma once

#include "render/sprite.h"
#include "util/arena2d.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

struct Game;

struct CreditsLine {
  std::string text;
  uint8_t kind = 0;  // 0 plain, 1 "### ", 2 "## ", 3 "# "
};

// Where one line with text stands on the screen. Its place down the roll is
// worked out when the credits are read, so that a frame only visits the lines
// in view; what of it fits across the view, and so where it starts, when it
// is first drawn.
struct CreditsRow {
  float top = 0.0f;     // below the first line's top, in view pixels
  float left = 0.0f;    // the drawn text's left edge, which centres it on the view (once fitted)
  uint32_t line = 0;    // index into CreditsRoll::lines
  uint32_t shown = 0;   // bytes of the line's text drawn: all of it, or what fits across the view (once fitted)
  bool fitted = false;  // `left` and `shown` are worked out
};

// The credits as the game keeps them: the file's text as read at the start,
// until the screen first shows; then the lines of the file and their layout.
struct CreditsRoll {
  std::string unread;
  std::vector<CreditsLine> lines;
  std::vector<CreditsRow> rows;  // one per line with text, in file order (so by `top`)
};

namespace credits {

// The credits are a few kilobytes; a larger file is not read.
inline constexpr uint64_t max_file_bytes = uint64_t{1} << 20;

// What one line may cost to draw. The view is 640 pixels across and every
// character takes a few of them, so no line it can show holds more; a longer
// line is cut here before its width is measured.
inline constexpr size_t max_line_bytes = 1024;

// One record per kept line, in file order. A file that cannot be read (also
// one that is not a regular file, never waited on, or one over max_file_bytes)
// gives an empty list and the log line "could not load credits file: " with
// the path and the reason; so does a file that is not UTF-8. Lines end at "\n" (a "\r" before
// it goes with it); heading texts are trimmed of white space, plain lines
// are kept as written. Lines starting with "#" in no known way are left out
// and logged together in one line: the first of them, and their count when
// there are more.
std::vector<CreditsLine> load_credits(const std::filesystem::path& path);

// The two halves of load_credits: the file's text (empty, with the log line,
// when it cannot be read), and its lines. The start only reads the file; it
// is split into lines when the credits first show, so that a file at the cap
// costs the start nothing.
std::string read_credits_file(const std::filesystem::path& path);
std::vector<CreditsLine> split_lines(std::string_view text);

// Lays the lines out: each line with text gets its place below the first
// line's top. Nothing is measured here.
CreditsRoll lay_out(std::vector<CreditsLine> lines);

// Works out what of the row's line is drawn and where it starts: a line wider
// than the view at its scale is cut to the longest start of it that fits
// (whole characters, at most max_line_bytes), and centred on the view.
// Done once per row; the first draw of a row does it.
void fit(CreditsRow& row, const CreditsLine& line, const ArenaShelf16& atlas);

// The rolling credits screen, one frame: the logo and the lines move up as
// the camera's y grows. Only the rows whose glyphs reach into the view are
// drawn (and fitted, the first time). The roll rolls under the warning lines
// (warning::roll_under_lines): while they show, it fades out of the top of
// the view, each glyph and each pixel row of the logo by its own height.
void show_credits(Game& game, SpriteList& list);

}  // namespace credits
}  // namespace tk
