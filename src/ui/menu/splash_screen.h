// The splash screen shown once at start-up, before the main menu: the maker's
// animation at 16 frames a second with a hold in the middle, the sound
// engine's logo in the lower left corner and a fade to black; then the main
// menu and its music.
#pragma once

#include <cstdint>
#include <optional>

#include "render/sprite.h"

namespace tk {

struct Game;

namespace splash_screen {

// Sixteenths of a second since the splash began at which the splash is over.
inline constexpr int32_t end_step = 81;

// The cell of the 6 x 10 "brellwick_splash" sheet shown at step d (sixteenths
// of a second since the splash began), none for the blank stretch at the end
// and for d past the end.
std::optional<int32_t> splash_cell(int32_t d);

void show_splash_screen(Game& game, SpriteList& list);

}  // namespace splash_screen
}  // namespace tk
