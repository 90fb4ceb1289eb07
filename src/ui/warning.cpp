#include "ui/warning.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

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

void warning::warn_failed_saves(Game& game) {
  for (const SaveFailure& failure : game.saves.take_failures()) {
    const Warning w = save_failed(failure, lib::now());
    // A disk that fails one save fails the next ones too.
    auto same = std::find_if(game.warnings.begin(), game.warnings.end(), [&](const Warning& live) {
      return live.kind == w.kind && live.saved == w.saved && live.reason == w.reason;
    });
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

void warning::draw_warnings(Game& game, SpriteList& list) {
  const lib::Instant now = lib::now();
  const auto& atlas = game.render_context.atlas;
  for (size_t k = game.warnings.size(); k-- > 0;) {
    const Warning w = game.warnings[k];
    const double elapsed = std::chrono::duration<double>(now - w.queued).count();
    const float p = static_cast<float>(std::clamp(elapsed / warning_seconds, 0.0, 1.0));
    const auto alpha = static_cast<uint32_t>(std::clamp((1.0f - p * p * p) * 255.0f, 0.0f, 255.0f));
    const std::string text = fmt::format("|cA53030{:02X}", alpha) + warning::text(game.locale, w);
    const float width = render_text::measure_text(text, atlas);
    const float depth = -0.99999f + static_cast<float>(k) * 1e-8f;
    const float scale = warning_scale(width);
    render_text::draw_text(list, text, 320.0f - 0.5f * scale * width, 90.0f + std::floor(10.0f * p), depth, atlas,
                           scale, false);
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
