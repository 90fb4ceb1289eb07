// The 66 chunk recipes and the tents, draw for draw. `Recipes` below is a
// second, independent telling of the recipe rules, written from the rules'
// own wording (ground, scatter, pair, radial visits, densities, strict
// comparisons, which value becomes a seed or a variant); the game's chunk is
// compared with it tile by tile, entity by entity (seeds included) and in the
// random state it leaves. A changed threshold, tile kind, draw order or visit
// order in one recipe shows up as a differing cell or state.
#include "sim/chunk_archetype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/spawner.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk {
namespace {

using K = EntityType::Kind;
using T = Tile::Kind;

// The reference and the game's generate() are handed this same locale, so locale text cannot cause
// a difference between them.
const Locale no_texts;

// The state is held by reference, so each draw moves the caller's variable on and the test can
// compare that variable with the game's at the end. Cells are stored row by row in both arrays.
// One value serves one chunk: recipe() runs first on fresh arrays, then tents() adds to its result
// from the same state.
struct Recipes {
  uint32_t& s;
  IVec2 at;
  std::array<Tile, 25> tiles{};
  std::array<std::optional<Entity>, 25> ents{};

  uint32_t draw() { return HashRng::next(s); }
  // Scales by 2^-32. The conversion to float rounds, so the very highest draws become exactly 1.0.
  // A strict "< 1.0" can therefore still fail, while a chance above 1 cannot.
  static float unit(uint32_t r) { return static_cast<float>(r) * 0x1p-32f; }
  float u() { return unit(draw()); }
  // Row by row: (1, 2) is cell 11, and i % 5 and i / 5 lead back to x and y.
  static int32_t at_xy(int32_t x, int32_t y) { return 5 * y + x; }
  // Distance from the centre cell (2, 2): 0 there, 1 beside it, about 2.83 in the corners. Recipes
  // compare a draw with "limit - d". With 1.8 the centre always passes, a direct neighbour passes
  // with chance 0.8, and from distance 2 on the limit is negative and nothing passes.
  static float dist(int32_t i) {
    const int32_t x = i % 5 - 2;
    const int32_t y = i / 5 - 2;
    return std::sqrt(static_cast<float>(x * x + y * y));
  }

  // Entity::new draws the seed itself; "(seed r)" reuses a value drawn before.
  void place(int32_t i, EntityType ty) { ents[i] = Entity::make(ty, s, no_texts); }
  // The entity is built from a scratch state, so the shared state does not move. The caller has
  // already paid for the seed with an earlier draw, and going through place() would add one more
  // and shift everything after it.
  void put_seeded(int32_t i, EntityType ty, uint32_t seed) {
    uint32_t scratch = 0;
    Entity e = Entity::make(ty, scratch, no_texts);
    e.seed = seed;
    ents[i] = e;
  }
  void kind(int32_t i, T k) { tiles[i].kind = k; }  // the variant stays
  // Replaces kind and variant together. It serves for any tile that gets a new variant, lava and
  // sewer grass included, not just for ponds.
  void water(int32_t i, T k, uint32_t variant) { tiles[i] = Tile{k, variant}; }
  int32_t random_cell() { return static_cast<int32_t>(draw() % 25); }

  // Uses no draw and leaves the variants alone.
  void ground(T k) {
    for (Tile& t : tiles) t.kind = k;
  }
  // Squaring one draw makes thin densities more common than thick ones: a draw of 0.5 with k = 0.2
  // gives 0.05. The brackets fix the rounding order, since a last-bit change could flip a
  // comparison later on.
  float dens2(float k) {
    const float v = u();
    return (v * v) * k;
  }
  float dens4(float k) {
    const float v = u();
    const float w = v * v;
    return (w * w) * k;
  }
  // The eighth power keeps the result close to zero for most draws: 0.5 with k = 0.13 gives about
  // 0.0005, so ponds are rare in the recipes that scatter with it.
  float dens8(float k) {
    const float v = u();
    const float w = v * v;
    return ((w * w) * (w * w)) * k;
  }
  // A miss costs one draw and a hit two, so the place in the random stream after this pass depends
  // on how many cells were hit.
  void scatter(float p) {
    for (int32_t i = 0; i < 25; ++i) {
      if (u() < p) water(i, T::Swamp, draw());
    }
  }
  // A cell of another kind than `on` is skipped before its draw. Ponds laid earlier thus stay free
  // of entities and also shorten the stream that this pass uses.
  void single(EntityType x, float p, std::optional<T> on = std::nullopt) {
    for (int32_t i = 0; i < 25; ++i) {
      if (on && tiles[i].kind != *on) continue;
      if (u() < p) place(i, x);
    }
  }
  // The second chance is rolled even when the first succeeded, and b then replaces a. The seed
  // drawn for the lost a still counts, so a cell costs two to four draws.
  void pair(EntityType a, float p, EntityType b, float q, std::optional<T> on = std::nullopt) {
    for (int32_t i = 0; i < 25; ++i) {
      if (on && tiles[i].kind != *on) continue;
      if (u() < p) place(i, a);
      if (u() < q) place(i, b);
    }
  }
  template <typename F>
  void radial(F cell) {
    // Goes column by column (0, 5, 10, 15, 20, 1, ...), whereas each() goes row by row. As cells
    // draw while being visited, swapping the two loops would give a different chunk.
    for (int32_t x = 0; x < 5; ++x) {
      for (int32_t y = 0; y < 5; ++y) cell(at_xy(x, y), dist(at_xy(x, y)));
    }
  }
  template <typename F>
  void each(F cell) {
    for (int32_t i = 0; i < 25; ++i) cell(i);
  }
  void variants() {
    each([&](int32_t i) { tiles[i].payload = draw(); });
  }
  // The seed is drawn before the cell, which is why place() cannot be used here: it would need the
  // cell first. Whatever stood in the chosen cell is replaced.
  void totem() {
    if (u() < 0.5f) {
      uint32_t scratch = 0;
      Entity pole = Entity::make(K::TotemPole, scratch, no_texts);
      pole.seed = draw();
      ents[random_cell()] = pole;
    }
  }
  // Here the cell comes first and the seed second, the reverse of totem(). The tile under the bomb
  // turns to sand even where a road ran.
  void bomb() {
    if (u() < 0.333333f) {
      const int32_t i = random_cell();
      kind(i, T::Sand);
      place(i, K::NuclearBomb);
    }
  }
  // The border without its middle column and middle row, which leaves twelve cells and a gap in
  // the middle of each side.
  static bool ring(int32_t i) {
    const int32_t x = i % 5;
    const int32_t y = i / 5;
    return (x == 0 || x == 4 || y == 0 || y == 4) && x != 2 && y != 2;
  }
  // Cells (2, 1), (1, 2), (3, 2) and (2, 3).
  static bool next_to_centre(int32_t i) { return i == 7 || i == 11 || i == 13 || i == 17; }

