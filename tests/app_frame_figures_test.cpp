// The figures a frame reads without walking the map (the kinds' counts and
// chunks, the tumkins' cells, the housing, the top bar's income) stay equal to
// a walk over every slot whichever way the world changes: placing, lifting,
// undo, a blast or a trampling, spreading, the ground turning, the end of a
// day, a load, cheats and relics gained or banished.
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "app/game.h"
#include "sim/achievements.h"
#include "sim/end_of_day.h"
#include "sim/explosion.h"
#include "sim/path_requests.h"
#include "sim/spreading.h"
#include "sim/tumkin_attack.h"
#include "support/headless_game.h"
#include "support/shop_buttons.h"
#include "ui/build.h"
#include "ui/menu/transitions.h"

namespace tk {
namespace {

// Every figure against its walk over the whole map.
void expect_figures_fresh(Game& game) {
  const Level& level = game.level;
  const World& w = level.world;
  std::array<uint64_t, EntityType::kind_count> counts{};
  std::vector<IVec2> tumkins;
  int32_t housing = 0;
  for (IVec2 c : w.chunk_order()) {
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      const std::optional<Entity>& slot = w.chunk(c)->entities[i];
      if (!slot) continue;
      counts[slot->ty.kind] += 1;
      if (slot->ty.kind == EntityType::Tumkin) tumkins.push_back(chunk::cell_of(c, i));
      housing += tumkin::housing_value(slot->ty, level.relics);
    }
  }
  for (uint32_t k = 0; k < EntityType::kind_count; ++k) {
    EXPECT_EQ(w.count_of(EntityType::Kind(k)), counts[k]) << "kind " << k;
  }
  EXPECT_EQ(logic::positions_of_tumkins(w), tumkins);
  EXPECT_EQ(tumkin::housing_capacity(w, level.relics), housing);
  EXPECT_EQ(level_stale::shown_income(game.level_stale, level), achievements::shown_income(level));
}

Entity make(Game& game, EntityType ty) { return Entity::make(ty, game.level.rng_other, game.locale); }

TEST(FrameFigures, FollowEveryWayTheWorldChanges) {
  test::HeadlessGame h;
  h.setup().phase(GameState::Build).stack({MenuState::Game}).gold(500);
  Game& g = h.game();
  const IVec2 home = g.level.world.chunk_order().front();
  const IVec2 at = chunk::cell_of(home, 0);
  // Cotton earns one more for each swamp beside it; a house next to a tavern earns.
  auto clear = [&](IVec2 c) { g.level.world.slot_mut(c.x, c.y)->reset(); };
  for (int32_t dx = 0; dx < 4; ++dx) clear(at + IVec2{dx, 0});
  *g.level.world.tile_mut(at.x, at.y) = Tile{Tile::Grass, 0};
  *g.level.world.tile_mut(at.x + 1, at.y) = Tile{Tile::Swamp, 0};

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"placing", [&] { build::place_entity(g, make(g, EntityType::Cotton), at, {}); }},
      {"placing a tumkin", [&] { build::place_entity(g, make(g, EntityType::tumkin(TumkinKind::AxeTumkin)), at + IVec2{2, 0}, {}); }},
      {"lifting", [&] { EXPECT_TRUE(build::pick_up_entity(g, at + IVec2{2, 0})); }},
      {"undo", [&] { h.inject(Action::Kind::Undo); h.frame(); }},
      {"a swamp beside the cotton", [&] { *g.level.world.tile_mut(at.x, at.y + 1) = Tile{Tile::Swamp, 0}; }},
      {"the ground turning", [&] {
         SimContext ctx = g.sim_context();
         logic::make_waste_tile(ctx, at.x + 1, at.y);
       }},
      {"spreading", [&] {
         SimContext ctx = g.sim_context();
         logic::spread_plant(ctx, at.x, at.y, false, false);
       }},
      {"a trampling", [&] {
         SimContext ctx = g.sim_context();
         ctx.effects.destroy_queue.push_back(DestroyRequest{at, true});
         explosion::process_destroy_queue(ctx);
       }},
      {"a relic", [&] { g.level.relics.push_back(Relic::BunkBed); }},
      {"another relic", [&] { g.level.relics.push_back(Relic::FruitBasket); }},
      {"buying a relic that pays", [&] {
         g.level.choices_upgrade[0] = ShopEntry{Upgrade::relic(Relic::GoldNugget), 1};
         test::open_shop_as_it_stands(h);
         const uint64_t revision = g.level.world.revision();
         test::click(h, test::buy_button(0));
         ASSERT_TRUE(relic::is_owned(g.level.relics, Relic::GoldNugget));
         EXPECT_EQ(g.level.world.revision(), revision) << "the map stays as it was";
       }},
      {"banishing it", [&] {
         const uint64_t revision = g.level.world.revision();
         const auto at_slot = std::find(g.level.relics.begin(), g.level.relics.end(), Relic::GoldNugget);
         g.level.banish_credits = 1;
         test::click(h, test::relic_banish_button(size_t(at_slot - g.level.relics.begin())));
         h.setup().phase(GameState::Build);
         ASSERT_FALSE(relic::is_owned(g.level.relics, Relic::GoldNugget));
         EXPECT_EQ(g.level.world.revision(), revision) << "the map stays as it was";
       }},
      {"a cheat", [&] {
         g.cheats = true;
         h.inject(Action::Kind::CheatResetDay);
         h.frame();
         g.cheats = false;
       }},
      {"the end of a day", [&] {
         SimContext ctx = g.sim_context();
         logic::end_day(ctx);
       }},
      {"a load", [&] {
         Level saved = g.level.clone();
         saved.world.slot_mut(at.x + 3, at.y)->emplace(make(g, EntityType::House));
         transitions::replace_level(g, std::move(saved));
       }},
  };
  h.frame();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // The frame reads its figures first, so a change that went unseen shows.
    h.frame();
    s.change();
    expect_figures_fresh(g);
  }
}

}  // namespace
}  // namespace tk
