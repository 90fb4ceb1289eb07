#include "sim/level_phase.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sim/achievements.h"
#include "sim/coming_chunks.h"
#include "sim/end_of_day.h"
#include "sim/path_requests.h"
#include "sim/shop_offers.h"
#include "sim/sim_context.h"
#include "state/run_limits.h"

namespace tk {

namespace {

bool is_tent(const std::optional<Entity>& slot) { return slot && slot->ty.kind == EntityType::Spawner; }

// Where an effect on a map cell is drawn before the camera offset.
Vec2 cell_centre(IVec2 cell) {
  return {(static_cast<float>(cell.x) + 0.5f) * 16.0f + 320.0f, (static_cast<float>(cell.y) + 0.5f) * 16.0f + 180.0f};
}

}  // namespace

namespace level {

void set_game_state(SimContext& ctx, GameState phase) {
  ctx.phase_started = ctx.now;
  Level& level = ctx.level;
  // Leaving the end of the day, whatever comes next, lands the day's chunks
  // for good; the world they make needs new path maps. The game's own chunks
  // land inside the path search's box, which holds no more chunks than a save
  // may; a file's may lie anywhere, and one that would take the map past that
  // count does not land.
  if (level.game_state == GameState::EndOfDay) {
    for (ComingChunk& coming : level.coming_chunks) {
      if (level.world.chunk_count() >= save_encoding::limit::chunks && !level.world.has_chunk(coming.pos)) continue;
      level.world.insert_chunk(coming.pos, std::move(coming.chunk));
    }
    level.coming_chunks.clear();
    level_stale::mark_stale(ctx.paths);
  }
  switch (phase) {
    case GameState::PreRaid:
      if (ctx.paused) *ctx.paused = false;
      break;
    case GameState::ShopSlideOut: ctx.sound.play_one_shot("event:/Events/ShopExit"); break;
    case GameState::TentsRetiring: logic::retire_tents(ctx); break;
    case GameState::EndOfDay:
      logic::end_day(ctx);
      // The save holds the level already in EndOfDay, so a resumed run lands
      // the new chunks and completes the day.
      level.game_state = phase;
      level.save(ctx.saves, endturn_file_name);
      return;
    default: break;
  }
  level.game_state = phase;
}

float shop_slide_offset(GameState phase, float t) {
  switch (phase) {
    case GameState::ShopSlideIn: {
      // Comes down from above, overshoots and settles.
      const float g = t - 1.0f;
      return 500.0f * g * g * (2.4f * g + 1.4f);
    }
    case GameState::ShopSlideOut: return 500.0f * t * t * (1.4f - 2.4f * t);
    default: return 0.0f;
  }
}

std::optional<ShopSlide> update_game_state(SimContext& ctx) {
  Level& level = ctx.level;
  const float elapsed = static_cast<float>(ctx.now - ctx.phase_started);
  // The slide's fraction over 0.3 s, with the wait's own constant.
  const float f = static_cast<float>(
      std::clamp((ctx.now - ctx.phase_started) / static_cast<double>(0.3f), 0.0, 1.0));
  switch (level.game_state) {
    case GameState::Build:
    case GameState::Raid: return std::nullopt;
    case GameState::PreRaid:
      if (elapsed > 0.15f) set_game_state(ctx, GameState::Raid);
      return std::nullopt;
    case GameState::RaidOver:
      if (elapsed > 0.0f) set_game_state(ctx, GameState::TentsRetiring);
      return std::nullopt;
    case GameState::TentsRetiring:
      if (elapsed > 0.15f) set_game_state(ctx, GameState::EndOfDay);
      return std::nullopt;
    case GameState::EndOfDay: {
      for (const ComingChunk& coming : level.coming_chunks) {
        if (coming_chunk::drop_offset(coming, ctx.now) != 0.0f) return std::nullopt;
      }
      upgrade::refill_offers(ctx, level.day_n == 1);
      if (ctx.shop_visited) *ctx.shop_visited = false;
      level.reroll_cost = 3;
      set_game_state(ctx, GameState::Build);
      return std::nullopt;
    }
    case GameState::ShopSlideIn: {
      ShopSlide slide{shop_slide_offset(level.game_state, f), f};
      if (elapsed > 0.3f) set_game_state(ctx, GameState::ShopOpen);
      return slide;
    }
    case GameState::ShopOpen: return ShopSlide{0.0f, 1.0f};
    case GameState::ShopSlideOut: {
      ShopSlide slide{shop_slide_offset(level.game_state, f), 1.0f - f};
      if (elapsed > 0.3f) set_game_state(ctx, GameState::Build);
      return slide;
    }
  }
  return std::nullopt;
}

}  // namespace level

namespace logic {

void check_raid_end(SimContext& ctx) {
  Level& level = ctx.level;
  if (!ctx.next_day_cheat) {
    if (level.game_state != GameState::Raid || !ctx.game_on_top || !level.enemies.empty()) return;
    // Only the chunks holding a tent: asked every frame while no enemy is out.
    for (IVec2 key : level.world.chunks_holding(EntityType::Spawner)) {
      for (const std::optional<Entity>& slot : level.world.chunk(key)->entities) {
        if (is_tent(slot) && slot->spawns_left != 0) return;
      }
    }
  }
  level::set_game_state(ctx, GameState::RaidOver);
  achievements::check_day_end_achievements(ctx);
  ctx.sound.set_parameter("parameter:/Raid", 0.0f);
}

void retire_tents(SimContext& ctx) {
  World& world = ctx.level.world;
  for (IVec2 key : world.chunk_order()) {
    for (std::optional<Entity>& slot : world.chunk_mut(key)->entities) {
      if (!is_tent(slot)) continue;
      slot->spawns_left = slot->spawn_count;
      slot->spawn_phase = 0;
      // A tent already at 0 (only a hand-edited save has one) goes now rather
      // than wrapping round to four billion raids.
      if (slot->raids_left > 0) slot->raids_left -= 1;
    }
  }
  for (IVec2 cell : exhausted_tent_positions(world)) {
    ctx.sound.play_one_shot("event:/Events/SmokePoof");
    Sprite puff{SpriteName("smoke_poof"), Colour{1.0f, 1.0f, 1.0f, 1.0f}, Vec2{0.0f, 0.0f}, IVec2{1, 1},
                IVec2{0, 0}, cell_centre(cell), -0.8f, true, true};
    ctx.effects.effects.push(Effect{puff, 9, 0, 2, false});
    world.slot_mut(cell.x, cell.y)->reset();
  }
}

std::vector<IVec2> exhausted_tent_positions(const World& world) {
  std::vector<IVec2> cells;
  for (IVec2 key : world.chunk_order()) {
    const Chunk& chunk = *world.chunk(key);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      if (is_tent(chunk.entities[i]) && chunk.entities[i]->raids_left == 0) cells.push_back(chunk::cell_of(key, i));
    }
  }
  return cells;
}

}  // namespace logic
}  // namespace tk
