// Warnings and heart notices. In order: the texts of warnings and failed
// saves; queuing them; the lines' room (free bands, the room given afresh,
// the places kept from frame to frame); giving lines to new texts; recording
// the frame's panels; drawing the lines; the heart notices. Placing the lines
// costs a pass over the frame's sprites (a depth compare each, a cached
// rectangle look-up for the interface's) and a sort of the panels' rectangles.
#include "ui/warning.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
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

// A line sinks over its time: 10 px at scale 3, in proportion at smaller
// scales. Lines stand a line and its sink apart: 58 px at scale 3.
constexpr float largest_scale = 3.0f;
constexpr std::array<float, 3> room_scales = {3.0f, 2.0f, 1.0f};

float sink_of(float scale) { return std::floor(10.0f * scale / largest_scale); }
float pitch_of(float scale) { return render_text::glyph_height * scale + sink_of(scale); }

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
    if (!(r.y1 > top && r.y0 < bottom && r.x1 > 0.0f && r.x0 < sprite::view_width)) continue;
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

// A line's band, [top, top + pitch), is reached by the rectangle.
bool reaches(const ViewRect& r, float top, float pitch) {
  return r.y1 > top && r.y0 < top + pitch && r.x1 > 0.0f && r.x0 < sprite::view_width;
}

// Lines of `scale` in every band of [top, view bottom] the rectangles leave,
// top to bottom, each on a whole pixel; slots empty.
WarningLines fill(std::span<const ViewRect> rects, float top, float scale) {
  WarningLines room{scale, 0, {}, {}};
  const float pitch = pitch_of(scale);
  for (const auto& [from, to] : free_bands(rects, top, sprite::view_height)) {
    for (float y = std::ceil(from); y + pitch <= to && room.lines < warning::max_lines; y += pitch) {
      room.tops[room.lines++] = y;
    }
  }
  return room;
}

// The room for lines given afresh: the largest scale whose free bands hold
// `needed` lines, from y 90 down, else also above it where `area_top` lets
// (off a run, over the whole view); else the room holding the most lines;
// with no room at all, the lines where a lone line stands.
WarningLines choose_room(std::span<const ViewRect> rects, float area_top, uint32_t needed) {
  std::optional<WarningLines> most;
  for (const float scale : room_scales) {
    for (const float top : {usual_top, std::min(area_top, usual_top)}) {
      const WarningLines room = fill(rects, top, scale);
      if (room.lines >= needed) return room;
      if (!most || room.lines > most->lines) most = room;
    }
  }
  if (most && most->lines > 0) return *most;
  return fill({}, usual_top, largest_scale);
}

// This frame's places: every line that shows a text where it stands, and the
// free places the panels and those lines leave at the lines' scale, top to
// bottom. Given afresh (every line moved) only when nothing is shown, or when
// a room given afresh would hold more of the `needed` lines.
WarningLines arrange(const WarningLines& old, std::span<const ViewRect> rects, float area_top, uint32_t needed) {
  const WarningLines fresh = choose_room(rects, area_top, needed);
  WarningLines kept{old.scale, 0, {}, {}};
  std::vector<ViewRect> taken(rects.begin(), rects.end());
  for (size_t n = 0; n < old.lines; ++n) {
    if (!old.slots[n]) continue;
    kept.tops[kept.lines] = old.tops[n];
    kept.slots[kept.lines++] = old.slots[n];
    taken.push_back(ViewRect{0.0f, old.tops[n], sprite::view_width, old.tops[n] + pitch_of(old.scale)});
  }
  if (kept.lines == 0) return fresh;
  std::optional<WarningLines> free;
  for (const float from : {usual_top, std::min(area_top, usual_top)}) {
    const WarningLines room = fill(taken, from, kept.scale);
    if (!free || room.lines > free->lines) free = room;
    if (kept.lines + room.lines >= needed) break;
  }
  const uint32_t total = std::min<uint32_t>(kept.lines + free->lines, warning::max_lines);
  if (total < needed && fresh.lines > total) return fresh;
  for (uint32_t k = 0; kept.lines < total; ++k) kept.tops[kept.lines++] = free->tops[k];
  // Top to bottom, so that the first free slot is the highest free place.
  for (size_t n = 1; n < kept.lines; ++n) {
    for (size_t m = n; m > 0 && kept.tops[m] < kept.tops[m - 1]; --m) {
      std::swap(kept.tops[m], kept.tops[m - 1]);
      std::swap(kept.slots[m], kept.slots[m - 1]);
    }
  }
  return kept;
}

