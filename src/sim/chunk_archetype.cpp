// Chunk archetypes: how each of the 66 recipes lays its ground and scatters
// its entities, and how a wave group's tents are put into the result.
//
// Sections: [Steps] the building blocks the recipes share (densities, Place,
// Single, Pair, Radial, random cells, totem and bomb); [Recipes] one function
// per id, 0 to 65; [Table] id -> recipe; [Tents] and `generate`.
//
// Every recipe draws from the caller's state in one fixed order. Starting
// maps, daily runs and the chunks a saved run has still to receive all depend
// on that order, so reordering two draws changes every map ever generated.
// Chances are 32-bit floats compared strictly (u < p fails at u == p), and
// every density is drawn at the start of the step that uses it.
#include "sim/chunk_archetype.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/lib.h"
#include "sim/spawner.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk {
namespace {

// [Steps] ----------------------------------------------------------------

constexpr int32_t cells = Chunk::cell_count;
constexpr int32_t side = Chunk::size;

constexpr int32_t cell(int32_t x, int32_t y) { return side * y + x; }
constexpr int32_t centre = cell(2, 2);

float unit_of(uint32_t r) { return static_cast<float>(r) * 0x1p-32f; }

// d of the radial recipes: the cell's distance from the centre cell.
float distance_from_centre(int32_t i) {
  const int32_t dx = i % side - 2;
  const int32_t dy = i / side - 2;
  return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

// The 12 border cells that are not the middle of a side.
bool on_ring(int32_t i) {
  const int32_t x = i % side;
  const int32_t y = i / side;
  const bool border = x == 0 || x == 4 || y == 0 || y == 4;
  return border && x != 2 && y != 2;
}

// The four cells next to the centre.
bool next_to_centre(int32_t i) { return i == cell(2, 1) || i == cell(1, 2) || i == cell(3, 2) || i == cell(2, 3); }

bool on_cross(int32_t i) { return i % side == 2 || i / side == 2; }

// The chunk being built and the state every step draws from.
struct Build {
  Chunk& chunk;
  uint32_t& rng;
  const Locale& locale;
  IVec2 at;

  uint32_t draw() { return HashRng::next(rng); }
  float unit() { return unit_of(draw()); }
  // Random cell: the next draw modulo 25.
  int32_t random_cell() { return static_cast<int32_t>(draw() % static_cast<uint32_t>(cells)); }

  Tile::Kind kind(int32_t i) const { return chunk.tiles[i].kind; }
  // Changing only the kind keeps the variant the tile had.
  void set_kind(int32_t i, Tile::Kind k) { chunk.tiles[i].kind = k; }
  void set_tile(int32_t i, Tile::Kind k, uint32_t variant) { chunk.tiles[i] = Tile{k, variant}; }
  void ground(Tile::Kind k) {
    for (int32_t i = 0; i < cells; ++i) set_kind(i, k);
  }
  // Each tile in index order takes a draw as its variant.
  void draw_variants() {
    for (int32_t i = 0; i < cells; ++i) chunk.tiles[i].payload = draw();
  }
  // The tile becomes swamp water with the next draw as its variant.
  void swamp(int32_t i) { set_tile(i, Tile::Swamp, draw()); }
  void lava(int32_t i) { set_tile(i, Tile::Lava, draw()); }

  bool empty(int32_t i) const { return !chunk.entities[i].has_value(); }
  void clear(int32_t i) { chunk.entities[i].reset(); }
  // Place: a fresh entity whose seed is the next draw, over whatever stood there.
  void place(int32_t i, EntityType ty) { chunk.entities[i] = Entity::make(ty, rng, locale); }
  // An entity whose seed was drawn earlier in the step: no further draw.
  void put_seeded(int32_t i, EntityType ty, uint32_t seed) {
    uint32_t unused = 0;
    Entity e = Entity::make(ty, unused, locale);
    e.seed = seed;
    chunk.entities[i] = std::move(e);
  }
};

// Per-chunk densities, each drawn when its step begins.
float density_u2(Build& b, float k) {
  const float u = b.unit();
  return (u * u) * k;
}
float density_u4(Build& b, float k) {
  const float u = b.unit();
  const float w = u * u;
  return (w * w) * k;
}
float density_u8(Build& b, float k) {
  const float u = b.unit();
  const float w = u * u;
  return ((w * w) * (w * w)) * k;
}
float density_linear(Build& b, float a, float c) { return b.unit() * a + c; }
// u1u2·a + c: two draws, in this order.
float density_product(Build& b, float a, float c) {
  const float u1 = b.unit();
  const float u2 = b.unit();
  return (u1 * u2) * a + c;
}

// The tile filter of Single and Pair: only cells whose tile is of that kind.
using OnlyOn = std::optional<Tile::Kind>;

// Single X < p.
void single(Build& b, EntityType x, float p, OnlyOn only = {}) {
  for (int32_t i = 0; i < cells; ++i) {
    if (only && b.kind(i) != *only) continue;
    if (b.unit() < p) b.place(i, x);
  }
}

// Pair A < p, B < q: B replaces A where both come up.
void pair(Build& b, EntityType first, float p, EntityType second, float q, OnlyOn only = {}) {
  for (int32_t i = 0; i < cells; ++i) {
    if (only && b.kind(i) != *only) continue;
    if (b.unit() < p) b.place(i, first);
    if (b.unit() < q) b.place(i, second);
  }
}

// Radial: column by column, each column top to bottom, with the distance d.
template <typename Step>
void radial(Step&& step) {
  for (int32_t x = 0; x < side; ++x) {
    for (int32_t y = 0; y < side; ++y) step(cell(x, y), distance_from_centre(cell(x, y)));
  }
}

// Index order, for the few recipes that use d without the radial visit.
template <typename Step>
void each_cell_with_distance(Step&& step) {
  for (int32_t i = 0; i < cells; ++i) step(i, distance_from_centre(i));
}

// An entity made first (its seed one draw) and then put at a random cell.
void put_at_random_cell(Build& b, EntityType ty) {
  const uint32_t seed = b.draw();
  b.put_seeded(b.random_cell(), ty, seed);
}

// Totem step (the jungle recipes): every second chunk or so has a totem pole.
void totem_step(Build& b) {
  if (b.unit() < 0.5f) put_at_random_cell(b, EntityType::TotemPole);
}

// Bomb step (the wasteland recipes): about every third chunk has a bomb, on
// sand even where a road ran. The cell is drawn before the bomb's seed.
void bomb_step(Build& b) {
  if (b.unit() < 0.333333f) {
    const int32_t i = b.random_cell();
    b.set_kind(i, Tile::Sand);
    b.place(i, EntityType::NuclearBomb);
  }
}

void scatter_swamp(Build& b, float p) { chunk_archetype::scatter_swamp(b.chunk.tiles, p, b.rng); }

// [Recipes] ---------------------------------------------------------------

// 0, 4 (Forest), 11, 25, 56, 57: a few ponds, then rocks and trees on the dry cells.
void ponds_rocks_trees(Build& b, Tile::Kind dry, float pond, EntityType rock, float rock_k, EntityType tree,
                       float tree_p) {
  b.ground(dry);
  scatter_swamp(b, density_u8(b, pond));
  pair(b, rock, density_u2(b, rock_k), tree, tree_p, dry);
}

void recipe_0(Build& b) { ponds_rocks_trees(b, Tile::Grass, 0.13f, EntityType::Rock, 0.02f, EntityType::Tree, 0.4f); }

void recipe_1(Build& b) {
  b.ground(Tile::Grass);
  pair(b, EntityType::Rock, density_u2(b, 0.2f), EntityType::Tree, 0.7f);
}

void recipe_2(Build& b) {
  b.ground(Tile::GraveyardGrass);
  pair(b, EntityType::Rock, density_u2(b, 0.02f), EntityType::DeadTree, 0.4f);
}

void recipe_3(Build& b) {
  b.ground(Tile::Snow);
  pair(b, EntityType::SnowRock, density_u2(b, 0.2f), EntityType::Spruce, 0.7f);
}

void recipe_4(Build& b) { ponds_rocks_trees(b, Tile::Grass, 0.13f, EntityType::Rock, 0.05f, EntityType::Tree, 0.04f); }

// 5 and 15: fertile patches (each tile one draw), then rocks and trees.
void fertile_patches(Build& b, float fertile_p) {
  b.ground(Tile::Grass);
  for (int32_t i = 0; i < cells; ++i) {
    if (b.unit() < fertile_p) b.set_kind(i, Tile::Fertile);
  }
}

void recipe_5(Build& b) {
  fertile_patches(b, 0.2f);
  pair(b, EntityType::Rock, density_u2(b, 0.03f), EntityType::Tree, 0.08f);
}

// 6 and 7: a pond in the middle, trees thinning out towards the edge.
void pond_in_a_wood(Build& b, Tile::Kind ground, EntityType tree, float edge_floor) {
  b.ground(ground);
  radial([&](int32_t i, float d) {
    const uint32_t a = b.draw();
    const uint32_t v = b.draw();
    if (unit_of(a) < 1.8f - d) {
      b.set_tile(i, Tile::Swamp, v);
    } else if (unit_of(v) < std::max(2.3f - d, edge_floor)) {
      b.place(i, tree);
    }
  });
}

void recipe_6(Build& b) { pond_in_a_wood(b, Tile::Grass, EntityType::Tree, 0.25f); }
void recipe_7(Build& b) { pond_in_a_wood(b, Tile::SteppeGrass, EntityType::SteppeTree, 0.15f); }

// An oasis: water in the middle, fertile soil with palms around it.
void recipe_8(Build& b) {
  b.ground(Tile::Sand);
  radial([&](int32_t i, float d) {
    const uint32_t a = b.draw();
    const uint32_t v = b.draw();
    if (unit_of(a) < 1.8f - d) {
      b.set_tile(i, Tile::Swamp, v);
    } else if (unit_of(v) < 2.5f - d) {
      b.set_kind(i, Tile::Fertile);
      if (b.unit() < 2.3f - d) b.place(i, EntityType::Palm);
    }
  });
  single(b, EntityType::DesertRock, density_u4(b, 0.08f), Tile::Sand);
}

void recipe_9(Build& b) {
  b.ground(Tile::Sand);
  single(b, EntityType::DesertRock, density_u4(b, 0.08f));
  if (b.unit() < 0.5f) put_at_random_cell(b, EntityType::WildCactus);
}

void recipe_10(Build& b) {
  b.ground(Tile::Sand);
  const float u = b.unit();
  single(b, EntityType::DesertRock, (u * u) * 0.08f + 0.04f);
}

void recipe_11(Build& b) {
  ponds_rocks_trees(b, Tile::SwampGrass, 0.13f, EntityType::Rock, 0.02f, EntityType::DeadTree, 0.4f);
}

// 12, 13, 30: water by a product density, then two things by their own
// densities; the third draw sets the second kind, the fourth the first.
void wet_pair(Build& b, float water_a, float water_c, EntityType first, float first_a, float first_c,
              EntityType second, float second_a, float second_c) {
  b.ground(Tile::SwampGrass);
  scatter_swamp(b, density_product(b, water_a, water_c));
  const float u3 = b.unit();
  const float u4 = b.unit();
  pair(b, first, u4 * first_a + first_c, second, u3 * second_a + second_c, Tile::SwampGrass);
}

void recipe_12(Build& b) {
  wet_pair(b, 0.7f, 0.3f, EntityType::Rock, 0.08f, 0.03f, EntityType::DeadTree, 0.13f, 0.06f);
}

void recipe_13(Build& b) {
  wet_pair(b, 0.1f, 0.0f, EntityType::Rock, 0.04f, 0.0f, EntityType::DeadTree, 0.1f, 0.01f);
}

// A fertile swamp island with dead trees, open water at the corners.
void recipe_14(Build& b) {
  b.ground(Tile::SwampGrass);
  radial([&](int32_t i, float d) {
    const uint32_t a = b.draw();
    const uint32_t v = b.draw();
    if (unit_of(a) < 2.0f - d) {
      b.set_kind(i, Tile::SwampFertile);
      if (unit_of(v) < 1.4f - d) b.place(i, EntityType::DeadTree);
    } else {
      const uint32_t c = b.draw();
      if (unit_of(v) < d - 2.0f) {
        b.set_tile(i, Tile::Swamp, c);
      } else if (unit_of(c) < 1.4f - d) {
        b.place(i, EntityType::DeadTree);
      }
    }
  });
  single(b, EntityType::Rock, density_u4(b, 0.12f), Tile::SwampGrass);
}

void recipe_15(Build& b) {
  fertile_patches(b, 0.9f);
  pair(b, EntityType::Rock, density_u2(b, 0.03f), EntityType::Tree, 0.04f, Tile::Grass);
}

// 16 and 18: mushrooms and cave rocks; the first draw sets the rocks.
void mushroom_cave(Build& b, float mushroom_a, float mushroom_c) {
  b.ground(Tile::Cave);
  const float u1 = b.unit();
  const float u2 = b.unit();
  pair(b, EntityType::Mushroom, u2 * mushroom_a + mushroom_c, EntityType::CaveRock, u1 * 0.1f + 0.1f);
}

void recipe_16(Build& b) { mushroom_cave(b, 0.08f, 0.05f); }

void recipe_17(Build& b) {
  b.ground(Tile::Cave);
  single(b, EntityType::CaveRock, density_linear(b, 0.3f, 0.7f));
}

void recipe_18(Build& b) { mushroom_cave(b, 0.3f, 0.3f); }

// A clearing: fertile soil in the middle, grass around it.
void recipe_19(Build& b) {
  b.ground(Tile::Cave);
  radial([&](int32_t i, float d) {
    if (b.unit() < 1.8f - d) {
      b.set_kind(i, Tile::Fertile);
    } else if (b.unit() < 2.5f - d) {
      b.set_kind(i, Tile::Grass);
    }
  });
  single(b, EntityType::CaveRock, density_linear(b, 0.1f, 0.1f), Tile::Cave);
}

// An underground lake.
void recipe_20(Build& b) {
  b.ground(Tile::Cave);
  radial([&](int32_t i, float d) {
    if (b.unit() < 1.8f - d) b.swamp(i);
  });
}

void recipe_21(Build& b) {
  b.ground(Tile::Cave);
  scatter_swamp(b, density_linear(b, 0.5f, 0.5f));
  const float u2 = b.unit();
  const float u3 = b.unit();
  pair(b, EntityType::CaveRock, u3 * 0.08f + 0.03f, EntityType::Mushroom, u2 * 0.13f + 0.06f, Tile::Cave);
}

// Graves in rows that line up across chunks: the grid follows the parity of
// the chunk coordinate, and each grave has fertile soil in front of it.
void recipe_22(Build& b) {
  b.ground(Tile::GraveyardGrass);
  single(b, EntityType::DeadTree, density_linear(b, 0.05f, 0.07f));
  const bool even_x = b.at.x % 2 == 0;
  const bool even_y = b.at.y % 2 == 0;
  const std::vector<int32_t> columns = even_x ? std::vector<int32_t>{0, 2, 4} : std::vector<int32_t>{1, 3};
  const std::vector<int32_t> rows = even_y ? std::vector<int32_t>{0, 3} : std::vector<int32_t>{1};
  for (int32_t x : columns) {
    for (int32_t y : rows) {
      if (b.unit() > 0.2f) {
        b.place(cell(x, y), EntityType::Tombstone);
        b.set_kind(cell(x, y + 1), Tile::Fertile);
        b.clear(cell(x, y + 1));
      }
    }
  }
}

// A fountain inside a cross of water.
void recipe_23(Build& b) {
  b.ground(Tile::GraveyardGrass);
  for (int32_t i : {cell(1, 2), cell(3, 2), cell(2, 1), cell(2, 3)}) b.swamp(i);
  b.place(centre, EntityType::Fountain);
}

// A walled graveyard. Whichever six graves the first draw picks, clearing the
// middle row and column leaves the same four, so the layout never changes.
void recipe_24(Build& b) {
  b.ground(Tile::GraveyardGrass);
  const uint32_t p = b.draw();
  for (int32_t i = 0; i < cells; ++i) {
    const int32_t x = i % side;
    const int32_t y = i / side;
    if (x == 0 || x == 4 || y == 0 || y == 4) b.place(i, EntityType::ruins(Biome::Graveyard));
  }
  const std::array<int32_t, 6> odd = {cell(1, 1), cell(1, 2), cell(1, 3), cell(3, 1), cell(3, 2), cell(3, 3)};
  const std::array<int32_t, 6> even = {cell(1, 1), cell(2, 1), cell(3, 1), cell(1, 3), cell(2, 3), cell(3, 3)};
  for (int32_t i : (p % 2 == 1 ? odd : even)) b.place(i, EntityType::Tombstone);
  for (int32_t i = 0; i < cells; ++i) {
    if (on_cross(i)) b.clear(i);
  }
}

void recipe_25(Build& b) {
  ponds_rocks_trees(b, Tile::SwampGrass, 0.13f, EntityType::ruins(Biome::Jungle), 0.02f, EntityType::Palm, 0.4f);
  totem_step(b);
}

// 26 and 27: jungle on fertile ground; with_bamboo off, the bamboo cells stay
// bare swamp grass.
void jungle(Build& b, bool with_bamboo) {
  b.ground(Tile::Fertile);
  for (int32_t i = 0; i < cells; ++i) {
    const float v = b.unit();
    if (v < 0.1f) {
      b.set_kind(i, Tile::SwampGrass);
      if (with_bamboo) b.place(i, EntityType::WildBamboo);
    } else if (v < 0.3f) {
      b.swamp(i);
    } else if (v < 0.45f) {
      b.set_kind(i, Tile::SwampGrass);
      b.place(i, EntityType::Palm);
    } else if (v < 0.7f) {
      b.set_kind(i, Tile::SwampGrass);
    }
  }
  totem_step(b);
}

void recipe_26(Build& b) { jungle(b, true); }
void recipe_27(Build& b) { jungle(b, false); }

// 28 and 29: jungle with ruins.
void jungle_ruins(Build& b, bool with_bamboo) {
  b.ground(Tile::Fertile);
  for (int32_t i = 0; i < cells; ++i) {
    const float v = b.unit();
    if (v < 0.07f) {
      b.set_kind(i, Tile::SwampGrass);
      if (with_bamboo) b.place(i, EntityType::WildBamboo);
    } else if (v < 0.25f) {
      b.set_kind(i, Tile::SwampGrass);
      b.place(i, EntityType::ruins(Biome::Jungle));
    } else if (v < 0.35f) {
      b.swamp(i);
    } else if (v < 0.5f) {
      b.set_kind(i, Tile::SwampGrass);
      b.place(i, EntityType::Palm);
    } else if (v < 0.8f) {
      b.set_kind(i, Tile::SwampGrass);
    }
  }
  totem_step(b);
}

void recipe_28(Build& b) { jungle_ruins(b, true); }
void recipe_29(Build& b) { jungle_ruins(b, false); }

void recipe_30(Build& b) {
  wet_pair(b, 0.7f, 0.3f, EntityType::ruins(Biome::Jungle), 0.08f, 0.03f, EntityType::Palm, 0.13f, 0.06f);
  totem_step(b);
}

// A crossroads.
void recipe_31(Build& b) {
  b.ground(Tile::Sand);
  single(b, EntityType::DeadTree, 0.1f);
  for (int32_t i = 0; i < cells; ++i) {
    if (on_cross(i)) {
      b.set_kind(i, Tile::Road);
      b.clear(i);
    }
  }
  bomb_step(b);
}

// A road knot, always the same.
void recipe_32(Build& b) {
  constexpr std::array<std::string_view, side> rows = {"SSRSS", "SRRRS", "RRSRR", "SRRRS", "SSRSS"};
  for (int32_t i = 0; i < cells; ++i) {
    b.set_kind(i, rows[i / side][i % side] == 'R' ? Tile::Road : Tile::Sand);
  }
  bomb_step(b);
}

void recipe_33(Build& b) {
  b.ground(Tile::Sand);
  single(b, EntityType::DeadTree, 0.05f);
  bomb_step(b);
}

// A poisoned oasis: water, palms on fertile soil, desert rocks further out.
void recipe_34(Build& b) {
  b.ground(Tile::Sand);
  radial([&](int32_t i, float d) {
    const uint32_t a = b.draw();
    const uint32_t v = b.draw();
    if (unit_of(v) < 2.3f - d) {
      const uint32_t c = b.draw();
      if (unit_of(c) < 0.6f) {
        b.set_kind(i, Tile::Fertile);
        if (b.unit() < 0.4f) b.place(i, EntityType::Palm);
      } else {
        const uint32_t e = b.draw();
        if (unit_of(c) < 0.9f) {
          b.set_tile(i, Tile::Swamp, e);
        } else {
          b.put_seeded(i, EntityType::DesertRock, e);
        }
      }
    } else if (unit_of(a) < 2.9f - d) {
      b.place(i, EntityType::DesertRock);
    }
  });
  single(b, EntityType::DesertRock, density_u4(b, 0.08f), Tile::Sand);
  bomb_step(b);
}

// A ruined town block inside a ring road.
void recipe_35(Build& b) {
  b.ground(Tile::Sand);
  for (int32_t i = 0; i < cells; ++i) {
    const int32_t x = i % side;
    const int32_t y = i / side;
    if (x == 0 || x == 4 || y == 0 || y == 4) b.set_kind(i, Tile::Road);
  }
  for (int32_t x = 1; x <= 3; ++x) {
    for (int32_t y = 1; y <= 3; ++y) {
      if (b.unit() < 0.1f) b.place(cell(x, y), EntityType::DeadTree);
      if (cell(x, y) != centre && b.unit() < 0.8f) b.place(cell(x, y), EntityType::ruins(Biome::Jungle));
    }
  }
  bomb_step(b);
}

// One straight stretch of road, two to four cells long.
void recipe_36(Build& b) {
  b.ground(Tile::Sand);
  const uint32_t a = b.draw();
  const uint32_t line = b.draw() % 5;
  const uint32_t c = b.draw();
  const uint32_t e = b.draw();
  const uint32_t first = c % 4;
  const uint32_t last = std::min(first + e % 4 + 2, 4u);
  for (uint32_t k = first; k <= last; ++k) {
    const int32_t i = a % 2 == 1 ? cell(int32_t(line), int32_t(k)) : cell(int32_t(k), int32_t(line));
    b.set_kind(i, Tile::Road);
  }
  bomb_step(b);
}

// Open water with the odd rock.
void recipe_37(Build& b) {
  b.ground(Tile::Swamp);
  for (int32_t i = 0; i < cells; ++i) {
    b.chunk.tiles[i].payload = b.draw();
    if (b.unit() < 0.05f) b.place(i, EntityType::Rock);
  }
}

// An island: water along the border and at the four inner corners, the
// central cross dry. The border rows come first, then the border columns, so
// the corners are visited (and drawn for) twice.
void recipe_38(Build& b) {
  b.ground(Tile::Grass);
  std::vector<int32_t> visits;
  for (int32_t x = 0; x < side; ++x) visits.push_back(cell(x, 0));
  for (int32_t x = 0; x < side; ++x) visits.push_back(cell(x, 4));
  for (int32_t y = 0; y < side; ++y) visits.push_back(cell(0, y));
  for (int32_t y = 0; y < side; ++y) visits.push_back(cell(4, y));
  for (int32_t i : {cell(1, 1), cell(3, 1), cell(3, 3), cell(1, 3)}) visits.push_back(i);
  for (int32_t i : visits) {
    b.swamp(i);
    if (b.unit() < 0.05f) b.place(i, EntityType::Rock);
  }
}

// A lava pool ringed by thawed fertile soil.
void recipe_39(Build& b) {
  b.ground(Tile::Snow);
  radial([&](int32_t i, float d) {
    const float ua = b.unit();
    const float ub = b.unit();
    if (ub < 1.8f - d) {
      b.lava(i);
    } else if (ua < 2.2f - d) {
      b.set_kind(i, Tile::Fertile);
    } else if (ua < 2.3f - d) {
      b.place(i, EntityType::SnowRock);
    }
  });
  single(b, EntityType::SnowRock, density_u4(b, 0.08f), Tile::Snow);
}

// A pond with snow rocks around it and spruces beyond.
void recipe_40(Build& b) {
  b.ground(Tile::Snow);
  radial([&](int32_t i, float d) {
    const float t = 1.5f - d;
    const uint32_t a = b.draw();
    const uint32_t v = b.draw();
    if (unit_of(a) < t) {
      b.set_tile(i, Tile::Swamp, v);
      return;
    }
    const uint32_t c = b.draw();
    if (unit_of(v) < t * 1.5f) {
      b.put_seeded(i, EntityType::SnowRock, c);
      return;
    }
    const uint32_t e = b.draw();
    if (unit_of(c) < 0.2f) {
      b.put_seeded(i, EntityType::SnowRock, e);
    } else if (unit_of(e) < 0.2f) {
      b.place(i, EntityType::Spruce);
    }
  });
}

// A frozen lake.
void recipe_41(Build& b) {
  b.ground(Tile::Snow);
  radial([&](int32_t i, float d) {
    if (b.unit() < 2.5f - d) b.set_kind(i, Tile::Ice);
  });
}

// Ice, snow rocks and spruces, each at a chance that is itself random per cell.
void recipe_42(Build& b) {
  b.ground(Tile::Snow);
  for (int32_t i = 0; i < cells; ++i) {
    std::array<float, 7> u{};
    for (float& r : u) r = b.unit();
    const float w1 = u[1] * (u[0] * 0.15f);
    const float w2 = u[3] * (u[2] * 0.15f);
    const float w3 = u[5] * (u[4] * 0.15f);
    const float t = u[6];
    if (t < w1) {
      b.set_kind(i, Tile::Ice);
    } else if (t < w1 + w2) {
      b.place(i, EntityType::SnowRock);
    } else if (t < (w1 + w2) + w3) {
      b.place(i, EntityType::Spruce);
    }
  }
}

// The curse group's pasture: five goats on free cells. A goat is placed only
// while some slot is free; once none is, the rest are skipped without a draw
// (looking for a free cell would never end).
void recipe_43(Build& b) {
  b.ground(Tile::Grass);
  pair(b, EntityType::SteppeRock, density_u2(b, 0.05f), EntityType::SteppeTree, 0.04f);
  for (int32_t goat = 0; goat < 5; ++goat) {
    bool any_free = false;
    for (int32_t i = 0; i < cells; ++i) any_free = any_free || b.empty(i);
    if (!any_free) return;
    int32_t i = b.random_cell();
    while (!b.empty(i)) i = b.random_cell();
    b.place(i, EntityType::Goat);
  }
}

void recipe_44(Build& b) {
  b.ground(Tile::Obsidian);
  for (int32_t i = 0; i < cells; ++i) {
    const Tile::Kind k = b.unit() < 0.4f ? Tile::Lava : Tile::Obsidian;
    b.set_tile(i, k, b.draw());
  }
}

void recipe_45(Build& b) {
  b.ground(Tile::Obsidian);
  b.draw_variants();
  for (int32_t i = 0; i < cells; ++i) {
    if (b.unit() < 0.3f) {
      b.place(i, EntityType::DeadTree);
      b.set_kind(i, Tile::Fertile);
    }
  }
}

void recipe_46(Build& b) {
  b.ground(Tile::Obsidian);
  b.draw_variants();
  for (int32_t i = 0; i < cells; ++i) {
    const float v = b.unit();
    if (v < 0.3f) b.place(i, EntityType::ruins(Biome::Underworld));
    if (v > 0.8f) b.lava(i);
  }
}

// 47 to 50: a ring of ruins. `fountain` adds the fountain in its cross of
// water, `fertile_inside` turns the nine inner cells fertile.
void ruin_ring(Build& b, bool fountain, bool fertile_inside) {
  b.ground(Tile::Obsidian);
  for (int32_t i = 0; i < cells; ++i) {
    b.chunk.tiles[i].payload = b.draw();
    if (on_ring(i) && b.unit() < 0.93f) b.place(i, EntityType::ruins(Biome::Underworld));
    if (fountain && i == centre) b.place(i, EntityType::Fountain);
    if (fountain && next_to_centre(i)) b.swamp(i);
    const int32_t x = i % side;
    const int32_t y = i / side;
    if (fertile_inside && x >= 1 && x <= 3 && y >= 1 && y <= 3) b.set_kind(i, Tile::Fertile);
  }
}

void recipe_47(Build& b) { ruin_ring(b, true, false); }
void recipe_48(Build& b) { ruin_ring(b, false, false); }
void recipe_49(Build& b) { ruin_ring(b, false, true); }

void recipe_50(Build& b) {
  ruin_ring(b, false, false);
  for (int32_t k = 0; k < 4; ++k) {
    const uint32_t inner = b.draw() % 9;
    b.lava(cell(1 + int32_t(inner % 3), 1 + int32_t(inner / 3)));
  }
}

// A sewer: water along one line and two short bars, ruins on the dry cells.
void recipe_51(Build& b) {
  b.ground(Tile::SewerGrass);
  const uint32_t a = b.draw();
  const int32_t k = int32_t(b.draw() % 5);
  const bool vertical = unit_of(a) < 0.5f;
  auto is_water = [&](int32_t i) {
    const int32_t x = i % side;
    const int32_t y = i / side;
    const bool bars = x >= 1 && x <= 3 && (y == 1 || y == 3);
    const bool posts = y >= 1 && y <= 3 && (x == 1 || x == 3);
    return vertical ? (x == k || bars) : (y == k || posts);
  };
  for (int32_t i = 0; i < cells; ++i) {
    const uint32_t c = b.draw();
    const uint32_t e = b.draw();
    if (is_water(i)) {
      b.set_tile(i, unit_of(c) < 0.85f ? Tile::Swamp : Tile::SewerGrass, e);
    } else {
      b.set_tile(i, Tile::SewerGrass, c);
      b.put_seeded(i, EntityType::ruins(Biome::Sewers), e);
    }
  }
}

// 52 and 53, per cell: ruins on the border off the middle cross, water along
// the cross, sewer grass elsewhere.
void sewer_cross_cell(Build& b, int32_t i) {
  const int32_t x = i % side;
  const int32_t y = i / side;
  const bool border = x == 0 || x == 4 || y == 0 || y == 4;
  if (border && !on_cross(i)) b.place(i, EntityType::ruins(Biome::Sewers));
  b.set_tile(i, on_cross(i) ? Tile::Swamp : Tile::SewerGrass, b.draw());
}

void recipe_52(Build& b) {
  b.ground(Tile::SewerGrass);
  for (int32_t i = 0; i < cells; ++i) sewer_cross_cell(b, i);
}

// The sewer cross with a fertile, mushroom-grown middle.
void recipe_53(Build& b) {
  b.ground(Tile::SewerGrass);
  each_cell_with_distance([&](int32_t i, float d) {
    sewer_cross_cell(b, i);
    const uint32_t a = b.draw();
    const uint32_t v = b.draw();
    uint32_t t = v;
    if (unit_of(a) < 1.8f - d) {
      b.set_kind(i, Tile::Fertile);
    } else {
      const uint32_t c = b.draw();
      if (unit_of(v) < d - 2.0f) {
        b.set_tile(i, Tile::SewerGrass, c);
        return;
      }
      t = c;
    }
    if (unit_of(t) < 1.4f - d) b.place(i, EntityType::Mushroom);
  });
}

void recipe_54(Build& b) {
  b.ground(Tile::SewerGrass);
  b.draw_variants();
}

// Mushrooms on fertile soil, and the soil spreading where mushrooms crowd.
void recipe_55(Build& b) {
  b.ground(Tile::SewerGrass);
  for (int32_t i = 0; i < cells; ++i) {
    b.chunk.tiles[i].payload = b.draw();
    if (b.unit() < 0.5f) {
      b.place(i, EntityType::Mushroom);
      b.set_kind(i, Tile::Fertile);
    }
  }
  for (int32_t i = 0; i < cells; ++i) {
    const int32_t x = i % side;
    const int32_t y = i / side;
    int32_t n = 0;
    if (x > 0 && !b.empty(i - 1)) ++n;
    if (x < side - 1 && !b.empty(i + 1)) ++n;
    if (y > 0 && !b.empty(i - side)) ++n;
    if (y < side - 1 && !b.empty(i + side)) ++n;
    if (static_cast<float>(n) * 0.34f > b.unit()) b.set_kind(i, Tile::Fertile);
  }
}

void recipe_56(Build& b) {
  ponds_rocks_trees(b, Tile::SteppeGrass, 0.06f, EntityType::SteppeRock, 0.04f, EntityType::SteppeTree, 0.02f);
  put_at_random_cell(b, EntityType::Yak);
}

void recipe_57(Build& b) {
  ponds_rocks_trees(b, Tile::SteppeGrass, 0.06f, EntityType::SteppeRock, 0.04f, EntityType::SteppeTree, 0.02f);
}

// 58 to 61: the enchanted forest. Every cell's variant first; then per cell
// the toxic-waste draw (unless `toxic` is off) and the growth draws.
enum class Growth { MagicTreeMushroomCrystal, MagicTreeCrystal };

struct EnchantedChances {
  Growth growth;
  float magic_tree;
  float mushroom;  // MagicTreeMushroomCrystal only
  float crystal;
};

void enchanted_forest(Build& b, bool toxic, EnchantedChances chances) {
  b.ground(Tile::EnchantedGrass);
  b.draw_variants();
  for (int32_t i = 0; i < cells; ++i) {
    if (toxic && b.unit() < 0.05f) b.set_tile(i, Tile::ToxicWaste, b.draw());
    const uint32_t a = b.draw();
    const uint32_t v = b.draw();
    if (unit_of(a) < chances.magic_tree) {
      b.put_seeded(i, EntityType::MagicTree, v);
    } else if (chances.growth == Growth::MagicTreeCrystal) {
      if (unit_of(v) < chances.crystal) b.place(i, EntityType::Crystal);
    } else {
      const uint32_t c = b.draw();
      if (unit_of(v) < chances.mushroom) {
        b.put_seeded(i, EntityType::Mushroom, c);
      } else if (unit_of(c) < chances.crystal) {
        b.place(i, EntityType::Crystal);
      }
    }
  }
}

void recipe_58(Build& b) { enchanted_forest(b, true, {Growth::MagicTreeMushroomCrystal, 0.45f, 0.1f, 0.05f}); }
void recipe_59(Build& b) { enchanted_forest(b, true, {Growth::MagicTreeMushroomCrystal, 0.6f, 0.2f, 0.05f}); }
void recipe_60(Build& b) { enchanted_forest(b, true, {Growth::MagicTreeCrystal, 0.06f, 0.0f, 0.03f}); }

void recipe_61(Build& b) {
  enchanted_forest(b, false, {Growth::MagicTreeCrystal, 0.06f, 0.0f, 0.03f});
  put_at_random_cell(b, EntityType::Unicorn);
}

// A crystal ring around a pond, on plain grass, with toxic waste and the
// enchanted forest's growth further out.
void recipe_62(Build& b) {
  b.ground(Tile::Grass);
  radial([&](int32_t i, float d) {
    const uint32_t a = b.draw();
    const uint32_t v = b.draw();
    if (unit_of(a) < 1.7f - d) {
      b.set_tile(i, Tile::Swamp, v);
      return;
    }
    const uint32_t c = b.draw();
    const uint32_t e = b.draw();
    if (unit_of(v) < 2.1f - d) {
      b.set_tile(i, Tile::EnchantedGrass, c);
      b.put_seeded(i, EntityType::Crystal, e);
    } else if (unit_of(c) < 2.2f - d) {
      b.set_tile(i, Tile::ToxicWaste, e);
    } else {
      const uint32_t f = b.draw();
      if (unit_of(e) < 0.25f) {
        b.put_seeded(i, EntityType::MagicTree, f);
        return;
      }
      const uint32_t g = b.draw();
      if (unit_of(f) < 0.17f) {
        b.put_seeded(i, EntityType::Mushroom, g);
      } else if (unit_of(g) < 0.06f) {
        b.place(i, EntityType::Crystal);
      }
    }
  });
}

// 63 and 64: the hedge maze's walls are the map lines 7 cells from cell
// (2, 2), with a gap where they cross row 2 and column 2, so only chunks
// that hold part of those lines get hedges. Map positions are taken in 64
// bits: a chunk coordinate far out must not wrap round onto the lines.
void hedge_maze(Build& b, bool fountain) {
  b.ground(Tile::EnchantedGrass);
  for (int32_t i = 0; i < cells; ++i) {
    b.chunk.tiles[i].payload = b.draw();
    const int64_t x = int64_t(side) * b.at.x + i % side;
    const int64_t y = int64_t(side) * b.at.y + i / side;
    if (x != 2 && y != 2 && (std::llabs(x - 2) == 7 || std::llabs(y - 2) == 7)) b.place(i, EntityType::Hedge);
    if (fountain && i == centre) b.place(i, EntityType::Fountain);
    if (fountain && next_to_centre(i)) b.swamp(i);
  }
}

void recipe_63(Build& b) { hedge_maze(b, false); }
void recipe_64(Build& b) { hedge_maze(b, true); }

// A lava-side pool with a dead tree in the middle.
void recipe_65(Build& b) {
  b.ground(Tile::Obsidian);
  b.draw_variants();
  each_cell_with_distance([&](int32_t i, float d) {
    const uint32_t a = b.draw();
    const uint32_t v = b.draw();
    b.set_tile(i, unit_of(a) < 1.8f - d ? Tile::Swamp : Tile::Obsidian, v);
  });
  b.set_tile(centre, Tile::Obsidian, b.draw());
  b.place(centre, EntityType::DeadTree);
}

// [Table] -----------------------------------------------------------------

using Recipe = void (*)(Build&);

constexpr std::array<Recipe, chunk_archetype::count> recipes = {
    recipe_0,  recipe_1,  recipe_2,  recipe_3,  recipe_4,  recipe_5,  recipe_6,  recipe_7,  recipe_8,
    recipe_9,  recipe_10, recipe_11, recipe_12, recipe_13, recipe_14, recipe_15, recipe_16, recipe_17,
    recipe_18, recipe_19, recipe_20, recipe_21, recipe_22, recipe_23, recipe_24, recipe_25, recipe_26,
    recipe_27, recipe_28, recipe_29, recipe_30, recipe_31, recipe_32, recipe_33, recipe_34, recipe_35,
    recipe_36, recipe_37, recipe_38, recipe_39, recipe_40, recipe_41, recipe_42, recipe_43, recipe_44,
    recipe_45, recipe_46, recipe_47, recipe_48, recipe_49, recipe_50, recipe_51, recipe_52, recipe_53,
    recipe_54, recipe_55, recipe_56, recipe_57, recipe_58, recipe_59, recipe_60, recipe_61, recipe_62,
    recipe_63, recipe_64, recipe_65,
};

// [Tents] -----------------------------------------------------------------

bool holds_tent(const Chunk& chunk, int32_t i) {
  return chunk.entities[i].has_value() && chunk.entities[i]->ty.kind == EntityType::Spawner;
}

// The cell for the next tent: the first empty cell among up to 101 draws;
// failing that, the last drawn cell unless it holds a tent, and then the
// first drawn cell that does not. Tents never replace tents, so a chunk full
// of tents has no cell left.
int32_t tent_cell(Build& b) {
  bool any_non_tent = false;
  for (int32_t i = 0; i < cells; ++i) any_non_tent = any_non_tent || !holds_tent(b.chunk, i);
  if (!any_non_tent) TK_FATAL("more than 25 tents in one chunk");
  int32_t i = b.random_cell();
  for (int32_t retry = 0; retry < 100 && !b.empty(i); ++retry) i = b.random_cell();
  while (holds_tent(b.chunk, i)) i = b.random_cell();
  return i;
}

}  // namespace

void chunk_archetype::scatter_swamp(std::array<Tile, Chunk::cell_count>& tiles, float p, uint32_t& rng) {
  for (Tile& tile : tiles) {
    if (HashRng::unit(rng) < p) tile = Tile{Tile::Swamp, HashRng::next(rng)};
  }
}

Chunk ChunkArchetype::generate(IVec2 at, uint32_t& rng, std::vector<EnemyType> enemies, uint32_t day,
                               std::span<const Relic> /*relics*/, const Locale& locale) const {
  Chunk chunk;  // grass with variant 0, every slot empty
  Build b{chunk, rng, locale, at};
  recipes[id < recipes.size() ? id : 0](b);
  const auto tent_day = static_cast<int32_t>(std::min<uint32_t>(day, std::numeric_limits<int32_t>::max()));
  for (EnemyType enemy : enemies) {
    const int32_t i = tent_cell(b);
    chunk.entities[i] = spawner::make_spawn_entity(enemy, tent_day, rng);
  }
  return chunk;
}

}  // namespace tk
