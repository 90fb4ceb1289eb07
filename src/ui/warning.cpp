#include "ui/warning.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include <fmt/format.h>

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
  constexpr float room = 640.0f - 2.0f * 8.0f;
  for (float scale : {3.0f, 2.0f}) {
    if (scale * text_width <= room) return scale;
  }
  return 1.0f;
}

namespace {

// The glyph images are 16 px tall, their top 3 px empty; a line sinks up to
// 10 px over its time.
constexpr float glyph_height = 16.0f;
constexpr float glyph_headroom = 3.0f;
constexpr float sink = 10.0f;

// A new warning joins the line of the same text on screen, else it takes a
// line under every other, so lines never change order while they show.
void place_new_warnings(std::vector<Warning>& warnings) {
  for (Warning& w : warnings) {
    if (w.line) continue;
    std::optional<uint32_t> joined;
    uint32_t next = 0;
    for (const Warning& placed : warnings) {
      if (!placed.line) continue;
      if (warning::same_text(placed, w)) joined = placed.line;
      next = std::max(next, *placed.line + 1);
    }
    w.line = joined.value_or(next);
  }
}

}  // namespace

void warning::draw_warnings(Game& game, SpriteList& list) {
  const lib::Instant now = lib::now();
  const auto& atlas = game.render_context.atlas;
  place_new_warnings(game.warnings);
  // Each line's scale, and its unsunk y: the first at 90, each next one under
  // the lowest its predecessor sinks to.
  struct Line {
    float scale = 3.0f;
    float y = 90.0f;
  };
  std::map<uint32_t, Line> lines;
  for (const Warning& w : game.warnings) {
    lines[*w.line].scale = warning_scale(render_text::measure_text(warning::text(game.locale, w), atlas));
  }
  std::optional<float> bottom;  // of the line above, sunk all the way
  for (auto& [key, line] : lines) {
    if (bottom) line.y = *bottom + glyph_headroom * line.scale;
    bottom = line.y + (glyph_height - glyph_headroom) * line.scale + sink;
  }
  for (size_t k = game.warnings.size(); k-- > 0;) {
    const Warning w = game.warnings[k];
    const double elapsed = std::chrono::duration<double>(now - w.queued).count();
    const float p = static_cast<float>(std::clamp(elapsed / seconds_of(w), 0.0, 1.0));
    const auto alpha = static_cast<uint32_t>(std::clamp((1.0f - p * p * p) * 255.0f, 0.0f, 255.0f));
    const std::string text = fmt::format("|cA53030{:02X}", alpha) + warning::text(game.locale, w);
    const float width = render_text::measure_text(text, atlas);
    const float depth = -0.99999f + static_cast<float>(k) * 1e-8f;
    const Line& line = lines[*w.line];
    render_text::draw_text(list, text, 320.0f - 0.5f * line.scale * width, line.y + std::floor(sink * p), depth, atlas,
                           line.scale, false);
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
    const Vec2 at = n.in_world ? Vec2{n.x - c.x + 320.0f + 8.0f, n.y - rise - c.y + 180.0f + 8.0f}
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
