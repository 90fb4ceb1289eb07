// Chunk drawing: ground tiles, road overlay, entities, hedges and ruins with
// their neighbour masks, depths and the biome's ruins look.
#include <gtest/gtest.h>

#include "support/entities.h"

#include <string>
#include <vector>

#include "state/chunk.h"
#include "view/chunk_draw.h"

namespace tk {
namespace {

// Draws whole 5 by 5 chunks into a sprite list and checks the result by sprite name, position,
// depth and sheet cell. The draw helper puts its chunk at (100, 50) with the raid flag off, named
// picks sprites out in draw order, and mask_at returns the strip column of the overlay over one
// cell. That column is a sum of neighbour bits: right 1, up 2, left 4, down 8. A lower depth is
// nearer the viewer, so roads lie over the ground and entities over both.
Entity make_entity(EntityType ty) { return test::placed_entity(ty); }

// Cells are stored row by row, five to a row. The range is not checked: a column of 5 would name
// the first cell of the next row.
int32_t index_of(int32_t col, int32_t row) { return col + 5 * row; }

SpriteList draw(const Chunk& c, float depth = 0.0f, uint32_t tick = 0, Biome biome = Biome::Forest,
                std::vector<Relic> relics = {}) {
  static const ArenaShelf16 atlas;
  SpriteList out;
  // The literal false is the raid flag. The king tent test needs both values, so it calls
  // Chunk::draw itself.
  c.draw({100, 50}, depth, out, tick, biome, false, relics, atlas);
  return out;
}

// Returns copies, so a temporary list straight from draw may be passed in. Draw order is kept, so
// element [0] is the first one drawn.
std::vector<Sprite> named(const SpriteList& s, std::string_view name) {
  std::vector<Sprite> out;
  for (const Sprite& sp : s) {
    if (sp.name == name) out.push_back(sp);
  }
  return out;
}

// The strip column drawn for the overlay cell at (col, row).
int32_t mask_at(const SpriteList& s, std::string_view name, int32_t col, int32_t row) {
  for (const Sprite& sp : named(s, name)) {
    // Exact float comparison works here because the positions are small whole numbers.
    if (sp.position == Vec2{100.0f + 16.0f * float(col), 50.0f + 16.0f * float(row)}) return sp.cell.x;
  }
  // -1 means no such sprite over the cell, which must stay distinct from 0, the mask of a piece
  // without neighbours.
  return -1;
}

TEST(ChunkDraw, PlainChunkDrawsItsTwentyFiveTilesInPlace) {
  Chunk c;
  SpriteList s = draw(c, 0.0f);
  ASSERT_EQ(s.size(), 25u);
  // Index 7 is column 2, row 1 (2 + 5 * 1), so this also pins the row-by-row drawing order.
  EXPECT_EQ(s[7].name.view(), "grass");
  EXPECT_EQ(s[7].position, (Vec2{100 + 16 * 2, 50 + 16 * 1}));
  EXPECT_EQ(s[7].size, (Vec2{16, 16}));
  EXPECT_EQ(s[7].depth, 0.0f);
}

struct TileCase {
  const char* what;
  Tile tile;
  uint32_t tick;
  std::vector<Relic> relics;
  std::string name;
  IVec2 grid;
  IVec2 cell;
};

TEST(ChunkDraw, AnimatedAndVariantTilesAtGivenTicks) {
  // The animated rows fit payload plus elapsed steps, wrapped at the sheet's row count: lava with
  // payload 3 at tick 40 gives 3 + 40 / 8 = 8, so row 0 of 8. Obsidian takes its row from the
  // payload alone, 7 mod 5 = 2, whatever the tick.
  std::vector<TileCase> cases = {
      {"lava, payload 3, tick 40", {Tile::Lava, 3}, 40, {}, "lava_tile", {1, 8}, {0, 0}},
      {"lava, payload 3, tick 8", {Tile::Lava, 3}, 8, {}, "lava_tile", {1, 8}, {0, 4}},
      {"swamp, payload 1, tick 9", {Tile::Swamp, 1}, 9, {}, "slow_tile", {1, 8}, {0, 3}},
      {"swamp with the sewer pipe", {Tile::Swamp, 0}, 0, {Relic::SewerPipe}, "slow_tile_sewer_pipe", {1, 8}, {0, 0}},
      {"toxic waste, payload 7, tick 4", {Tile::ToxicWaste, 7}, 4, {}, "nuclear_fertile", {1, 8}, {0, 0}},
      {"obsidian, payload 7", {Tile::Obsidian, 7}, 100, {}, "obsidian", {1, 5}, {0, 2}},
      {"road tile ignores neighbours", {Tile::RoadTile, 0}, 0, {}, "road_tiles", {16, 1}, {0, 0}},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.what);
    Chunk ch;
    ch.tiles[0] = c.tile;
    // Gives tile 0 a right-hand neighbour of the RoadTile kind. The last case would show column 1
    // instead of 0 if that kind joined up as Road does.
    ch.tiles[1] = {Tile::RoadTile, 0};
    SpriteList s = draw(ch, 0.0f, c.tick, Biome::Forest, c.relics);
    ASSERT_EQ(s.size(), 25u);
    EXPECT_EQ(s[0].name.view(), c.name);
    EXPECT_EQ(s[0].grid, c.grid);
    EXPECT_EQ(s[0].cell, c.cell);
  }
}

TEST(ChunkDraw, RoadsConnectToSideNeighboursInsideTheChunk) {
  Chunk c;
  // An L: (0,0) (1,0) (2,0) down to (2,1) (2,2), and a lone road at (4,4).
  for (IVec2 p : {IVec2{0, 0}, IVec2{1, 0}, IVec2{2, 0}, IVec2{2, 1}, IVec2{2, 2}, IVec2{4, 4}}) {
    c.tiles[index_of(p.x, p.y)] = {Tile::Road, 0};
  }
  SpriteList s = draw(c, 0.0f);
  // A Road tile has no ground sprite of its own.
  EXPECT_EQ(s.size(), 25u - 6u + 6u);
  // Nineteen ground tiles and six overlays add up to 25 again, so the total alone would not tell
  // roads from plain ground.
  EXPECT_EQ(named(s, "road_tiles").size(), 6u);
  EXPECT_EQ(mask_at(s, "road_tiles", 0, 0), 1);      // right
  EXPECT_EQ(mask_at(s, "road_tiles", 1, 0), 1 + 4);  // right, left
  EXPECT_EQ(mask_at(s, "road_tiles", 2, 0), 4 + 8);  // left, down
  EXPECT_EQ(mask_at(s, "road_tiles", 2, 1), 2 + 8);  // up, down
  EXPECT_EQ(mask_at(s, "road_tiles", 2, 2), 2);      // up
  EXPECT_EQ(mask_at(s, "road_tiles", 4, 4), 0);
  for (const Sprite& r : named(s, "road_tiles")) {
    EXPECT_EQ(r.grid, (IVec2{16, 1}));
    EXPECT_EQ(r.size, (Vec2{0, 0}));
    EXPECT_FLOAT_EQ(r.depth, -0.001f);
  }
}

TEST(ChunkDraw, HedgeMasksForLoneCornerAndCross) {
  Chunk c;
  // A plus around (2,2), a corner piece at (0,3) with neighbours right and below,
  // and a hedge at the chunk's right edge.
  for (IVec2 p : {IVec2{2, 2}, IVec2{1, 2}, IVec2{3, 2}, IVec2{2, 1}, IVec2{2, 3}, IVec2{0, 3}, IVec2{1, 3},
                  IVec2{0, 4}, IVec2{4, 0}}) {
    c.entities[index_of(p.x, p.y)] = make_entity(EntityType::Hedge);
  }
  SpriteList s = draw(c, 0.0f);
  EXPECT_EQ(mask_at(s, "hedge_tiles", 2, 2), 15);
  // Right (1) and below (8) give 9; the cell above, (0, 2), is empty.
  EXPECT_EQ(mask_at(s, "hedge_tiles", 0, 3), 1 + 8);
  // At the border nothing beyond the chunk counts: an end piece.
  EXPECT_EQ(mask_at(s, "hedge_tiles", 4, 0), 0);
  // Hedges never get their ordinary body.
  EXPECT_EQ(named(s, "hedge_tiles").size(), 9u);
  for (const Sprite& h : named(s, "hedge_tiles")) EXPECT_FLOAT_EQ(h.depth, -0.011f);
}

TEST(ChunkDraw, RuinsFollowTheCallersBiome) {
  Chunk c;
  // The ruins are made as Swamp ruins, yet the sprite name must come from the biome passed to
  // draw.
  c.entities[index_of(1, 1)] = make_entity(EntityType::ruins(Biome::Swamp));
  c.entities[index_of(1, 2)] = make_entity(EntityType::ruins(Biome::Swamp));
  SpriteList under = draw(c, 0.0f, 0, Biome::Underworld);
  ASSERT_EQ(named(under, "hell_ruins").size(), 2u);
  EXPECT_EQ(mask_at(under, "hell_ruins", 1, 1), 8);
  EXPECT_EQ(mask_at(under, "hell_ruins", 1, 2), 2);
  // 25 ground tiles plus one sprite for each ruin: like hedges, ruins skip the doubled body.
  EXPECT_EQ(under.size(), 27u);
  EXPECT_EQ(named(draw(c, 0.0f, 0, Biome::Sewers), "ruins_graveyard").size(), 2u);
  EXPECT_EQ(named(draw(c, 0.0f, 0, Biome::Desert), "ruins_tiles").size(), 2u);
}

TEST(ChunkDraw, LayersFromTheBaseDepthOfAComingChunk) {
  Chunk c;
  c.tiles[index_of(0, 0)] = {Tile::Road, 0};
  c.entities[index_of(3, 3)] = make_entity(EntityType::Wheat);
  c.entities[index_of(4, 4)] = make_entity(EntityType::Hedge);
  // With a base of -0.2 the ground keeps -0.2, roads subtract 0.001, entities 0.01, and hedges
  // both, giving -0.211.
  SpriteList s = draw(c, -0.2f);
  EXPECT_FLOAT_EQ(named(s, "grass")[0].depth, -0.2f);
  EXPECT_FLOAT_EQ(named(s, "road_tiles")[0].depth, -0.201f);
  ASSERT_EQ(named(s, "wheat").size(), 2u);
  EXPECT_FLOAT_EQ(named(s, "wheat")[0].depth, -0.21f);
  // Wheat is 32 pixels tall on a 16-pixel cell and stands on the cell's bottom edge, so its top is
  // 16 pixels above the cell.
  EXPECT_EQ(named(s, "wheat")[0].position, (Vec2{100 + 48, 50 + 48 - 16}));
  EXPECT_FLOAT_EQ(named(s, "hedge_tiles")[0].depth, -0.211f);
}

TEST(ChunkDraw, EntitiesTakeNoRelicLooksButTilesDo) {
  Chunk c;
  c.tiles[index_of(0, 0)] = {Tile::Swamp, 0};
  c.entities[index_of(1, 0)] = make_entity(EntityType::Pumpkin);
  // Drawn directly with the amulet, a critting axe tumkin gives five sprites. The count of two
  // below shows that the chunk withholds the relics from its entities.
  Entity berserker = make_entity(EntityType::tumkin(TumkinKind::AxeTumkin));
  berserker.crit = true;
  c.entities[index_of(2, 0)] = berserker;
  SpriteList s = draw(c, 0.0f, 0, Biome::Forest, {Relic::JackOLantern, Relic::SewerPipe, Relic::BerserkerAmulet});
  EXPECT_EQ(named(s, "slow_tile_sewer_pipe").size(), 1u);
  EXPECT_EQ(named(s, "pumpkin").size(), 2u);
  EXPECT_EQ(named(s, "cursed_pumpkins").size(), 0u);
  EXPECT_EQ(named(s, "axe_tumkin").size(), 2u);
}

TEST(ChunkDraw, KingTentMarkerFollowsTheRaidFlag) {
  Chunk c;
  Entity king = make_entity(EntityType::spawner(EnemyType::king(Biome::Forest)));
  king.level_tier = 0;
  c.entities[0] = king;
  static const ArenaShelf16 atlas;
  SpriteList build, raid;
  c.draw({0, 0}, 0.0f, build, 0, Biome::Forest, false, {}, atlas);
  c.draw({0, 0}, 0.0f, raid, 0, Biome::Forest, true, {}, atlas);
  EXPECT_EQ(named(build, "boss_indicator").size(), 1u);
  EXPECT_EQ(named(raid, "boss_indicator").size(), 0u);
}

}  // namespace
}  // namespace tk
