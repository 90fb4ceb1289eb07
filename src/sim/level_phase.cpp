// Level::set_game_state: the phase change with its exit and entry actions. The
// per-frame phase machine, retiring the tents and the end-of-day step come with
// the wave simulation.
#include "app/game.h"
#include "state/level.h"
#include "lib/lib.h"

namespace tk {

void Level::set_game_state(Game& game, GameState phase) {
  game.phase_started = lib::seconds_since_start();
  Level& level = game.level;
  const GameState old = level.game_state;
  level.game_state = phase;
  if (old == GameState::EndOfDay && phase != GameState::EndOfDay) {
    for (ComingChunk& coming : level.coming_chunks) level.world.insert_chunk(coming.pos, std::move(coming.chunk));
    level.coming_chunks.clear();
  }
  switch (phase) {
    case GameState::ShopSlideOut: game.play_sound("event:/Events/ShopExit"); break;
    case GameState::TentsRetiring:
      // Retiring the tents waits for the wave simulation.
      break;
    case GameState::EndOfDay:
      // The end-of-day step (day count, coins, progress) waits for the wave
      // simulation; the save of the day's start is made here already.
      level.save(level::endturn_file_name);
      break;
    default: break;
  }
}

}  // namespace tk