  // 26 to 29: one draw v per cell picks the cell's look by bands of v.
  void jungle_bands(float bamboo, float ruins, float pond, float palm, float grass, bool bamboo_grows) {
    // The limits are cumulative and the first match wins. With 0.07, 0.25, 0.35, 0.5, 0.8 the
    // shares are 7% bamboo, 18% ruins, 10% pond, 15% palm, 30% bare swamp grass, and the last 20%
    // keep the ground. Equal limits, as 0.1 and 0.1 in recipe 26, make the ruins band empty.
    each([&](int32_t i) {
      const float v = u();
      if (v < bamboo) {
        kind(i, T::SwampGrass);
        // Without bamboo the band still turns to swamp grass but draws no seed, so recipes 26 and
        // 27 part ways in the stream at the first such cell.
        if (bamboo_grows) place(i, K::WildBamboo);
      } else if (v < ruins) {
        kind(i, T::SwampGrass);
        place(i, EntityType::ruins(Biome::Jungle));
      } else if (v < pond) {
        water(i, T::Swamp, draw());
      } else if (v < palm) {
        kind(i, T::SwampGrass);
        place(i, K::Palm);
      } else if (v < grass) {
        kind(i, T::SwampGrass);
      }
    });
    totem();
  }
  void enchanted(bool toxic, float tree, float mushroom, float crystal, bool short_form) {
    variants();
    each([&](int32_t i) {
      // When toxic is false the && stops before u(), so no draw is spent. A cell that turned toxic
      // goes on and can still receive an entity.
      if (toxic && u() < 0.05f) water(i, T::ToxicWaste, draw());
      // A value that fails as one thing is used again as the next: b is the tree's seed or else
      // the mushroom's chance, and c is the mushroom's seed or else the crystal's chance. The
      // crystal draws a fresh seed through place().
      const uint32_t a = draw();
      const uint32_t b = draw();
      // The short form has its own fixed chances and ignores the tree, mushroom and crystal
      // arguments, so its callers pass zeros. It also never draws c.
      if (short_form) {
        if (unit(a) < 0.06f) {
          put_seeded(i, K::MagicTree, b);
        } else if (unit(b) < 0.03f) {
          place(i, K::Crystal);
        }
        return;
      }
      if (unit(a) < tree) {
        put_seeded(i, K::MagicTree, b);
        return;
      }
      const uint32_t c = draw();
      if (unit(b) < mushroom) {
        put_seeded(i, K::Mushroom, c);
      } else if (unit(c) < crystal) {
        place(i, K::Crystal);
      }
    });
  }
  void underworld_ring(bool centre) {
    each([&](int32_t i) {
      tiles[i].payload = draw();
      // Cells off the ring skip the 0.93 roll altogether and spend no draw on it.
      if (ring(i) && u() < 0.93f) place(i, EntityType::ruins(Biome::Underworld));
      if (centre && i == 12) place(i, K::Fountain);
      // These four cells draw a variant twice. The second one is kept, but the first has already
      // moved the state.
      if (centre && next_to_centre(i)) water(i, T::Swamp, draw());
    });
  }
  // Middle row and middle column form a cross of swamp; the remaining border cells get ruins. The
  // ruins' seed is drawn before the tile's variant.
  void sewer_cell(int32_t i) {
    const int32_t x = i % 5;
    const int32_t y = i / 5;
    const bool cross = x == 2 || y == 2;
    if (!cross && (x == 0 || x == 4 || y == 0 || y == 4)) place(i, EntityType::ruins(Biome::Sewers));
    water(i, cross ? T::Swamp : T::SewerGrass, draw());
  }
  // Works in world tiles, widened to 64 bits so that 5 * at cannot overflow. Hedges stand 7 tiles
  // from world column 2 or row 2, that is at -5 and 9, with those middle lines left open. Chunk
  // (0, 1) gets them in its bottom row (my = 9) at mx 0, 1, 3 and 4, and chunk (0, 0) gets none.
  // They can only fall on a chunk's border cells.
  void hedge_cell(int32_t i) {
    tiles[i].payload = draw();
    const int64_t mx = 5 * int64_t{at.x} + i % 5;
    const int64_t my = 5 * int64_t{at.y} + i / 5;
    if (mx != 2 && my != 2 && (std::llabs(mx - 2) == 7 || std::llabs(my - 2) == 7)) place(i, K::Hedge);
  }

