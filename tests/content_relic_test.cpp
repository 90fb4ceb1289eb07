// The relic table and item presentation: rarities and prices as the shop sells
// them, icon names, texts, the pattern diagrams and the offer frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/attack_pattern.h"
#include "content/relic.h"
#include "content/upgrade.h"
#include "render/sprite.h"
#include "sim/tumkin_stats.h"
#include "util/locale.h"

namespace tk {
namespace {

// Compares the relic table, its texts, its pattern diagrams and the presentation of shop items
// with lists written out by hand. Most tests walk every relic code and look up the expected value
// by name, so a relic absent from a list is noticed as well as a wrong value. The price lists
// serve both the price test and the type line test, and the mushroom set serves the counting and
// type line tests. This helper turns a listed name into a relic; an unknown name records a failure
// and yields RustyShiv, so the calling loop can continue.
Relic named(std::string_view name) {
  std::optional<Relic> r = relic::from_name(name);
  EXPECT_TRUE(r.has_value()) << name;
  return r.value_or(Relic::RustyShiv);
}

// The rarity lists with their prices, written out as the designers keep them.
const std::map<Rarity, std::map<std::string, uint32_t>>& priced_by_rarity() {
  // Built once on the first call and then shared by reference. The inner maps are keyed by name,
  // so a name entered twice under one rarity collapses silently into one entry; the expected
  // counts in the price test reveal that.
  static const std::map<Rarity, std::map<std::string, uint32_t>> lists = {
      {Rarity::Common,
       {{"Earthworms", 3}, {"Hammer", 5}, {"PiggyBank", 3}, {"Binoculars", 0}, {"Dice", 4}, {"PotOfGold", 0},
        {"Pesticide", 3}, {"CrownOfThorns", 3}, {"BlackHole", 4}, {"WolfMantle", 4}, {"PiggyBell", 4},
        {"Gumboots", 3}, {"WolfClaw", 4}, {"WolfHeart", 4}, {"GoldTop", 7}, {"Chanterelle", 6}, {"GoblinEar", 8},
        {"ToiletPaper", 4}, {"HealthPotion", 4}, {"Mead", 2}, {"Herbicide", 4}, {"MasterBroth", 4}, {"Coal", 5}}},
      {Rarity::Uncommon,
       {{"RustyShiv", 5},     {"BodkinArrow", 7},   {"BunkBed", 8},        {"PropertyDeed", 6},  {"Whetstone", 5},
        {"PowderCharge", 5},  {"Palantir", 3},      {"FlyAgaric", 5},      {"Morel", 6},         {"Deathcap", 0},
        {"SleepingPotion", 7}, {"FruitBasket", 6},  {"BoneChimes", 4},     {"BloodChalice", 5},  {"BloodWhip", 10},
        {"Kilt", 6},          {"FishingHook", 6},   {"Supplies", 5},       {"DreamCatcher", 4},  {"RedHat", 3},
        {"FoolsGold", 6},     {"LionsMane", 7},     {"TacticsManual", 8},  {"ShoppingBasket", 3}, {"Hatchet", 3},
        {"Jackhammer", 3},    {"Pickaxe", 3},       {"PrayerBeads", 4},    {"Balisong", 5},      {"Sundial", 3},
        {"Plow", 5},          {"MorningStar", 7},   {"CursedIdol", 5},     {"MysteryBox", 5},    {"Quiver", 7},
        {"FragShot", 7},      {"Flannel", 7},       {"Pike", 5},           {"SummoningPortal", 7}, {"Bagpipes", 5},
        {"GoblinBone", 8},    {"ChilliJam", 20},    {"Espresso", 20},      {"JackOLantern", 5},  {"StrongTubers", 12},
        {"FairyBottle", 5},   {"Sombrero", 10},     {"Sun", 4},            {"GarlicNecklace", 5}, {"PlutoniumRod", 5},
        {"GalaxyHops", 10},   {"KissOfDeath", 5},   {"HuckleberryPie", 10}, {"Salad", 4},        {"Pollinators", 10},
        {"Shackles", 4},      {"PennyBun", 6},      {"Fleam", 5},          {"TempleBell", 7}}},
      {Rarity::Rare,
       {{"ExecutionersHood", 14}, {"RecyclingBin", 14}, {"StrategyManual", 7}, {"Trowel", 10}, {"StoneAmulet", 12},
        {"StingrayBarb", 30},    {"WeddingRing", 18},  {"CrystalFlute", 18},  {"SewerPipe", 15}, {"GreenThumb", 4},
        {"Mirror", 4},           {"SeedPods", 8},      {"WheelOfFortune", 6}, {"Map", 6},        {"Diamond", 20},
        {"Ruby", 15},            {"Emerald", 15},      {"GoldNugget", 8},     {"BerserkerAmulet", 15}, {"AirDrop", 5},
        {"Ectoplasm", 10},       {"PhilosophersSpoon", 3}, {"Sapphire", 10},  {"BriarHeart", 8}, {"PepperX", 8},
        {"BerserkerRing", 10},   {"IceSkates", 5},     {"MonkRobes", 15},     {"Shiitake", 14},  {"BarrowsArmour", 13},
        {"AncientSeal", 3},      {"FullMoon", 7}}},
      {Rarity::Curse,
       {{"Poverty", 0}, {"Salt", 0}, {"IncomeTax", 0}, {"IronSkin", 0}, {"Hemophilia", 0}, {"SocialMedia", 0},
        {"Amnesia", 0}, {"Xenomorph", 0}, {"Tariff", 0}, {"VikingRaid", 0}, {"WolfDefense", 0}}},
  };
  return lists;
}

TEST(RelicTable, RarityAndPriceOfEveryRelic) {
  // Counts per rarity, 23 + 59 + 32 + 11 = 125 in all. Adding a relic or moving it to another
  // rarity means changing these numbers together with the lists.
  const std::map<Rarity, size_t> expected_counts = {
      {Rarity::Common, 23}, {Rarity::Uncommon, 59}, {Rarity::Rare, 32}, {Rarity::Curse, 11}};
  std::set<Relic> seen;
  for (const auto& [rarity, relics] : priced_by_rarity()) {
    EXPECT_EQ(relics.size(), expected_counts.at(rarity));
    for (const auto& [name, price] : relics) {
      const Relic r = named(name);
      EXPECT_EQ(relic::rarity(r), rarity) << name;
      EXPECT_EQ(relic::price(r), price) << name;
      // The shop item that wraps a relic must ask the same price as the table.
      EXPECT_EQ(Upgrade::relic(r).price(), price) << name;
      seen.insert(r);
    }
  }
  // Closes the check in the other direction: the loops above only visit listed names, and this
  // equality fails if the table holds a relic that no list mentions.
  EXPECT_EQ(seen.size(), relic::count);
  // The curses are the contiguous ids 97 to 107.
  for (uint32_t c = 0; c < relic::count; ++c) {
    // Both sides are truth values, so the test fails for a curse outside the range as well as for
    // another rarity inside it. The range holds 107 - 97 + 1 = 11 ids, the curse count above.
    EXPECT_EQ(relic::rarity(*relic::from_code(c)) == Rarity::Curse, c >= 97 && c <= 107) << c;
  }
}

TEST(RelicTable, PriceZeroOnlyForCursesAndThreeOthers) {
  std::set<std::string> free;
  for (uint32_t c = 0; c < relic::count; ++c) {
    const Relic r = *relic::from_code(c);
    // Curses cost nothing too, so they are left out here and only the other free relics are
    // collected.
    if (relic::price(r) == 0 && relic::rarity(r) != Rarity::Curse) free.insert(std::string(relic::fmt_name(r)));
  }
  EXPECT_EQ(free, (std::set<std::string>{"Binoculars", "PotOfGold", "Deathcap"}));
}

TEST(RelicTable, SpriteNamesAreDistinctSnakeCaseWithThirtyOneExceptions) {
  // Relics whose sprite name differs from the snake case of their own name. The value is compared
  // exactly, capitals included, as with Rainboots.
  const std::map<std::string, std::string> exceptions = {
      {"BodkinArrow", "bodkin_tips"},     {"BunkBed", "bunk_beds"},
      {"WolfMantle", "wolf_head"},        {"Gumboots", "Rainboots"},
      {"Deathcap", "death_cap"},          {"SleepingPotion", "sleep_potion"},
      {"DreamCatcher", "dreamcatcher"},   {"LionsMane", "lionsmane"},
      {"Mirror", "mirror_of_reflection"}, {"Map", "treasure_map"},
      {"Plow", "hoe"},                    {"FragShot", "fragmentation_rounds"},
      {"Flannel", "flannel_shirt"},       {"GoblinBone", "bone"},
      {"JackOLantern", "jackolantern"},   {"FairyBottle", "fairy_in_a_bottle"},
      {"PhilosophersSpoon", "spoon"},     {"Poverty", "curse_poverty"},
      {"Salt", "curse_salt"},             {"IncomeTax", "curse_taxes"},
      {"IronSkin", "curse_ironskin"},     {"Hemophilia", "curse_hemophilia"},
      {"SocialMedia", "curse_smartphone"}, {"Amnesia", "curse_amnesia"},
      {"Xenomorph", "curse_xenomorph"},   {"Tariff", "curse_tariffs"},
      {"VikingRaid", "curse_viking_raid"}, {"WolfDefense", "curse_wolf_defense"},
      {"Salad", "garden_salad"},          {"Pollinators", "butterfly"},
      {"Fleam", "bloodletting_lancet"},
  };
  // A key entered twice would vanish in the map without notice; the fixed size shows it.
  ASSERT_EQ(exceptions.size(), 31u);
  // The rule on names of every shape: one word, inner capitals, a trailing "O".
  const std::map<std::string, std::string> by_rule = {{"RustyShiv", "rusty_shiv"},
                                                      {"GoblinEar", "goblin_ear"},
                                                      {"Dice", "dice"},
                                                      {"ExecutionersHood", "executioners_hood"},
                                                      {"WheelOfFortune", "wheel_of_fortune"},
                                                      {"PepperX", "pepper_x"},
                                                      {"BarrowsArmour", "barrows_armour"}};
  // These results are spelled out because the loop below gets its expected names from
  // relic::snake_case itself, so it could not notice a mistake in that function.
  for (const auto& [name, sprite] : by_rule) EXPECT_EQ(relic::sprite_name(named(name)), sprite) << name;

  std::set<std::string> sprites;
  for (uint32_t c = 0; c < relic::count; ++c) {
    const Relic r = *relic::from_code(c);
    const std::string name(relic::fmt_name(r));
    auto it = exceptions.find(name);
    // A listed exception must match its written name, and every other relic must follow the rule.
    // Plow must give hoe, while Dice gives dice.
    EXPECT_EQ(relic::sprite_name(r), it != exceptions.end() ? it->second : relic::snake_case(name)) << name;
    sprites.insert(relic::sprite_name(r));
  }
  // A set keeps one copy of each name, so two relics sharing a sprite would make it smaller than
  // the relic count.
  EXPECT_EQ(sprites.size(), relic::count);
}

Locale test_locale() {
  // Holds all four rarity titles and the two type words, which the type lines of every relic are
  // built from. Of the relics only Tariff, Morel and Dice have titles, and Dice has no tooltip on
  // purpose of the missing-text case below: adding one here would break that case.
  return Locale{"test",
                {{"Rarity_Common_title", "Common"},
                 {"Rarity_Uncommon_title", "Uncommon"},
                 {"Rarity_Rare_title", "Rare"},
                 {"Rarity_Curse_title", "Curse"},
                 {"Type_Relic_title", "Relic"},
                 {"Type_Mushroom_title", "Mushroom"},
                 {"Tariff_title", "Tariff"},
                 {"Tariff_tooltip", "Prices double.\nNo refunds."},
                 {"Morel_title", "Morel"},
                 {"Morel_tooltip", "Spongy."},
                 {"Dice_title", "Dice"}}};
}

TEST(RelicTexts, TypeLinesAndTooltipLines) {
  const Locale locale = test_locale();
  struct Case {
    Relic relic;
    std::string type_line;
    std::vector<std::string> tooltip;
  };
  // The tooltip is the title behind its colour code, then the type line, then the description
  // split at its line breaks. Tariff's description holds one break, so its tooltip has four lines
  // where the others have three.
  const std::vector<Case> cases = {
      // A curse: the rarity title alone, no trailing blank.
      {Relic::Tariff, "Curse", {"|cA8CA58FFTariff", "Curse", "Prices double.", "No refunds."}},
      // A mushroom ends with the mushroom word after the blank.
      {Relic::Morel, "Uncommon Relic Mushroom", {"|cA8CA58FFMorel", "Uncommon Relic Mushroom", "Spongy."}},
      // Any other relic keeps the trailing blank; a missing description still
      // gives its line, the lookup's missing-text form.
      {Relic::Dice, "Common Relic ", {"|cA8CA58FFDice", "Common Relic ", "Dice tooltip MISSING"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(relic::type_line(c.relic, locale), c.type_line) << relic::fmt_name(c.relic);
    EXPECT_EQ(relic::tooltip_lines(c.relic, locale), c.tooltip) << relic::fmt_name(c.relic);
  }
  EXPECT_EQ(rarity::title(Rarity::Rare, locale), "Rare");
}

// The mushroom relics as the designers list them: the tooltips name them and
// every rule that counts mushrooms counts these.
const std::set<std::string> mushrooms = {"FlyAgaric",   "Morel",     "Deathcap", "GoldTop",
                                         "Chanterelle", "LionsMane", "Shiitake", "PennyBun"};

TEST(RelicTable, TheEightMushroomsAreTheOnesEveryCountCounts) {
  std::vector<Relic> all;
  for (uint32_t c = 0; c < relic::count; ++c) {
    const Relic r = *relic::from_code(c);
    const std::string name(relic::fmt_name(r));
    const bool mushroom = mushrooms.count(name) == 1;
    EXPECT_EQ(relic::is_mushroom(r), mushroom) << name;
    const Relic one[] = {r};
    // A list of one relic must count as 1 or 0, which ties the counting function to the same set
    // as is_mushroom for each relic separately.
    EXPECT_EQ(enemy::count_mushroom_relics(one), mushroom ? 1 : 0) << name;
    all.push_back(r);
  }
  EXPECT_EQ(enemy::count_mushroom_relics(all), 8);
  // Counting rules count every entry: a mushroom owned twice counts twice.
  const Relic twice[] = {Relic::Morel, Relic::MasterBroth, Relic::Morel, Relic::PennyBun};
  // Morel twice and PennyBun once make 3; MasterBroth is not a mushroom and adds nothing.
  EXPECT_EQ(enemy::count_mushroom_relics(twice), 3);
}

// The second tooltip line of every relic: a curse's rarity alone; every other
// relic's rarity and "Relic" with a trailing blank, which a mushroom fills
// with its type word.
TEST(RelicTexts, EveryRelicsTypeLine) {
  const Locale locale = test_locale();
  const std::map<Rarity, std::string> rarity_words = {
      {Rarity::Common, "Common"}, {Rarity::Uncommon, "Uncommon"}, {Rarity::Rare, "Rare"}, {Rarity::Curse, "Curse"}};
  // Turns the price lists round, from rarity to names into name to rarity, so that the loop over
  // codes can look up each relic directly.
  std::map<std::string, Rarity> rarity_of;
  for (const auto& [rarity, relics] : priced_by_rarity()) {
    for (const auto& [name, price] : relics) rarity_of[name] = rarity;
  }
  // Stops the test if a relic is unlisted or stands under two rarities, since the at() lookup
  // below throws on a name it does not find.
  ASSERT_EQ(rarity_of.size(), relic::count);
  for (uint32_t c = 0; c < relic::count; ++c) {
    const Relic r = *relic::from_code(c);
    const std::string name(relic::fmt_name(r));
    const Rarity rarity = rarity_of.at(name);
    std::string want = rarity_words.at(rarity);
    // A curse keeps its bare rarity word. Otherwise GoldTop becomes "Common Relic Mushroom" and
    // Dice becomes "Common Relic " with the blank at the end, which must not be trimmed.
    if (rarity != Rarity::Curse) want += mushrooms.count(name) ? " Relic Mushroom" : " Relic ";
    EXPECT_EQ(relic::type_line(r, locale), want) << name;
    const std::vector<std::string> lines = relic::tooltip_lines(r, locale);
    // Title, type line and at least one description line. Most relics have no description in this
    // small locale, but the missing-text form still fills the third line.
    ASSERT_GE(lines.size(), 3u) << name;
    EXPECT_EQ(lines[1], want) << name;
  }
}

TEST(RelicTexts, EveryRelicHasAnEnglishTitleAndDescription) {
  // Reads the English texts from the source tree, so this test checks the real translation files
  // and not the small locale above.
  const Locale en = Locale::load(std::filesystem::path(TK_SOURCE_DIR) / "locale/en");
  std::set<std::string> titles;
  for (uint32_t c = 0; c < relic::count; ++c) {
    const Relic r = *relic::from_code(c);
    const std::string name(relic::fmt_name(r));
    for (const char* field : {"title", "tooltip"}) {
      // Asks the text map directly, because the lookup functions answer a missing key with a
      // placeholder text and would hide the gap.
      EXPECT_EQ(en.texts.count(name + "_" + field), 1u) << name << " " << field;
    }
    titles.insert(relic::title(r, en));
  }
  // Equal titles collapse in the set, so any shared title makes it smaller than the relic count.
  EXPECT_EQ(titles.size(), relic::count) << "two relics share a title";
  const std::vector<std::string> lines = relic::tooltip_lines(Relic::GoldTop, en);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Common Relic Mushroom");
}

TEST(RelicPatterns, DiagramCellsByRelic) {
  // Orders cells by row and then by column, so that two lists compare equal whatever order their
  // cells come in. It works on a copy and leaves the caller's list as it was.
  auto sorted = [](std::vector<IVec2> v) {
    std::sort(v.begin(), v.end(), [](IVec2 a, IVec2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return v;
  };
  std::vector<IVec2> ring, cross, square;
  // One pass over the 5 by 5 block builds all three shapes without the centre: the square has 24
  // cells, the ring its 8 nearest neighbours, and the cross the 4 that share an edge with the
  // centre.
  for (int32_t y = -2; y <= 2; ++y) {
    for (int32_t x = -2; x <= 2; ++x) {
      if (x == 0 && y == 0) continue;
      square.push_back({x, y});
      if (std::abs(x) <= 1 && std::abs(y) <= 1) ring.push_back({x, y});
      if (std::abs(x) + std::abs(y) == 1) cross.push_back({x, y});
    }
  }
  const std::map<std::string, std::vector<IVec2>> primary = {
      {"PropertyDeed", ring}, {"StrategyManual", ring}, {"WolfMantle", ring}, {"WolfClaw", ring},
      {"WolfHeart", ring},    {"Chanterelle", ring},    {"GreenThumb", ring}, {"Hatchet", ring},
      {"Jackhammer", ring},   {"Pickaxe", ring},        {"Flannel", ring},    {"SummoningPortal", ring},
      {"Salad", ring},        {"FruitBasket", cross},   {"WeddingRing", cross}, {"FishingHook", cross},
      {"SeedPods", cross},    {"Plow", cross},          {"Pollinators", square}};
  for (uint32_t c = 0; c < relic::count; ++c) {
    const Relic r = *relic::from_code(c);
    const std::string name(relic::fmt_name(r));
    const auto [first, second] = relic::effect_pattern(r);
    // These two show an attack pattern, so both of their lists must equal the pattern's own lists,
    // order included. They are the only relics with a second list; all others must leave it empty.
    if (r == Relic::Palantir || r == Relic::Pike) {
      const auto want = attack_pattern::offsets(r == Relic::Palantir ? AttackPattern::P8 : AttackPattern::P2);
      EXPECT_EQ(first, want.first) << name;
      EXPECT_EQ(second, want.second) << name;
      EXPECT_FALSE(second.empty()) << name;
      continue;
    }
    EXPECT_TRUE(second.empty()) << name;
    auto it = primary.find(name);
    // A relic without an entry must have no cells at all, so giving a new relic a pattern fails
    // here until it is added to the map.
    EXPECT_EQ(sorted(first), it == primary.end() ? std::vector<IVec2>{} : sorted(it->second)) << name;
  }
  // The cross of four comes in its own order: right, up, left, down.
  EXPECT_EQ(relic::effect_pattern(Relic::Plow).first, (std::vector<IVec2>{{1, 0}, {0, -1}, {-1, 0}, {0, 1}}));
}

int count_named(const SpriteList& list, std::string_view name) {
  return int(std::count_if(list.begin(), list.end(), [&](const Sprite& s) { return s.name == name; }));
}

TEST(ItemPresentation, PatternDiagramIsAllOrNothing) {
  struct Case {
    Upgrade item;
    size_t sprites;
    int dark, bright, red;
  };
  // The total stays at 121 however many cells are marked, so marked cells take the place of plain
  // ones. Plow leaves 121 - 4 - 1 = 116 sprites of other names, and Pollinators 121 - 24 - 1 = 96.
  const std::vector<Case> cases = {
      {Upgrade::relic(Relic::Dice), 0, 0, 0, 0},                     // no pattern: not even the centre
      {Upgrade::entity(EntityType(EntityType::Rock)), 0, 0, 0, 0},   // a kind without cells
      {Upgrade::relic(Relic::Plow), 121, 4, 0, 1},                   // primary cells are dark green
      {Upgrade::relic(Relic::Pollinators), 121, 24, 0, 1},
      {Upgrade::entity(EntityType(EntityType::Sprinkler)), 121, 4, 0, 1},
  };
  for (const Case& c : cases) {
    SpriteList list;
    c.item.draw_effect_pattern(list, 510.0f, 100.0f, -0.94f);
    EXPECT_EQ(list.size(), c.sprites);
    EXPECT_EQ(count_named(list, "4x4_square_darkgreen"), c.dark);
    EXPECT_EQ(count_named(list, "4x4_square_brightgreen"), c.bright);
    EXPECT_EQ(count_named(list, "4x4_square_red"), c.red);
  }
  // Palantir's secondary list (every facing) is the bright part.
  SpriteList list;
  Upgrade::relic(Relic::Palantir).draw_effect_pattern(list, 0.0f, 0.0f, -0.94f);
  // Only the presence of bright cells is checked, so the test does not depend on how many cells
  // the pattern has.
  EXPECT_GT(count_named(list, "4x4_square_brightgreen"), 0);
}

TEST(ItemPresentation, FrameByItemKindAndRarity) {
  struct Case {
    Upgrade item;
    std::string_view frame;
  };
  // The frame of a curse names no item kind. Entities of every sort use the plant frames, Rock and
  // Church included, and differ only by rarity.
  const std::vector<Case> cases = {
      {Upgrade::relic(Relic::Tariff), "frame_curse"},
      {Upgrade::relic(Relic::Dice), "frame_relic_common"},
      {Upgrade::relic(Relic::Supplies), "frame_relic_uncommon"},
      {Upgrade::relic(Relic::Mirror), "frame_relic_rare"},
      {Upgrade::entity(EntityType(EntityType::Sunflower)), "frame_plant_common"},
      {Upgrade::entity(EntityType::tumkin(TumkinKind::WizardTumkin)), "frame_plant_uncommon"},
      {Upgrade::entity(EntityType(EntityType::Church)), "frame_plant_rare"},
      {Upgrade::entity(EntityType(EntityType::Rock)), "frame_plant_common"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.item.frame_sprite(), c.frame);
}

TEST(ItemPresentation, RelicIconIsOneTopLeftSixteenPixelSprite) {
  SpriteList list;
  const Colour tint{1.0f, 0.5f, 0.5f, 1.0f};
  // Gumboots is one of the relics with an exceptional sprite name, so the icon has to go through
  // the sprite name table to come out as Rainboots.
  Upgrade::relic(Relic::Gumboots).push_icon(list, 114.0f, 40.0f, -0.95f, tint);
  ASSERT_EQ(list.size(), 1u);
  const Sprite& s = list[0];
  EXPECT_EQ(s.name, "Rainboots");
  EXPECT_EQ(s.size.x, 16.0f);
  EXPECT_EQ(s.size.y, 16.0f);
  EXPECT_EQ(s.grid, (IVec2{1, 1}));
  EXPECT_EQ(s.cell, (IVec2{0, 0}));
  EXPECT_EQ(s.position.x, 114.0f);
  EXPECT_EQ(s.position.y, 40.0f);
  EXPECT_EQ(s.depth, -0.95f);
  EXPECT_EQ(s.colour.g, 0.5f);
  // With both centring flags off, the position given is the sprite's top left corner.
  EXPECT_FALSE(s.centre_x || s.centre_y);
  // An entity kind draws its own icon.
  list.clear();
  Upgrade::entity(EntityType(EntityType::House)).push_icon(list, 114.0f, 40.0f, -0.95f, tint);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, "house");
}

// Entity kinds: the rarity the shop shows and the price it asks.
TEST(ItemPresentation, EntityKindRaritiesAndPrices) {
  const std::vector<std::string> uncommon = {
      "Sprinkler", "Landmine", "Sawmill", "Caravan", "Foxglove", "Peppers", "Cotton", "Daisies",
      "Huckleberries", "Bodhi", "Beehive", "Tulsi", "Rose", "Tent", "DirtWand", "Campfire", "Goat", "Windmill",
      "TreeHouse"};
  const std::vector<std::string> rare = {"Pumpkin", "Lotus",  "TumkinStatue", "Tavern",     "Corn",    "MysterySeeds",
                                         "GrowthHormone", "Hops", "ToxicWaste", "IceWand", "Church"};
  for (uint32_t c = 0; c < EntityType::kind_count; ++c) {
    const EntityType::Kind k = *EntityType::kind_from_code(c);
    // A tumkin's rarity depends on which tumkin it is, so the plain kind is skipped and each one
    // is checked in the table below.
    if (k == EntityType::Tumkin) continue;
    const std::string name(EntityType::fmt_name(k));
    // Kinds found in neither list are expected to be common, so a new kind of another rarity fails
    // until it is listed. A name in both lists would count as rare, since that check comes last.
    Rarity want = Rarity::Common;
    if (std::count(uncommon.begin(), uncommon.end(), name)) want = Rarity::Uncommon;
    if (std::count(rare.begin(), rare.end(), name)) want = Rarity::Rare;
    EXPECT_EQ(Upgrade::entity(EntityType(k)).rarity(), want) << name;
  }
  // Rarity and price are checked separately because one does not follow from the other:
  // KnifeTumkin and SpearTumkin both cost 2 but differ in rarity, and the uncommon ones range from
  // 2 to 8.
  const std::map<TumkinKind, std::pair<Rarity, uint32_t>> tumkins = {
      {TumkinKind::KnifeTumkin, {Rarity::Common, 2}},        {TumkinKind::SpearTumkin, {Rarity::Uncommon, 2}},
      {TumkinKind::ArcherTumkin, {Rarity::Common, 4}},       {TumkinKind::AxeTumkin, {Rarity::Uncommon, 4}},
      {TumkinKind::FlailTumkin, {Rarity::Uncommon, 3}},      {TumkinKind::BlunderbussTumkin, {Rarity::Uncommon, 8}},
      {TumkinKind::WizardTumkin, {Rarity::Uncommon, 8}}};
  for (const auto& [kind, want] : tumkins) {
    const Upgrade u = Upgrade::entity(EntityType::tumkin(kind));
    EXPECT_EQ(u.rarity(), want.first) << tumkin::fmt_name(kind);
    EXPECT_EQ(u.price(), want.second) << tumkin::fmt_name(kind);
  }
  // Rock and Tombstone have a price of zero although neither is a curse; Rock still counts as
  // common and gets the common frame.
  EXPECT_EQ(Upgrade::entity(EntityType(EntityType::Rock)).price(), 0u);
  EXPECT_EQ(Upgrade::entity(EntityType(EntityType::Tombstone)).price(), 0u);
  EXPECT_EQ(Upgrade::entity(EntityType(EntityType::TumkinStatue)).price(), 16u);
}

}  // namespace
}  // namespace tk
