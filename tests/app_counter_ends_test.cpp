// Counters a save holds, edited by hand to either end of their range: the file
// loads as it is, and the action that adds to or takes from the counter next
// leaves it at its end, in the level, in the save written after and on the
// top bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "sim/coin.h"
#include "sim/damage.h"
#include "sim/end_of_day.h"
#include "sim/wave_tick.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "support/shop_buttons.h"
#include "ui/action.h"
#include "ui/build.h"
#include "util/locale.h"

namespace tk {
namespace {

using K = Action::Kind;

// A free cell of the map, beside whatever the new level put there.
IVec2 free_cell(const World& world) {
  for (IVec2 chunk_pos : world.chunk_order()) {
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      const IVec2 c = chunk::cell_of(chunk_pos, i);
      if (world.entity(c.x, c.y) == nullptr) return c;
    }
  }
  ADD_FAILURE() << "no free cell";
  return {0, 0};
}

std::vector<Entity*> tumkins(World& world) {
  std::vector<Entity*> out;
  for (world::EntityAt t : world::iter_entities_mut(world, EntityType::Tumkin)) out.push_back(&t.entity);
  return out;
}

Entity* shed(World& world) {
  for (Entity& e : world::iter_garden_sheds_mut(world)) return &e;
  return nullptr;
}

void cheat(test::HeadlessGame& h, K kind) {
  h->cheats = true;
  action::perform(Action(kind), h.game());
}

// A coin of the kind earned at the top bar's left, flown and landed.
void earn(test::HeadlessGame& h, Coin::Kind kind) {
  {
    SimContext ctx = h->sim_context();
    const Vec2 from{8.0f, 8.0f};
    switch (kind) {
      case Coin::Gold: coin::spawn_gold_coin(ctx, from); break;
      case Coin::Life: coin::spawn_life_coin(ctx, from); break;
      case Coin::Banish: coin::spawn_banish_coin(ctx, from); break;
    }
  }
  h.advance_seconds(10.0);
  h.frame();
  EXPECT_TRUE(h->effects.coins.empty());
}

// The shop opened on the level as it stands, its panel in place, and one of
// its buttons clicked.
void click_in_open_shop(test::HeadlessGame& h, Vec2 button) {
  test::open_shop_as_it_stands(h);
  test::click(h, button);
}

std::string day_shown(const Game& g, int32_t day) {
  std::string text = locale::text(g.locale, "UI_Text_Day", "text");
  locale::replace_all(text, "#day_number#", std::to_string(day));
  return text;
}

constexpr int32_t max = INT32_MAX;
constexpr int32_t min = INT32_MIN;

TEST(CounterEnds, EachCounterStopsAtTheEndOfItsRange) {
  struct Case {
    const char* name;
    std::function<void(Level&)> edit;  // what the player changed in level.dat
    std::function<void(test::HeadlessGame&)> act;
    std::function<void(Level&)> expect;  // the counters after it
    // A figure the top bar draws afterwards, as it fits the bar (a day
    // through its own text).
    std::string shown;
  };
  const Case cases[] = {
      {"gold at the top, the gold cheat", [](Level& l) { l.gold = max; }, [](auto& h) { cheat(h, K::CheatGold); },
       [](Level& l) {
         EXPECT_EQ(l.gold, max);
         EXPECT_EQ(l.disp_gold, max);
       },
       "2.14B"},
      {"gold at the bottom, the gold cheat", [](Level& l) { l.gold = min; }, [](auto& h) { cheat(h, K::CheatGold); },
       [](Level& l) {
         EXPECT_EQ(l.gold, min + 100);
         EXPECT_EQ(l.disp_gold, min + 100);
       },
       "-2.14B"},
      // Nothing is affordable: the reroll neither pays nor takes.
      {"gold at the bottom, a paid reroll", [](Level& l) { l.gold = min; },
       [](auto& h) { click_in_open_shop(h, test::reroll_button); },
       [](Level& l) {
         EXPECT_EQ(l.gold, min);
         EXPECT_EQ(l.reroll_cost, 3);
       },
       "-2.14B"},
      {"gold at the top, a gold coin", [](Level& l) { l.gold = max; }, [](auto& h) { earn(h, Coin::Gold); },
       [](Level& l) {
         EXPECT_EQ(l.gold, max);
         EXPECT_EQ(l.disp_gold, max);
       },
       "2.14B"},
      {"lives at the top, a life coin", [](Level& l) { l.lives = max; }, [](auto& h) { earn(h, Coin::Life); },
       [](Level& l) {
         EXPECT_EQ(l.lives, max);
         EXPECT_EQ(l.disp_lives, max);
       },
       "2.14B"},
      {"banish credits at the top, a banish coin", [](Level& l) { l.banish_credits = max; },
       [](auto& h) { earn(h, Coin::Banish); },
       [](Level& l) {
         EXPECT_EQ(l.banish_credits, max);
         EXPECT_EQ(l.disp_banish, max);
       },
       "2.14B"},
      {"lives at the top, the lives cheat", [](Level& l) { l.lives = max; }, [](auto& h) { cheat(h, K::CheatLives); },
       [](Level& l) {
         EXPECT_EQ(l.lives, max);
         EXPECT_EQ(l.disp_lives, max);
       },
       "2.14B"},
      {"lives at the bottom, the first enemy at the shed", [](Level& l) { l.lives = min; },
       [](auto& h) {
         SimContext ctx = h->sim_context();
         process_damage::lose_lives(ctx, 1);
         // Lost, not saved by a wrap to the top.
         EXPECT_TRUE(h->defeat_under_way);
         EXPECT_EQ(h->menu_stack.back(), MenuState::BeingDefeated);
       },
       [](Level& l) {
         EXPECT_EQ(l.lives, min);
         EXPECT_EQ(l.disp_lives, min);
       },
       ""},
      {"banish credits at the top, the banish cheat", [](Level& l) { l.banish_credits = max; },
       [](auto& h) { cheat(h, K::CheatBanish); },
       [](Level& l) {
         EXPECT_EQ(l.banish_credits, max);
         EXPECT_EQ(l.disp_banish, max);
       },
       "2.14B"},
      {"banish credits at the bottom, a banish", [](Level& l) { l.banish_credits = min; },
       [](auto& h) { click_in_open_shop(h, test::banish_button(0)); },
       [](Level& l) {
         EXPECT_EQ(l.banish_credits, min);
         EXPECT_EQ(l.disp_banish, min);
       },
       "-2.14B"},
      {"gold and reroll cost at the top, a paid reroll",
       [](Level& l) {
         l.gold = max;
         l.reroll_cost = max;
       },
       [](auto& h) { click_in_open_shop(h, test::reroll_button); },
       [](Level& l) {
         EXPECT_EQ(l.gold, 0);
         EXPECT_EQ(l.disp_gold, 0);
         EXPECT_EQ(l.reroll_cost, max);
       },
       ""},
      {"the day at the top, the end of the day", [](Level& l) { l.day_n = level::max_day; },
       [](auto& h) {
         SimContext ctx = h->sim_context();
         logic::end_day(ctx);
       },
       [](Level& l) { EXPECT_EQ(l.day_n, level::max_day); }, "day"},
      {"a tumkin's animation at the top, a fake tick",
       [](Level& l) {
         const IVec2 c = free_cell(l.world);
         Entity t = test::placed_entity(EntityType::tumkin(TumkinKind::KnifeTumkin));
         t.anim = max;
         *l.world.slot_mut(c.x, c.y) = t;
       },
       [](auto& h) { h->fake_tick(); },
       [](Level& l) {
         const std::vector<Entity*> ts = tumkins(l.world);
         ASSERT_EQ(ts.size(), 1u);
         EXPECT_EQ(ts[0]->anim, max);
       },
       ""},
      // The relic pays its gold at once (it takes no slot), on top of gold no
      // price has lowered.
      {"gold at the top, Pot of Gold bought for nothing",
       [](Level& l) {
         l.gold = max;
         l.relics.clear();
         l.choices_upgrade[0] = ShopEntry{Upgrade::relic(Relic::PotOfGold), 0, false};
       },
       [](auto& h) {
         click_in_open_shop(h, test::buy_button(0));
         EXPECT_NE(h->level.flags & level_flag::used_shop, 0u) << "bought";
       },
       [](Level& l) {
         EXPECT_EQ(l.gold, max);
         EXPECT_EQ(l.disp_gold, max);
       },
       "2.14B"},
      // The shed shakes in eight frames, from the last one a wrap would skip.
      {"the shed's animation at the top, a wave tick", [](Level& l) { shed(l.world)->anim = max; },
       [](auto& h) {
         SimContext ctx = h->sim_context();
         logic::animate_sheds(ctx);
       },
       [](Level& l) { EXPECT_EQ(shed(l.world)->anim, max % 8); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    h.setup().tutorial(false).stack({MenuState::Game});
    ASSERT_NE(shed(h->level.world), nullptr);
    Level edited = h->level.clone();
    c.edit(edited);
    edited.save(level::file_name);
    h->level = Level::load(level::file_name);
    // The file holds a value a run can hold, and is taken as it is.
    {
      Level expected = edited.clone();
      expected.apply_load_changes();
      ASSERT_TRUE(h->level == expected);
    }
    c.act(h);
    c.expect(h->level);

    // Saved so.
    ASSERT_FALSE(h->level.write_file("after.dat"));
    Result<Level> saved = Level::read_file("after.dat");
    ASSERT_TRUE(saved) << saved.error();
    c.expect(saved.value());

    if (c.shown.empty()) continue;
    h.texts().clear();
    h.frame();
    const std::string shown = c.shown == "day" ? day_shown(h.game(), h->level.day_n) : c.shown;
    EXPECT_TRUE(h.texts().drew(shown)) << shown;
  }
}

// A kind bought by hand pays its price on placing; the build bar hands it
// over only while the player has enough, and the payment itself stops at the
// bottom of the count all the same, whatever calls it.
TEST(CounterEnds, PlacingABoughtKindStopsAtTheBottomOfTheRange) {
  test::HeadlessGame h;
  h.setup().tutorial(false);
  Level& l = h->level;
  const EntityType house(EntityType::House);
  ASSERT_GT(house.build_cost(), 0);
  l.gold = min + 1;
  l.disp_gold = min + 1;
  build::place_entity(h.game(), test::placed_entity(house), free_cell(l.world), build::PlaceOptions{.charge = true});
  EXPECT_EQ(l.gold, min);
  EXPECT_EQ(l.disp_gold, min);
}

// No file holds a reroll price below 0 (the reader refuses one); should the
// level hold one all the same, it is no price the player can pay.
TEST(CounterEnds, ANegativeRerollPriceBuysNothing) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).tutorial(false);
  h->level.reroll_cost = -5;
  h->level.free_reroll = false;
  const Level before = h->level.clone();
  click_in_open_shop(h, test::reroll_button);
  EXPECT_EQ(h->level.gold, before.gold);
  EXPECT_EQ(h->level.reroll_cost, -5);
  EXPECT_TRUE(h->level.choices_upgrade == before.choices_upgrade);
  EXPECT_EQ(h.sound_count("event:/Events/UpgradeReroll"), 0u);
}

}  // namespace
}  // namespace tk
