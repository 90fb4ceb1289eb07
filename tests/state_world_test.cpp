#include "state/world.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace tk {
namespace {

Entity entity_of(EntityType ty) {
  Entity e{};
  e.ty = ty;
  return e;
}

// A chunk whose tile payloads name their cell index, so a read shows which
// cell it reached.
Chunk numbered_chunk(Tile::Kind kind) {
  Chunk c;
  for (int32_t i = 0; i < Chunk::cell_count; ++i) c.tiles[i] = Tile{kind, uint32_t(i)};
  return c;
}

TEST(World, CellToChunkAndIndex) {
  struct Case {
    int32_t x, y;
    IVec2 chunk;
    int32_t index;
  };
  const Case cases[] = {
      {0, 0, {0, 0}, 0},       {4, 4, {0, 0}, 24},     {5, 0, {1, 0}, 0},    {-1, -1, {-1, -1}, 24},
      {-5, 0, {-1, 0}, 0},     {-6, 0, {-2, 0}, 4},    {-1, 0, {-1, 0}, 4},  {0, -1, {0, -1}, 20},
      {-10, -10, {-2, -2}, 0}, {-11, 7, {-3, 1}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(chunk::chunk_of(c.x, c.y), c.chunk);
    EXPECT_EQ(chunk::cell_index(c.x, c.y), c.index);
    EXPECT_EQ(chunk::cell_of(c.chunk, c.index), (IVec2{c.x, c.y}));
  }
}

TEST(World, AccessorsReadTheRightCellOfNegativeChunks) {
  World w = World::make(numbered_chunk(Tile::Obsidian));
  w.insert_chunk({-1, -1}, numbered_chunk(Tile::Lava));
  w.insert_chunk({-1, 0}, numbered_chunk(Tile::Swamp));
  w.insert_chunk({1, 0}, numbered_chunk(Tile::ToxicWaste));
  struct Case {
    int32_t x, y;
    Tile expected;
  };
  const Case cases[] = {
      {-1, -1, {Tile::Lava, 24}},   {-5, -5, {Tile::Lava, 0}},   {-5, 0, {Tile::Swamp, 0}},
      {4, 4, {Tile::Obsidian, 24}}, {5, 0, {Tile::ToxicWaste, 0}}, {-2, 3, {Tile::Swamp, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(w.tile(c.x, c.y), c.expected);
    ASSERT_NE(w.tile_mut(c.x, c.y), nullptr);
    EXPECT_EQ(*w.tile_mut(c.x, c.y), c.expected);
    ASSERT_NE(w.slot(c.x, c.y), nullptr);
    EXPECT_FALSE(w.slot(c.x, c.y)->has_value());
    EXPECT_EQ(w.entity(c.x, c.y), nullptr);
  }
}

TEST(World, MissingChunksGiveNoneAndAreNeverCreated) {
  World w = World::make(Chunk{});
  const IVec2 missing[] = {{5, 0}, {-1, 0}, {0, -1}, {-1, -1}, {100000, -100000}, {INT32_MIN, INT32_MAX}};
  for (IVec2 p : missing) {
    SCOPED_TRACE(to_debug_string(p));
    EXPECT_EQ(w.tile(p.x, p.y).kind, Tile::NoTile);
    EXPECT_EQ(w.tile_mut(p.x, p.y), nullptr);
    EXPECT_EQ(w.entity(p.x, p.y), nullptr);
    EXPECT_EQ(w.entity_mut(p.x, p.y), nullptr);
    EXPECT_EQ(w.slot(p.x, p.y), nullptr);
    EXPECT_EQ(w.slot_mut(p.x, p.y), nullptr);
  }
  EXPECT_EQ(w.chunk_count(), 1u);
  World empty;
  EXPECT_EQ(empty.tile(0, 0).kind, Tile::NoTile);
  EXPECT_EQ(empty.slot(0, 0), nullptr);
}

TEST(World, SlotsPlaceAndRemoveEntities) {
  World w = World::make(Chunk{});
  std::optional<Entity>* s = w.slot_mut(2, 3);
  ASSERT_NE(s, nullptr);
  *s = entity_of(EntityType::Wheat);
  ASSERT_NE(w.entity(2, 3), nullptr);
  EXPECT_EQ(w.entity(2, 3)->ty, EntityType(EntityType::Wheat));
  EXPECT_EQ(w.chunk({0, 0})->entities[17]->ty, EntityType(EntityType::Wheat));
  w.entity_mut(2, 3)->xp = 5.0f;
  EXPECT_EQ(w.entity(2, 3)->xp, 5.0f);
  w.slot_mut(2, 3)->reset();
  EXPECT_EQ(w.entity(2, 3), nullptr);
  EXPECT_NE(w.slot(2, 3), nullptr);
  w.tile_mut(2, 3)->kind = Tile::Fertile;
  EXPECT_EQ(w.tile(2, 3).kind, Tile::Fertile);
}

TEST(World, ChunksAreVisitedByRowThenColumnWhateverTheInsertionOrder) {
  const std::vector<IVec2> insert = {{1, 1}, {-1, 0}, {0, -1}, {1, -1}, {-1, -1}, {0, 1}, {1, 0}, {-1, 1}};
  const std::vector<IVec2> expected = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0},
                                       {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  World a = World::make(Chunk{});
  for (IVec2 c : insert) a.insert_chunk(c, Chunk{});
  World b = World::make(Chunk{});
  for (auto it = insert.rbegin(); it != insert.rend(); ++it) b.insert_chunk(*it, Chunk{});
  EXPECT_EQ(std::vector<IVec2>(a.chunk_order().begin(), a.chunk_order().end()), expected);
  EXPECT_EQ(std::vector<IVec2>(b.chunk_order().begin(), b.chunk_order().end()), expected);
  EXPECT_EQ(a, b);
  // Replacing a chunk keeps one entry for it.
  a.insert_chunk({0, 0}, numbered_chunk(Tile::Sand));
  EXPECT_EQ(a.chunk_count(), 9u);
  EXPECT_EQ(a.tile(0, 0).kind, Tile::Sand);
  EXPECT_NE(a, b);
}

TEST(World, CopiesAreIndependent) {
  World w = World::make(Chunk{});
  *w.slot_mut(0, 0) = entity_of(EntityType::tumkin(TumkinKind::AxeTumkin));
  w.entity_mut(0, 0)->name = "Bob Stone";
  World copy = w;
  copy.entity_mut(0, 0)->name = "Other";
  copy.insert_chunk({3, 3}, Chunk{});
  EXPECT_EQ(w.entity(0, 0)->name, "Bob Stone");
  EXPECT_EQ(w.chunk_count(), 1u);
  EXPECT_EQ(copy.chunk_count(), 2u);
}

}  // namespace
}  // namespace tk
