#include "ui/warning.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <optional>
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

// A line sinks up to 10 px over its time. Lines are a scale-3 text apart,
// with room for the line above to sink: 58 px.
constexpr float largest_scale = 3.0f;
constexpr float sink = 10.0f;
constexpr float line_pitch = render_text::glyph_height * largest_scale + sink;
// Where a lone warning's glyphs stand, and the top of their images.
constexpr float first_line_y = 90.0f;
constexpr ViewSpan whole_room{first_line_y - render_text::glyph_headroom * largest_scale, sprite::view_height};

float line_y(const ViewSpan& room, uint32_t line) {
  return room.top + render_text::glyph_headroom * largest_scale + line_pitch * static_cast<float>(line);
}

// Gives every warning without a line one (see draw_warnings), failed saves
// first; returns which warnings end unshown.
std::vector<bool> place_new_warnings(std::vector<Warning>& warnings, const ViewSpan& room, lib::Instant now) {
  const uint32_t lines = warning::lines_in(room);
  std::vector<bool> gone(warnings.size(), false);
  const auto holders = [&](uint32_t line, bool& only_others, bool& any) {
    only_others = true;
    any = false;
    for (size_t i = 0; i < warnings.size(); ++i) {
      if (gone[i] || warnings[i].line != line) continue;
      any = true;
      if (warnings[i].kind == WarningKind::SaveFailed) only_others = false;
    }
  };
  for (const bool failed_saves : {true, false}) {
    for (size_t k = 0; k < warnings.size(); ++k) {
      Warning& w = warnings[k];
      if (w.line || gone[k] || (w.kind == WarningKind::SaveFailed) != failed_saves) continue;
      std::optional<uint32_t> given;
      for (size_t i = 0; i < warnings.size() && !given; ++i) {
        if (!gone[i] && warnings[i].line && warning::same_text(warnings[i], w)) given = warnings[i].line;
      }
      for (uint32_t line = 0; line < lines && !given; ++line) {
        bool only_others = true;
        bool any = false;
        holders(line, only_others, any);
        if (!any) given = line;
      }
      for (uint32_t line = 0; line < lines && !given && failed_saves; ++line) {
        bool only_others = true;
        bool any = false;
        holders(line, only_others, any);
        if (!only_others) continue;
        for (size_t i = 0; i < warnings.size(); ++i) {
          if (warnings[i].line == line) gone[i] = true;
        }
        given = line;
      }
      if (given) {
        w.line = given;
        w.room_top = room.top;
      } else if (failed_saves) {
        w.queued = now;  // waits, its time not yet begun
      } else {
        gone[k] = true;
      }
    }
  }
  return gone;
}

}  // namespace

void warning::keep_clear(Game& game, ViewSpan rows) {
  if (game.menu_rows) {
    rows = {std::min(rows.top, game.menu_rows->top), std::max(rows.bottom, game.menu_rows->bottom)};
  }
  game.menu_rows = rows;
}

ViewSpan warning::room_for_warnings(std::optional<ViewSpan> rows) {
  if (!rows || rows->bottom <= whole_room.top || rows->top >= whole_room.bottom) return whole_room;
  const ViewSpan above{whole_room.top, std::max(whole_room.top, rows->top)};
  const ViewSpan under{std::min(std::max(whole_room.top, rows->bottom), whole_room.bottom), whole_room.bottom};
  return lines_in(above) >= lines_in(under) ? above : under;
}

uint32_t warning::lines_in(ViewSpan room) {
  const float n = std::floor((room.bottom - room.top) / line_pitch);
  return n > 0.0f ? static_cast<uint32_t>(n) : 0u;
}

void warning::draw_warnings(Game& game, SpriteList& list) {
  const lib::Instant now = lib::now();
  const auto& atlas = game.render_context.atlas;
  const ViewSpan room = room_for_warnings(game.menu_rows);
  game.menu_rows.reset();
  // A menu that opened or closed moved the room: the lines are given afresh.
  for (Warning& w : game.warnings) {
    if (w.line && w.room_top != room.top) w.line.reset();
  }
  const std::vector<bool> gone = place_new_warnings(game.warnings, room, now);
  std::vector<Warning> kept;
  kept.reserve(game.warnings.size());
  for (size_t k = 0; k < game.warnings.size(); ++k) {
    if (!gone[k]) kept.push_back(game.warnings[k]);
  }
  game.warnings = std::move(kept);
  for (size_t k = game.warnings.size(); k-- > 0;) {
    const Warning w = game.warnings[k];
    if (!w.line) continue;  // a failed save waiting for a line
    const double elapsed = std::chrono::duration<double>(now - w.queued).count();
    const float p = static_cast<float>(std::clamp(elapsed / seconds_of(w), 0.0, 1.0));
    const auto alpha = static_cast<uint8_t>(std::clamp((1.0f - p * p * p) * 255.0f, 0.0f, 255.0f));
    const std::string text = render_text::with_alpha(render_text::red, alpha) + warning::text(game.locale, w);
    const float width = render_text::measure_text(text, atlas);
    const float scale = warning_scale(width);
    const float depth = -0.99999f + static_cast<float>(k) * 1e-8f;
    render_text::draw_text(list, text, sprite::view_width / 2.0f - 0.5f * scale * width, line_y(room, *w.line) + std::floor(sink * p),
                           depth, atlas, scale, false);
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
