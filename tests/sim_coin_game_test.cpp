// Coins in the running game: spawning raises the real counter and tests the
// achievements; landing raises the shown counter and plays the landing sound;
// the end of a day pays churches and bells.
#include <gtest/gtest.h>

#include "support/entities.h"

#include <algorithm>
#include <chrono>

#include "sim/coin.h"
#include "sim/income.h"
#include "ui/ui_world.h"
#include "support/headless_game.h"
#include "util/log.h"
#include "ui/camera.h"

namespace tk {
namespace {

using namespace std::chrono_literals;

size_t count(const std::vector<std::string>& list, std::string_view s) {
  return size_t(std::count(list.begin(), list.end(), s));
}

Entity make_entity(EntityType ty) { return test::placed_entity(ty); }

TEST(CoinGame, GoldCoinCountsAtOnceAndShowsWhenItLands) {
  test::HeadlessGame h;
  log::LogCapture log;
  Level& level = h->level;
  level.gold = 999;
  level.disp_gold = 999;
  level.run_type = RunCampaign{Biome::Forest, Guild::Rogues};
  SimContext ctx = h->sim_context();
  coin::spawn_gold_coin(ctx, {162, 10});
  EXPECT_EQ(level.gold, 1000);
  EXPECT_EQ(level.disp_gold, 999);
  EXPECT_EQ(level.stats.at(StatKey::GoldCoins), 1u);
  EXPECT_EQ(h->effects.achievements_sent.count(Achievement::HAVE_1000_GOLD), 1u);
  EXPECT_TRUE(log.contains("HAVE_1000_GOLD"));
  ASSERT_EQ(h->effects.coins.size(), 1u);
  const Coin& c = h->effects.coins[0];
  EXPECT_LE(std::abs(c.pos.x - 162.0f), 8.0f);
  EXPECT_LE(std::abs(c.pos.y - 10.0f), 8.0f);

  // Near the counter the flight takes about 0.74 s: still flying after 0.5 s.
  h.advance(500ms);
  h.frame();
  EXPECT_EQ(level.disp_gold, 999);
  h.advance(500ms);
  h.frame();
  EXPECT_EQ(level.disp_gold, 1000);
  EXPECT_TRUE(h->effects.coins.empty());
  EXPECT_EQ(count(h.sounds().events, "event:/Events/GoldCoins"), 1u);

  // The achievement is handled once per process.
  log::LogCapture again;
  SimContext later = h->sim_context();
  coin::spawn_gold_coin(later, {100, 100});
  EXPECT_FALSE(again.contains("HAVE_1000_GOLD"));
}

// However many coins a map pays at once, no more fly than the screen can use:
// the rest land at once, without a sound, so the shown counters still come
// level with the real ones.
TEST(CoinGame, PastTheCoinsInFlightACoinLandsAtOnceAndSilently) {
  struct Case {
    Coin::Kind kind;
    void (*spawn)(SimContext&, Vec2);
    int32_t Level::*real;
    int32_t Level::*shown;
    const char* landing;
  };
  const Case cases[] = {
      {Coin::Gold, coin::spawn_gold_coin, &Level::gold, &Level::disp_gold, "event:/Events/GoldCoins"},
      {Coin::Life, coin::spawn_life_coin, &Level::lives, &Level::disp_lives, "event:/Events/Healing"},
      {Coin::Banish, coin::spawn_banish_coin, &Level::banish_credits, &Level::disp_banish,
       "event:/Events/BanishBell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Coin::asset_name(c.kind));
    test::HeadlessGame h;
    h.setup().phase(GameState::Build);  // nothing else pays
    Level& level = h->level;
    level.*c.real = level.*c.shown = 0;
    const int32_t paid = int32_t(Effects::pool_capacity) + 3;
    SimContext ctx = h->sim_context();
    for (int32_t k = 0; k < paid; ++k) c.spawn(ctx, {300, 200});
    EXPECT_EQ(h->effects.coins.size(), Effects::pool_capacity);
    EXPECT_EQ(level.*c.real, paid);
    EXPECT_EQ(level.*c.shown, 3);
    EXPECT_EQ(count(h.sounds().events, c.landing), 0u);
    h.advance(3s);
    h.frame();
    EXPECT_TRUE(h->effects.coins.empty());
    EXPECT_EQ(level.*c.shown, paid);
  }
}

TEST(CoinGame, AchievementsOnlyFromCleanCampaignRuns) {
  {
    test::HeadlessGame h;
    log::LogCapture log;
    h->level.run_type = RunRandom{7};
    h->level.lives = 29;
    SimContext ctx = h->sim_context();
    coin::spawn_life_coin(ctx, {36, 10});
    EXPECT_EQ(h->effects.achievements_sent.count(Achievement::HAVE_30_HP), 1u);
    EXPECT_FALSE(log.contains("HAVE_30_HP"));
  }
  {
    test::HeadlessGame h;
    h->level.flags |= level_flag::cheated;
    h->level.banish_credits = 999;
    SimContext ctx = h->sim_context();
    coin::spawn_banish_coin(ctx, {550, 10});
    EXPECT_EQ(h->level.banish_credits, 1000);
    EXPECT_TRUE(h->effects.achievements_sent.empty());
  }
}

TEST(CoinGame, TwoLifeCoinsLandingTogetherEachSetTheHealthParameter) {
  test::HeadlessGame h;
  Level& level = h->level;
  level.game_state = GameState::Build;  // no raid to end, so no raid parameter
  level.lives = 5;
  level.disp_lives = 5;
  SimContext ctx = h->sim_context();
  coin::spawn_life_coin(ctx, {36, 10});
  coin::spawn_life_coin(ctx, {36, 10});
  EXPECT_EQ(level.lives, 7);
  size_t before = h.sounds().parameters.size();
  h.advance(2s);
  h.frame();
  EXPECT_EQ(level.disp_lives, 7);
  std::vector<std::pair<std::string, float>> set(h.sounds().parameters.begin() + long(before),
                                                 h.sounds().parameters.end());
  ASSERT_EQ(set.size(), 2u);
  for (const auto& [path, value] : set) {
    EXPECT_EQ(path, "parameter:/HealthRemaining");
    EXPECT_FLOAT_EQ(value, 0.7f);
  }
  EXPECT_EQ(count(h.sounds().events, "event:/Events/Healing"), 2u);
}

TEST(CoinGame, FlyingCoinIsDrawnOnItsWay) {
  test::HeadlessGame h;
  h->level.world = World::make(Chunk{});
  SimContext ctx = h->sim_context();
  coin::spawn_banish_coin(ctx, {300, 200});
  h.advance(100ms);
  h.frame();
  auto bells = std::count_if(h.sprites().begin(), h.sprites().end(),
                             [](const Sprite& s) { return s.name == "banish_bell"; });
  EXPECT_EQ(bells, 1);
}

TEST(CoinGame, DayEndPaysChurchHousesAndBells) {
  test::HeadlessGame h;
  Level& level = h->level;
  level.world = World::make(Chunk{});
  level.relics = {Relic::Dice, Relic::PiggyBell, Relic::TempleBell};
  *level.world.slot_mut(1, 1) = make_entity(EntityType::House);
  *level.world.slot_mut(2, 2) = make_entity(EntityType::Church);
  *level.world.slot_mut(4, 4) = make_entity(EntityType::House);  // too far from the church
  *level.world.slot_mut(3, 0) = make_entity(EntityType::Sawmill);
  *level.world.slot_mut(4, 0) = make_entity(EntityType::Tree);
  int32_t banish = level.banish_credits;
  SimContext ctx = h->sim_context();
  coin::day_end_coins(ctx);
  // One from the piggy bell, three from the temple bell, one for the blessed house.
  EXPECT_EQ(level.banish_credits, banish + 5);
  EXPECT_EQ(count(h.sounds().events, "event:/Events/Sawmill"), 1u);
  std::vector<Coin>& coins = h->effects.coins;
  ASSERT_EQ(std::count_if(coins.begin(), coins.end(), [](const Coin& c) { return c.kind == Coin::Banish; }), 5);
  auto banish_coins = std::vector<Coin>();
  for (const Coin& c : coins) {
    if (c.kind == Coin::Banish) banish_coins.push_back(c);
  }
  EXPECT_NEAR(banish_coins[0].pos.x, 39.0f, 8.0f);  // the piggy bell's slot, index 1
  EXPECT_NEAR(banish_coins[1].pos.x, 63.0f, 8.0f);  // the temple bell's, index 2
  Vec2 o = tooltip::camera_offset(h.game());
  EXPECT_NEAR(banish_coins[4].pos.x, 16 * 1 + 8 + 320 - o.x, 8.0f);
  EXPECT_NEAR(banish_coins[4].pos.y, 16 * 1 + 8 + 180 - o.y, 8.0f);
  EXPECT_EQ(level.world.entity(1, 1)->t_placed, lib::seconds_since_start());
  EXPECT_EQ(level.world.entity(4, 4)->t_placed, -5.0);
}

TEST(CoinGame, DayIncomePaysWholeGoldAndChanceForTheFraction) {
  test::HeadlessGame h;
  Level& level = h->level;
  level.world = World::make(Chunk{});
  *level.world.slot_mut(0, 0) = make_entity(EntityType::Wheat);
  *level.world.slot_mut(1, 0) = make_entity(EntityType::Wheat);
  *level.world.slot_mut(3, 3) = make_entity(EntityType::Daisies);
  EXPECT_FLOAT_EQ(income::tile_income(level, 0, 0), 2.0f);
  EXPECT_FLOAT_EQ(income::total_income(level, 0.0f), 4.0f + 1.0f / 3.0f);
  int32_t gold = level.gold;
  SimContext ctx = h->sim_context();
  income::pay_day_income(ctx);
  // Daisies are paid by their own rule, not here.
  EXPECT_EQ(level.gold, gold + 4);
  EXPECT_EQ(count(h.sounds().events, "event:/Events/UnlockItem"), 1u);
}

}  // namespace
}  // namespace tk
