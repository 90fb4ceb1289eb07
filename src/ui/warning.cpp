// Warnings and heart notices. In order: the texts of warnings and failed
// saves; queuing them; the lines' room (free bands, the room for a frame's
// new lines, the place of least cover where no room is left); giving lines
// to new texts; rolling content under the lines; recording the frame's
// panels; drawing the lines; the heart notices. Placing the lines costs a
// pass over the frame's sprites (a depth compare each, a cached rectangle
// look-up for the interface's) and, in a frame that gives a line, a sort of
// the panels' rectangles; where no room is left, a pass over them per pixel
// row they cover and a look at each whole-pixel place of the view.
#include "ui/warning.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/game.h"
#include "render/render_text.h"
#include "ui/build.h"
#include "ui/camera.h"
#include "util/atomic_file.h"

namespace tk {

const char* warning::text_key(WarningKind kind) {
  switch (kind) {
    case WarningKind::Houses: return "UI_Warning_Houses";
    case WarningKind::Gold: return "UI_Warning_Gold";
    case WarningKind::Slots: return "UI_Warning_Slots";
    case WarningKind::FinalRound: return "UI_Warning_FinalRound";
    case WarningKind::SaveFailed: return "UI_Warning_SaveFailed";
  }
  return "UI_Warning_Gold";
}

namespace {

const char* field_of(SavedFile saved) {
  switch (saved) {
    case SavedFile::Run: return "run";
    case SavedFile::Progress: return "progress";
    case SavedFile::Settings: return "settings";
    case SavedFile::Controls: return "controls";
    case SavedFile::LostRun: return "lost_run";
    case SavedFile::Screenshot: return "screenshot";
  }
  return "run";
}

const char* field_of(SaveFailReason reason) {
  switch (reason) {
    case SaveFailReason::DiskFull: return "disk_full";
    case SaveFailReason::NoAccess: return "no_access";
    case SaveFailReason::Refused: return "refused";
    case SaveFailReason::Other: return "other";
  }
  return "other";
}

}  // namespace

std::string warning::text(const Locale& locale, const Warning& w) {
  if (w.kind != WarningKind::SaveFailed) return locale::text(locale, text_key(w.kind), "text");
  return locale::text(locale, text_key(w.kind), field_of(w.saved)) + ": " +
         locale::text(locale, text_key(w.kind), field_of(w.reason));
}

Warning warning::save_failed(const SaveFailure& failure, lib::Instant now) {
  Warning w{WarningKind::SaveFailed, now};
  if (failure.what == "progress") w.saved = SavedFile::Progress;
  if (failure.what == "settings") w.saved = SavedFile::Settings;
  if (failure.what == "keybinds") w.saved = SavedFile::Controls;
  if (failure.what == "screenshot") w.saved = SavedFile::Screenshot;
  if (failure.removal) w.saved = SavedFile::LostRun;
  switch (failure.refused ? 0 : atomic_file::os_error_of(failure.error)) {
    case ENOSPC:
    case EDQUOT: w.reason = SaveFailReason::DiskFull; break;
    case EACCES:
    case EPERM:
    case EROFS: w.reason = SaveFailReason::NoAccess; break;
    default: w.reason = failure.refused ? SaveFailReason::Refused : SaveFailReason::Other; break;
  }
  return w;
}

double warning::seconds_of(const Warning& w) {
  return w.kind == WarningKind::SaveFailed ? save_failed_seconds : warning_seconds;
}

bool warning::same_text(const Warning& a, const Warning& b) {
  return a.kind == b.kind && a.saved == b.saved && a.reason == b.reason;
}

void warning::warn_failed_saves(Game& game) { warn_failed_saves(game, game.saves.take_failures()); }

void warning::warn_failed_saves(Game& game, std::span<const SaveFailure> failures) {
  for (const SaveFailure& failure : failures) {
    const Warning w = save_failed(failure, lib::now());
    // A disk that fails one save fails the next ones too.
    auto same = std::find_if(game.warnings.begin(), game.warnings.end(),
                             [&](const Warning& live) { return same_text(live, w); });
    if (same != game.warnings.end()) {
      same->queued = w.queued;
    } else {
      game.warnings.push_back(w);
    }
  }
}

void warning::warn_gold(Game& game) { game.warnings.push_back(Warning{WarningKind::Gold, lib::now()}); }
void warning::warn_houses(Game& game) { game.warnings.push_back(Warning{WarningKind::Houses, lib::now()}); }

void warning::warn_placement_failure(Game& game, std::span<const PlacementReason> reasons) {
  const auto any = [&](PlacementReason r) { return std::find(reasons.begin(), reasons.end(), r) != reasons.end(); };
  if (!reasons.empty() && (any(PlacementReason::Valid) || any(PlacementReason::SameKind))) return;
  game.play_sound("event:/Events/UiInvalid");
  if (any(PlacementReason::NoGold)) {
    warn_gold(game);
  } else if (any(PlacementReason::NoHousing)) {
    warn_houses(game);
  }
  build::return_held_entity(game);
}

// Three times the font, unless the text would then run past the view's
// edges (a long reason, a wordy translation): then the largest whole scale
// that keeps it inside, so the pixels stay square.
float warning::warning_scale(float text_width) {
  constexpr float room = sprite::view_width - 2.0f * 8.0f;
  for (float scale : {3.0f, 2.0f}) {
    if (scale * text_width <= room) return scale;
  }
  return 1.0f;
}

namespace {

using sprite::view_height;
using sprite::view_width;

// A line sinks over its time: 10 px at scale 3, in proportion at smaller
// scales. Lines stand a line and its sink apart: 58 px at scale 3.
constexpr float largest_scale = 3.0f;
constexpr std::array<float, 3> room_scales = {3.0f, 2.0f, 1.0f};

// Whole pixels, rounded down (the scales are positive).
constexpr float sink_of(float scale) { return static_cast<float>(static_cast<int32_t>(10.0f * scale / largest_scale)); }
constexpr float pitch_of(float scale) { return render_text::glyph_height * scale + sink_of(scale); }
// How many lines the band over rolling content holds, at the smallest scale.
constexpr uint32_t rolling_lines = 2;
static_assert(warning::rolling_band == rolling_lines * pitch_of(room_scales.back()),
              "the band holds two of the smallest lines");

// Where a lone warning's glyphs stand (y 90), and the top of their images:
// lines start there when the room allows.
constexpr float first_line_y = 90.0f;
constexpr float usual_top = first_line_y - render_text::glyph_headroom * largest_scale;

// The bands of [top, bottom] that no rectangle reaches into, top to bottom.
// A rectangle holds the whole width of its band: a line is centred and may
// be nearly as wide as the view.
std::vector<std::pair<float, float>> free_bands(std::span<const ViewRect> rects, float top, float bottom) {
  std::vector<std::pair<float, float>> taken;
  for (const ViewRect& r : rects) {
    // A rectangle with a NaN edge is taken as reaching nowhere.
    if (!(r.y1 > top && r.y0 < bottom && r.x1 > 0.0f && r.x0 < view_width)) continue;
    taken.emplace_back(std::max(r.y0, top), std::min(r.y1, bottom));
  }
  std::sort(taken.begin(), taken.end());
  std::vector<std::pair<float, float>> bands;
  float from = top;
  for (const auto& [t, b] : taken) {
    if (t > from) bands.emplace_back(from, t);
    from = std::max(from, b);
  }
  if (from < bottom) bands.emplace_back(from, bottom);
  return bands;
}

// A line's band, [top, top + pitch) across the view: its glyphs and its sink.
ViewRect band_of(const WarningLine& line) {
  return ViewRect{0.0f, line.top, view_width, line.top + pitch_of(line.scale)};
}

// The rectangle reaches into the line's band.
bool reaches(const ViewRect& r, const WarningLine& line) {
  const ViewRect band = band_of(line);
  return r.y1 > band.y0 && r.y0 < band.y1 && r.x1 > 0.0f && r.x0 < view_width;
}

bool any_reaches(std::span<const ViewRect> rects, const WarningLine& line) {
  return std::any_of(rects.begin(), rects.end(), [&](const ViewRect& r) { return reaches(r, line); });
}

// Free places for the new lines of a frame: the tops of lines of one scale,
// top to bottom.
struct Room {
  float scale = largest_scale;
  std::vector<float> tops;
};

// Lines of `scale` in every band of [top, view bottom] the rectangles leave,
// top to bottom, each on a whole pixel.
Room fill(std::span<const ViewRect> rects, float top, float scale) {
  Room room{scale, {}};
  const float pitch = pitch_of(scale);
  for (const auto& [from, to] : free_bands(rects, top, view_height)) {
    for (float y = std::ceil(from); y + pitch <= to && room.tops.size() < warning::max_lines; y += pitch) {
      room.tops.push_back(y);
    }
  }
  return room;
}

// The room clear of every rectangle for `needed` new lines: the largest scale
// whose free bands hold them all, from y 90 down, else also above it where
// `area_top` lets (off a run, over the whole view); else the room holding the
// most lines, which may be none.
Room room_for(std::span<const ViewRect> rects, float area_top, uint32_t needed) {
  Room most;
  for (const float scale : room_scales) {
    for (const float top : {usual_top, std::min(area_top, usual_top)}) {
      Room room = fill(rects, top, scale);
      if (room.tops.size() >= needed) return room;
      if (room.tops.size() > most.tops.size()) most = std::move(room);
    }
  }
  return most;
}

// The area the rectangles cover in each pixel row of the view, summed from
// the top: rows [a, b) hold sum[b] - sum[a].
std::array<double, static_cast<size_t>(view_height) + 1> covered_rows(std::span<const ViewRect> rects) {
  std::array<double, static_cast<size_t>(view_height) + 1> sum{};
  for (const ViewRect& r : rects) {
    const float width = std::min(r.x1, view_width) - std::max(r.x0, 0.0f);
    const float y0 = std::max(r.y0, 0.0f);
    const float y1 = std::min(r.y1, view_height);
    if (!(width > 0.0f) || !(y1 > y0)) continue;  // also a NaN edge
    for (auto y = static_cast<int32_t>(std::floor(y0)); static_cast<float>(y) < y1; ++y) {
      const float in_row = std::min(y1, static_cast<float>(y + 1)) - std::max(y0, static_cast<float>(y));
      sum[static_cast<size_t>(y) + 1] += static_cast<double>(width) * static_cast<double>(in_row);
    }
  }
  for (size_t y = 1; y < sum.size(); ++y) sum[y] += sum[y - 1];
  return sum;
}

// Where no room clear of every panel is left: the place whose band covers the
// least of the cards and buttons, then of the other panels, clear of the
// lines on screen, at any scale (ties: the larger scale, the higher place).
// None where the lines on screen leave no band at all.
std::optional<WarningLine> least_covered(std::span<const ViewRect> controls, std::span<const ViewRect> panels,
                                         std::span<const WarningLine> lines, float area_top) {
  const auto on_controls = covered_rows(controls);
  const auto on_panels = covered_rows(panels);
  std::optional<WarningLine> best;
  std::pair<double, double> least{};
  for (const float scale : room_scales) {
    const auto pitch = static_cast<size_t>(pitch_of(scale));
    for (auto top = static_cast<size_t>(std::min(area_top, usual_top)); top + pitch <= on_controls.size() - 1; ++top) {
      const WarningLine place{static_cast<float>(top), scale, true, {}};
      if (std::any_of(lines.begin(), lines.end(), [&](const WarningLine& l) { return reaches(band_of(l), place); })) {
        continue;
      }
      const std::pair<double, double> cover{on_controls[top + pitch] - on_controls[top],
                                            on_panels[top + pitch] - on_panels[top]};
      // Sums of whole pixels, but for a rectangle's fractional edge: a
      // rounding's difference is no difference.
      constexpr double same = 1e-6;
      if (!best || cover.first < least.first - same ||
          (cover.first <= least.first + same && cover.second < least.second - same)) {
        best = place;
        least = cover;
      }
    }
  }
  return best;
}

// The line showing the warning's text, if any.
std::optional<size_t> slot_of(std::span<const WarningLine> lines, const Warning& w) {
  for (size_t n = 0; n < lines.size(); ++n) {
    if (warning::same_text(lines[n].shows, w)) return n;
  }
  return std::nullopt;
}

// Gives every warning whose text has no line one (see draw_warnings), failed
// saves first: a free place from `next_place` while there is one, else a
// line on screen as the rules say; returns which warnings end unshown.
std::vector<bool> place_new_warnings(std::vector<Warning>& warnings, std::vector<WarningLine>& lines,
                                     const std::function<std::optional<WarningLine>()>& next_place,
                                     lib::Instant now, bool game_on_top) {
  std::vector<bool> gone(warnings.size(), false);
  std::array<bool, warning::max_lines> given_now{};
  // The failed saves line n shows, by index (none: it shows other warnings).
  const auto failed_saves_on = [&](size_t n) {
    std::vector<size_t> on;
    for (size_t i = 0; i < warnings.size(); ++i) {
      if (!gone[i] && !warnings[i].waiting && warnings[i].kind == WarningKind::SaveFailed &&
          warning::same_text(warnings[i], lines[n].shows)) {
        on.push_back(i);
      }
    }
    return on;
  };
  const auto first_shown = [&](size_t n) {
    lib::Instant first = lib::Instant::max();
    for (size_t i : failed_saves_on(n)) first = std::min(first, warnings[i].queued);
    return first;
  };
  for (const bool failed_saves : {true, false}) {
    for (size_t k = 0; k < warnings.size(); ++k) {
      Warning& w = warnings[k];
      if (gone[k] || (w.kind == WarningKind::SaveFailed) != failed_saves) continue;
      // A repeat of a text on a line joins it; a new text takes a free place.
      std::optional<size_t> given = w.waiting ? std::nullopt : slot_of(lines, w);
      if (!given) {
        if (std::optional<WarningLine> place = next_place()) {
          place->shows = w;
          lines.push_back(*place);
          given = lines.size() - 1;
          given_now[*given] = true;
        }
      }
      // A failed save just come ends the warnings of a line that shows no
      // failed save. One that waits has shown already and waits for a free
      // line: it does not take back the line of a click's answer.
      for (size_t n = 0; n < lines.size() && !given && failed_saves && !w.waiting; ++n) {
        if (!failed_saves_on(n).empty()) continue;
        for (size_t i = 0; i < warnings.size(); ++i) {
          if (warning::same_text(warnings[i], lines[n].shows)) gone[i] = true;
        }
        given = n;
      }
      // A failed save just come takes the line of the one shown longest (in
      // an earlier frame), which waits for a line again: the newest failure
      // is the one the screen on top has just caused. The answer to a click
      // takes it too on the game screen, from any failed save, when no line
      // shows such answers: it is what the player looks for, and it lasts a
      // moment. Elsewhere nothing is clicked that such a warning answers.
      const bool answers_shown = !game_on_top || std::any_of(lines.begin(), lines.end(), [](const WarningLine& l) {
                                   return l.shows.kind != WarningKind::SaveFailed;
                                 });
      std::optional<size_t> longest;
      for (size_t n = 0; n < lines.size() && !given && !w.waiting && (failed_saves || !answers_shown); ++n) {
        if (failed_saves_on(n).empty() || (failed_saves && given_now[n])) continue;
        if (!longest || first_shown(n) < first_shown(*longest)) longest = n;
      }
      if (longest) {
        for (size_t i : failed_saves_on(*longest)) warnings[i].waiting = true;
        given = longest;
      }
      if (given) {
        // The text taking a line keeps its place and scale.
        if (!warning::same_text(lines[*given].shows, w)) {
          lines[*given].shows = w;
          given_now[*given] = true;
        }
        if (w.waiting) w.queued = now;
        w.waiting = false;
      } else if (failed_saves) {
        w.waiting = true;
      } else {
        gone[k] = true;
      }
    }
  }
  return gone;
}

// How many lines the room should hold: one for each failed save's text and,
// on the game screen, where the other warnings answer what the player just
// did, one more for them; at most every line, one at least.
uint32_t lines_needed(const std::vector<Warning>& warnings, bool game_on_top) {
  uint32_t texts = game_on_top ? 1 : 0;
  for (size_t k = 0; k < warnings.size(); ++k) {
    if (warnings[k].kind != WarningKind::SaveFailed) continue;
    const auto earlier = warnings.begin() + static_cast<std::ptrdiff_t>(k);
    if (std::none_of(warnings.begin(), earlier, [&](const Warning& e) { return warning::same_text(e, warnings[k]); })) {
      ++texts;
    }
  }
  return std::clamp<uint32_t>(texts, 1, static_cast<uint32_t>(warning::max_lines));
}

// Off a run the lines may also use the view above y 90 (over the backdrop,
// above a page's heading); in a run the top bar and the relic row are there.
float area_top(const Game& game) {
  const auto& stack = game.menu_stack;
  const bool in_run = std::find(stack.begin(), stack.end(), MenuState(MenuState::Game)) != stack.end();
  return in_run ? usual_top : 0.0f;
}

// A sprite covering this much of the view or more is a backdrop (a shade, a
// fade, the HUD's frame, the shop's board): lines may stand on it.
constexpr float backdrop_area = 0.5f * view_width * view_height;

// The content that rolls under the lines this frame (roll_under_lines): its
// sprites fade out of the band while warnings are live, and fill it again
// over a moment once the last has ended. Before the panels are recorded, so
// that what the band no longer shows is no panel.
void fade_rolling(Game& game, SpriteList& list, lib::Instant now) {
  std::optional<lib::Instant>& last = game.warning_lines.last_warned;
  if (!game.warnings.empty()) last = now;
  const auto [first, end] = game.rolling_drawn;
  if (!last || first >= end || end > list.size()) return;
  const double since = std::chrono::duration<double>(now - *last).count();
  const auto shown = static_cast<float>(1.0 - std::clamp(since / warning::rolling_return_seconds, 0.0, 1.0));
  if (!(shown > 0.0f)) return;
  for (size_t i = first; i < end; ++i) {
    Sprite& s = list[i];
    const float top = view_rect(s, drawn_size(s, game.render_context.sprite_rect(s))).y0;
    const float clear = std::clamp((top - warning::rolling_band) / warning::rolling_fade, 0.0f, 1.0f);
    s.colour.a *= 1.0f - shown * (1.0f - clear);
  }
}

}  // namespace

void warning::keep_clear(Game& game, ViewRect rect) { game.kept_clear.push_back(rect); }

void warning::keep_clear_of_control(Game& game, Vec2 centre, Vec2 size) {
  game.controls_drawn.push_back(
      ViewRect{centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, centre.x + size.x / 2.0f, centre.y + size.y / 2.0f});
}

void warning::roll_under_lines(Game& game, const SpriteList& list, size_t first) {
  game.rolling_drawn = {first, list.size()};
  // The lines keep to the band above the roll wherever its rows stand, so
  // that they need not move when the rows come up.
  keep_clear(game, ViewRect{0.0f, rolling_band, view_width, std::numeric_limits<float>::max()});
}

bool warning::is_panel(const Sprite& s, const ViewRect& rect) {
  if (!(s.depth < sprite::world_depth) || !(s.colour.a > 0.0f)) return false;
  return (rect.x1 - rect.x0) * (rect.y1 - rect.y0) < backdrop_area;
}

void warning::record_panels(Game& game, const SpriteList& list) {
  const auto [pointer_first, pointer_end] = game.pointer_drawn;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i >= pointer_first && i < pointer_end) continue;
    const Sprite& s = list[i];
    if (!(s.depth < sprite::world_depth)) continue;  // most of a frame: the world, at no look-up
    // The renderer's own cached look-up, as the frame's drawing makes it.
    const ViewRect r = view_rect(s, drawn_size(s, game.render_context.sprite_rect(s)));
    if (is_panel(s, r)) game.kept_clear.push_back(r);
  }
}

