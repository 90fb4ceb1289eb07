// Every enumeration whose names build text keys or are read back by name:
// name → value → name round trips, codes in declaration order, and the first
// out-of-range code rejected.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "content/biome.h"
#include "content/relic.h"
#include "content/tile.h"
#include "content/type_entity.h"
#include "content/upgrade.h"
#include "content/enemy.h"
#include "content/guild.h"
#include "content/tumkin.h"

namespace tk {
namespace {

// Hides the enumeration's type behind functions on plain codes and names, so that one loop can run
// the same checks on enumerations of unrelated types.
struct EnumTable {
  const char* enum_name;
  // Serves both as the loop bound and as the first code that must be refused, so adding an
  // enumerator means raising it in the table below.
  uint32_t count;
  // Name of code i, through the value (from_code then fmt_name).
  std::function<std::string(uint32_t)> name_of_code;
  // Code of a name, through the value (from_name then code).
  std::function<std::optional<uint32_t>(std::string_view)> code_of_name;
  // Whether from_code accepts the code.
  std::function<bool(uint32_t)> code_accepted;
  // A few names at known codes.
  std::vector<std::pair<uint32_t, std::string>> known;
};

// T appears in no parameter and can't be deduced, so callers name it; the types of the four
// functions are deduced. Kinds nested in a class pass lambdas where needed, for instance because
// EnemyType's fmt_name is called on an object made from the kind.
template <typename T, typename FromCode, typename FromName, typename Name, typename Code>
EnumTable table(const char* n, uint32_t count, FromCode from_code, FromName from_name, Name name, Code code,
                std::vector<std::pair<uint32_t, std::string>> known) {
  // The lambdas capture by copy because they outlive this call. The first one dereferences the
  // result of from_code unchecked, so it may be given only codes that from_code accepts.
  return EnumTable{
      n,
      count,
      [=](uint32_t c) { return std::string(name(*from_code(c))); },
      [=](std::string_view s) -> std::optional<uint32_t> {
        auto v = from_name(s);
        // An unknown name has to come back as an empty optional, which is what the NotAName check
        // compares against.
        if (!v) return std::nullopt;
        return code(*v);
      },
      [=](uint32_t c) { return from_code(c).has_value(); },
      known,
  };
}

TEST(EnumNames, RoundTripNameValueName) {
  const EnumTable tables[] = {
      table<Biome>("Biome", 14, biome::from_code, biome::from_name, biome::fmt_name, biome::code,
                   {{0, "Swamp"}, {1, "Forest"}, {11, "EnchantedForest"}, {13, "Steppe"}}),
      table<Guild>("Guild", 25, guild::from_code, guild::from_name, guild::fmt_name, guild::code,
                   {{0, "Rogues"}, {16, "Custom"}, {24, "Capitalists"}}),
      table<TumkinKind>("TumkinKind", 7, tumkin::kind_from_code, tumkin::kind_from_name, tumkin::fmt_name,
                        tumkin::code, {{0, "KnifeTumkin"}, {5, "BlunderbussTumkin"}, {6, "WizardTumkin"}}),
      table<Rarity>("Rarity", 4, rarity::from_code, rarity::from_name, rarity::fmt_name, rarity::code,
                    {{0, "Common"}, {3, "Curse"}}),
      table<Relic>("Relic", 125, relic::from_code, relic::from_name, relic::fmt_name, relic::code,
                   {{0, "RustyShiv"}, {8, "Dice"}, {18, "Trowel"}, {19, "StoneAmulet"}, {49, "SewerPipe"},
                    {85, "JackOLantern"}, {88, "Ectoplasm"}, {92, "PhilosophersSpoon"}, {94, "GalaxyHops"},
                    {113, "Shackles"}, {116, "IceSkates"}, {123, "TempleBell"}, {124, "FullMoon"}}),
      table<EnemyType::Kind>(
          "EnemyType", 53, EnemyType::kind_from_code, EnemyType::kind_from_name,
          [](EnemyType::Kind k) { return EnemyType(k).fmt_name(); }, [](EnemyType::Kind k) { return uint32_t(k); },
          {{0, "Regular"}, {9, "King"}, {29, "Slime"}, {31, "LavaSlime"}, {52, "ShieldZombie"}}),
      table<EntityType::Kind>(
          "EntityType", 72, EntityType::kind_from_code, EntityType::kind_from_name,
          [](EntityType::Kind k) { return EntityType::fmt_name(k); }, [](EntityType::Kind k) { return uint32_t(k); },
          {{0, "Rock"}, {9, "Tumkin"}, {10, "Spawner"}, {39, "Ruins"}, {41, "Daisies"}, {71, "Crystal"}}),
      table<Tile::Kind>(
          "Tile", 18, Tile::kind_from_code, Tile::kind_from_name, [](Tile::Kind k) { return Tile::fmt_name(k); },
          [](Tile::Kind k) { return uint32_t(k); }, {{0, "Grass"}, {7, "ToxicWaste"}, {17, "SewerGrass"}}),
  };
  for (const EnumTable& t : tables) {
    SCOPED_TRACE(t.enum_name);
    // Going from code to name and back also catches duplicates: if two codes shared a name, the
    // lookup could return only one of them and the other would fail.
    for (uint32_t c = 0; c < t.count; ++c) {
      std::string name = t.name_of_code(c);
      EXPECT_FALSE(name.empty());
      EXPECT_EQ(t.code_of_name(name), c) << name;
    }
    EXPECT_FALSE(t.code_accepted(t.count));
    // Besides the first code past the end, the largest value is tried: a range check done on
    // signed numbers would see it as -1 and let it through.
    EXPECT_FALSE(t.code_accepted(UINT32_MAX));
    EXPECT_EQ(t.code_of_name("NotAName"), std::nullopt);
    // A round trip still passes if two names are swapped consistently in both directions. These
    // fixed pairs pin names to codes, such as Trowel at 18 and StoneAmulet at 19.
    for (const auto& [code, name] : t.known) EXPECT_EQ(t.name_of_code(code), name);
  }
}

TEST(EnumNames, RaritiesOfRelics) {
  EXPECT_EQ(relic::rarity(Relic::Earthworms), Rarity::Common);
  EXPECT_EQ(relic::rarity(Relic::Deathcap), Rarity::Uncommon);
  EXPECT_EQ(relic::rarity(Relic::Trowel), Rarity::Rare);
  int curses = 0;
  for (uint32_t c = 0; c < relic::count; ++c) {
    bool curse = relic::rarity(*relic::from_code(c)) == Rarity::Curse;
    curses += curse;
    // Checks both directions: each relic from code 97 to 107 is a curse and no relic outside that
    // range is. Inserting a relic before the block shifts these bounds.
    EXPECT_EQ(curse, c >= 97 && c <= 107) << c;
  }
  // 107 - 97 + 1 = 11; this also fails if relic::count ends before the whole block was visited.
  EXPECT_EQ(curses, 11);
}

// A payload is printed in brackets after the kind and may itself have one, so a spawner of lava
// slimes nests two levels. A kind without a payload prints its bare name.
TEST(EnumNames, EnemyTypeDebugTextShowsPayloads) {
  EXPECT_EQ(EnemyType(EnemyType::WolfRider).fmt_debug(), "WolfRider");
  EXPECT_EQ(EnemyType::king(Biome::Forest).fmt_debug(), "King(Forest)");
  EXPECT_EQ(EnemyType::slime(3).fmt_debug(), "Slime(3)");
  EXPECT_EQ(EntityType::spawner(EnemyType::lava_slime(2)).fmt_debug(), "Spawner(LavaSlime(2))");
  EXPECT_EQ(EntityType::tumkin(TumkinKind::ArcherTumkin).fmt_debug(), "Tumkin(ArcherTumkin)");
  EXPECT_EQ(EntityType::ruins(Biome::Sewers).fmt_debug(), "Ruins(Sewers)");
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// EXPECT_EXIT runs each statement in a child process and matches both the exit code and the error
// output. The casts bypass from_code, which would have returned an empty optional for these
// values. GoogleTest runs suites whose names end in DeathTest before the others.
TEST(EnumNamesDeathTest, OutOfRangeKindsInsideTheGameAreFatal) {
  EXPECT_EXIT(Tile::locale_key(static_cast<Tile::Kind>(40)), testing::ExitedWithCode(101), "tile kind 40 out of range");
  // 72 is the first value past the last entity kind, and 14 below is the first past the last
  // biome, so an off-by-one in either range check shows here.
  EXPECT_EXIT(EntityType(static_cast<EntityType::Kind>(72)).build_cost(), testing::ExitedWithCode(101),
              "entity kind 72 out of range");
  EXPECT_EXIT(biome::fmt_name(static_cast<Biome>(14)), testing::ExitedWithCode(101), "biome code 14 out of range");
}

}  // namespace
}  // namespace tk
