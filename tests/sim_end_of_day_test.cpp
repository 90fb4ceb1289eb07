// The end of a day on small drawn worlds: the counter and its events, the
// progress record, and the growth steps with chosen random states.
#include "sim/end_of_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/day_records.h"
#include "support/temp_dir.h"

namespace tk {
namespace {

using K = EntityType::Kind;
using test::DayRecords;
using test::state_giving;

// Shared map for tests that place their own entities. Positions are (column, row), both counted
// from 0.
const std::vector<std::string_view> open5 = {".....", ".....", ".....", ".....", "....."};

// True from the first sounding on; tests that need an exact number call events() themselves.
bool played(const DayRecords& r, std::string_view path) { return r.events(path) > 0; }

TEST(EndDay, FirstDayCountsNothingAndWildBambooWaits) {
  // The level and the progress record are saved under fixed file names, so a test that may write
  // one works in a temporary directory and neither finds nor leaves files elsewhere.
  test::TempCwd cwd;
  DayRecords r({"b....", ".....", ".....", ".....", "....."});
  r.put({4, 4}, K::WildBamboo);
  Progress progress;
  int victories = 0, warnings = 0;
  SimContext ctx = r.ctx();
  ctx.progress = &progress;
  ctx.enter_victory = [&] { ++victories; };
  ctx.queue_final_round_warning = [&] { ++warnings; };
  logic::end_day(ctx);

  EXPECT_EQ(r.level.day_n, 1);
  // The Days statistic trails the day number by one: it is still 0 when day_n becomes 1, and 1
  // when day_n becomes 2.
  EXPECT_EQ(r.level.stats.count(StatKey::Days), 0u);
  // The day just survived is day 0: the record is raised to nothing new.
  EXPECT_EQ(progress.maps_day_survived[Biome::Forest], 0u);
  EXPECT_FALSE(played(r, "event:/Events/FinalRound") || played(r, "event:/Events/GameOverWin"));
  EXPECT_EQ(victories + warnings, 0);
  // Bamboo grows on grass; the new Bamboo waits a day before it spreads.
  EXPECT_EQ(r.kind_at({1, 0}), K::Bamboo);
  EXPECT_EQ(r.kind_at({0, 1}), K::Bamboo);
  // The corner Bamboo has two neighbours inside the map, so 1 becomes 3. Had the new ones spread
  // in the same evening, there would be more.
  EXPECT_EQ(r.count(K::Bamboo), 3);
  EXPECT_EQ(r.count(K::WildBamboo), 1);

  SimContext next = r.ctx();
  logic::end_day(next);
  EXPECT_EQ(r.level.day_n, 2);
  EXPECT_EQ(r.level.stats[StatKey::Days], 1u);
  // The WildBamboo at (4,4) skipped the first evening and now takes its two free neighbours, (3,4)
  // and (4,3).
  EXPECT_EQ(r.count(K::WildBamboo), 3);
}

// The day counts up to the last one a save holds and stays there, so the run
// stays saveable.
TEST(EndDay, TheDayStopsAtTheLastDayASaveHolds) {
  test::TempCwd cwd;
  DayRecords r(open5);
  // Starting one below the limit makes the first pass reach it and the second try to go beyond.
  // Encoding is checked after both, since a day past the limit could not be saved.
  r.level.day_n = level::max_day - 1;
  for (int i = 0; i < 2; ++i) {
    SimContext ctx = r.ctx();
    logic::end_day(ctx);
    EXPECT_EQ(r.level.day_n, level::max_day);
    EXPECT_TRUE(r.level.encode());
  }
}

TEST(EndDay, FinalRoundSoundsFirstAndWarnsLastOnDaySixteenOnly) {
  // The day is raised before it is tested, so starting from 15 is what gives day 16. The starts on
  // either side show that the warning comes neither early nor again.
  for (int32_t from : {14, 15, 16, 17}) {
    test::TempCwd cwd;
    DayRecords r(open5);
    r.level.day_n = from;
    r.level.relics = {Relic::AirDrop};  // the gifts come after the warning
    int warnings = 0;
    // Read inside the callback to prove the order: AirDrop adds one menu entry, so a size still
    // equal to menu_before means the gifts had not been handed out yet.
    size_t menu_at_warning = 0;
    SimContext ctx = r.ctx();
    ctx.queue_final_round_warning = [&] {
      ++warnings;
      menu_at_warning = r.level.build_menu.size();
    };
    const size_t menu_before = r.level.build_menu.size();
    logic::end_day(ctx);
    EXPECT_EQ(r.level.day_n, from + 1);
    EXPECT_EQ(warnings, from == 15 ? 1 : 0) << from;
    EXPECT_EQ(played(r, "event:/Events/FinalRound"), from == 15) << from;
    if (from == 15) {
      EXPECT_EQ(r.sounds->events.front(), "event:/Events/FinalRound");
      EXPECT_EQ(menu_at_warning, menu_before);
      EXPECT_EQ(r.level.build_menu.size(), menu_before + 1);
    }
  }
}

TEST(EndDay, DaySeventeenWinsAndSavesTheLevelBeforeTheEveningsGrowth) {
  test::TempCwd cwd;
  DayRecords r({"b....", ".....", ".....", ".....", "....."});
  r.level.day_n = 16;
  int victories = 0;
  int32_t day_at_victory = 0;
  SimContext ctx = r.ctx();
  ctx.enter_victory = [&] {
    ++victories;
    // The callback must see the day already raised to 17, not the 16 the call began with.
    day_at_victory = r.level.day_n;
  };
  logic::end_day(ctx);
  EXPECT_EQ(victories, 1);
  EXPECT_EQ(day_at_victory, 17);
  EXPECT_EQ(r.events("event:/Events/GameOverWin"), 1);
  EXPECT_EQ(r.count(K::Bamboo), 3);  // the evening went on

  Result<Level> saved = Level::read_file(level::file_name);
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved.value().day_n, 17);
  // The saved world holds the single morning Bamboo while the live one already has three, so the
  // file was written before growth. Saving later would make a reloaded run differ from the day
  // that was won.
  EXPECT_EQ(world::count_kind(saved.value().world, K::Bamboo), 1u);