// The slot showing the warning's text, if any.
std::optional<size_t> slot_of(const WarningLines& lines, const Warning& w) {
  for (size_t n = 0; n < lines.lines; ++n) {
    if (lines.slots[n] && warning::same_text(*lines.slots[n], w)) return n;
  }
  return std::nullopt;
}

// Gives every warning whose text has no line one (see draw_warnings), failed
// saves first; returns which warnings end unshown.
std::vector<bool> place_new_warnings(std::vector<Warning>& warnings, WarningLines& lines, lib::Instant now,
                                     bool game_on_top) {
  std::vector<bool> gone(warnings.size(), false);
  std::array<bool, warning::max_lines> given_now{};
  // The failed saves line n shows, by index (none: it shows other warnings).
  const auto failed_saves_on = [&](size_t n) {
    std::vector<size_t> on;
    for (size_t i = 0; i < warnings.size(); ++i) {
      if (!gone[i] && !warnings[i].waiting && warnings[i].kind == WarningKind::SaveFailed &&
          warning::same_text(warnings[i], *lines.slots[n])) {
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
      // A repeat of a text on a line joins it.
      // The line given, none: lines.lines.
      size_t given = lines.lines;
      if (const std::optional<size_t> own = w.waiting ? std::nullopt : slot_of(lines, w)) given = *own;
      for (size_t n = 0; n < lines.lines && given == lines.lines; ++n) {
        if (!lines.slots[n]) given = n;
      }
      // A failed save just come ends the warnings of a line that shows no
      // failed save. One that waits has shown already and waits for a free
      // line: it does not take back the line of a click's answer.
      for (size_t n = 0; n < lines.lines && given == lines.lines && failed_saves && !w.waiting; ++n) {
        if (!failed_saves_on(n).empty()) continue;
        for (size_t i = 0; i < warnings.size(); ++i) {
          if (warning::same_text(warnings[i], *lines.slots[n])) gone[i] = true;
        }
        given = n;
      }
      // A failed save just come takes the line of the one shown longest (in
      // an earlier frame), which waits for a line again: the newest failure
      // is the one the screen on top has just caused. The answer to a click
      // takes it too on the game screen, from any failed save, when no line
      // shows such answers: it is what the player looks for, and it lasts a
      // moment. Elsewhere nothing is clicked that such a warning answers.
      const bool answers_shown = !game_on_top || std::any_of(lines.slots.begin(), lines.slots.begin() + lines.lines,
                                             [](const auto& slot) { return slot && slot->kind != WarningKind::SaveFailed; });
      std::optional<size_t> longest;
      for (size_t n = 0; n < lines.lines && given == lines.lines && !w.waiting && (failed_saves || !answers_shown); ++n) {
        if (failed_saves_on(n).empty() || (failed_saves && given_now[n])) continue;
        if (!longest || first_shown(n) < first_shown(*longest)) longest = n;
      }
      if (longest) {
        for (size_t i : failed_saves_on(*longest)) warnings[i].waiting = true;
        given = *longest;
      }
      if (given < lines.lines) {
        if (!lines.slots[given] || !warning::same_text(*lines.slots[given], w)) {
          lines.slots[given] = w;
          given_now[given] = true;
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
constexpr float backdrop_area = 0.5f * sprite::view_width * sprite::view_height;

}  // namespace

void warning::keep_clear(Game& game, ViewRect rect) { game.kept_clear.push_back(rect); }

void warning::keep_clear_drawn(Game& game, const SpriteList& list, size_t first) {
  std::optional<ViewRect> box;
  for (size_t i = first; i < list.size(); ++i) {
    const ViewRect r = view_rect(list[i], drawn_size(list[i], game.render_context.sprite_rect(list[i])));
    // What lies wholly outside the view (the logo rolled off its top) holds no room.
    if (!(r.y1 > 0.0f && r.y0 < sprite::view_height && r.x1 > 0.0f && r.x0 < sprite::view_width)) continue;
    box = box ? ViewRect{std::min(box->x0, r.x0), std::min(box->y0, r.y0), std::max(box->x1, r.x1),
                         std::max(box->y1, r.y1)}
              : r;
  }
  if (box) keep_clear(game, *box);
}

float warning::rolling_band(const Game& game) {
  return game.warnings.empty() ? 0.0f : 2.0f * pitch_of(room_scales.back());
}

void warning::leave_rolling_band(Game& game, SpriteList& list, size_t first) {
  const float band = rolling_band(game);
  if (!(band > 0.0f) || first >= list.size()) return;
  const auto reaches_band = [&](const Sprite& s) {
    const ViewRect r = view_rect(s, drawn_size(s, game.render_context.sprite_rect(s)));
    return r.y0 < band && r.y1 > 0.0f;
  };
  list.erase(std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(), reaches_band), list.end());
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
  record_panels(game, list);
  WarningLines& lines = game.warning_lines;
  const float top = area_top(game);
  // A line whose warnings all ended is free; so is one a panel came over, or
  // one the area no longer holds (a run began): its text is placed again.
  for (size_t n = 0; n < lines.lines; ++n) {
    std::optional<Warning>& slot = lines.slots[n];
    if (!slot) continue;
    const bool ended = std::none_of(game.warnings.begin(), game.warnings.end(),
                                    [&](const Warning& w) { return !w.waiting && same_text(w, *slot); });
    const bool covered = lines.tops[n] < std::min(top, usual_top) ||
                         std::any_of(game.kept_clear.begin(), game.kept_clear.end(), [&](const ViewRect& r) {
                           return reaches(r, lines.tops[n], pitch_of(lines.scale));
                         });
    if (ended || covered) slot.reset();
  }
  const bool game_on_top = menu_state::top(game.menu_stack) == MenuState::Game;
  lines = arrange(lines, game.kept_clear, top, lines_needed(game.warnings, game_on_top));
  const std::vector<bool> gone = place_new_warnings(game.warnings, lines, now, game_on_top);
  std::vector<Warning> kept;
  kept.reserve(game.warnings.size());
  for (size_t k = 0; k < game.warnings.size(); ++k) {
    if (!gone[k]) kept.push_back(game.warnings[k]);
  }
  game.warnings = std::move(kept);
  const float sink = sink_of(lines.scale);
  for (size_t k = game.warnings.size(); k-- > 0;) {
    const Warning w = game.warnings[k];
    const std::optional<size_t> slot = w.waiting ? std::nullopt : slot_of(lines, w);
    if (!slot) continue;  // a failed save waiting for a line
    const double elapsed = std::chrono::duration<double>(now - w.queued).count();
    const float p = static_cast<float>(std::clamp(elapsed / seconds_of(w), 0.0, 1.0));
    const auto alpha = static_cast<uint8_t>(std::clamp((1.0f - p * p * p) * 255.0f, 0.0f, 255.0f));
    const std::string text = render_text::with_alpha(render_text::red, alpha) + warning::text(game.locale, w);
    const float width = render_text::measure_text(text, atlas);
    const float scale = std::min(lines.scale, warning_scale(width));
    const float depth = -0.99999f + static_cast<float>(k) * 1e-8f;
    // A text drawn smaller than its line stands on the line's glyph top.
    const float y = lines.tops[*slot] + render_text::glyph_headroom * lines.scale + std::floor(sink * p);
    render_text::draw_text(list, text, sprite::view_width / 2.0f - 0.5f * scale * width, y, depth, atlas, scale, false);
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
