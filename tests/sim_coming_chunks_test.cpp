// Coming chunks: where they land, what the end of a day makes of its wave
// groups and the curses' and relics' extras, in which order the world's random
// state is drawn, and the landing itself (drop height, sound, shake).
#include "sim/coming_chunks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "sim/biome_map.h"
#include "sim/chunk_archetype.h"
#include "sim/landing_place.h"
#include "sim/pathfinding.h"
#include "support/sim_records.h"
#include "sim/waves.h"
#include "state/save_encoding.h"
#include "util/hash_rng.h"
#include "util/locale.h"
#include "util/log.h"

namespace tk {
namespace {

// [Fixtures]

// The records a rule of the end of a day touches, without a game.
struct Bench : test::SimRecords {
  Bench() : SimRecords(biome_map::new_level(Locale{})) {}

  SimContext ctx(double at = 10.0) {
    now = at;
    SimContext c = SimRecords::ctx();
    c.locale = &locale;
    c.camera_shake = &camera_shake;
    return c;
  }
  size_t chunk_place_sounds() const {
    return static_cast<size_t>(std::count(sounds->events.begin(), sounds->events.end(), "event:/Events/ChunkPlace"));
  }
};

World world_of(std::initializer_list<IVec2> keys) {
  World world;
  for (IVec2 key : keys) world.insert_chunk(key, Chunk{});
  return world;
}

uint32_t after(uint32_t s, int draws) {
  for (int i = 0; i < draws; ++i) HashRng::next(s);
  return s;
}

// The state one step before `s`: every step of HashRng can be undone.
uint32_t before(uint32_t s, int draws) {
  constexpr uint32_t m = 0x9E3779B9u;
  uint32_t inv = m;  // Newton's iteration for the inverse modulo 2^32
  for (int i = 0; i < 5; ++i) inv *= 2u - m * inv;
  for (int k = 0; k < draws; ++k) {
    s *= inv;
    s ^= s >> 16;  // a 16-bit xor-shift of 32 bits is its own inverse
    s *= inv;
    s ^= s >> 16;
    s *= inv;
    s ^= 0xA3C59AC3u;
  }
  return s;
}

int32_t key(IVec2 p) { return p.x * p.x + p.y * p.y; }

// The enemy kinds of a chunk's tents, in slot order.
std::vector<EnemyType> tents_of(const Chunk& chunk) {
  std::vector<EnemyType> kinds;
  for (const std::optional<Entity>& slot : chunk.entities) {
    if (slot && slot->ty.kind == EntityType::Spawner) kinds.push_back(slot->ty.enemy_type);
  }
  return kinds;
}

// ---------------------------------------------------------------------------
// [Landing places]

TEST(LandingPlace, CandidatesAreTheFreeSideNeighboursOnce) {
  struct Case {
    const char* what;
    World world;
    std::vector<IVec2> coming;
    std::set<std::pair<int32_t, int32_t>> candidates;
  };
  const std::vector<Case> cases = {
      {"one chunk", world_of({{0, 0}}), {}, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}}},
      // (1, 1) touches (1, 0) and (0, 1); the corner (1, 1) of (0, 0) alone never counts.
      {"an L", world_of({{0, 0}, {1, 0}, {0, 1}}), {},
       {{2, 0}, {1, 1}, {1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 2}}},
      // A hole in the map is a place like any on the rim.
      {"a ring", world_of({{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}), {},
       {{0, 0}, {-2, -1}, {-2, 0}, {-2, 1}, {2, -1}, {2, 0}, {2, 1}, {-1, -2}, {0, -2}, {1, -2}, {-1, 2},
        {0, 2}, {1, 2}}},
      // Taken by a chunk of the same day; its own neighbours are no places.
      {"one coming", world_of({{0, 0}}), {{1, 0}}, {{-1, 0}, {0, 1}, {0, -1}}},
  };
  for (const Case& c : cases) {
    std::vector<ComingChunk> coming;
    for (IVec2 p : c.coming) coming.push_back(ComingChunk{p, 0.0f, 0.0, Chunk{}, false});
    const int n = static_cast<int>(c.candidates.size());
    std::set<std::pair<int32_t, int32_t>> seen;
    for (uint32_t start = 0; start < 400; ++start) {
      uint32_t s = start;
      std::optional<IVec2> p = place_menu::pick_landing_place(c.world, coming, s);
      ASSERT_TRUE(p.has_value()) << c.what;
      ASSERT_TRUE(c.candidates.count({p->x, p->y})) << c.what << " " << p->x << "," << p->y;
      // The shuffle of the candidates, then the pick.
      ASSERT_EQ(s, after(start, n)) << c.what;
      seen.insert({p->x, p->y});
    }
    // Every candidate nearest to home comes up.
    int32_t nearest = std::numeric_limits<int32_t>::max();
    for (auto [x, y] : c.candidates) nearest = std::min(nearest, key({x, y}));
    for (auto [x, y] : c.candidates) {
      if (key({x, y}) == nearest) {
        EXPECT_TRUE(seen.count({x, y})) << c.what << " " << x << "," << y;
      }
    }
  }
}

// The 3 x 3 start leaves 12 places: 4 at distance key 4, 8 at key 5; the
// squared pick takes one of the four with a chance of sqrt(4 / 12).
TEST(LandingPlace, TheStartMapLeansToTheNearestPlaces) {
  World world;
  for (int32_t y = -1; y <= 1; ++y) {
    for (int32_t x = -1; x <= 1; ++x) world.insert_chunk({x, y}, Chunk{});
  }
  int near = 0;
  const int tries = 4000;
  for (uint32_t start = 0; start < tries; ++start) {
    uint32_t s = start * 7919u;
    std::optional<IVec2> p = place_menu::pick_landing_place(world, {}, s);
    ASSERT_TRUE(p.has_value());
    ASSERT_TRUE(key(*p) == 4 || key(*p) == 5);
    EXPECT_EQ(s, after(start * 7919u, 12));
    near += key(*p) == 4;
  }
  EXPECT_NEAR(static_cast<double>(near) / tries, std::sqrt(4.0 / 12.0), 0.03);
}

TEST(LandingPlace, OneCandidateStillDrawsAndNoneDrawsNothing) {
  const World one = world_of({{0, 0}});
  std::vector<ComingChunk> taken;
  for (IVec2 p : {IVec2{1, 0}, IVec2{-1, 0}, IVec2{0, -1}}) taken.push_back(ComingChunk{p, 0.0f, 0.0, Chunk{}, false});
  uint32_t s = 77;
  EXPECT_EQ(place_menu::pick_landing_place(one, taken, s), (IVec2{0, 1}));
  EXPECT_EQ(s, after(77, 1));

  taken.push_back(ComingChunk{{0, 1}, 0.0f, 0.0, Chunk{}, false});
  s = 77;
  EXPECT_EQ(place_menu::pick_landing_place(one, taken, s), std::nullopt);
  EXPECT_EQ(s, 77u);
  EXPECT_EQ(place_menu::pick_landing_place(World{}, {}, s), std::nullopt);
  EXPECT_EQ(s, 77u);
}

// The 128 top states make the squared draw exactly 1: they take the last
// place, never one past it.
TEST(LandingPlace, ATopDrawTakesTheLastPlace) {
  // Six places; (2, 0) alone is at distance key 4, so it sorts last.
  const World world = world_of({{0, 0}, {1, 0}});
  for (uint32_t top : {0xFFFFFFFFu, 0xFFFFFF80u}) {
    uint32_t s = before(top, 6);
    ASSERT_EQ(after(s, 6), top);
    EXPECT_EQ(place_menu::pick_landing_place(world, {}, s), (IVec2{2, 0})) << top;
  }
  // A zero draw takes the front, one of the three next to home.
  uint32_t s = before(0u, 6);
  std::optional<IVec2> p = place_menu::pick_landing_place(world, {}, s);
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(key(*p), 1);
}

// The map never grows past the path search's box of 500 x 500 cells (100 x
// 100 chunks): a place that would widen it, together with the day's coming
// chunks, is no candidate, and without one the group does not come.
TEST(LandingPlace, TheMapStaysInsideThePathSearchBox) {
  struct Case {
    const char* what;
    World world;
    std::vector<IVec2> coming;
    std::set<std::pair<int32_t, int32_t>> candidates;
  };
  // The four corners of a box of 100 x 100 chunks: only the places inside remain.
  const World corners = world_of({{0, 0}, {99, 0}, {0, 99}, {99, 99}});
  const std::set<std::pair<int32_t, int32_t>> inside = {{1, 0}, {0, 1},  {98, 0},  {99, 1},
                                                        {0, 98}, {1, 99}, {98, 99}, {99, 98}};
  // 50 x 199 chunks: a row may still be added, above or below, but no column.
  const World short_box = world_of({{0, 0}, {49, 0}, {0, 198}, {49, 198}});
  const std::set<std::pair<int32_t, int32_t>> short_inside = {{1, 0},   {0, 1},   {48, 0},   {49, 1},
                                                              {0, 197}, {1, 198}, {48, 198}, {49, 197}};
  auto with = [](std::set<std::pair<int32_t, int32_t>> set, std::initializer_list<std::pair<int32_t, int32_t>> more) {
    set.insert(more.begin(), more.end());
    return set;
  };
  const std::vector<Case> cases = {
      {"at the box", corners, {}, inside},
      {"a row short", short_box, {}, with(short_inside, {{0, -1}, {49, -1}, {0, 199}, {49, 199}})},
      // A chunk of the same day already takes the last row: the other side is full.
      {"a row short, one coming", short_box, {{0, 199}}, with(short_inside, {{49, 199}})},
      // The bound is on the box's cells: a long thin map may grow longer,
      // and a band of 2500 x 4 chunks is at the bound.
      {"a long row", world_of({{0, 0}, {199, 0}}), {}, {{1, 0}, {198, 0}, {-1, 0}, {200, 0}, {0, 1}, {0, -1},
                                                        {199, 1}, {199, -1}}},
      {"a band at the box", world_of({{-1250, 0}, {1249, 3}}), {}, {{-1249, 0}, {-1250, 1}, {1248, 3}, {1249, 2}}},
  };
  for (const Case& c : cases) {
    std::vector<ComingChunk> coming;
    for (IVec2 p : c.coming) coming.push_back(ComingChunk{p, 0.0f, 0.0, Chunk{}, false});
    const int n = static_cast<int>(c.candidates.size());
    std::set<std::pair<int32_t, int32_t>> seen;
    for (uint32_t start = 0; start < 2000; ++start) {
      uint32_t s = start * 2654435761u;
      std::optional<IVec2> p = place_menu::pick_landing_place(c.world, coming, s);
      ASSERT_TRUE(p.has_value()) << c.what;
      ASSERT_TRUE(c.candidates.count({p->x, p->y})) << c.what << " " << p->x << "," << p->y;
      // The places past the box take no part in the shuffle.
      ASSERT_EQ(s, after(start * 2654435761u, n)) << c.what;
      seen.insert({p->x, p->y});
    }
    EXPECT_EQ(seen, c.candidates) << c.what;
  }

  // A full box has no place left: nothing is drawn, and the day's groups stay away.
  Bench b;
  b.level.world = World{};
  for (int32_t y = -50; y < 50; ++y) {
    for (int32_t x = -50; x < 50; ++x) b.level.world.insert_chunk({x, y}, Chunk{});
  }
  uint32_t s = 77;
  EXPECT_EQ(place_menu::pick_landing_place(b.level.world, {}, s), std::nullopt);
  EXPECT_EQ(s, 77u);
  b.level.biome = Biome::Forest;
  b.level.day_n = 40;
  SimContext ctx = b.ctx();
  coming_chunk::create_coming_chunks(ctx);
  EXPECT_TRUE(b.level.coming_chunks.empty());
}

TEST(LandingPlace, FreeSlotIsAnAbsentKey) {
  const World world = world_of({{0, 0}, {3, -2}});
  EXPECT_FALSE(place_menu::is_free_chunk_slot(world, {0, 0}));
  EXPECT_FALSE(place_menu::is_free_chunk_slot(world, {3, -2}));
  EXPECT_TRUE(place_menu::is_free_chunk_slot(world, {1, 1}));
  EXPECT_TRUE(place_menu::is_free_chunk_slot(World{}, {0, 0}));
}

// ---------------------------------------------------------------------------
// [Making the chunks]

// Per group: its landing place, its drop height and then its chunk, all from
// the world's state, after the day's own draws.
TEST(ComingChunks, EachGroupDrawsPlaceHeightAndChunkInThatOrder) {
  Bench b;
  b.level.biome = Biome::Swamp;
  b.level.day_n = 9;  // five groups, no draw of their own
  const uint32_t start = b.level.rng_world;
  const World world = b.level.world;
  SimContext ctx = b.ctx(12.5);
  coming_chunk::create_coming_chunks(ctx);

  uint32_t s = start;
  std::vector<ComingChunk> expected;
  for (const WaveGroup& g : wave_table::authored_groups(Biome::Swamp, 9)) {
    std::optional<IVec2> pos = place_menu::pick_landing_place(world, expected, s);
    ASSERT_TRUE(pos.has_value());
    const float d = HashRng::unit(s) * 700.0f;
    Chunk chunk = ChunkArchetype{g.archetype}.generate(*pos, s, g.enemies, 9, {}, b.locale);
    expected.push_back(ComingChunk{*pos, d, 12.5, chunk, false});
  }
  EXPECT_EQ(b.level.coming_chunks, expected);
  EXPECT_EQ(b.level.rng_world, s);
  std::set<std::pair<int32_t, int32_t>> places;
  for (const ComingChunk& c : b.level.coming_chunks) {
    EXPECT_TRUE(place_menu::is_free_chunk_slot(b.level.world, c.pos));
    EXPECT_GE(c.d_start, 0.0f);
    EXPECT_LE(c.d_start, 700.0f);
    EXPECT_EQ(tents_of(c.chunk), std::vector<EnemyType>{EnemyType::Baby});
    places.insert({c.pos.x, c.pos.y});
  }
  EXPECT_EQ(places.size(), 5u) << "two groups of a day never share a place";
}

// The extras come in table order whatever order the relics were found in; a
// relic held twice counts once; Deathcap doubles everything gathered before.
TEST(ComingChunks, RelicsAddTheirGroupsInTableOrder) {
  using E = EnemyType;
  struct Case {
    const char* what;
    std::vector<Relic> relics;
    std::vector<std::vector<EnemyType>> tents;  // per coming chunk, in list order
  };
  const std::vector<Case> cases = {
      {"none", {}, {{E::Regular}}},
      {"Map twice", {Relic::Map, Relic::Map}, {{E::Regular}, {E::Treasure}}},
      {"VikingRaid", {Relic::VikingRaid}, {{E::Regular}, {E::VikingGoblin}}},
      {"WolfDefense on day 1", {Relic::WolfDefense}, {{E::Regular}, {}}},
      {"Deathcap", {Relic::Deathcap}, {{E::Regular}, {E::Regular}}},
      {"all four",
       {Relic::Deathcap, Relic::WolfDefense, Relic::VikingRaid, Relic::Map},
       {{E::Regular}, {E::Treasure}, {E::VikingGoblin}, {}, {E::Regular}, {E::Treasure}, {E::VikingGoblin}, {}}},
  };
  for (const Case& c : cases) {
    Bench b;
    b.level.biome = Biome::Forest;
    b.level.day_n = 1;
    b.level.relics = c.relics;
    SimContext ctx = b.ctx();
    coming_chunk::create_coming_chunks(ctx);
    std::vector<std::vector<EnemyType>> tents;
    for (const ComingChunk& cc : b.level.coming_chunks) tents.push_back(tents_of(cc.chunk));
    EXPECT_EQ(tents, c.tents) << c.what;
  }
}

// The Map relic's recipe is one more draw, taken before any landing place.
TEST(ComingChunks, MapTreasureTakesItsRecipeFromTheBiomeList) {
  Bench b;
  b.level.biome = Biome::Tundra;
  b.level.day_n = 3;
  b.level.relics = {Relic::Map};
  const uint32_t start = b.level.rng_world;
  SimContext ctx = b.ctx();
  coming_chunk::create_coming_chunks(ctx);
  ASSERT_EQ(b.level.coming_chunks.size(), 2u);

  uint32_t s = start;
  const std::vector<uint8_t> list = biome::spawner_archetypes(Biome::Tundra);
  const uint8_t recipe = list[HashRng::next(s) % list.size()];
  std::vector<ComingChunk> expected;
  const std::vector<WaveGroup> groups = {wave_table::authored_groups(Biome::Tundra, 3)[0],
                                         WaveGroup{{EnemyType::Treasure}, recipe}};
  for (const WaveGroup& g : groups) {
    IVec2 pos = *place_menu::pick_landing_place(b.level.world, expected, s);
    const float d = HashRng::unit(s) * 700.0f;
    Chunk chunk = ChunkArchetype{g.archetype}.generate(pos, s, g.enemies, 3, b.level.relics, b.locale);
    expected.push_back(ComingChunk{pos, d, 10.0, chunk, false});
  }
  EXPECT_EQ(b.level.coming_chunks, expected);
}

TEST(ComingChunks, CurseGroupsByDay) {
  using E = EnemyType;
  struct Case {
    int32_t day;
    WaveGroup viking, wolves;
  };
  const Case cases[] = {
      {1, {{E::VikingGoblin}, 42}, {{}, 43}},           {2, {{E::VikingGoblin}, 42}, {{E::WolfRider}, 1}},
      {3, {{E::VikingGoblin}, 42}, {{E::WolfRider}, 1}}, {4, {{E::Berserker}, 42}, {{E::WolfRider}, 1}},
      {8, {{E::Berserker}, 42}, {{E::WolfRider}, 1}},    {9, {{E::ShieldBerserker}, 39}, {{E::WolfRider}, 1}},
      {60, {{E::ShieldBerserker}, 39}, {{E::WolfRider}, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(coming_chunk::viking_raid_group(c.day), std::vector<WaveGroup>{c.viking}) << c.day;
    EXPECT_EQ(coming_chunk::wolf_defense_group(c.day), std::vector<WaveGroup>{c.wolves}) << c.day;
  }
}

// No place at all (only an empty world has none): the groups are dropped
// after the day's own draws, and nothing else is drawn.
TEST(ComingChunks, NoPlaceDropsTheGroup) {
  Bench b;
  b.level.world = World{};
  b.level.biome = Biome::Portal;
  b.level.day_n = 5;
  const uint32_t start = b.level.rng_world;
  SimContext ctx = b.ctx();
  coming_chunk::create_coming_chunks(ctx);
  EXPECT_TRUE(b.level.coming_chunks.empty());
  EXPECT_EQ(b.level.rng_world, after(start, 1)) << "only Portal's borrowed biome";
}

// Coming chunks already waiting (a file's, or days a cheat reset) count: the
// day's groups stop at the most a save may hold, the rest staying away.
TEST(ComingChunks, NoGroupComesPastTheComingChunksASaveMayHold) {
  for (size_t room : {0u, 1u, 2u}) {
    SCOPED_TRACE(room);
    Bench b;
    b.level.day_n = 30;  // some twenty groups
    // Waiting on the map's own home chunk: they take no landing place.
    b.level.coming_chunks.assign(save_encoding::limit::coming_chunks - room, ComingChunk{{0, 0}, 0.0f, 0.0, {}, true});
    SimContext ctx = b.ctx();
    coming_chunk::create_coming_chunks(ctx);
    EXPECT_EQ(b.level.coming_chunks.size(), save_encoding::limit::coming_chunks);
  }
}

// Endless play, day by day with the real wave groups and landing rule, with
// the four relics that add or double groups: the map reaches the path
// search's box near day 94 (without them, near day 135), then fills it and
// stops. Every raid still gets its path maps, every day's level still encodes,
// and reads back to save the same bytes again.
TEST(ComingChunks, AnEndlessRunStaysInsideThePathSearchBox) {
  log::LogCapture capture;
  Bench b;
  b.level.biome = Biome::Forest;
  b.level.relics = {Relic::Map, Relic::VikingRaid, Relic::WolfDefense, Relic::Deathcap};
  for (int32_t day = 2; day <= 250; ++day) {
    b.level.day_n = day;
    SimContext ctx = b.ctx();
    coming_chunk::create_coming_chunks(ctx);
    // The chunks land empty: only where they land matters here.
    for (const ComingChunk& cc : b.level.coming_chunks) b.level.world.insert_chunk(cc.pos, Chunk{});
    b.level.coming_chunks.clear();
    ASSERT_LE(pathfinding::world_box(b.level.world).cell_count(), pathfinding::max_box_cells) << day;
    const Result<std::vector<uint8_t>> bytes = b.level.encode();
    ASSERT_TRUE(bytes.has_value()) << day << ": " << bytes.error();
    // The save reads back, and saves again the same.
    if (day % 50 == 0) {
      const Result<Level> back = Level::decode(bytes.value());
      ASSERT_TRUE(back) << day << ": " << back.error();
      EXPECT_EQ(back.value().encode().value(), bytes.value()) << day;
    }
  }
  // The box is full, or nearly: a box one chunk short of 100 on one side may
  // be wider on the other.
  EXPECT_GE(b.level.world.chunk_count(), 9'900u);
  // The last day's raid: a search of the whole box, with maps.
  const PathMaps maps = pathfinding::compute_path_maps(pathfinding::build_request(b.level.world, b.level.relics, {}));
  EXPECT_FALSE(maps.map(Pathing::Walk).nodes.empty());
  EXPECT_FALSE(capture.contains("world too large"));
}

TEST(ComingChunks, ADayWithoutGroupsMakesNothing) {
  Bench b;
  b.level.day_n = 0;
  const uint32_t start = b.level.rng_world;
  SimContext ctx = b.ctx();
  coming_chunk::create_coming_chunks(ctx);
  EXPECT_TRUE(b.level.coming_chunks.empty());
  EXPECT_EQ(b.level.rng_world, start);
}

// ---------------------------------------------------------------------------
// [Landing]

TEST(ComingChunks, DropOffset) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float d_start;
    double t_start, now;
    float offset;
  };
  const Case cases[] = {
      {700.0f, 1.0, 1.0, 700.0f}, {700.0f, 1.0, 1.1, 500.0f}, {700.0f, 1.0, 1.35, 0.0f},
      {700.0f, 1.0, 1.5, 0.0f},   {0.0f, 1.0, 1.0, 0.0f},     {100.0f, 50.0, 50.04, 20.0f},
      // A saved day resumes with its drops begun long ago.
      {700.0f, -5.0, 0.0, 0.0f},
      // Heights no end of day makes: not a number lands at once, anything
      // above the highest drop falls from there.
      {nan, 1.0, 1.0, 0.0f},      {inf, 1.0, 1.35, 0.0f},     {inf, -5.0, 0.0, 0.0f},
      {-inf, 1.0, 1.0, 0.0f},     {700.0f, nan, 1.0, 0.0f},
  };
  for (const Case& c : cases) {
    ComingChunk coming{{0, 0}, c.d_start, c.t_start, Chunk{}, false};
    EXPECT_NEAR(coming_chunk::drop_offset(coming, c.now), c.offset, 0.01f)
        << c.d_start << " " << c.t_start << " " << c.now;
  }
}

// Frame by frame: each chunk sounds and shakes once, on the first frame its
// drop reads 0, and all have landed within 0.35 s of their common start.
TEST(ComingChunks, EachLandingSoundsAndShakesOnce) {
  Bench b;
  const double t0 = 3.0;
  for (float d : {0.0f, 350.0f, 699.9f}) b.level.coming_chunks.push_back(ComingChunk{{1, 0}, d, t0, Chunk{}, false});
  std::vector<int> landed_on(3, -1);
  uint32_t fx = b.rng_fx;
  for (int frame = 0; frame <= 22; ++frame) {
    b.sound.budget = 0;
    const double now = t0 + frame / 60.0;
    const size_t sounds = b.chunk_place_sounds();
    SimContext ctx = b.ctx(now);
    coming_chunk::give_landing_effects(ctx);
    for (size_t i = 0; i < 3; ++i) {
      const ComingChunk& c = b.level.coming_chunks[i];
      EXPECT_EQ(c.sounded, coming_chunk::drop_offset(c, now) == 0.0f);
      if (c.sounded && landed_on[i] < 0) {
        landed_on[i] = frame;
        HashRng::next(fx);
      }
    }
    EXPECT_EQ(b.chunk_place_sounds() - sounds,
              static_cast<size_t>(std::count(landed_on.begin(), landed_on.end(), frame)));
    EXPECT_EQ(b.rng_fx, fx) << "one shake draw per landing";
  }
  EXPECT_EQ(landed_on, (std::vector<int>{0, 11, 21}));
  EXPECT_EQ(b.chunk_place_sounds(), 3u);
}

TEST(ComingChunks, LandingShakeAndItsSetting) {
  struct Case {
    bool screen_shake;
    int32_t budget;
    size_t sounds;
    bool shaken;
  };
  const Case cases[] = {{true, 0, 1, true}, {false, 0, 1, false}, {true, 1000, 0, true}};
  for (const Case& c : cases) {
    Bench b;
    b.camera_shake = Vec2{3.0f, 4.0f};
    b.sound.budget = c.budget;
    b.level.coming_chunks = {ComingChunk{{0, 1}, 0.0f, 1.0, Chunk{}, false}};
    SimContext ctx = b.ctx(1.0);
    ctx.screen_shake = c.screen_shake;
    const uint32_t fx = b.rng_fx;
    coming_chunk::give_landing_effects(ctx);
    EXPECT_TRUE(b.level.coming_chunks[0].sounded) << "set even when the budget is spent";
    EXPECT_EQ(b.chunk_place_sounds(), c.sounds);
    if (c.shaken) {
      uint32_t s = fx;
      const float angle = HashRng::unit(s) * 2.0f * 3.14159265f;
      EXPECT_EQ(b.rng_fx, s);
      EXPECT_NEAR(b.camera_shake.x, std::cos(angle) * 6.6f, 1e-3f);
      EXPECT_NEAR(b.camera_shake.y, std::sin(angle) * 6.6f, 1e-3f);
    } else {
      EXPECT_EQ(b.rng_fx, fx);
      EXPECT_EQ(b.camera_shake, (Vec2{3.0f, 4.0f}));
    }
    // Never twice.
    coming_chunk::give_landing_effects(ctx);
    EXPECT_EQ(b.chunk_place_sounds(), c.sounds);
  }
}

}  // namespace
}  // namespace tk
