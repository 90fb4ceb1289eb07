/*
 * Tests the chunked world map: how a cell finds its chunk and slot, what lookups give where no
 * chunk lies, the order chunks are visited in, and the index of entities by kind. Worlds start
 * from World::make, which lays one chunk at {0, 0}, and grow through insert_chunk. The index tests
 * compare chunks_holding and count_of with a plain scan of the slots, before and after a change.
 * The revision counter ties the two together: it must rise when slots or tiles may have changed
 * and stay put when only an entity's own state did.
 */
#include "state/world.h"

#include <algorithm>
#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace tk {
namespace {

// Only the type is set; the value-initialised rest lets a test compare or change other fields from
// a known start.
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

// Chunks are 5 by 5 and division rounds down, so negative cells count from their chunk's low
// corner. For {-11, 7} the chunk is {-3, 1}, the place inside it is (-11 + 15, 7 - 5) = (4, 2),
// and the index is 2 * 5 + 4 = 14. Rounding toward zero would put -1 in chunk 0 instead of -1.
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
    // The way back must give the same cell. The extra parentheses keep the macro from splitting
    // its arguments at the comma inside the braces.
    EXPECT_EQ(chunk::cell_of(c.chunk, c.index), (IVec2{c.x, c.y}));
  }
}

TEST(World, AccessorsReadTheRightCellOfNegativeChunks) {
  // Each chunk gets its own tile kind and each tile its index, so a wrong chunk and a wrong cell
  // within the right chunk both show up.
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
    // ASSERT rather than EXPECT, since the next check dereferences the pointer.
    ASSERT_NE(w.tile_mut(c.x, c.y), nullptr);
    EXPECT_EQ(*w.tile_mut(c.x, c.y), c.expected);
    ASSERT_NE(w.slot(c.x, c.y), nullptr);
    // The chunk exists, so there is a slot, but nothing stands in it: slot gives a pointer to an
    // empty optional while entity gives null.
    EXPECT_FALSE(w.slot(c.x, c.y)->has_value());
    EXPECT_EQ(w.entity(c.x, c.y), nullptr);
  }
}

TEST(World, MissingChunksGiveNoneAndAreNeverCreated) {
  World w = World::make(Chunk{});
  // The first four lie one step outside chunk {0, 0}, and the last pair takes the coordinate
  // arithmetic to the ends of int32_t.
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
  // The mutable lookups above must not have added a chunk for the cells they missed.
  EXPECT_EQ(w.chunk_count(), 1u);
  // A default world has no chunk at all, not even the one at the origin that make lays.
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
  // Cell (2, 3) of chunk {0, 0} is index 3 * 5 + 2 = 17, so this reads the same slot without going
  // through the cell lookup.
  EXPECT_EQ(w.chunk({0, 0})->entities[17]->ty, EntityType(EntityType::Wheat));
  w.entity_mut(2, 3)->xp = 5.0f;
  EXPECT_EQ(w.entity(2, 3)->xp, 5.0f);
  w.slot_mut(2, 3)->reset();
  EXPECT_EQ(w.entity(2, 3), nullptr);
  // Removing an entity empties the slot but leaves the slot itself in place, ready to be filled
  // again.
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
  // The same chunks go in backwards; visiting order and equality must depend on what the world
  // holds, not on how it was built.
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
  // The copy gets its own entities and chunk list, so neither the rename nor the added chunk below
  // may reach w.
  World copy = w;
  copy.entity_mut(0, 0)->name = "Other";
  copy.insert_chunk({3, 3}, Chunk{});
  EXPECT_EQ(w.entity(0, 0)->name, "Bob Stone");
  EXPECT_EQ(w.chunk_count(), 1u);
  EXPECT_EQ(copy.chunk_count(), 2u);
}


// The kind index against a scan of every slot.
void expect_index_fresh(const World& w) {
  std::array<uint64_t, EntityType::kind_count> counts{};
  std::array<std::vector<IVec2>, EntityType::kind_count> chunks;
  for (IVec2 c : w.chunk_order()) {
    for (const std::optional<Entity>& slot : w.chunk(c)->entities) {
      if (!slot) continue;
      counts[slot->ty.kind] += 1;
      // A chunk's slots are scanned in one run, so comparing with the last entry is enough to list
      // each chunk once per kind, in chunk order.
      if (chunks[slot->ty.kind].empty() || chunks[slot->ty.kind].back() != c) chunks[slot->ty.kind].push_back(c);
    }
  }
  for (uint32_t k = 0; k < EntityType::kind_count; ++k) {
    SCOPED_TRACE(testing::Message() << "kind " << k);
    const auto kind = EntityType::Kind(k);
    EXPECT_EQ(w.count_of(kind), counts[k]);
    EXPECT_EQ(std::vector<IVec2>(w.chunks_holding(kind).begin(), w.chunks_holding(kind).end()), chunks[k]);
  }
}