void warning::draw_warnings(Game& game, SpriteList& list) {
  const lib::Instant now = lib::now();
  const auto& atlas = game.render_context.atlas;
  fade_rolling(game, list, now);
  record_panels(game, list);
  std::vector<WarningLine>& lines = game.warning_lines.shown;
  const float top = area_top(game);
  // A line whose warnings all ended is free; so is one a panel came over (a
  // card or button, for one given over panels), or one the area no longer
  // holds (a run began): its text is placed again.
  std::erase_if(lines, [&](const WarningLine& line) {
    const bool ended = std::none_of(game.warnings.begin(), game.warnings.end(),
                                    [&](const Warning& w) { return !w.waiting && same_text(w, line.shows); });
    const bool covered = line.top < std::min(top, usual_top) || any_reaches(game.controls_drawn, line) ||
                         (!line.over_panels && any_reaches(game.kept_clear, line));
    return ended || covered;
  });
  const bool game_on_top = menu_state::top(game.menu_stack) == MenuState::Game;
  // Over rolling content the band is all the room there is, and a failed save
  // seldom comes alone (a full disk fails every file written next): a line is
  // given there at the size at which the band holds two, so that the next
  // one, were it to come a frame later, finds a line beside it and neither
  // changes place or size.
  const bool rolling = game.rolling_drawn.first < game.rolling_drawn.second;
  const uint32_t needed = std::max(lines_needed(game.warnings, game_on_top), rolling ? rolling_lines : 1u);
  // The room clear of everything, found when a new line first needs it: the
  // lines given in this frame take its places from the top down. Only a
  // screen that leaves no room at all, lines or none, gives places of least
  // cover; elsewhere a text that finds the room full takes a line.
  std::optional<Room> room;
  size_t room_taken = 0;
  std::optional<bool> no_room_at_all;
  const auto next_place = [&]() -> std::optional<WarningLine> {
    if (lines.size() >= max_lines) return std::nullopt;
    if (!room) {
      std::vector<ViewRect> taken = game.kept_clear;
      taken.insert(taken.end(), game.controls_drawn.begin(), game.controls_drawn.end());
      no_room_at_all = room_for(taken, top, 1).tops.empty();
      for (const WarningLine& line : lines) taken.push_back(band_of(line));
      const auto shown = static_cast<uint32_t>(lines.size());
      room = room_for(taken, top, needed > shown ? needed - shown : 1);
    }
    if (room_taken < room->tops.size()) return WarningLine{room->tops[room_taken++], room->scale, false, {}};
    if (!*no_room_at_all) return std::nullopt;
    return least_covered(game.controls_drawn, game.kept_clear, lines, top);
  };
  const std::vector<bool> gone = place_new_warnings(game.warnings, lines, next_place, now, game_on_top);
  std::vector<Warning> kept;
  kept.reserve(game.warnings.size());
  for (size_t k = 0; k < game.warnings.size(); ++k) {
    if (!gone[k]) kept.push_back(game.warnings[k]);
  }
  game.warnings = std::move(kept);
  for (size_t k = game.warnings.size(); k-- > 0;) {
    const Warning w = game.warnings[k];
    const std::optional<size_t> slot = w.waiting ? std::nullopt : slot_of(lines, w);
    if (!slot) continue;  // a failed save waiting for a line
    const WarningLine& line = lines[*slot];
    const double elapsed = std::chrono::duration<double>(now - w.queued).count();
    const float p = static_cast<float>(std::clamp(elapsed / seconds_of(w), 0.0, 1.0));
    const auto alpha = static_cast<uint8_t>(std::clamp((1.0f - p * p * p) * 255.0f, 0.0f, 255.0f));
    const std::string text = render_text::with_alpha(render_text::red, alpha) + warning::text(game.locale, w);
    const float width = render_text::measure_text(text, atlas);
    const float scale = std::min(line.scale, warning_scale(width));
    const float depth = -0.99999f + static_cast<float>(k) * 1e-8f;
    // A text drawn smaller than its line stands on the line's glyph top.
    const float y = line.top + render_text::glyph_headroom * line.scale + std::floor(sink_of(line.scale) * p);
    render_text::draw_text(list, text, view_width / 2.0f - 0.5f * scale * width, y, depth, atlas, scale, false);
    if (p >= 1.0f) game.warnings.erase(game.warnings.begin() + static_cast<std::ptrdiff_t>(k));
  }
}

void levelns::draw_heart_notices(Game& game, SpriteList& list) {
  const double now = lib::seconds_since_start();
  const Vec2 c = tooltip::camera_offset(game);
  for (const HeartNotice& n : game.effects.heart_notices) {
    const float t = static_cast<float>(std::clamp((now - n.time) / heart_notice_seconds, 0.0, 1.0));
    const int32_t frame = std::min(static_cast<int32_t>(std::floor(5.0f * t)), 4);
    const float rise = 40.0f * t;
    const Vec2 at = n.in_world ? Vec2{n.x - c.x + sprite::view_width / 2.0f + 8.0f, n.y - rise - c.y + sprite::view_height / 2.0f + 8.0f}
                               : Vec2{n.x, n.y + rise};
    list.push_back(Sprite{.name = "heart_lost",
                          .colour = {1.0f, 1.0f, 1.0f, 1.0f},
                          .size = {0.0f, 0.0f},
                          .grid = {1, 5},
                          .cell = {0, frame},
                          .position = at,
                          .depth = -0.9f,
                          .centre_x = true,
                          .centre_y = true});
  }
}

}  // namespace tk
