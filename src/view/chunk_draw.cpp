// Drawing a chunk apart from the live map: ground, roads, entities, hedges and
// ruins, each overlay connected only within the chunk.
#include "view/chunk_draw.h"

#include <vector>

namespace tk {
namespace chunk {
namespace {

// Local cells (column, row) of the chunk that belong to an overlay. Rebuilt on
// every call: at most 25 members, nothing kept between frames.
template <typename Pred>
std::vector<IVec2> members(Pred&& pred) {
  std::vector<IVec2> out;
  for (int32_t i = 0; i < Chunk::cell_count; ++i) {
    if (pred(i)) out.push_back({i % Chunk::size, i / Chunk::size});
  }
  return out;
}

void draw_overlay(const std::vector<IVec2>& cells, std::string_view name, Vec2 origin, float depth,
                  SpriteList& sprites) {
  auto is_member = [&](IVec2 v) {
    for (IVec2 c : cells) {
      if (c == v) return true;
    }
    return false;
  };
  for (IVec2 c : cells) {
    Vec2 pos{origin.x + 16.0f * float(c.x), origin.y + 16.0f * float(c.y)};
    sprites.push_back(overlay_sprite(name, overlay_mask(c, is_member), pos, depth));
  }
}

bool holds(const Chunk& c, int32_t i, EntityType::Kind k) {
  return c.entities[i].has_value() && c.entities[i]->ty.kind == k;
}

}  // namespace

std::string ruins_sprite(Biome biome) { return EntityType::ruins(biome).asset_name({}); }

Sprite overlay_sprite(std::string_view name, int32_t mask, Vec2 position, float depth) {
  Sprite s;
  s.name = name;
  s.colour = {1.0f, 1.0f, 1.0f, 1.0f};
  s.size = {0.0f, 0.0f};
  s.grid = {16, 1};
  s.cell = {mask, 0};
  s.position = position;
  s.depth = depth;
  s.centre_x = false;
  s.centre_y = false;
  return s;
}

}  // namespace chunk

void Chunk::draw_roads(Vec2 origin, float depth, SpriteList& sprites) const {
  auto cells = chunk::members([&](int32_t i) { return tiles[i].kind == Tile::Road; });
  chunk::draw_overlay(cells, chunk::road_sprite, origin, depth, sprites);
}

void Chunk::draw_hedges(Vec2 origin, float depth, SpriteList& sprites) const {
  auto cells = chunk::members([&](int32_t i) { return chunk::holds(*this, i, EntityType::Hedge); });
  chunk::draw_overlay(cells, chunk::hedge_sprite, origin, depth, sprites);
}

void Chunk::draw_ruins(Vec2 origin, float depth, SpriteList& sprites, Biome biome) const {
  // The caller's biome decides the look; the ruins' own biome is not consulted.
  auto cells = chunk::members([&](int32_t i) { return chunk::holds(*this, i, EntityType::Ruins); });
  chunk::draw_overlay(cells, chunk::ruins_sprite(biome), origin, depth, sprites);
}

void Chunk::draw(Vec2 origin, float depth, SpriteList& sprites, uint32_t anim_tick, Biome biome, bool raid,
                 std::span<const Relic> relics, const ArenaShelf16& atlas) const {
  auto cell_pos = [&](int32_t i) {
    return Vec2{origin.x + 16.0f * float(i % Chunk::size), origin.y + 16.0f * float(i / Chunk::size)};
  };
  for (int32_t i = 0; i < cell_count; ++i) {
    Vec2 p = cell_pos(i);
    tiles[i].draw(p.x, p.y, depth, sprites, anim_tick, relics);
  }
  draw_roads(origin, depth - 0.001f, sprites);
  // Entities drawn apart from the map never take relic looks: no level owns them.
  for (int32_t i = 0; i < cell_count; ++i) {
    const std::optional<Entity>& slot = entities[i];
    if (!slot || slot->ty.kind == EntityType::Hedge || slot->ty.kind == EntityType::Ruins) continue;
    slot->draw(cell_pos(i), depth - 0.01f, Colour{1.0f, 1.0f, 1.0f, 1.0f}, sprites, anim_tick, false, raid, {},
               atlas);
  }
  // In front of the entities: a smaller depth is drawn later.
  draw_hedges(origin, depth - 0.011f, sprites);
  draw_ruins(origin, depth - 0.011f, sprites, biome);
}

}  // namespace tk
