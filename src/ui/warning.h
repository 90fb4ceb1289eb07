// Warnings: a large fading line of red text in the upper middle of the view.
// Queued by game rules; drawing and ageing them wait for the in-game interface.
#pragma once

#include <cstdint>

#include "render/sprite.h"
#include "lib/lib.h"

namespace tk {

struct Game;

enum class WarningKind : uint8_t { Houses = 0, Gold = 1, Slots = 2, FinalRound = 3 };

struct Warning {
  WarningKind kind;
  lib::Instant queued;
};

namespace warning {

// Draws the queued warnings and drops the expired ones. Waiting for the
// in-game interface: draws nothing and keeps the queue as it is.
void draw_warnings(Game& game, SpriteList& list);

}  // namespace warning

namespace levelns {

// Appends the heart notices' sprites (sim/heart_notice). Waiting for the
// in-game interface: draws nothing yet.
void draw_heart_notices(Game& game, SpriteList& list);

}  // namespace levelns
}  // namespace tk