TEST(WorldIndex, EveryWayOfChangingTheSlotsIsSeen) {
  const Entity rock = entity_of(EntityType::Rock);
  const Entity tumkin = entity_of(EntityType::tumkin(TumkinKind::AxeTumkin));
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer. The rock comes first and
    // the tumkin second, and each case names just the one it uses.
    void (*change)(World&, const Entity&, const Entity&);
  };
  const Case cases[] = {
      {"a slot filled", [](World& w, const Entity&, const Entity& t) { *w.slot_mut(7, 2) = t; }},
      {"a slot emptied", [](World& w, const Entity&, const Entity&) { w.slot_mut(1, 1)->reset(); }},
      {"a chunk's slots changed",
       [](World& w, const Entity& r, const Entity&) { w.chunk_mut({-1, 0})->entities[3] = r; }},
      {"a chunk added", [](World& w, const Entity& r, const Entity&) {
         Chunk c;
         c.entities[0] = r;
         w.insert_chunk({4, -2}, std::move(c));
       }},
      {"a chunk replaced", [](World& w, const Entity&, const Entity&) { w.insert_chunk({1, 0}, Chunk{}); }},
      {"the world replaced by a copy", [](World& w, const Entity&, const Entity& t) {
         World other = World::make(Chunk{});
         *other.slot_mut(2, 2) = t;
         w = other;
       }},
      {"the world replaced by a move", [](World& w, const Entity& r, const Entity&) {
         World other = World::make(Chunk{});
         *other.slot_mut(3, 3) = r;
         w = std::move(other);
       }},
      {"the world moved out", [](World& w, const Entity&, const Entity&) {
         // Here w is looked at again after being moved from: its revision must still have risen,
         // and its index must agree with whatever slots it has left.
         World taken(std::move(w));
         EXPECT_EQ(taken.count_of(EntityType::Tumkin), 1u);
         expect_index_fresh(taken);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world per case: a tumkin in chunk {0, 0}, a rock in {1, 0}, and {-1, 0} empty.
    // Replacing {1, 0} therefore removes the only rock.
    World w = World::make(Chunk{});
    w.insert_chunk({1, 0}, Chunk{});
    w.insert_chunk({-1, 0}, Chunk{});
    *w.slot_mut(1, 1) = tumkin;
    *w.slot_mut(6, 1) = rock;
    expect_index_fresh(w);  // built before the change
    const uint64_t before = w.revision();
    c.change(w, rock, tumkin);
    // Something that remembers the revision can tell its data is old by this rise alone, so it has
    // to hold for whole-world assignment too, whatever the other world's counter was.
    EXPECT_GT(w.revision(), before);
    expect_index_fresh(w);
  }
}

TEST(WorldIndex, StateChangesAreNoChangeOfTheMapButTilesAre) {
  World w = World::make(Chunk{});
  *w.slot_mut(0, 0) = entity_of(EntityType::tumkin(TumkinKind::AxeTumkin));
  // Read after the slot is filled, because slot_mut moves the revision itself.
  const uint64_t before = w.revision();
  w.entity_mut(0, 0)->cooldown = 5;
  for (world::EntityAt t : world::iter_entities_mut(w, EntityType::Tumkin)) t.entity.anim += 1;
  for (Entity& shed : world::iter_garden_sheds_mut(w)) shed.anim = 1;
  EXPECT_EQ(w.revision(), before);
  w.tile_mut(1, 1)->kind = Tile::Swamp;
  EXPECT_GT(w.revision(), before);
  expect_index_fresh(w);
}

TEST(WorldIndex, KindScansVisitOnlyTheChunksHoldingTheKindInWorldOrder) {
  World w = World::make(Chunk{});
  // Chunk {0, 1} stays empty and {0, 0} gets only a rock, so neither may appear among the chunks
  // holding tumkins.
  for (IVec2 c : {IVec2{2, 1}, IVec2{-3, 1}, IVec2{5, -4}, IVec2{0, 1}}) w.insert_chunk(c, Chunk{});
  const Entity tumkin = entity_of(EntityType::tumkin(TumkinKind::AxeTumkin));
  for (IVec2 cell : {IVec2{12, 7}, IVec2{-15, 5}, IVec2{10, 5}, IVec2{25, -20}, IVec2{-11, 9}}) {
    *w.slot_mut(cell.x, cell.y) = tumkin;
  }
  *w.slot_mut(1, 1) = entity_of(EntityType::Rock);
  // Chunk row first, then column, then cell index. {25, -20} leads from chunk {5, -4}; chunk {-3,
  // 1} gives {-15, 5} at index 0 and {-11, 9} at index 24; chunk {2, 1} gives {10, 5} before {12,
  // 7}, though they were placed the other way round.
  const std::vector<IVec2> expected = {{25, -20}, {-15, 5}, {-11, 9}, {10, 5}, {12, 7}};
  EXPECT_EQ(world::iter_tumkins(w).collect(), expected);
  EXPECT_EQ((std::vector<IVec2>(w.chunks_holding(EntityType::Tumkin).begin(), w.chunks_holding(EntityType::Tumkin).end())),
            (std::vector<IVec2>{{5, -4}, {-3, 1}, {2, 1}}));
  EXPECT_EQ(world::count_kind(w, EntityType::Tumkin), 5u);
  EXPECT_EQ(world::count_kind(w, EntityType::Rock), 1u);
  EXPECT_EQ(world::count_kind(w, EntityType::Hedge), 0u);
}

}  // namespace
}  // namespace tk
