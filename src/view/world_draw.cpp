#include "view/world_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "core/saturate.h"

#include "state/level.h"
#include "view/chunk_draw.h"

namespace tk::world {
namespace {

constexpr Colour white{1.0f, 1.0f, 1.0f, 1.0f};

Vec2 place_of(IVec2 cell, Vec2 offset) {
  return {float(16 * cell.x + 320) - offset.x, float(16 * cell.y + 180) - offset.y};
}

// How far past its cell a sprite of the map can reach, in view pixels: the
// largest bodies are 48 pixels drawn 16 up and left of their cell (the tavern
// 32 up), and a pop stretches a body by at most 30 %. Tent rows and the king
// marker reach farther: draw_entities draws those tents apart.
constexpr float view_margin = 64.0f;
constexpr float chunk_pixels = 16.0f * float(Chunk::size);

// The chunk range [lo, hi] along one axis whose pixels, from `origin` (the
// view position of chunk 0), come within `margin` of [0, extent].
std::pair<int32_t, int32_t> chunk_range(float origin, float extent, float margin = view_margin) {
  const float lo = std::floor((-margin - chunk_pixels - origin) / chunk_pixels);
  const float hi = std::ceil((extent + margin - origin) / chunk_pixels);
  return {saturating_cast<int32_t>(lo), saturating_cast<int32_t>(hi)};
}

// Every cell of a chunk with its slot index: by column, then by row.
template <typename Visit>
void each_cell_of(IVec2 chunk_pos, const Chunk& chunk, Visit&& visit) {
  for (int32_t x = 0; x < 5; ++x) {
    for (int32_t y = 0; y < 5; ++y) {
      const int32_t i = 5 * y + x;
      visit(chunk::cell_of(chunk_pos, i), chunk, i);
    }
  }
}

// Every cell of the listed chunks with its chunk and slot index: chunks in
// the list's order, each by column, then by row.
template <typename Visit>
void each_cell(const World& world, std::span<const IVec2> chunks, Visit&& visit) {
  for (IVec2 chunk_pos : chunks) each_cell_of(chunk_pos, *world.chunk(chunk_pos), visit);
}

bool world_less(IVec2 a, IVec2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

// How far left or right of its cell a tent's drawing reaches, in view pixels:
// its widest skull row, found by drawing a tent of the highest tier once.
float tent_reach(const ArenaShelf16& atlas) {
  Entity tent{};
  tent.ty = EntityType::spawner(EnemyType(EnemyType::Regular));
  tent.dir = {0, 1};
  tent.level_tier = INT32_MAX;
  SpriteList drawn;
  tent.draw({0.0f, 0.0f}, 0.0f, white, drawn, 0, false, true, {}, atlas);
  float reach = 0.0f;
  for (const Sprite& s : drawn) reach = std::max({reach, -s.position.x, s.position.x + s.size.x - 16.0f});
  return reach;
}

// The joined pieces of one entity kind in the chunks drawn, each squashed by
// its pop and joined to its neighbours of the same kind across chunk borders.
void draw_popping_pieces(const Level& level, const WorldView& view, EntityType::Kind kind, std::string_view name,
                         SpriteList& sprites) {
  const World& world = level.world;
  auto member = [&](IVec2 q) {
    const Entity* e = world.entity(q.x, q.y);
    return e != nullptr && e->ty.kind == kind;
  };
  each_cell(world, chunks_drawn(world, view), [&](IVec2 p, const Chunk& chunk, int32_t i) {
    const std::optional<Entity>& slot = chunk.entities[i];
    if (!slot || slot->ty.kind != kind) return;
    const float c = float(std::clamp((view.now - slot->t_placed) / 0.4, 0.0, 1.0));
    const float d = c - 1.0f;
    const float squash = (6.0f * d + 5.0f) * d * d * slot->pop * -0.3f;
    const Vec2 at = place_of(p, view.offset);
    Sprite s = chunk::overlay_sprite(name, chunk::overlay_mask(p, member), {at.x + 8.0f * squash, at.y - 16.0f * squash},
                                     -0.1f);
    s.size = {16.0f - 16.0f * squash, 16.0f + 16.0f * squash};
    sprites.push_back(s);
  });
}

}  // namespace

std::vector<IVec2> chunks_drawn(const World& world, const WorldView& view) {
  std::span<const IVec2> all = world.chunk_order();
  if (view.whole_map) return {all.begin(), all.end()};
  // Chunk (cx, cy) starts at view position 80 * (cx, cy) + (320, 180) - offset.
  const auto [x0, x1] = chunk_range(320.0f - view.offset.x, 640.0f);
  const auto [y0, y1] = chunk_range(180.0f - view.offset.y, 360.0f);
  std::vector<IVec2> out;
  // An offset the floats cannot place (NaN) or a range wider than the map: walk the map.
  if (x1 < x0 || y1 < y0 || (int64_t{x1} - x0 + 1) * (int64_t{y1} - y0 + 1) > int64_t(all.size())) {
    for (IVec2 c : all) {
      if (c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1) out.push_back(c);
    }
  } else {
    for (int32_t cy = y0; cy <= y1; ++cy) {
      for (int32_t cx = x0; cx <= x1; ++cx) {
        if (world.has_chunk({cx, cy})) out.push_back({cx, cy});
      }
    }
  }
  return out;
}

int32_t neighbour_mask(const CellSet& cells, IVec2 p) {
  return chunk::overlay_mask(p, [&](IVec2 q) { return cells.contains(q); });
}

void draw_ground(const Level& level, const WorldView& view, SpriteList& sprites) {
  each_cell(level.world, chunks_drawn(level.world, view), [&](IVec2 cell, const Chunk& chunk, int32_t i) {
    const Vec2 at = place_of(cell, view.offset);
    chunk.tiles[i].draw(at.x, at.y, 0.0f, sprites, level.fake_tick, level.relics);
  });
}

void draw_entities(const Level& level, const WorldView& view, SpriteList& sprites, const ArenaShelf16& atlas) {
  const World& world = level.world;
  const bool raid = level.game_state == GameState::Raid;
  const bool ghosts = relic::is_owned(level.relics, Relic::Ectoplasm);
  auto draw = [&](IVec2 cell, const Chunk& chunk, int32_t i) {
    const std::optional<Entity>& slot = chunk.entities[i];
    if (!slot || slot->ty.kind == EntityType::Hedge || slot->ty.kind == EntityType::Ruins) return;
    const bool ghost = ghosts && slot->ty.kind == EntityType::Tumkin;
    const Colour colour = ghost ? Colour{1.2f, 1.2f, 1.2f, 0.4f} : white;
    const uint32_t clock = ghost ? level.tick : level.fake_tick;
    slot->draw(place_of(cell, view.offset), -0.1f, colour, sprites, clock, view.hovered == cell, raid, level.relics,
               atlas);
  };
  const std::vector<IVec2> drawn = chunks_drawn(world, view);
  std::span<const IVec2> tents = world.chunks_holding(EntityType::Spawner);
  if (view.whole_map || tents.empty()) {
    each_cell(world, drawn, draw);
    return;
  }
  // A tent off the chunks drawn still shows what reaches past them: its skull
  // row, within the widest row's reach beside the view, and a king's marker,
  // kept on screen while building. Only those tents are drawn there, in world
  // order among the chunks drawn, as a picture of every cell orders them; a
  // map of tents costs what the view shows, not the whole map.
  // Plain pairs, not bindings: the lambda below reads them.
  const std::pair<int32_t, int32_t> xs = chunk_range(320.0f - view.offset.x, 640.0f, view_margin + tent_reach(atlas));
  const std::pair<int32_t, int32_t> ys = chunk_range(180.0f - view.offset.y, 360.0f);
  auto draw_far_tents = [&](IVec2 chunk_pos) {
    const bool rows_show =
        chunk_pos.x >= xs.first && chunk_pos.x <= xs.second && chunk_pos.y >= ys.first && chunk_pos.y <= ys.second;
    if (!rows_show && raid) return;
    each_cell_of(chunk_pos, *world.chunk(chunk_pos), [&](IVec2 cell, const Chunk& chunk, int32_t i) {
      const std::optional<Entity>& slot = chunk.entities[i];
      if (!slot || slot->ty.kind != EntityType::Spawner) return;
      if (rows_show || slot->ty.enemy_type.kind == EnemyType::King) draw(cell, chunk, i);
    });
  };
  auto d = drawn.begin();
  for (IVec2 tent_chunk : tents) {
    for (; d != drawn.end() && world_less(*d, tent_chunk); ++d) each_cell_of(*d, *world.chunk(*d), draw);
    if (d != drawn.end() && *d == tent_chunk) continue;  // drawn whole in its turn
    draw_far_tents(tent_chunk);
  }
  for (; d != drawn.end(); ++d) each_cell_of(*d, *world.chunk(*d), draw);
}

void draw_hedges(const Level& level, const WorldView& view, SpriteList& sprites) {
  draw_popping_pieces(level, view, EntityType::Hedge, chunk::hedge_sprite, sprites);
}

void draw_ruins(const Level& level, const WorldView& view, SpriteList& sprites) {
  draw_popping_pieces(level, view, EntityType::Ruins, chunk::ruins_sprite(level.biome), sprites);
}

void draw_roads(const Level& level, const WorldView& view, SpriteList& sprites) {
  const World& world = level.world;
  auto road = [&](IVec2 q) { return world.tile(q.x, q.y).kind == Tile::Road; };
  each_cell(world, chunks_drawn(world, view), [&](IVec2 p, const Chunk& chunk, int32_t i) {
    if (chunk.tiles[i].kind != Tile::Road) return;
    sprites.push_back(chunk::overlay_sprite(chunk::road_sprite, chunk::overlay_mask(p, road), place_of(p, view.offset), 0.0f));
  });
}

void draw_world(const Level& level, const WorldView& view, SpriteList& sprites, const ArenaShelf16& atlas) {
  draw_ground(level, view, sprites);
  draw_entities(level, view, sprites, atlas);
  draw_hedges(level, view, sprites);
  draw_ruins(level, view, sprites);
  draw_roads(level, view, sprites);
}

}  // namespace tk::world
