// The live map drawn the plain way, as the yardstick for the game's own: every
// cell of every chunk, the hedges, ruins and roads collected into sets of the
// whole map and joined through them. Nothing is left out; culling and the
// renderer leave out what the view cannot see. Pictures drawn from the game's
// list must equal pictures drawn from this one, byte for byte.
#pragma once

#include <algorithm>
#include <string_view>

#include "state/level.h"
#include "view/chunk_draw.h"
#include "view/world_draw.h"

namespace tk::test {

namespace reference_detail {

inline Vec2 place_of(IVec2 cell, Vec2 offset) {
  return {float(16 * cell.x + 320) - offset.x, float(16 * cell.y + 180) - offset.y};
}

template <typename Visit>
void each_cell(const World& world, Visit&& visit) {
  for (IVec2 chunk_pos : world.chunk_order()) {
    const Chunk& chunk = *world.chunk(chunk_pos);
    for (int32_t x = 0; x < 5; ++x) {
      for (int32_t y = 0; y < 5; ++y) {
        const int32_t i = 5 * y + x;
        visit(chunk::cell_of(chunk_pos, i), chunk, i);
      }
    }
  }
}

inline void cells_of(const World& world, EntityType::Kind kind, CellSet& out) {
  each_cell(world, [&](IVec2 cell, const Chunk& chunk, int32_t i) {
    if (chunk.entities[i] && chunk.entities[i]->ty.kind == kind) out.insert(cell);
  });
}

inline void draw_popping_pieces(const Level& level, const world::WorldView& view, const CellSet& cells,
                                std::string_view name, SpriteList& sprites) {
  for (IVec2 p : cells) {
    double start = 0.0;
    float pop = 0.0f;
    if (const Entity* e = level.world.entity(p.x, p.y)) {
      start = e->t_placed;
      pop = e->pop;
    }
    const float c = float(std::clamp((view.now - start) / 0.4, 0.0, 1.0));
    const float d = c - 1.0f;
    const float squash = (6.0f * d + 5.0f) * d * d * pop * -0.3f;
    const Vec2 at = place_of(p, view.offset);
    Sprite s = chunk::overlay_sprite(name, world::neighbour_mask(cells, p), {at.x + 8.0f * squash, at.y - 16.0f * squash},
                                     -0.1f);
    s.size = {16.0f - 16.0f * squash, 16.0f + 16.0f * squash};
    sprites.push_back(s);
  }
}

}  // namespace reference_detail

// Ground, entities, hedges, ruins, roads, over the whole map.
inline void reference_draw_world(const Level& level, const world::WorldView& view, SpriteList& sprites,
                                 const ArenaShelf16& atlas) {
  using namespace reference_detail;
  each_cell(level.world, [&](IVec2 cell, const Chunk& chunk, int32_t i) {
    const Vec2 at = place_of(cell, view.offset);
    chunk.tiles[i].draw(at.x, at.y, 0.0f, sprites, level.fake_tick, level.relics);
  });
  const bool raid = level.game_state == GameState::Raid;
  const bool ghosts = relic::is_owned(level.relics, Relic::Ectoplasm);
  each_cell(level.world, [&](IVec2 cell, const Chunk& chunk, int32_t i) {
    const std::optional<Entity>& slot = chunk.entities[i];
    if (!slot || slot->ty.kind == EntityType::Hedge || slot->ty.kind == EntityType::Ruins) return;
    const bool ghost = ghosts && slot->ty.kind == EntityType::Tumkin;
    const Colour colour = ghost ? Colour{1.2f, 1.2f, 1.2f, 0.4f} : Colour{1.0f, 1.0f, 1.0f, 1.0f};
    const uint32_t clock = ghost ? level.tick : level.fake_tick;
    slot->draw(place_of(cell, view.offset), -0.1f, colour, sprites, clock, view.hovered == cell, raid, level.relics,
               atlas);
  });
  CellSet hedges, ruins, roads;
  cells_of(level.world, EntityType::Hedge, hedges);
  draw_popping_pieces(level, view, hedges, chunk::hedge_sprite, sprites);
  cells_of(level.world, EntityType::Ruins, ruins);
  draw_popping_pieces(level, view, ruins, chunk::ruins_sprite(level.biome), sprites);
  each_cell(level.world, [&](IVec2 cell, const Chunk& chunk, int32_t i) {
    if (chunk.tiles[i].kind == Tile::Road) roads.insert(cell);
  });
  for (IVec2 p : roads) {
    sprites.push_back(
        chunk::overlay_sprite(chunk::road_sprite, world::neighbour_mask(roads, p), place_of(p, view.offset), 0.0f));
  }
}

}  // namespace tk::test
