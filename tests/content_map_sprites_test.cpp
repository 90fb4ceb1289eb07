// The generated map art: every tile sprite and every base sprite of the entity
// kinds (with their relic, biome, tumkin and tent variants) exists in the run
// folder at the drawn size times the sheet grid the game uses.
#include <gtest/gtest.h>

#include "content/tile.h"
#include "content/type_entity.h"
#include "render/render_context.h"
#include "render/resource_loading.h"

namespace tk {
namespace {

// Loads the run folder's assets into a headless render context, then looks up names in the atlas
// and compares the pixel sizes found there. The first test builds its names by walking the code
// ranges of tiles, entity kinds, tumkins, enemies and biomes, and takes the entity sizes from each
// kind's own icon. The second test checks literal, numbered and suffixed names against written-out
// sizes. Each test fills its own context, and loading must come before any lookup.
TEST(GeneratedMapArt, EveryTileAndKindSpriteExistsAtItsSheetSize) {
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, std::string(TK_RUN_DIR) + "/assets");
  // The fatal assertion leaves only this lambda, so a missing sprite is reported by name, the null
  // rectangle is not read, and the calling loop goes on to the next sprite.
  auto expect_sprite = [&](std::string_view name, IVec2 size) {
    const auto* rect = rc.atlas.rect_of(std::string(name));
    ASSERT_NE(rect, nullptr) << name;
    EXPECT_EQ(rect->size, size) << name;
  };
  for (uint32_t code = 0; code < Tile::kind_count; ++code) {
    Tile::Kind k = *Tile::kind_from_code(code);
    if (k == Tile::Road) continue;  // drawn by the road overlay
    IVec2 grid = Tile::sprite_grid(k);
    expect_sprite(Tile::sprite_name(k, false), {16 * grid.x, 16 * grid.y});
  }
  // The loop above passes false for every tile, so the true form of the swamp is checked here: 16
  // by 128 is a grid of 1 by 8 cells of 16 pixels.
  expect_sprite(Tile::sprite_name(Tile::Swamp, true), {16, 128});

  std::vector<EntityType> kinds;
  for (uint32_t c = 0; c < EntityType::kind_count; ++c) kinds.emplace_back(*EntityType::kind_from_code(c));
  for (uint32_t c = 0; c < tumkin::kind_count; ++c) kinds.push_back(EntityType::tumkin(*tumkin::kind_from_code(c)));
  for (uint32_t c = 0; c < EnemyType::kind_count; ++c) {
    EnemyType::Kind e = *EnemyType::kind_from_code(c);
    // These two need a generation to name a sprite, so they are added below once for each
    // generation from 1 to 5.
    if (e == EnemyType::Slime || e == EnemyType::LavaSlime) continue;  // by generation below
    kinds.push_back(EntityType::spawner(EnemyType(e)));
  }
  for (uint32_t b = 0; b < biome::count; ++b) {
    kinds.push_back(EntityType::spawner(EnemyType::king(*biome::from_code(b))));
    kinds.push_back(EntityType::ruins(*biome::from_code(b)));
  }
  for (uint32_t g = 1; g <= 5; ++g) {
    kinds.push_back(EntityType::spawner(EnemyType::slime(g)));
    kinds.push_back(EntityType::spawner(EnemyType::lava_slime(g)));
  }
  const std::vector<Relic> variants = {Relic::JackOLantern, Relic::GalaxyHops};
  for (const EntityType& k : kinds) {
    SCOPED_TRACE(k.fmt_debug());
    EntityType::Icon icon = k.icon();
    IVec2 sheet{icon.size.x * icon.grid.x, icon.size.y * icon.grid.y};
    expect_sprite(k.asset_name({}), sheet);
    // The same sheet size must hold with no relics and with both relics owned; a kind whose name
    // does not depend on relics is just looked up twice.
    expect_sprite(k.asset_name(variants), sheet);
  }
}

// The suffixed names the entity drawing asks for (seed, level, attack, hover,
// growth and floor variants) and the king marker.
TEST(GeneratedMapArt, DrawnVariantsExist) {
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, std::string(TK_RUN_DIR) + "/assets");
  // A missing sprite gives -1 by -1, which matches no expected size, so it fails as an ordinary
  // mismatch and the remaining cases still run.
  auto size_of = [&](const std::string& name) -> IVec2 {
    const auto* rect = rc.atlas.rect_of(name);
    return rect != nullptr ? rect->size : IVec2{-1, -1};
  };
  struct Case {
    std::string name;
    IVec2 size;
  };
  std::vector<Case> cases = {
      {"rock2", {32, 32}},          {"tree2", {32, 32}},          {"swamp_tree2", {32, 32}},
      {"graveyard_rock2", {32, 32}}, {"steppe_tree2", {32, 32}},  {"cave_mushroom2", {32, 32}},
      {"cactus2", {16, 32}},        {"cactus3", {16, 32}},        {"nuclear_bomb_floor", {32, 256}},
      {"boss_indicator", {16, 32}}, {"king_tent_highlight", {32, 32}}, {"slime_tent3_highlight", {32, 32}},
      {"wolf_rider_tent_highlight", {32, 32}},
  };
  for (int i = 1; i <= 6; ++i) cases.push_back({"tree_magic" + std::to_string(i), {32, 32}});
  for (int i = 1; i <= 3; ++i) cases.push_back({"crystal" + std::to_string(i), {16, 256}});
  for (uint32_t t = 0; t < tumkin::kind_count; ++t) {
    std::string base(tumkin::asset_name(*tumkin::kind_from_code(t)));
    for (const char* suffix : {"_attack", "_level2", "_level3", "_attack_level2", "_attack_level3"}) {
      cases.push_back({base + suffix, {192, 144}});
    }
  }
  for (const Case& c : cases) EXPECT_EQ(size_of(c.name), c.size) << c.name;
}

}  // namespace
}  // namespace tk
