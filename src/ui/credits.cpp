#include "ui/credits.h"

#include <algorithm>
#include <string_view>

#include "app/game.h"
#include "render/render_context.h"
#include "render/render_text.h"
#include "render/sprite.h"
#include "ui/menu/main_menu.h"
#include "ui/warning.h"
#include "util/atomic_file.h"
#include "util/log.h"
#include "util/per_reason_log.h"
#include "util/utf8.h"

namespace tk::credits {
namespace {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t len = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    if (b < 0x80) {
      i += 1;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2, cp = b & 0x1Fu, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3, cp = b & 0x0Fu, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4, cp = b & 0x07u, min = 0x10000;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// Trims ASCII white space and the Unicode spaces a credits file may hold.
std::string trim(std::string_view s) {
  auto space_at_front = [](std::string_view t) -> size_t {
    if (t.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(t[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (t.substr(0, 2) == "\xC2\xA0" || t.substr(0, 2) == "\xC2\x85") return 2;
    if (t.substr(0, 3) == "\xE3\x80\x80") return 3;
    if (t.size() >= 3 && t.substr(0, 2) == "\xE2\x80" &&
        ((static_cast<unsigned char>(t[2]) >= 0x80 && static_cast<unsigned char>(t[2]) <= 0x8A) ||
         t[2] == '\xA8' || t[2] == '\xA9' || t[2] == '\xAF'))
      return 3;
    if (t.substr(0, 3) == "\xE2\x81\x9F" || t.substr(0, 3) == "\xE1\x9A\x80") return 3;
    return 0;
  };
  auto space_at_back = [&](std::string_view t) -> size_t {
    for (size_t n = 1; n <= 3 && n <= t.size(); ++n) {
      if (space_at_front(t.substr(t.size() - n)) == n) return n;
    }
    return 0;
  };
  while (size_t n = space_at_front(s)) s.remove_prefix(n);
  while (size_t n = space_at_back(s)) s.remove_suffix(n);
  return std::string(s);
}

using sprite::view_height;
using sprite::view_width;

// The colour every credits line is drawn in.
constexpr std::string_view colour = render_text::red;

// The largest scale a line is drawn at: "# " headings, kind 3.
constexpr float max_scale = 4.0f;
// How far a row's y may lie outside the view with some of its glyphs still
// in it, at the largest scale: the glyphs of a row drawn at y cover
// y - headroom to y - headroom + height (times the scale).
constexpr float reach_above = (render_text::glyph_height - render_text::glyph_headroom) * max_scale;
constexpr float reach_below = render_text::glyph_headroom * max_scale;

// A logged line shows at most this much of an unrecognised credits line.
constexpr size_t logged_bytes = 120;

float scale_of(const CreditsLine& line) { return static_cast<float>(line.kind + 1); }

// Whether a row's glyphs at `y` touch the view (its edges count as inside, as
// for any sprite).
bool reaches_view(float y, float scale) {
  const float top = y - render_text::glyph_headroom * scale;
  return top + render_text::glyph_height * scale >= 0.0f && top <= view_height;
}

float drawn_width(std::string_view text, const ArenaShelf16& atlas) {
  std::string drawn(colour);
  drawn.append(text);
  return render_text::measure_text(drawn, atlas);
}

// The logo, rolling with the rows: drawn as its rows of pixels, each a
// sprite of its own, so that each part of it fades out of the lines' band by
// its own height as a row of the roll does (warning::roll_under_lines), the
// wordmark drawn in full while the pumpkin above it fades. Together the rows
// draw the same picture as the whole logo.
void draw_logo_rows(Game& game, SpriteList& list, Vec2 centre, float depth) {
  ui_main_menu::draw_logo(game, list, centre, depth);
  const Sprite logo = list.back();
  list.pop_back();
  const Vec2 size = drawn_size(logo, game.render_context.sprite_rect(logo));
  const auto rows = static_cast<int32_t>(size.y);
  const float top = centre.y - size.y / 2.0f;
  for (int32_t row = 0; row < rows; ++row) {
    Sprite part = logo;
    part.grid = {logo.grid.x, logo.grid.y * rows};
    part.cell = {logo.cell.x, logo.cell.y * rows + row};
    part.size = {size.x, 1.0f};
    part.position = {centre.x, top + static_cast<float>(row)};
    part.centre_y = false;
    list.push_back(part);
  }
}

}  // namespace

std::string read_credits_file(const std::filesystem::path& path) {
  Result<std::vector<uint8_t>> bytes = atomic_file::read(path, max_file_bytes);
  if (!bytes) {
    TK_LOG("could not load credits file: {} ({})", path.string(), bytes.error());
    return {};
  }
  std::string text(bytes.value().begin(), bytes.value().end());
  if (!valid_utf8(text)) {
    TK_LOG("could not load credits file: {} (not UTF-8)", path.string());
    return {};
  }
  return text;
}

std::vector<CreditsLine> load_credits(const std::filesystem::path& path) {
  return split_lines(read_credits_file(path));
}

std::vector<CreditsLine> split_lines(std::string_view text) {
  std::vector<CreditsLine> lines;
  lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  // A damaged file can hold hundreds of thousands of them: one log line says so.
  PerReasonLog log;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view line;
    if (nl == std::string_view::npos) {
      line = text.substr(start);  // a last line without a break stays as it is
      start = text.size();
    } else {
      line = text.substr(start, nl - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      start = nl + 1;
    }
    if (line.starts_with("### ")) {
      lines.push_back({trim(line.substr(4)), 1});
    } else if (line.starts_with("## ")) {
      lines.push_back({trim(line.substr(3)), 2});
    } else if (line.starts_with("# ")) {
      lines.push_back({trim(line.substr(2)), 3});
    } else if (line.starts_with("#")) {
      log.add("unknown", [&] {
        std::string shown(utf8::cut(line, logged_bytes));
        if (shown.size() < line.size()) shown += "...";
        return PerReasonLog::first_and_more("unrecognized credits line: " + shown,
                                            "lines starting with \"#\", all left out");
      });
    } else {
      lines.push_back({std::string(line), 0});
    }
  }
  log.flush();
  return lines;
}

CreditsRoll lay_out(std::vector<CreditsLine> lines) {
  CreditsRoll roll;
  float top = 0.0f;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].text.empty()) roll.rows.push_back({top, 0.0f, static_cast<uint32_t>(i), 0, false});
    top += 15.0f * scale_of(lines[i]);
  }
  roll.lines = std::move(lines);
  return roll;
}

void fit(CreditsRow& row, const CreditsLine& line, const ArenaShelf16& atlas) {
  const float scale = scale_of(line);
  // Cut to what the view can show: the longest start that fits across it.
  const std::string_view shown =
      utf8::longest_start(utf8::cut(line.text, max_line_bytes),
                          [&](std::string_view start) { return drawn_width(start, atlas) * scale <= view_width; });
  row.left = view_width / 2.0f - drawn_width(shown, atlas) * scale / 2.0f;
  row.shown = static_cast<uint32_t>(shown.size());
  row.fitted = true;
}

void show_credits(Game& game, SpriteList& list) {
  // The raw camera: the lines roll with the backdrop's drift, not its shake.
  const float s = game.camera.y;
  const size_t drawn = list.size();
  draw_logo_rows(game, list, {view_width / 2.0f, view_height - s}, -0.99f);
  const float first = view_height - s + 120.0f;
  const ArenaShelf16& atlas = game.render_context.atlas;
  if (!game.credits.unread.empty()) {
    // The first time the screen shows: the file read at the start becomes lines.
    CreditsRoll roll = lay_out(split_lines(game.credits.unread));
    game.credits = std::move(roll);
  }
  std::vector<CreditsRow>& rows = game.credits.rows;
  // The rows are in order of `top`: from the first that may reach the view's
  // top to the last that may reach its bottom (a pixel's slack for rounding),
  // each drawn when its own glyphs do.
  auto row = std::lower_bound(rows.begin(), rows.end(), -reach_above - 1.0f - first,
                              [](const CreditsRow& r, float top) { return r.top < top; });
  std::string text;
  for (; row != rows.end() && first + row->top <= view_height + reach_below + 1.0f; ++row) {
    const CreditsLine& line = game.credits.lines[row->line];
    const float y = first + row->top;
    if (!reaches_view(y, scale_of(line))) continue;
    if (!row->fitted) fit(*row, line, atlas);
    text.assign(colour);
    text.append(line.text, 0, row->shown);
    render_text::draw_text(list, text, row->left, y, -0.99f, atlas, scale_of(line), false);
  }
  // The roll rises through the whole view, and a line in a gap between its
  // rows would be reached by the next row within a second: the lines keep to
  // the top of the view, out of which the roll fades while they show.
  warning::roll_under_lines(game, list, drawn);
}

}  // namespace tk::credits
