// The generated map art: every tile sprite and every base sprite of the entity
// kinds (with their relic, biome, tumkin and tent variants) exists in the run
// folder at the drawn size times the sheet grid the game uses.
#include <gtest/gtest.h>

#include "game/def_public/tile.h"
#include "game/def_public/type_entity.h"
#include "game/render_context.h"
#include "game/resource_loading.h"

namespace tk {
namespace {

TEST(GeneratedMapArt, EveryTileAndKindSpriteExistsAtItsSheetSize) {
  RenderContext rc = RenderContext::headless();
  resource_loading::load_assets(rc, std::string(TK_RUN_DIR) + "/assets");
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
  expect_sprite(Tile::sprite_name(Tile::Swamp, true), {16, 128});

  std::vector<EntityType> kinds;
  for (uint32_t c = 0; c < EntityType::kind_count; ++c) kinds.emplace_back(*EntityType::kind_from_code(c));
  for (uint32_t c = 0; c < tumkin::kind_count; ++c) kinds.push_back(EntityType::tumkin(*tumkin::kind_from_code(c)));
  for (uint32_t c = 0; c < EnemyType::kind_count; ++c) {
    EnemyType::Kind e = *EnemyType::kind_from_code(c);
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
    expect_sprite(k.asset_name(variants), sheet);
  }
}

}  // namespace
}  // namespace tk