  // Every case must keep its order of draws, not just its chances. Where a call has a drawing
  // argument, it has a single one, because C++ leaves the order in which arguments are evaluated
  // open. Recipes that need several drawn numbers put them in named locals first.
  void recipe(uint8_t id) {
    switch (id) {
      case 1: pair(K::Rock, dens2(0.2f), K::Tree, 0.7f); break;
      case 2: ground(T::GraveyardGrass); pair(K::Rock, dens2(0.02f), K::DeadTree, 0.4f); break;
      case 3: ground(T::Snow); pair(K::SnowRock, dens2(0.2f), K::Spruce, 0.7f); break;
      case 4: scatter(dens8(0.13f)); pair(K::Rock, dens2(0.05f), K::Tree, 0.04f, T::Grass); break;
      case 5:
      case 15: {
        const float fertile = id == 5 ? 0.2f : 0.9f;
        each([&](int32_t i) {
          if (u() < fertile) kind(i, T::Fertile);
        });
        // Recipe 5 plants on all cells, fertile or not. Recipe 15 visits just the cells that
        // stayed grass, so its fertile cells use no draws in this pass.
        if (id == 5) pair(K::Rock, dens2(0.03f), K::Tree, 0.08f);
        else pair(K::Rock, dens2(0.03f), K::Tree, 0.04f, T::Grass);
        break;
      }
      case 6:
      case 7: {
        if (id == 7) ground(T::SteppeGrass);
        const float floor = id == 6 ? 0.25f : 0.15f;
        const EntityType tree = id == 6 ? K::Tree : K::SteppeTree;
        radial([&](int32_t i, float d) {
          // Both values are drawn before the test; b becomes the pond's variant or else the tree's
          // chance. In recipe 6 a cell at distance 2 has tree chance 0.3 from the edge term, while
          // one at about 2.24 would have 0.06 and is lifted to the floor of 0.25.
          const uint32_t a = draw();
          const uint32_t b = draw();
          const float edge = 2.3f - d;
          if (unit(a) < 1.8f - d) water(i, T::Swamp, b);
          else if (unit(b) < (edge > floor ? edge : floor)) place(i, tree);
        });
        break;
      }
      case 8:
        ground(T::Sand);
        radial([&](int32_t i, float d) {
          const uint32_t a = draw();
          const uint32_t b = draw();
          if (unit(a) < 1.8f - d) {
            water(i, T::Swamp, b);
          } else if (unit(b) < 2.5f - d) {
            kind(i, T::Fertile);
            // The palm's roll is a third draw that only fertile cells make. At distance 2 a cell
            // is fertile with chance 0.5 and then carries a palm with chance 0.3.
            if (u() < 2.3f - d) place(i, K::Palm);
          }
        });
        single(K::DesertRock, dens4(0.08f), T::Sand);
        break;
      case 9:
        ground(T::Sand);
        single(K::DesertRock, dens4(0.08f));
        if (u() < 0.5f) {
          uint32_t scratch = 0;
          Entity cactus = Entity::make(K::WildCactus, scratch, no_texts);
          // Seed before cell, as in totem(); a rock in that cell is replaced.
          cactus.seed = draw();
          ents[random_cell()] = cactus;
        }
        break;
      case 10: {
        ground(T::Sand);
        const float v = u();
        single(K::DesertRock, (v * v) * 0.08f + 0.04f);
        break;
      }
      case 11: ground(T::SwampGrass); scatter(dens8(0.13f)); pair(K::Rock, dens2(0.02f), K::DeadTree, 0.4f, T::SwampGrass); break;
      case 12:
      case 13:
      case 30: {
        ground(T::SwampGrass);
        const float u1 = u();
        const float u2 = u();
        scatter(id == 13 ? (u1 * u2) * 0.1f : (u1 * u2) * 0.7f + 0.3f);
        // The draws are used crosswise: u3 sets the density of the second entity and u4 that of
        // the first. Writing them straight into the pair() call would leave their order to the
        // compiler.
        const float u3 = u();
        const float u4 = u();
        if (id == 12) pair(K::Rock, u4 * 0.08f + 0.03f, K::DeadTree, u3 * 0.13f + 0.06f, T::SwampGrass);
        if (id == 13) pair(K::Rock, u4 * 0.04f, K::DeadTree, u3 * 0.1f + 0.01f, T::SwampGrass);
        if (id == 30) {
          pair(EntityType::ruins(Biome::Jungle), u4 * 0.08f + 0.03f, K::Palm, u3 * 0.13f + 0.06f, T::SwampGrass);
          totem();
        }
        break;
      }
      case 14:
        ground(T::SwampGrass);
        radial([&](int32_t i, float d) {
          const uint32_t a = draw();
          const uint32_t b = draw();
          // Near the centre b decides on the dead tree. Further out it decides on a pond instead,
          // with a chance above zero only beyond distance 2: about 0.24 at distance 2.24 and 0.83
          // in the corners.
          if (unit(a) < 2.0f - d) {
            kind(i, T::SwampFertile);
            if (unit(b) < 1.4f - d) place(i, K::DeadTree);
            return;
          }
          const uint32_t c = draw();
          if (unit(b) < d - 2.0f) water(i, T::Swamp, c);
          else if (unit(c) < 1.4f - d) place(i, K::DeadTree);
        });
        single(K::Rock, dens4(0.12f), T::SwampGrass);
        break;
      case 16:
      case 18: {
        ground(T::Cave);
        const float u1 = u();
        const float u2 = u();
        // The mushroom density comes from the second draw although mushrooms are first in the
        // pair. Rocks come second and win a cell that both hit.
        const float m = id == 16 ? u2 * 0.08f + 0.05f : u2 * 0.3f + 0.3f;
        pair(K::Mushroom, m, K::CaveRock, u1 * 0.1f + 0.1f);
        break;
      }
      case 17: ground(T::Cave); single(K::CaveRock, u() * 0.3f + 0.7f); break;
      case 19:
        ground(T::Cave);
        radial([&](int32_t i, float d) {
          // The second roll happens only after the first has failed, so a fertile cell costs one
          // draw and the others two.
          if (u() < 1.8f - d) kind(i, T::Fertile);
          else if (u() < 2.5f - d) kind(i, T::Grass);
        });
        single(K::CaveRock, u() * 0.1f + 0.1f, T::Cave);
        break;
      case 20:
        ground(T::Cave);
        radial([&](int32_t i, float d) {
          if (u() < 1.8f - d) water(i, T::Swamp, draw());
        });
        break;
      case 21: {
        ground(T::Cave);
        scatter(u() * 0.5f + 0.5f);
        const float u2 = u();
        const float u3 = u();
        pair(K::CaveRock, u3 * 0.08f + 0.03f, K::Mushroom, u2 * 0.13f + 0.06f, T::Cave);
        break;
      }
      case 22: {
        ground(T::GraveyardGrass);
        single(K::DeadTree, u() * 0.05f + 0.07f);
        // The bit test also works for negative coordinates, where % would give -1. Columns 0, 2, 4
        // in even chunks and 1, 3 in odd ones continue as every second world column: 0, 2, 4, 6,
        // 8, 10.
        const std::vector<int32_t> cols = (at.x & 1) == 0 ? std::vector<int32_t>{0, 2, 4} : std::vector<int32_t>{1, 3};
        const std::vector<int32_t> rows = (at.y & 1) == 0 ? std::vector<int32_t>{0, 3} : std::vector<int32_t>{1};
        for (int32_t x : cols) {
          for (int32_t y : rows) {
            if (u() > 0.2f) {
              place(at_xy(x, y), K::Tombstone);
              // The cell below a grave becomes fertile and loses any dead tree. The largest row is
              // 3, so y + 1 stays inside the chunk.
              kind(at_xy(x, y + 1), T::Fertile);
              ents[at_xy(x, y + 1)].reset();
            }
          }
        }
        break;
      }
      case 23:
        ground(T::GraveyardGrass);
        for (int32_t i : {at_xy(1, 2), at_xy(3, 2), at_xy(2, 1), at_xy(2, 3)}) water(i, T::Swamp, draw());
        place(12, K::Fountain);
        break;
      case 24: {
        ground(T::GraveyardGrass);
        const uint32_t p = draw();
        each([&](int32_t i) {
          if (i % 5 == 0 || i % 5 == 4 || i / 5 == 0 || i / 5 == 4) place(i, EntityType::ruins(Biome::Graveyard));
        });
        // Odd p fills columns 1 and 3, even p rows 1 and 3. Clearing the middle lines afterwards
        // leaves graves at 6, 8, 16 and 18 either way, so p shows only in the seeds: cell 8 gets
        // the fourth grave's seed when p is odd and the third's when it is even. The cleared
        // graves and ruins must still be built for their draws.
        const int32_t odd[] = {6, 11, 16, 8, 13, 18};
        const int32_t even[] = {6, 7, 8, 16, 17, 18};
        for (int32_t i : (p % 2 == 1 ? odd : even)) place(i, K::Tombstone);
        each([&](int32_t i) {
          if (i % 5 == 2 || i / 5 == 2) ents[i].reset();
        });
        break;
      }
      case 25:
        ground(T::SwampGrass);
        scatter(dens8(0.13f));
        pair(EntityType::ruins(Biome::Jungle), dens2(0.02f), K::Palm, 0.4f, T::SwampGrass);
        totem();
        break;
      case 26: ground(T::Fertile); jungle_bands(0.1f, 0.1f, 0.3f, 0.45f, 0.7f, true); break;
      case 27: ground(T::Fertile); jungle_bands(0.1f, 0.1f, 0.3f, 0.45f, 0.7f, false); break;
      case 28: ground(T::Fertile); jungle_bands(0.07f, 0.25f, 0.35f, 0.5f, 0.8f, true); break;
      case 29: ground(T::Fertile); jungle_bands(0.07f, 0.25f, 0.35f, 0.5f, 0.8f, false); break;
      case 31:
        ground(T::Sand);
        single(K::DeadTree, 0.1f);
        // Trees are rolled for all cells first and then removed from the road, so the road cells'
        // draws stay in the stream. The bomb comes last and may still land on the road.
        each([&](int32_t i) {
          if (i % 5 == 2 || i / 5 == 2) {
            kind(i, T::Road);
            ents[i].reset();
          }
        });
        bomb();
        break;
      case 32: {
        const char* rows[] = {"SSRSS", "SRRRS", "RRSRR", "SRRRS", "SSRSS"};
        each([&](int32_t i) { kind(i, rows[i / 5][i % 5] == 'R' ? T::Road : T::Sand); });
        bomb();
        break;
      }
      case 33: ground(T::Sand); single(K::DeadTree, 0.05f); bomb(); break;
      case 34:
        ground(T::Sand);
        radial([&](int32_t i, float d) {
          const uint32_t a = draw();
          const uint32_t b = draw();
          // Here b is tested before a. Within the inner part c splits into 60% fertile, 30% pond
          // and 10% rock, and e is the pond's variant or the rock's seed.
          if (unit(b) < 2.3f - d) {
            const float c = u();
            if (c < 0.6f) {
              kind(i, T::Fertile);
              if (u() < 0.4f) place(i, K::Palm);
            } else {
              const uint32_t e = draw();
              if (c < 0.9f) water(i, T::Swamp, e);
              else put_seeded(i, K::DesertRock, e);
            }
          } else if (unit(a) < 2.9f - d) {
            place(i, K::DesertRock);
          }
        });
        // Rocks placed above left their tile as sand, so this pass visits them too and may replace
        // one with a new rock and seed.
        single(K::DesertRock, dens4(0.08f), T::Sand);
        bomb();
        break;
      case 35:
        ground(T::Sand);
        each([&](int32_t i) {
          if (i % 5 == 0 || i % 5 == 4 || i / 5 == 0 || i / 5 == 4) kind(i, T::Road);
        });
        for (int32_t x = 1; x <= 3; ++x) {
          for (int32_t y = 1; y <= 3; ++y) {
            if (u() < 0.1f) place(at_xy(x, y), K::DeadTree);
            // The centre cell makes no ruins roll, as the && stops first. Elsewhere ruins replace
            // a dead tree placed just before.
            if (!(x == 2 && y == 2) && u() < 0.8f) place(at_xy(x, y), EntityType::ruins(Biome::Jungle));
          }
        }
        bomb();
        break;
      case 36: {
        ground(T::Sand);
        const uint32_t a = draw();
        const uint32_t b = draw();
        const uint32_t c = draw();
        const uint32_t e = draw();
        const int32_t from = static_cast<int32_t>(c % 4);
        // The cap at 4 keeps the road inside the chunk. It is two to five tiles long: starting at
        // 3 it always ends at 4, while from 0 with e % 4 = 3 it fills the whole line.
        const int32_t to = std::min(from + static_cast<int32_t>(e % 4) + 2, 4);
        const int32_t line = static_cast<int32_t>(b % 5);
        for (int32_t k = from; k <= to; ++k) kind(a % 2 == 1 ? at_xy(line, k) : at_xy(k, line), T::Road);
        bomb();
        break;
      }
      case 37:
        ground(T::Swamp);
        each([&](int32_t i) {
          tiles[i].payload = draw();
          if (u() < 0.05f) place(i, K::Rock);
        });
        break;
      case 38: {
        // The four corners are on the list twice, once from their row and once from their column.
        // The second visit replaces the variant and rolls for a rock again without removing the
        // first. The centre and its four direct neighbours are never visited.
        std::vector<int32_t> visits;
        for (int32_t x = 0; x < 5; ++x) visits.push_back(at_xy(x, 0));
        for (int32_t x = 0; x < 5; ++x) visits.push_back(at_xy(x, 4));
        for (int32_t y = 0; y < 5; ++y) visits.push_back(at_xy(0, y));
        for (int32_t y = 0; y < 5; ++y) visits.push_back(at_xy(4, y));
        for (int32_t i : {at_xy(1, 1), at_xy(3, 1), at_xy(3, 3), at_xy(1, 3)}) visits.push_back(i);
        for (int32_t i : visits) {
          water(i, T::Swamp, draw());
          if (u() < 0.05f) place(i, K::Rock);
        }
        break;
      }
      case 39:
        ground(T::Snow);
        radial([&](int32_t i, float d) {
          const uint32_t a = draw();
          const uint32_t b = draw();
          // Lava is decided by b, the rest by bands of a. At distance 2 lava is out of reach, a
          // below 0.2 gives fertile ground, 0.2 to 0.3 a snow rock, and above that the snow stays.
          if (unit(b) < 1.8f - d) water(i, T::Lava, draw());
          else if (unit(a) < 2.2f - d) kind(i, T::Fertile);
          else if (unit(a) < 2.3f - d) place(i, K::SnowRock);
        });
        single(K::SnowRock, dens4(0.08f), T::Snow);
        break;
      case 40:
        ground(T::Snow);
        radial([&](int32_t i, float d) {
          const float t = 1.5f - d;
          const uint32_t a = draw();
          const uint32_t b = draw();
          // Each value that fails its test hands on to the next: b is the pond's variant or a rock
          // chance, c a rock's seed or the next chance, e again a seed or the spruce's chance.
          // Beyond distance 1.5 t is negative, so only the two flat 0.2 chances are left.
          if (unit(a) < t) {
            water(i, T::Swamp, b);
            return;
          }
          const uint32_t c = draw();
          if (unit(b) < t * 1.5f) {
            put_seeded(i, K::SnowRock, c);
            return;
          }
          const uint32_t e = draw();
          if (unit(c) < 0.2f) put_seeded(i, K::SnowRock, e);
          else if (unit(e) < 0.2f) place(i, K::Spruce);
        });
        break;
      case 41:
        ground(T::Snow);
        radial([&](int32_t i, float d) {
          if (u() < 2.5f - d) kind(i, T::Ice);
        });
        break;
      case 42:
        ground(T::Snow);
        each([&](int32_t i) {
          float r[7];
          // All seven values are drawn before any test, so each cell spends seven even when
          // nothing comes of it. Each band's width is a product of two draws times 0.15, on
          // average about 0.04.
          for (float& v : r) v = u();
          const float w1 = r[1] * (r[0] * 0.15f);
          const float w2 = r[3] * (r[2] * 0.15f);
          const float w3 = r[5] * (r[4] * 0.15f);
          const float t = r[6];
          if (t < w1) kind(i, T::Ice);
          else if (t < w1 + w2) place(i, K::SnowRock);
          else if (t < (w1 + w2) + w3) place(i, K::Spruce);
        });
        break;
      case 43:
        pair(K::SteppeRock, dens2(0.05f), K::SteppeTree, 0.04f);
        for (int32_t goat = 0; goat < 5; ++goat) {
          // Goats go to empty cells only. Checking for room first ensures that the redraw loop
          // below can end.
          bool room = false;
          for (const auto& e : ents) room = room || !e;
          if (!room) break;
          int32_t i = random_cell();
          while (ents[i]) i = random_cell();
          place(i, K::Goat);
        }
        break;
      case 44:
        ground(T::Obsidian);
        each([&](int32_t i) {
          const T k = u() < 0.4f ? T::Lava : T::Obsidian;
          water(i, k, draw());
        });
        break;
      case 45:
        ground(T::Obsidian);
        // All variants are drawn in a pass of their own before the first tree roll; drawing them
        // cell by cell with the trees would order the stream differently.
        variants();
        each([&](int32_t i) {
          if (u() < 0.3f) {
            place(i, K::DeadTree);
            kind(i, T::Fertile);
          }
        });
        break;
      case 46:
        ground(T::Obsidian);
        variants();
        each([&](int32_t i) {
          const float v = u();
          // One value serves two bands that cannot overlap: below 0.3 ruins, above 0.8 lava. Both
          // comparisons are strict.
          if (v < 0.3f) place(i, EntityType::ruins(Biome::Underworld));
          if (v > 0.8f) water(i, T::Lava, draw());
        });
        break;
      case 47: ground(T::Obsidian); underworld_ring(true); break;
      case 48: ground(T::Obsidian); underworld_ring(false); break;
      case 49:
        ground(T::Obsidian);
        underworld_ring(false);
        for (int32_t x = 1; x <= 3; ++x) {
          for (int32_t y = 1; y <= 3; ++y) kind(at_xy(x, y), T::Fertile);
        }
        break;
      case 50:
        ground(T::Obsidian);
        underworld_ring(false);
        for (int32_t n = 0; n < 4; ++n) {
          // Picks one of the nine inner cells: m = 5 is (3, 2). The same cell can come up again,
          // so one to four cells end up as lava.
          const uint32_t m = draw() % 9;
          water(at_xy(1 + static_cast<int32_t>(m % 3), 1 + static_cast<int32_t>(m / 3)), T::Lava, draw());
        }
        break;
      case 51: {
        ground(T::SewerGrass);
        const uint32_t a = draw();
        const int32_t k = static_cast<int32_t>(draw() % 5);
        const bool column = unit(a) < 0.5f;
        each([&](int32_t i) {
          const int32_t x = i % 5;
          const int32_t y = i / 5;
          const bool wet = column ? (x == k || ((y == 1 || y == 3) && x >= 1 && x <= 3))
                                  : (y == k || ((x == 1 || x == 3) && y >= 1 && y <= 3));
          // Both values are drawn for every cell but change roles: on the wet pattern c chooses
          // between swamp (85%) and dry grass and e is the variant, off it c is the variant and e
          // the ruins' seed.
          const uint32_t c = draw();
          const uint32_t e = draw();
          if (wet) {
            water(i, unit(c) < 0.85f ? T::Swamp : T::SewerGrass, e);
          } else {
            water(i, T::SewerGrass, c);
            put_seeded(i, EntityType::ruins(Biome::Sewers), e);
          }
        });
        break;
      }
      case 52: ground(T::SewerGrass); each([&](int32_t i) { sewer_cell(i); }); break;
      case 53:
        ground(T::SewerGrass);
        each([&](int32_t i) {
          sewer_cell(i);
          const float d = dist(i);
          const uint32_t a = draw();
          const uint32_t b = draw();
          // t is the mushroom's chance: b on a cell that just turned fertile, otherwise c, because
          // b was then spent on the grass test. That test can succeed only beyond distance 2, and
          // it ends the cell without a mushroom roll.
          uint32_t t = b;
          if (unit(a) < 1.8f - d) {
            kind(i, T::Fertile);
          } else {
            const uint32_t c = draw();
            if (unit(b) < d - 2.0f) {
              water(i, T::SewerGrass, c);
              return;
            }
            t = c;
          }
          if (unit(t) < 1.4f - d) place(i, K::Mushroom);
        });
        break;
      case 54: ground(T::SewerGrass); variants(); break;
      case 55:
        ground(T::SewerGrass);
        each([&](int32_t i) {
          tiles[i].payload = draw();
          if (u() < 0.5f) {
            place(i, K::Mushroom);
            kind(i, T::Fertile);
          }
        });
        each([&](int32_t i) {
          const int32_t x = i % 5;
          const int32_t y = i / 5;
          // Counts side neighbours holding mushrooms, with the chunk's edges cut off. Each adds
          // 0.34, so three or more give at least 1.02 and are certain, while none never succeeds,
          // though the draw is still made. This pass adds no entities, so the counts do not depend
          // on the visiting order.
          int32_t n = 0;
          if (x > 0 && ents[i - 1]) ++n;
          if (x < 4 && ents[i + 1]) ++n;
          if (y > 0 && ents[i - 5]) ++n;
          if (y < 4 && ents[i + 5]) ++n;
          if (static_cast<float>(n) * 0.34f > u()) kind(i, T::Fertile);
        });
        break;
      case 56:
      case 57:
        ground(T::SteppeGrass);
        scatter(dens8(0.06f));
        pair(K::SteppeRock, dens2(0.04f), K::SteppeTree, 0.02f, T::SteppeGrass);
        if (id == 56) {
          uint32_t scratch = 0;
          Entity yak = Entity::make(K::Yak, scratch, no_texts);
          yak.seed = draw();
          ents[random_cell()] = yak;
        }
        break;
      case 58: ground(T::EnchantedGrass); enchanted(true, 0.45f, 0.1f, 0.05f, false); break;
      case 59: ground(T::EnchantedGrass); enchanted(true, 0.6f, 0.2f, 0.05f, false); break;
      case 60: ground(T::EnchantedGrass); enchanted(true, 0, 0, 0, true); break;
      case 61: {
        ground(T::EnchantedGrass);
        enchanted(false, 0, 0, 0, true);
        uint32_t scratch = 0;
        Entity unicorn = Entity::make(K::Unicorn, scratch, no_texts);
        // Seed first, then cell; a tree or crystal already there is replaced.
        unicorn.seed = draw();
        ents[random_cell()] = unicorn;
        break;
      }
      case 62:
        radial([&](int32_t i, float d) {
          const uint32_t a = draw();
          const uint32_t b = draw();
          // The centre is always a pond. Direct neighbours are a pond with chance 0.7 and
          // otherwise a crystal, since 2.1 - 1 exceeds any unit value. The random growth further
          // down therefore begins at the diagonal cells.
          if (unit(a) < 1.7f - d) {
            water(i, T::Swamp, b);
            return;
          }
          const uint32_t c = draw();
          const uint32_t e = draw();
          if (unit(b) < 2.1f - d) {
            water(i, T::EnchantedGrass, c);
            put_seeded(i, K::Crystal, e);
          } else if (unit(c) < 2.2f - d) {
            water(i, T::ToxicWaste, e);
          } else {
            const uint32_t f = draw();
            if (unit(e) < 0.25f) {
              put_seeded(i, K::MagicTree, f);
              return;
            }
            const uint32_t g = draw();
            if (unit(f) < 0.17f) put_seeded(i, K::Mushroom, g);
            else if (unit(g) < 0.06f) place(i, K::Crystal);
          }
        });
        break;
      case 63: ground(T::EnchantedGrass); each([&](int32_t i) { hedge_cell(i); }); break;
      case 64:
        ground(T::EnchantedGrass);
        each([&](int32_t i) {
          // The order of the three steps fixes the draws. Hedges are confined to border cells, so
          // neither the fountain nor the ponds can displace one.
          hedge_cell(i);
          if (i == 12) place(i, K::Fountain);
          if (next_to_centre(i)) water(i, T::Swamp, draw());
        });
        break;
      case 65:
        ground(T::Obsidian);
        variants();
        each([&](int32_t i) {
          const uint32_t a = draw();
          const uint32_t b = draw();
          // Replaces the variant set by variants(), whose 25 draws still count. The centre always
          // becomes swamp here and is turned back to obsidian below, with one more variant.
          water(i, unit(a) < 1.8f - dist(i) ? T::Swamp : T::Obsidian, b);
        });
        water(12, T::Obsidian, draw());
        place(12, K::DeadTree);
        break;
      default:  // 0, and every id without a recipe of its own
        scatter(dens8(0.13f));
        pair(K::Rock, dens2(0.02f), K::Tree, 0.4f, T::Grass);
        break;
    }
  }

