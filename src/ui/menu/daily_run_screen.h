// The daily-run screen: the date, its set-up, the leaderboard and Start.
#pragma once

#include "render/sprite.h"

namespace tk {

struct Game;

namespace daily_run_screen {
void show_daily_run_screen(Game& game, SpriteList& list);
}  // namespace daily_run_screen

}  // namespace tk
