#include "view/world_draw.h"

#include <algorithm>
#include <string>

#include "state/level.h"
#include "view/chunk_draw.h"

namespace tk::world {
namespace {

constexpr Colour white{1.0f, 1.0f, 1.0f, 1.0f};

Vec2 place_of(IVec2 cell, Vec2 offset) {
  return {float(16 * cell.x + 320) - offset.x, float(16 * cell.y + 180) - offset.y};
}

// Every cell of the map with its chunk and slot index: chunks in the map's
// order, within a chunk by column, then by row.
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

// The joined pieces of one entity kind, each squashed by its pop.
void draw_popping_pieces(const Level& level, const WorldView& view, const CellSet& cells, std::string_view name,
                         SpriteList& sprites) {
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
    Sprite s = chunk::overlay_sprite(name, neighbour_mask(cells, p), {at.x + 8.0f * squash, at.y - 16.0f * squash},
                                     -0.1f);
    s.size = {16.0f - 16.0f * squash, 16.0f + 16.0f * squash};
    sprites.push_back(s);
  }
}

}  // namespace

int32_t neighbour_mask(const CellSet& cells, IVec2 p) {
  return chunk::overlay_mask(p, [&](IVec2 q) { return cells.contains(q); });
}

void draw_ground(const Level& level, const WorldView& view, SpriteList& sprites) {
  each_cell(level.world, [&](IVec2 cell, const Chunk& chunk, int32_t i) {
    const Vec2 at = place_of(cell, view.offset);
    chunk.tiles[i].draw(at.x, at.y, 0.0f, sprites, level.fake_tick, level.relics);
  });
}

void draw_entities(const Level& level, const WorldView& view, SpriteList& sprites, const ArenaShelf16& atlas) {
  const bool raid = level.game_state == GameState::Raid;
  const bool ghosts = relic::is_owned(level.relics, Relic::Ectoplasm);
  each_cell(level.world, [&](IVec2 cell, const Chunk& chunk, int32_t i) {
    const std::optional<Entity>& slot = chunk.entities[i];
    if (!slot || slot->ty.kind == EntityType::Hedge || slot->ty.kind == EntityType::Ruins) return;
    const bool ghost = ghosts && slot->ty.kind == EntityType::Tumkin;
    const Colour colour = ghost ? Colour{1.2f, 1.2f, 1.2f, 0.4f} : white;
    const uint32_t clock = ghost ? level.tick : level.fake_tick;
    slot->draw(place_of(cell, view.offset), -0.1f, colour, sprites, clock, view.hovered == cell, raid, level.relics,
               atlas);
  });
}

void draw_hedges(const Level& level, const WorldView& view, SpriteList& sprites) {
  CellSet cells;
  hedge_positions(level.world, cells);
  draw_popping_pieces(level, view, cells, chunk::hedge_sprite, sprites);
}

void draw_ruins(const Level& level, const WorldView& view, SpriteList& sprites) {
  CellSet cells;
  ruins_positions(level.world, cells);
  draw_popping_pieces(level, view, cells, chunk::ruins_sprite(level.biome), sprites);
}

void draw_roads(const Level& level, const WorldView& view, SpriteList& sprites) {
  CellSet cells;
  each_cell(level.world, [&](IVec2 cell, const Chunk& chunk, int32_t i) {
    if (chunk.tiles[i].kind == Tile::Road) cells.insert(cell);
  });
  for (IVec2 p : cells) {
    sprites.push_back(chunk::overlay_sprite(chunk::road_sprite, neighbour_mask(cells, p), place_of(p, view.offset), 0.0f));
  }
}

void draw_world(const Level& level, const WorldView& view, SpriteList& sprites, const ArenaShelf16& atlas) {
  draw_ground(level, view, sprites);
  draw_entities(level, view, sprites, atlas);
  draw_hedges(level, view, sprites);
  draw_ruins(level, view, sprites);
  draw_roads(level, view, sprites);
}

}  // namespace tk::world