  // Later days are ordinary ones.
  std::filesystem::remove(level::file_name);
  // This call leads to day 18. The file was removed first, so its absence afterwards shows that
  // the winning save is not repeated.
  SimContext next = r.ctx();
  next.enter_victory = [&] { ++victories; };
  logic::end_day(next);
  EXPECT_EQ(victories, 1);
  EXPECT_FALSE(std::filesystem::exists(level::file_name));
}

TEST(EndDay, AFailedSaveOfTheWinningDayIsLoggedAndTheDayGoesOn) {
  test::TempCwd cwd;
  std::filesystem::create_directory(level::file_name);  // nothing can be written there
  DayRecords r({"b....", ".....", ".....", ".....", "....."});
  r.level.day_n = 16;
  SimContext ctx = r.ctx();
  logic::end_day(ctx);
  EXPECT_EQ(r.level.day_n, 17);
  // Growth from 1 to 3 shows that the failed write did not end the call early.
  EXPECT_EQ(r.count(K::Bamboo), 3);
}

TEST(EndDay, LivesLostToRelicsDoNotCutTheDayShort) {
  DayRecords r({".....", ".....", "..b..", ".....", "....."});
  r.level.day_n = 4;
  r.level.lives = 1;
  r.level.relics = {Relic::BloodWhip, Relic::AncientSeal, Relic::Dice};
  SimContext ctx = r.ctx();
  logic::end_day(ctx);
  // Four lives go in two notices, taking 1 down to -3: the count is not held at zero, and reaching
  // it does not stop the steps that follow.
  EXPECT_EQ(r.level.lives, -3);
  EXPECT_EQ(r.effects.heart_notices.size(), 2u);
  EXPECT_EQ(r.level.day_n, 5);
  // The centre Bamboo has four free neighbours, so the full growth step gives 1 + 4 = 5.
  EXPECT_EQ(r.count(K::Bamboo), 5);
  EXPECT_TRUE(r.level.free_reroll);
}

TEST(EndDay, OnlyACleanCampaignRecordsProgress) {
  // Cheating is tried in both of its forms, the flag kept in the level and the switch in the
  // context, because either one alone must block the record.
  struct Case {
    const char* name;
    RunType run;
    uint64_t flags;
    bool cheats;
    bool recorded;
  };
  const Case cases[] = {
      {"campaign", RunCampaign{Biome::Forest, Guild::Rogues}, 0, false, true},
      {"cheated level", RunCampaign{Biome::Forest, Guild::Rogues}, level_flag::cheated, false, false},
      {"cheat mode", RunCampaign{Biome::Forest, Guild::Rogues}, 0, true, false},
      {"daily", RunDaily{}, 0, false, false},
      {"random", RunRandom{7}, 0, false, false},
  };
  for (const Case& c : cases) {
    test::TempCwd cwd;
    DayRecords r(open5);
    // The record takes the day just survived, 5, and not the 6 that the counter moves on to.
    r.level.day_n = 5;
    r.level.run_type = c.run;
    r.level.flags = c.flags;
    Progress progress;
    SimContext ctx = r.ctx();
    ctx.cheats = c.cheats;
    ctx.progress = &progress;
    logic::end_day(ctx);
    EXPECT_EQ(std::filesystem::exists(progress::file_name), c.recorded) << c.name;
    EXPECT_EQ(progress.maps_day_survived[r.level.biome], c.recorded ? 5u : 0u) << c.name;
    if (c.recorded) {
      Result<Progress> saved = Progress::read_file(progress::file_name);
      ASSERT_TRUE(saved.has_value());
      // The file must equal the record in memory, so the write comes after the new day has been
      // entered.
      EXPECT_EQ(saved.value(), progress);
    }
  }
}

TEST(EndDay, DaisiesWitherBeforeAnySpreadsAndTheRestSpreadOrPay) {
  // (1,1) spreads, (2,1) withers, (4,4) pays; the spreading one may take the
  // cell the withered one left, since every removal comes first.
  auto spreads = [](float r) { return r >= 0.333f && r < 0.666f; };
  auto withers = [](float r) { return r < 0.333f; };
  auto pays = [](float r) { return r >= 0.666f; };
  // state_giving looks for a generator state whose next draws satisfy the conditions in turn, one
  // per Daisies in the order they are rolled. It returns 0 when it finds none, hence the check
  // that follows.
  const uint32_t s = state_giving({spreads, withers, pays});
  ASSERT_NE(s, 0u);
  DayRecords r(open5);
  for (IVec2 c : {IVec2{1, 1}, IVec2{2, 1}, IVec2{4, 4}}) r.put(c, K::Daisies);
  r.level.rng_other = s;
  const int32_t gold = r.level.gold;
  SimContext ctx = r.ctx();
  logic::end_day(ctx);

  EXPECT_EQ(r.kind_at({2, 1}), K::Daisies);  // regrown from (1,1)
  EXPECT_EQ(r.kind_at({0, 1}), K::Daisies);
  EXPECT_EQ(r.kind_at({1, 0}), K::Daisies);
  EXPECT_EQ(r.kind_at({1, 2}), K::Daisies);
  EXPECT_EQ(r.kind_at({4, 4}), K::Daisies);
  // The spreading Daisies at (1,1), its four neighbours and the paying one at (4,4) make six. If
  // removals were mixed with spreading, (2,1) could be judged occupied and stay bare.
  EXPECT_EQ(r.count(K::Daisies), 6);
  EXPECT_EQ(r.level.gold, gold + 1);
  EXPECT_EQ(r.coins(Coin::Gold), 1);
  // One draw per Daisies of the morning; the new ones are not rolled.
  uint32_t expected = s;
  // Replaying three draws from the same start and comparing states catches a draw too many or too
  // few, which would shift every later random result.
  for (int i = 0; i < 3; ++i) HashRng::next(expected);
  EXPECT_EQ(r.level.rng_other, expected);
}

// The waste roll spreads below 0.25, mutates from there up to 0.5 and otherwise does nothing. The
// first draw may take any value, but it must still be made or the second condition would apply to
// the wrong roll.
TEST(EndDay, ACropOnWasteSpreadsOrMutatesWithBothDrawsMade) {
  // The Coffee's day income draws first, then its waste roll.
  auto any = [](float) { return true; };
  struct Case {
    const char* name;
    std::function<bool(float)> roll;
  };
  const Case cases[] = {
      {"spreads", [](float r) { return r < 0.25f; }},
      {"mutates", [](float r) { return r >= 0.25f && r < 0.5f; }},
      {"rests", [](float r) { return r >= 0.5f; }},
  };
  for (const Case& c : cases) {
    const uint32_t s = state_giving({any, c.roll});
    ASSERT_NE(s, 0u) << c.name;
    DayRecords r(open5);
    r.put({2, 2}, K::Coffee);
    r.ground({2, 2}, Tile::ToxicWaste);
    // Fertile ground beside the Coffee gives a spread somewhere to land.
    r.ground({3, 2}, Tile::Fertile);
    r.level.rng_other = s;
    // Kept because a mutated plant takes its seed from the world generator, which is separate from
    // the one behind the rolls.
    const uint32_t world_before = r.level.rng_world;
    SimContext ctx = r.ctx();
    logic::end_day(ctx);

    uint32_t other = s;
    HashRng::next(other);
    HashRng::next(other);
    if (std::string(c.name) == "spreads") {
      EXPECT_EQ(r.kind_at({3, 2}), K::Coffee);
      EXPECT_EQ(r.kind_at({2, 2}), K::Coffee);
    } else if (std::string(c.name) == "mutates") {
      const K mutations[] = {K::Garlic, K::Peppers,  K::Pumpkin, K::Coffee, K::Corn,  K::Wheat, K::Sunflower, K::Beans,
                             K::Cotton, K::Cactus,   K::Foxglove, K::Rose,  K::Tulsi, K::Yams,  K::Hops};
      // Mutation makes a third draw, and its remainder by 15 picks from the table, so the order of
      // the entries matters. Coffee is among them: a mutation can give back the same kind, and the
      // seed check then still shows that the plant was replaced.
      const K expected = mutations[HashRng::next(other) % 15];
      uint32_t world_state = world_before;
      const uint32_t seed = HashRng::next(world_state);
      ASSERT_EQ(r.kind_at({2, 2}), expected);
      EXPECT_EQ(r.level.world.entity(2, 2)->seed, seed);
      // Pumpkin and Yams are exempt from this check; every other mutation must leave the
      // neighbouring cell empty.
      EXPECT_FALSE(r.kind_at({3, 2}).has_value() && expected != K::Pumpkin && expected != K::Yams);
    } else {
      EXPECT_EQ(r.kind_at({2, 2}), K::Coffee);
      EXPECT_FALSE(r.kind_at({3, 2}).has_value());
    }
    // Two draws are expected when the crop spreads or rests, three when it mutates, as the choice
    // above has already advanced the expected state.
    EXPECT_EQ(r.level.rng_other, other) << c.name;
  }
}

TEST(EndDay, BeansMakeSoilByBiomeAndRelic) {
  struct Case {
    Biome biome;
    std::vector<Relic> relics;
    Tile::Kind soil;
  };
  const Case cases[] = {
      {Biome::Forest, {}, Tile::Fertile},
      {Biome::Swamp, {}, Tile::SwampFertile},
      {Biome::Forest, {Relic::PlutoniumRod}, Tile::ToxicWaste},
  };
  for (const Case& c : cases) {
    DayRecords r(open5);
    r.level.biome = c.biome;
    r.level.relics = c.relics;
    r.put({2, 2}, K::Beans);
    r.ground({2, 2}, Tile::Fertile);
    r.put({1, 1}, K::Rock);  // a diagonal cell is no neighbour
    SimContext ctx = r.ctx();
    logic::end_day(ctx);
    // Only the four side neighbours are turned. PlutoniumRod overrides the biome's soil, and the
    // swamp has a fertile kind of its own.
    for (IVec2 n : {IVec2{3, 2}, IVec2{2, 1}, IVec2{1, 2}, IVec2{2, 3}}) EXPECT_EQ(r.ground_at(n), c.soil);
    EXPECT_EQ(r.ground_at({1, 1}), Tile::Grass);
    if (c.soil == Tile::ToxicWaste) {
      // With the relic the Beans' own cell turns as well. In the other cases it started as Fertile
      // and is not checked.
      EXPECT_EQ(r.ground_at({2, 2}), Tile::ToxicWaste);
    }
    EXPECT_EQ(r.kind_at({2, 2}), K::Beans);
  }
}

TEST(EndDay, FoxgloveFeedsEachNeighbourOncePerFoxglove) {
  DayRecords r({"..k..", ".....", ".....", ".....", "....."});
  r.put({1, 0}, K::Foxglove);
  r.put({3, 0}, K::Foxglove);
  r.put({4, 2}, EntityType::tumkin(TumkinKind::KnifeTumkin));  // two rows below: next to neither
  const std::vector<IVec2> fed = logic::tumkins_next_to_foxglove(r.level.world, logic::foxglove_neighbours);
  // The list has one entry per pair of Foxglove and tumkin, so the repeated cell is meaningful:
  // removing duplicates would halve the experience given at (2,0).
  EXPECT_EQ(fed, (std::vector<IVec2>{{2, 0}, {2, 0}}));  // 10 XP for each: 20
}

// The evening's experience: 10 for each Foxglove beside a tumkin (diagonals
// included), and with the FairyBottle one for each Foxglove in the world to
// every tumkin.
TEST(EndDay, FoxgloveAndTheFairyBottleTeachTumkinsInTheEvening) {
  struct Case {
    const char* name;
    std::vector<Relic> relics;
    // The first tumkin, at (2,1), touches both Foxgloves by a corner: 2 x 10 = 20. The one at
    // (0,1) touches only (1,0) and gets 10, and the one at (4,4) touches none. With two Foxgloves
    // in the world, the bottle adds 2 to each of the three.
    float between, diagonal, far;  // xp gained by each tumkin
  };
  const Case cases[] = {
      {"foxglove alone", {}, 20.0f, 10.0f, 0.0f},
      {"with the fairy bottle", {Relic::FairyBottle}, 22.0f, 12.0f, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DayRecords r({".....", "k.k..", ".....", ".....", "....k"});
    r.put({1, 0}, K::Foxglove);
    r.put({3, 0}, K::Foxglove);
    r.level.relics = c.relics;
    SimContext ctx = r.ctx();
    logic::end_day(ctx);
    // The expected sums rest on exactly two Foxgloves, so a change in their number stops the test
    // here.
    ASSERT_EQ(r.count(K::Foxglove), 2);
    EXPECT_FLOAT_EQ(r.level.world.entity(2, 1)->xp, c.between);
    EXPECT_FLOAT_EQ(r.level.world.entity(0, 1)->xp, c.diagonal);
    EXPECT_FLOAT_EQ(r.level.world.entity(4, 4)->xp, c.far);
  }
}

TEST(EndDay, PollinatorsReachTheFiveByFiveSquare) {
  DayRecords r(open5);
  r.put({0, 0}, K::Foxglove);
  // Two cells away on both axes, this tumkin lies outside the near neighbours and just on the
  // corner of the five-by-five square. The offset list passed in alone decides whether it is fed.
  r.put({2, 2}, EntityType::tumkin(TumkinKind::KnifeTumkin));
  EXPECT_TRUE(logic::tumkins_next_to_foxglove(r.level.world, logic::foxglove_neighbours).empty());
  EXPECT_EQ(logic::tumkins_next_to_foxglove(r.level.world, logic::foxglove_square), (std::vector<IVec2>{{2, 2}}));
  EXPECT_EQ(logic::count_foxglove(r.level.world), 1u);
}

// The day's maps and routes describe the world before the evening changes it:
// none of them is kept, current or previous.
TEST(EndDay, TheDaysPathMapsAndRoutesAreDropped) {
  DayRecords r(open5);
  // All four are filled first, since an optional that began empty would pass the check below even
  // if nothing were dropped.
  r.paths.pathing.emplace();
  r.paths.pathing_prev.emplace();
  r.paths.preview.emplace();
  r.paths.preview_prev.emplace();
  SimContext ctx = r.ctx();
  logic::end_day(ctx);
  EXPECT_FALSE(r.paths.pathing || r.paths.pathing_prev || r.paths.preview || r.paths.preview_prev);
}

TEST(EndDay, TumkinsStartTheNextDayAfresh) {
  DayRecords r({"k....", ".....", "..#..", ".....", "....."});
  Entity& t = *r.level.world.entity_mut(0, 0);
  // Each field gets a value other than its reset one, so a reset that was left out shows up.
  t.spawn_count = 4;
  t.cooldown = 3;
  t.anim = 2;
  t.attacking = true;
  t.crit = true;
  t.kill_coin_taken = true;
  // The mark is set on the # entity too, because clearing it is not limited to tumkins.
  r.level.world.entity_mut(2, 2)->kill_coin_taken = true;
  r.level.relics = {Relic::Dice};
  SimContext ctx = r.ctx();
  logic::end_day(ctx);
  // Looked up again after the call instead of read through t, so the check does not depend on the
  // entity staying at the same address.
  const Entity& after = *r.level.world.entity(0, 0);
  EXPECT_EQ(after.spawn_count, 0u);
  EXPECT_EQ(after.cooldown, 0);
  EXPECT_EQ(after.anim, 0);
  EXPECT_FALSE(after.attacking || after.crit || after.kill_coin_taken);
  EXPECT_FALSE(r.level.world.entity(2, 2)->kill_coin_taken);
  EXPECT_TRUE(r.level.free_reroll);
}

}  // namespace
}  // namespace tk
