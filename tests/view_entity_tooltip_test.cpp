// The entity tooltip: a tumkin's title, category, name, live stats, level and
// record lines; a tent's strength and rider lines; other kinds' own lines.
#include <gtest/gtest.h>

#include "support/entities.h"

#include <filesystem>
#include <string>
#include <vector>

#include "view/entity_tooltip.h"
#include "state/level.h"
#include "content/description_text.h"
#include "util/locale.h"

namespace tk {
namespace {

// Colour codes that open a run of tooltip text: G marks a value better than the base and also the
// title, R a worse one, W an unchanged one. The stat fragments close with W again, so their colour
// does not run on into the text behind them.
const std::string G = "|cA8CA58FF";
const std::string W = "|cFFFFFFFF";
const std::string R = "|cCF573CFF";

Entity make_entity(EntityType ty) { return test::placed_entity(ty); }

struct Fixture {
  Level level;
  Locale en = Locale::load(std::filesystem::path(TK_SOURCE_DIR) / "locale/en");
  // The world gets its chunk before anything is placed, because place() dereferences the slot
  // without checking that the cell exists.
  Fixture() { level.world = World::make(Chunk{}); }
  // The returned reference points into the world, so a test can still change xp, kills or damage
  // after placing, and the next lines() call works with the new values.
  Entity& place(int32_t x, int32_t y, Entity e) {
    *level.world.slot_mut(x, y) = std::move(e);
    return *level.world.entity_mut(x, y);
  }
  std::vector<std::string> lines(int32_t x, int32_t y) { return entity::tooltip_lines(level, en, x, y); }
};

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(EntityTooltip, NewKnifeTumkinShowsItsPlainStats) {
  Fixture f;
  Entity& knife = f.place(1, 1, make_entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  knife.name = "Bob Turnip";
  std::vector<std::string> lines = f.lines(1, 1);
  // The knife's 8 ticks are shown in seconds at 0.05 a tick, hence 0.4. The category label is
  // taken from the locale, so its wording is not pinned here.
  std::vector<std::string> expected = {
      G + "Knife Tumkin",
      *knife.ty.category_label({}, f.en),
      "|cAAAAAAFFBob Turnip",
      "|{damage}" + W + "1 " + W + " |{cooldown}" + W + "0.4 " + W,
      "Stabs the enemy right in front of it.",
      "|{level}1 |{xp}0/10XP",
  };
  EXPECT_EQ(lines, expected);
}

// Relics that change stun, crit chance, crit damage and xp rate show in every
// tumkin's English tooltip, not only in the kinds that stun by nature.
TEST(EntityTooltip, EnglishTumkinTextsShowEveryChangedStat) {
  for (uint32_t code = 0; code < tumkin::kind_count; ++code) {
    TumkinKind kind = *tumkin::kind_from_code(code);
    SCOPED_TRACE(tumkin::fmt_name(kind));
    Fixture f;
    f.level.relics = {Relic::Sapphire, Relic::Ruby, Relic::StingrayBarb, Relic::CrystalFlute};
    f.place(1, 1, make_entity(EntityType::tumkin(kind)));
    std::vector<std::string> lines = f.lines(1, 1);
    // The stats line is read by index, after title, category and name; a shorter list has to stop
    // the test here.
    ASSERT_GE(lines.size(), 4u);
    const std::string& stats = lines[3];
    EXPECT_NE(stats.find("|{stun}" + G), std::string::npos) << stats;
    EXPECT_NE(stats.find("|{crit}" + G + "20% " + W), std::string::npos) << stats;
    EXPECT_NE(stats.find("|{critdmg}" + G + "300% " + W), std::string::npos) << stats;
    EXPECT_NE(stats.find("|{xp}" + R + "50% " + W), std::string::npos) << stats;
    // Placeholders are written between two # signs, so a leftover # means that one of them was not
    // filled.
    EXPECT_EQ(stats.find('#'), std::string::npos) << stats;
  }
}

struct LevelCase {
  float xp;
  std::string line;
};

TEST(EntityTooltip, LevelLineCountsProgressWithinTheTier) {
  // The xp is a running total and the line subtracts what the first level took: 55 - 10 = 45 of
  // 100. The totals 10 and 100 already belong to the next level, and from 100 on the line stays at
  // a full 100/100, as 350 shows.
  std::vector<LevelCase> cases = {
      {0.0f, "|{level}1 |{xp}0/10XP"},     {4.5f, "|{level}1 |{xp}4.5/10XP"},
      {55.0f, "|{level}2 |{xp}45/100XP"},  {10.0f, "|{level}2 |{xp}0/100XP"},
      {100.0f, "|{level}3 |{xp}100/100XP"}, {350.0f, "|{level}3 |{xp}100/100XP"},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.xp);
    Fixture f;
    f.place(0, 0, make_entity(EntityType::tumkin(TumkinKind::ArcherTumkin))).xp = c.xp;
    EXPECT_TRUE(has_line(f.lines(0, 0), c.line));
  }
}

// A description that shows every fragment, to read them one by one.
struct AllFragments : Fixture {
  AllFragments(TumkinKind kind) {
    // Replaces the description in this fixture's own locale, with one placeholder a line. The
    // index into fragments() is therefore the placeholder's place in this text: 0 damage, 1
    // cooldown, 2 stun, 3 crit chance, 4 crit damage, 5 xp rate.
    en.texts[EntityType::tumkin(kind).locale_key() + "_tooltip"] =
        "#damage#\n#cooldown#\n#stun#\n#crit_chance#\n#crit_damage#\n#xp_rate#";
    place(2, 2, make_entity(EntityType::tumkin(kind)));
  }
  // Asks for the description's lines alone, without title, stats or level. A placeholder that
  // fills to nothing still leaves an empty line, so the later indexes do not shift.
  std::vector<std::string> fragments() { return entity::collect_tooltip_lines(level, en, 2, 2); }
};

TEST(EntityTooltip, FlailStunWithSapphireAndSleepingPotion) {
  AllFragments plain(TumkinKind::FlailTumkin);
  EXPECT_EQ(plain.fragments()[2], "|{stun}" + W + "0.6 " + W);
  AllFragments relics(TumkinKind::FlailTumkin);
  relics.level.relics = {Relic::Sapphire, Relic::SleepingPotion};
  EXPECT_EQ(relics.fragments()[2], "|{stun}" + G + "1.4 " + W);
  // The knife does not stun by nature, and without a relic its fragment is empty rather than a
  // zero.
  AllFragments knife(TumkinKind::KnifeTumkin);
  EXPECT_EQ(knife.fragments()[2], "");
}

TEST(EntityTooltip, FragmentsColouredAgainstTheBaseValues) {
  AllFragments f(TumkinKind::FlailTumkin);
  // BerserkerRing with 50 kills today: a factor of 2.5.
  f.level.world.entity_mut(2, 2)->spawn_count = 50;
  f.level.relics = {Relic::BerserkerRing, Relic::Fleam, Relic::Ectoplasm, Relic::Mead, Relic::CrystalFlute};
  // Three coffees around make it faster, a campfire hits harder.
  f.place(3, 2, make_entity(EntityType::Coffee));
  f.place(1, 2, make_entity(EntityType::Coffee));
  f.place(2, 1, make_entity(EntityType::Coffee));
  f.place(2, 3, make_entity(EntityType::Campfire));
  // Fragments are worked out from the level as it stands at this call, so relics and neighbours
  // must all be in place before it.
  std::vector<std::string> fr = f.fragments();
  // 2 + Mead 1 + campfire 1 = 4; Fleam +30 %.
  EXPECT_EQ(fr[0], "|{damage}" + G + "4" + G + "+30% " + W);
  // 22 / (1.6 + 0.2) = 12.2 -> 12 ticks.
  EXPECT_EQ(fr[1], "|{cooldown}" + G + "0.6 " + W);
  // A negative crit chance is shown as it is, unlike the xp rate below, which stops at 0.
  EXPECT_EQ(fr[3], "|{crit}" + R + "-100% " + W);
  EXPECT_EQ(fr[4], "|{critdmg}" + G + "250% " + W);
  // 1 - 0.5 - 1 is raised to 0.
  EXPECT_EQ(fr[5], "|{xp}" + R + "0% " + W);
}

TEST(EntityTooltip, SlowerTumkinShowsItsCooldownInRed) {
  AllFragments f(TumkinKind::KnifeTumkin);
  // Both Hops stand two cells off on each axis, so they slow the knife without touching it. A
  // longer cooldown is the worse one, hence red, and 11 ticks x 0.05 = 0.55.
  f.place(0, 0, make_entity(EntityType::Hops));
  f.place(4, 4, make_entity(EntityType::Hops));
  // 8 x 1.4 = 11.2 -> 11 ticks.
  EXPECT_EQ(f.fragments()[1], "|{cooldown}" + R + "0.55 " + W);
}

TEST(EntityTooltip, TentShowsItsEnemiesStrength) {
  Fixture f;
  Entity& tent = f.place(0, 0, make_entity(EntityType::spawner(EnemyType::Regular)));
  tent.spawn_count = 5;
  // The interval is in ticks: 30 x 0.05 = 1.5 seconds in the stats line, just as 4 ticks a step
  // become 0.2.
  tent.spawn_interval = 30;
  std::vector<std::string> lines = f.lines(0, 0);
  std::vector<std::string> expected = tent.ty.tooltip_lines({}, f.en);
  // Level 1: 4 x 1 + 1 x 4 = 8 hit points, 4 ticks a step.
  expected.push_back("|{hp}8 |{armor}0% |{speed}0.2 |{goblins}5 |{cooldown}1.5");
  EXPECT_EQ(lines, expected);
}

struct TentCase {
  const char* what;
  EnemyType enemy;
  std::string armour;     // the stats line's armour fragment
  std::string rider;      // the rider line, empty for none
};

TEST(EntityTooltip, ArmourAndRiderLines) {
  std::vector<TentCase> cases = {
      {"tundra king", EnemyType::king(Biome::Tundra), "|{armor}33%", ""},
      {"desert king", EnemyType::king(Biome::Desert), "|{armor}50%", "[Goblin King |{hp}204]"},
      {"horseman", EnemyType::Horseman, "|{armor}0%", "[Dismounted Guard |{hp}12]"},
      {"armoured horseman", EnemyType::ArmouredHorseman, "|{armor}33%", "[Dismounted Armour |{hp}28 |{armor}33%]"},
      {"mech", EnemyType::Mech, "|{armor}50%", "[Goblin |{hp}8]"},
  };
  for (const TentCase& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.place(0, 0, make_entity(EntityType::spawner(c.enemy)));
    std::vector<std::string> lines = f.lines(0, 0);
    bool found = false;
    // The spaces on both sides tie the match to a whole fragment of the stats line. The armoured
    // horseman's rider line holds the same armour text, but a bracket follows it there, so it
    // cannot satisfy the check.
    for (const std::string& l : lines) found = found || l.find(" " + c.armour + " ") != std::string::npos;
    EXPECT_TRUE(found);
    if (c.rider.empty()) {
      // Without a rider the stats line comes last and starts with an icon, while a rider line
      // would start with a bracket.
      EXPECT_EQ(lines.back().front(), '|');
    } else {
      EXPECT_EQ(lines.back(), c.rider);
    }
  }
}

TEST(EntityTooltip, RecordLineOnceAnythingWasDealt) {
  Fixture f;
  Entity& rose = f.place(3, 3, make_entity(EntityType::Rose));
  size_t plain = f.lines(3, 3).size();
  // The line depends on the raw value being above zero, not on the rounded one: 0.4 prints as 0
  // and still adds the line.
  rose.damage_dealt = 0.4f;
  std::vector<std::string> lines = f.lines(3, 3);
  ASSERT_EQ(lines.size(), plain + 1);
  EXPECT_EQ(lines.back(), "Damage: 0 Kills: 0");
  rose.damage_dealt = 32.6f;
  rose.kills = 3;
  EXPECT_EQ(f.lines(3, 3).back(), "Damage: 33 Kills: 3");
}

TEST(EntityTooltip, CactusLevelOnlyWithTheSombrero) {
  Fixture f;
  f.place(1, 0, make_entity(EntityType::Cactus)).xp = 12.0f;
  std::vector<std::string> own = EntityType(EntityType::Cactus).tooltip_lines({}, f.en);
  EXPECT_EQ(f.lines(1, 0), own);
  // The xp was there all along, but the level line appears with the relic: 12 - 10 = 2 of the
  // second level's 100.
  f.level.relics = {Relic::Sombrero};
  EXPECT_EQ(f.lines(1, 0).back(), "|{level}2 |{xp}2/100XP");
}

TEST(EntityTooltip, EmptyCellAndCellOutsideTheMapHaveNone) {
  Fixture f;
  // An empty cell inside the chunk and a cell in no chunk both give an empty list, not an error.
  EXPECT_TRUE(f.lines(2, 2).empty());
  EXPECT_TRUE(f.lines(-40, 7).empty());
}

TEST(EntityTooltip, Numbers) {
  EXPECT_EQ(entity::shortest(12.0f), "12");
  EXPECT_EQ(entity::shortest(4.4f), "4.4");
  EXPECT_EQ(entity::whole(32.6f), "33");
  // Halves go to the even neighbour, so 2.5 falls to 2 and 3.5 rises to 4.
  EXPECT_EQ(entity::whole(2.5f), "2");
  EXPECT_EQ(entity::whole(3.5f), "4");
  // A small negative value must not print as "-0".
  EXPECT_EQ(entity::whole(-0.4f), "0");
  EXPECT_EQ(tooltip::format_decimal(0.35f), "0.35");
  EXPECT_EQ(tooltip::format_decimal(1.5f), "1.5");
  // Unlike shortest(), this form keeps one decimal on whole numbers.
  EXPECT_EQ(tooltip::format_decimal(2.0f), "2.0");
  // Values are matched by placeholder, not by their order in the text: damage comes first in the
  // array although #stun# is written first. A repeated placeholder is filled each time, and the
  // blank between them stays.
  EXPECT_EQ(tooltip::fill_stat_placeholders("#stun##damage# #damage#", {"D", "C", "S", "", "", ""}), "SD D");
}

}  // namespace
}  // namespace tk
