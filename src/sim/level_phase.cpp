#include "sim/level_phase.h"

#include <utility>

#include "sim/sim_context.h"

namespace tk::level {

void set_game_state(SimContext& ctx, GameState phase) {
  ctx.phase_started = ctx.now;
  Level& level = ctx.level;
  const GameState old = level.game_state;
  level.game_state = phase;
  if (old == GameState::EndOfDay && phase != GameState::EndOfDay) {
    for (ComingChunk& coming : level.coming_chunks) level.world.insert_chunk(coming.pos, std::move(coming.chunk));
    level.coming_chunks.clear();
  }
  switch (phase) {
    case GameState::ShopSlideOut: ctx.sound.play_one_shot("event:/Events/ShopExit"); break;
    case GameState::TentsRetiring:
      // Retiring the tents waits for the wave simulation.
      break;
    case GameState::EndOfDay:
      // The end-of-day step (day count, coins, progress) waits for the wave
      // simulation; the save of the day's start is made here already.
      level.save(ctx.saves, endturn_file_name);
      break;
    default: break;
  }
}

}  // namespace tk::level