  // Takes at most 25 enemies: with every cell already a tent, the last search could not end. Must
  // run after recipe(), since it looks for the cells that were left empty.
  void tents(const std::vector<EnemyType>& enemies, uint32_t day) {
    auto is_tent = [&](int32_t i) { return ents[i] && ents[i]->ty.kind == K::Spawner; };
    for (EnemyType enemy : enemies) {
      int32_t cell = random_cell();
      // One draw and up to 100 more look for an empty cell. If all hit something, the next loop
      // accepts any cell that is not a tent, and what stood there is replaced.
      for (int32_t again = 0; again < 100 && ents[cell]; ++again) cell = random_cell();
      while (is_tent(cell)) cell = random_cell();
      ents[cell] = spawner::make_spawn_entity(enemy, static_cast<int32_t>(day), s);
    }
  }
};

// Text for failure messages: kind and variant, then the entity and its seed if there is one.
std::string describe(const Tile& t, const std::optional<Entity>& e) {
  std::string out = "tile " + std::to_string(t.kind) + "/" + std::to_string(t.payload);
  if (e) out += ", " + e->ty.fmt_debug() + " seed " + std::to_string(e->seed);
  return out;
}

// Rows: a recipe (or a run of recipes) at a chunk coordinate with enemies on a
// day; each row is built from several start states. The coordinates matter to
// 22, 63 and 64 only; the rest must not care. 25 tents among recipe 17's
// rocks and 12 among recipe 1's trees run out of empty cells, so they take
// the replacing path and must pass over the tents already placed; id 66 and
// up builds 0.
TEST(ChunkRecipes, EveryRecipeAndItsTentsFollowTheRulesDrawForDraw) {
  const std::vector<EnemyType> wave = {EnemyType::Regular, EnemyType::Speedy, EnemyType::king(Biome::Forest)};
  struct Case {
    uint8_t first;
    uint8_t last;
    IVec2 at;
    std::vector<EnemyType> enemies;
    uint32_t day;
  };
  const std::vector<Case> cases = {
      {0, 65, {0, 0}, {}, 1},
      {0, 65, {3, -2}, wave, 18},
      {22, 22, {1, 1}, {}, 1},
      {22, 22, {-2, 3}, wave, 5},
      {63, 64, {1, 0}, {}, 1},
      {63, 64, {-1, -1}, wave, 1},
      {63, 64, {0, 1}, {}, 1},
      {17, 17, {0, 0}, std::vector<EnemyType>(25, EnemyType::Armour), 9},
      {1, 1, {0, 0}, std::vector<EnemyType>(12, EnemyType::Regular), 2},
      {66, 66, {4, 4}, wave, 3},
      {255, 255, {0, 0}, {}, 1},
  };
  // Two rows worked out by hand from the rules and the raw draws, pinning the
  // reference itself. Recipe 23 from state 23: the four draws are the
  // variants of the ponds at (1, 2), (3, 2), (2, 1), (2, 3), the fifth the
  // fountain's seed. Recipe 36 from state 36: a = 2424489871 is odd, so the
  // road runs down column b mod 5 = 3, from row c mod 4 = 0 to row
  // min(0 + e mod 4 + 2, 4) = 2; the bomb draw's unit value 0.83 brings none.
  struct Pinned {
    uint8_t id;
    uint32_t start;
    std::vector<std::pair<int32_t, Tile>> tiles;  // the rest keep the ground
    Tile::Kind ground;
    std::optional<uint32_t> fountain_seed;
    // The state expected after the last draw. For recipe 23 it equals the fountain's seed, because
    // the generator returns its new state as the value drawn.
    uint32_t after;
  };
  const Pinned pinned[] = {
      {23, 23,
       {{11, {T::Swamp, 1174595115u}}, {13, {T::Swamp, 2070988652u}}, {7, {T::Swamp, 1891800500u}},
        {17, {T::Swamp, 3443586483u}}},
       T::GraveyardGrass, 2083042747u, 2083042747u},
      {36, 36, {{3, {T::Road, 0}}, {8, {T::Road, 0}}, {13, {T::Road, 0}}}, T::Sand, std::nullopt, 3575851799u},
  };
  for (const Pinned& p : pinned) {
    uint32_t state = p.start;
    Recipes ref{state, {0, 0}};
    ref.recipe(p.id);
    std::array<Tile, 25> tiles;
    tiles.fill(Tile{p.ground, 0});
    for (const auto& [i, t] : p.tiles) tiles[i] = t;
    EXPECT_EQ(ref.tiles, tiles) << int(p.id);
    EXPECT_EQ(state, p.after) << int(p.id);
    for (int32_t i = 0; i < 25; ++i) {
      const bool fountain = p.fountain_seed && i == 12;
      ASSERT_EQ(ref.ents[i].has_value(), fountain) << int(p.id) << " cell " << i;
      if (fountain) {
        EXPECT_EQ(ref.ents[i]->seed, *p.fountain_seed);
      }
    }
  }

  for (const Case& c : cases) {
    // Wider than the uint8_t it counts, so that the run ending at 255 can step past its end; an
    // 8-bit counter would wrap to 0 and loop forever.
    for (uint32_t id = c.first; id <= c.last; ++id) {
      for (uint32_t start = 0; start < 40; ++start) {
        // The product wraps modulo 2^32 and spreads the 40 starts over the whole range. Start 0
        // leaves just the id, so recipe 0 is also tried from state 0.
        const uint32_t seed = start * 2654435761u + id;
        uint32_t game_state = seed;
        const Chunk got =
            ChunkArchetype{uint8_t(id)}.generate(c.at, game_state, c.enemies, c.day, {}, no_texts);
        // Each side gets its own copy of the start state, so neither can move the other's stream.
        uint32_t ref_state = seed;
        Recipes ref{ref_state, c.at};
        ref.recipe(uint8_t(id));
        ref.tents(c.enemies, c.day);
        const std::string where = "recipe " + std::to_string(id) + " at " + std::to_string(c.at.x) + "," +
                                  std::to_string(c.at.y) + " from state " + std::to_string(seed);
        for (int32_t i = 0; i < 25; ++i) {
          const bool same = got.tiles[i] == ref.tiles[i] && got.entities[i] == ref.ents[i];
          // Stops at the first differing cell, since one extra or missing draw tends to upset many
          // of the cells after it.
          ASSERT_TRUE(same) << where << ", cell (" << i % 5 << ", " << i / 5 << "): game "
                            << describe(got.tiles[i], got.entities[i]) << ", expected "
                            << describe(ref.tiles[i], ref.ents[i]);
        }
        // Catches draws that leave no trace in a cell, such as a failed last roll or the seed of
        // an entity that was later replaced.
        ASSERT_EQ(game_state, ref_state) << where;
      }
    }
  }
}

}  // namespace
}  // namespace tk
