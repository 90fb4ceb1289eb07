/*
 * Puts entities and tiles into a small world and checks which cells each query finds. Sequence
 * queries are compared as lists, because their order is part of the result and follows the scan of
 * the world. Set queries fill a set passed in by the test, which empties it before using it again.
 * Chunks are five cells wide and high, so the nine of them cover -5 to 9 on both axes, and many
 * cases lie on negative cells or at chunk borders.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "state/world.h"

namespace tk {
namespace {

using K = EntityType;

// The braces give the other members their default values, so a test sets only what its query looks
// at.
Entity entity_of(EntityType ty) {
  Entity e{};
  e.ty = ty;
  return e;
}

// A 3×3 chunk world around (0, 0).
World nine_chunks() {
  World w = World::make(Chunk{});
  for (int32_t cy = -1; cy <= 1; ++cy) {
    for (int32_t cx = -1; cx <= 1; ++cx) w.insert_chunk({cx, cy}, Chunk{});
  }
  return w;
}

// The slot is used without a check, so the cell must lie in a chunk that exists: -5 to 9 in the
// world above. An entity already there is replaced.
void put(World& w, IVec2 p, EntityType ty) { *w.slot_mut(p.x, p.y) = entity_of(ty); }

CellSet cells(std::initializer_list<IVec2> l) { return CellSet(l.begin(), l.end()); }

TEST(WorldQueries, SequencesFollowTheWorldOrder) {
  World w = nine_chunks();
  // Placed out of order; the scan visits chunks by row then column, slots 0..24.
  const IVec2 placed[] = {{6, 6}, {-5, -5}, {0, 0}, {4, 0}, {-1, 4}, {2, -3}, {0, 1}};
  for (IVec2 p : placed) put(w, p, EntityType::tumkin(TumkinKind::KnifeTumkin));
  // Chunk (-1, -1) comes first with (-5, -5), then (0, -1) with (2, -3), (-1, 0) with (-1, 4), (0,
  // 0) with three cells, and (1, 1) with (6, 6). Within chunk (0, 0) the slots run along rows: (0,
  // 0) is slot 0, (4, 0) slot 4 and (0, 1) slot 5.
  const std::vector<IVec2> expected = {{-5, -5}, {2, -3}, {-1, 4}, {0, 0}, {4, 0}, {0, 1}, {6, 6}};
  EXPECT_EQ(world::iter_tumkins(w).collect(), expected);
  // An existence test stops at the first.
  auto seq = world::iter_tumkins(w);
  auto it = seq.begin();
  ASSERT_NE(it, seq.end());
  EXPECT_EQ(*it, (IVec2{-5, -5}));
  ++it;
  EXPECT_EQ(*it, (IVec2{2, -3}));
  // Nothing matching: an empty range.
  EXPECT_TRUE(world::iter_goats(w).collect().empty());
  EXPECT_TRUE(world::iter_ice_tiles(w).collect().empty());
}

TEST(WorldQueries, KindSequences) {
  World w = nine_chunks();
  put(w, {1, 1}, K::Sprinkler);
  put(w, {3, 3}, K::Pumpkin);
  put(w, {2, 2}, K::Daisies);
  put(w, {-3, 2}, K::Goat);
  put(w, {7, 1}, K::GardenShed);
  // The tile lies under the entity and is set separately, so the pumpkin and the daisies stay
  // where they are.
  w.tile_mut(3, 3)->kind = Tile::ToxicWaste;
  w.tile_mut(2, 2)->kind = Tile::ToxicWaste;
  w.tile_mut(-2, -2)->kind = Tile::Ice;
  auto sprinklers = world::iter_sprinklers(w).collect();
  ASSERT_EQ(sprinklers.size(), 1u);
  EXPECT_EQ(sprinklers[0].first, (IVec2{1, 1}));
  EXPECT_EQ(sprinklers[0].second->ty, EntityType(K::Sprinkler));
  // Daisies on toxic waste are weeds, not crops.
  EXPECT_EQ(world::iter_crops_on_toxic_waste(w).collect(), (std::vector<IVec2>{{3, 3}}));
  EXPECT_EQ(world::iter_goats(w).collect(), (std::vector<IVec2>{{-3, 2}}));
  // Nothing stands on this cell: the tile query needs no entity to find it.
  EXPECT_EQ(world::iter_ice_tiles(w).collect(), (std::vector<IVec2>{{-2, -2}}));
  EXPECT_EQ(world::iter_garden_sheds(w).collect(), (std::vector<IVec2>{{7, 1}}));
  // The mutable sequence gives references into the world. The next line reads the cell again
  // through the world to show that no copy was changed.
  for (Entity& shed : world::iter_garden_sheds_mut(w)) shed.anim = 9;
  EXPECT_EQ(w.entity(7, 1)->anim, 9);
}

TEST(WorldQueries, Tents) {
  World w = nine_chunks();
  struct Tent {
    IVec2 p;
    EnemyType e;
    uint32_t spawns_left, raids_left;
    int32_t mover_class;
  };
  // The rows are listed in scan order, all in chunk (0, -1): first y = -5 from left to right, then
  // y = -4. The expected list can therefore be built straight from this table. The two kings show
  // that the class depends on the biome, 3 for the enchanted forest and 0 for the forest.
  const Tent tents[] = {
      {{0, -5}, EnemyType::Witch, 0, 1, 3},
      {{1, -5}, EnemyType::Lumberjack, 3, 0, 1},
      {{2, -5}, EnemyType::Miner, 0, 0, 2},
      {{3, -5}, EnemyType::king(Biome::EnchantedForest), 1, 1, 3},
      {{4, -5}, EnemyType::king(Biome::Forest), 0, 1, 0},
      {{0, -4}, EnemyType::Regular, 0, 1, 0},
  };
  for (const Tent& t : tents) {
    Entity e = entity_of(EntityType::spawner(t.e));
    e.spawns_left = t.spawns_left;
    e.raids_left = t.raids_left;
    *w.slot_mut(t.p.x, t.p.y) = e;
  }
  std::vector<std::pair<IVec2, int32_t>> expected;
  for (const Tent& t : tents) expected.emplace_back(t.p, t.mover_class);
  EXPECT_EQ(world::iter_spawners(w).collect(), expected);
  // All tents are in this one chunk, so the query for a single chunk must give the same list as
  // the one for the whole world, in world coordinates.
  EXPECT_EQ(world::iter_spawner_path_classes({0, -1}, *w.chunk({0, -1})), expected);
  std::vector<uint32_t> active;
  for (const Entity& e : world::iter_active_spawners(w)) active.push_back(e.spawns_left);
  // Active means that spawns are left, whatever the raids say: the lumberjack has 3 and the first
  // king 1. The witch has a raid but no spawns, so she is neither active nor exhausted.
  EXPECT_EQ(active, (std::vector<uint32_t>{3, 1}));
  // A tent with spawns left and no raids left is both active and exhausted.
  EXPECT_EQ(world::iter_exhausted_spawners(w).collect(), (std::vector<IVec2>{{1, -5}, {2, -5}}));
}

TEST(WorldQueries, PickableEntitiesFollowRelics) {
  World w = nine_chunks();
  put(w, {0, 0}, K::Rock);
  put(w, {1, 0}, K::Wheat);
  put(w, {2, 0}, K::Barrel);
  put(w, {3, 0}, EntityType::tumkin(TumkinKind::AxeTumkin));
  auto cells_of = [&](std::vector<Relic> relics) {
    std::vector<IVec2> out;
    for (auto [p, e] : world::iter_pickable_entities(w, relics)) out.push_back(p);
    return out;
  };
  // Without relics only the barrel and the tumkin can be picked up. Together the two relics in the
  // next case add the rock and the wheat, while Shackles takes the tumkin away.
  EXPECT_EQ(cells_of({}), (std::vector<IVec2>{{2, 0}, {3, 0}}));
  EXPECT_EQ(cells_of({Relic::StoneAmulet, Relic::Trowel}), (std::vector<IVec2>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(cells_of({Relic::Shackles}), (std::vector<IVec2>{{2, 0}}));
}

TEST(WorldQueries, PositionSets) {
  World w = nine_chunks();
  put(w, {0, 0}, K::Bamboo);
  put(w, {1, 0}, K::WildBamboo);
  put(w, {2, 0}, EntityType::ruins(Biome::Forest));
  put(w, {3, 0}, K::Crystal);
  put(w, {4, 0}, K::TreeHouse);
  put(w, {-1, 0}, K::Lantana);
  put(w, {-2, 0}, K::Hedge);
  w.tile_mut(-3, -3)->kind = Tile::Swamp;
  w.tile_mut(-4, -4)->kind = Tile::SwampFertile;
  w.tile_mut(-4, -3)->kind = Tile::Fertile;
  w.tile_mut(-4, -2)->kind = Tile::Lava;
  // The groups overlap: both bamboos count as weeds and as trees, and ruins count as stone too.
  // SwampFertile counts as fertile but not as swamp, and the lava tile belongs to neither.
  CellSet s;
  world::weed_positions(w, s);
  EXPECT_EQ(s, cells({{0, 0}, {1, 0}, {-1, 0}}));
  s.clear();
  world::stone_positions(w, s);
  EXPECT_EQ(s, cells({{2, 0}, {3, 0}}));
  s.clear();
  world::tree_positions(w, s);
  EXPECT_EQ(s, cells({{0, 0}, {1, 0}, {4, 0}}));
  s.clear();
  world::hedge_positions(w, s);
  EXPECT_EQ(s, cells({{-2, 0}}));
  s.clear();
  world::ruins_positions(w, s);
  EXPECT_EQ(s, cells({{2, 0}}));
  s.clear();
  world::swamp_tile_positions(w, s);
  EXPECT_EQ(s, cells({{-3, -3}}));
  s.clear();
  world::fertile_tile_positions(w, s);
  EXPECT_EQ(s, cells({{-4, -4}, {-4, -3}}));

  KindSet kinds;
  put(w, {5, 5}, EntityType::ruins(Biome::Sewers));
  put(w, {6, 5}, EntityType::ruins(Biome::Sewers));
  world::entity_types_present(w, kinds);
  // Seven kinds stand in the world from above, and the two sewer ruins add one more, since equal
  // kinds count once. The biome is part of the kind, so forest and sewer ruins are separate
  // entries.
  EXPECT_EQ(kinds.size(), 8u);
  EXPECT_EQ(kinds.count(EntityType::ruins(Biome::Sewers)), 1u);
  EXPECT_EQ(kinds.count(EntityType::ruins(Biome::Forest)), 1u);
  EXPECT_EQ(kinds.count(EntityType::ruins(Biome::Swamp)), 0u);
}

TEST(WorldQueries, CellsNextToTumkins) {
  World w = nine_chunks();
  put(w, {0, 0}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  CellSet s;
  world::cells_next_to_tumkins(w, s);
  // All eight cells around the tumkin are in the set, diagonals included, but not its own.
  EXPECT_EQ(s, cells({{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}));
  // Two side by side put each other's cell into the set; across a chunk border too.
  put(w, {-1, 0}, EntityType::tumkin(TumkinKind::WizardTumkin));
  s.clear();
  world::cells_next_to_tumkins(w, s);
  // The two squares of three by three cover x from -2 to 1 and y from -1 to 1, which is 4 × 3 = 12
  // cells without repeats.
  EXPECT_EQ(s.size(), 12u);
  EXPECT_EQ(s.count({0, 0}), 1u);
  EXPECT_EQ(s.count({-1, 0}), 1u);
}

TEST(WorldQueries, PositionsWithNeighbours) {
  CellSet s;
  world::positions_with_neighbours({}, s);
  EXPECT_TRUE(s.empty());
  const std::vector<IVec2> list = {{0, 0}, {1, 0}};
  world::positions_with_neighbours(list, s);
  // Each position brings itself and its four straight neighbours, no diagonals. That is 5 + 5
  // cells, less the two that both share, (0, 0) and (1, 0), which leaves 8.
  EXPECT_EQ(s, cells({{1, 0}, {0, -1}, {-1, 0}, {0, 1}, {0, 0}, {2, 0}, {1, -1}, {1, 1}}));
}

TEST(WorldQueries, TumkinsNearFoxgloves) {
  World w = nine_chunks();
  // Foxglove at (4, 0) on a chunk edge: its right neighbour (5, 0) is in the next chunk.
  put(w, {4, 0}, K::Foxglove);
  put(w, {-5, -5}, K::Foxglove);
  put(w, {5, 0}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  put(w, {4, 1}, EntityType::tumkin(TumkinKind::ArcherTumkin));
  put(w, {-5, -4}, EntityType::tumkin(TumkinKind::ArcherTumkin));
  put(w, {3, 0}, K::Wheat);
  const std::vector<IVec2> offsets = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  // Foxgloves are visited in scan order, and for each one the offsets in the order given. That
  // puts (5, 0), from the offset to the right, before (4, 1), from the one below. The wheat at (3,
  // 0) is looked at but is no tumkin.
  EXPECT_EQ(world::iter_tumkins_near_foxgloves(w, offsets).collect(),
            (std::vector<IVec2>{{-5, -4}, {5, 0}, {4, 1}}));
  // A tumkin next to two foxgloves comes twice; offsets off the map find nothing.
  put(w, {6, 0}, K::Foxglove);
  put(w, {-5, 2}, K::Foxglove);
  auto seq = world::iter_tumkins_near_foxgloves(w, offsets);
  // The foxglove at (6, 0) finds (5, 0) again through its left offset, so callers that want each
  // tumkin once must remove repeats. The one at (-5, 2) looks left to (-6, 2), which is off the
  // map, and adds nothing.
  EXPECT_EQ(seq.collect(), (std::vector<IVec2>{{-5, -4}, {5, 0}, {4, 1}, {5, 0}}));
  // collect has used the sequence up, and asking again gives nullopt and does not start over. A
  // second pass needs a new sequence.
  EXPECT_EQ(seq.next(), std::nullopt);
}

}  // namespace
}  // namespace tk
