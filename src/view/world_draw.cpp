#include "view/world_draw.h"

#include "state/level.h"
#include "view/chunk_draw.h"

namespace tk::world {
namespace {

bool chunk_in_view(IVec2 chunk_pos, Vec2 offset) {
  // A chunk is 80 pixels square; entities reach up to 32 pixels above and 16
  // to the left of their cell, so keep a margin of one chunk.
  float x = float(80 * chunk_pos.x + 320) - offset.x;
  float y = float(80 * chunk_pos.y + 180) - offset.y;
  return x > -160.0f && x < 640.0f + 80.0f && y > -160.0f && y < 360.0f + 80.0f;
}

}  // namespace

void draw_world(const Level& level, Vec2 offset, SpriteList& sprites, const ArenaShelf16& atlas, bool only_in_view) {
  const World& world = level.world;
  const bool raid = level.game_state == GameState::Raid;
  const std::string ruins = chunk::ruins_sprite(level.biome);
  auto is_road = [&](IVec2 c) { return world.tile(c.x, c.y).kind == Tile::Road; };
  auto holds = [&](EntityType::Kind k) {
    return [&world, k](IVec2 c) {
      const Entity* e = world.entity(c.x, c.y);
      return e != nullptr && e->ty.kind == k;
    };
  };
  for (IVec2 chunk_pos : world.chunk_order()) {
    if (only_in_view && !chunk_in_view(chunk_pos, offset)) continue;
    const Chunk& chunk = *world.chunk(chunk_pos);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      IVec2 cell = chunk::cell_of(chunk_pos, i);
      Vec2 at{float(16 * cell.x + 320) - offset.x, float(16 * cell.y + 180) - offset.y};
      const Tile& tile = chunk.tiles[i];
      tile.draw(at.x, at.y, 0.0f, sprites, level.fake_tick, level.relics);
      if (tile.kind == Tile::Road) {
        sprites.push_back(chunk::overlay_sprite(chunk::road_sprite, chunk::overlay_mask(cell, is_road), at, 0.0f));
      }
      const std::optional<Entity>& slot = chunk.entities[i];
      if (!slot) continue;
      switch (slot->ty.kind) {
        case EntityType::Hedge:
          sprites.push_back(chunk::overlay_sprite(chunk::hedge_sprite,
                                                  chunk::overlay_mask(cell, holds(EntityType::Hedge)), at, -0.1f));
          break;
        case EntityType::Ruins:
          sprites.push_back(
              chunk::overlay_sprite(ruins, chunk::overlay_mask(cell, holds(EntityType::Ruins)), at, -0.1f));
          break;
        default: {
          // Under the Ectoplasm relic tumkins are ghosts that move with the wave clock.
          bool ghost = slot->ty.kind == EntityType::Tumkin && relic::is_owned(level.relics, Relic::Ectoplasm);
          Colour colour = ghost ? Colour{1.2f, 1.2f, 1.2f, 0.4f} : Colour{1.0f, 1.0f, 1.0f, 1.0f};
          uint32_t clock = ghost ? uint32_t(level.tick) : level.fake_tick;
          slot->draw(at, -0.1f, colour, sprites, clock, false, raid, level.relics, atlas);
          break;
        }
      }
    }
  }
}

}  // namespace tk::world
