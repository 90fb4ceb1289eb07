// Short-lived feedback queued by game rules and drawn by the frame after the
// interface pass: warnings (a large red line in the upper middle of the view
// that fades and sinks for 1.5 s) and heart notices (a broken heart rising
// from where a life was lost, 0.66 s).
#pragma once

#include <cstdint>

#include <span>

#include "render/sprite.h"
#include "lib/lib.h"

namespace tk {

struct Game;
enum class PlacementReason : uint8_t;

enum class WarningKind : uint8_t { Houses = 0, Gold = 1, Slots = 2, FinalRound = 3 };

struct Warning {
  WarningKind kind;
  lib::Instant queued;  // on the monotonic clock
};

namespace warning {

inline constexpr double warning_seconds = 1.5;

// "UI_Warning_Houses" …, with the field "text".
const char* text_key(WarningKind kind);

// Queue a warning of that kind stamped now.
void warn_gold(Game& game);
void warn_houses(Game& game);

// Feedback before a group is built: an empty group, or one where nothing is
// valid or already there, plays "event:/Events/UiInvalid", warns of the
// gold or housing that was short and returns the hand.
void warn_placement_failure(Game& game, std::span<const PlacementReason> reasons);

// Every live warning, newest first, over each other; a warning is removed in
// the frame that draws it fully faded.
void draw_warnings(Game& game, SpriteList& list);

}  // namespace warning

namespace levelns {

// The broken-heart animation of every notice: in-world ones follow the camera
// and rise 40 px, view ones sink 40 px. Pruning comes after (sim/heart_notice).
void draw_heart_notices(Game& game, SpriteList& list);

}  // namespace levelns
}  // namespace tk
