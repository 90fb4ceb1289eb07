// The names, texts and drawing of entity and tile kinds.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/tile.h"
#include "content/type_entity.h"
#include "content/upgrade.h"
#include "render/sprite.h"
#include "util/image.h"
#include "util/locale.h"

namespace tk {
namespace {

using K = EntityType;
const std::vector<Relic> none;

// A small fixed set of texts, so the expected lines below do not change when the real translations
// do. A key is the entry, an underscore and the field, as in Entity_Wheat and title. Corn has no
// entry, which lets a test see the answer for an absent text.
Locale small_locale() {
  Locale l;
  l.texts = {
      {"Rarity_Common_title", "Common"},
      {"Rarity_Uncommon_title", "Uncommon"},
      {"Type_Tumkin_title", "Tumkin"},
      {"Type_House_title", "House"},
      {"Type_Crop_title", "Crop"},
      {"Type_Tree_title", "Tree"},
      {"Type_Weed_title", "Weed"},
      {"Type_Stone_title", "Stone"},
      {"Type_Buildable_title", "Buildable"},
      {"Entity_Wheat_title", "Wheat"},
      {"Entity_Wheat_tooltip", "  Earns gold.\n\nMore with friends.  "},
      {"Entity_Tumkin_FlailTumkin_title", "Flail"},
      {"Entity_Tumkin_FlailTumkin_tooltip", "#damage# #cooldown# #stun#\nWhirls. #crit_chance##xp_rate#"},
      {"UI_Spawner_text", "#goblin_name# Tent (#goblin_name#)"},
      {"Entity_Spawner_King_Forest_title", "Goblin King"},
      {"Entity_Spawner_King_Forest_tooltip", "Beware."},
      {"Tile_Grass_title", "Grass"},
      {"Tile_Grass_tooltip", "Plain ground."},
  };
  return l;
}

TEST(EntityTypeTexts, CategoryLines) {
  const Locale l = small_locale();
  struct Case {
    EntityType ty;
    std::vector<Relic> relics;
    // Without a value the kind has no category line at all, and the tooltip then goes straight
    // from title to text.
    std::optional<std::string> line;
  };
  // The words come in the order rarity, categories, Buildable, cost. Kinds that cannot be built
  // show neither rarity nor cost, so WildBamboo gives just its two categories. A relic can add a
  // category: PhilosophersSpoon turns Barrel's line from Common Buildable to Common House
  // Buildable.
  const Case cases[] = {
      // Every word is followed by one blank, and " $" follows the buildable word's blank.
      {K::Wheat, {}, "Common Crop Buildable  $6 "},
      {EntityType::tumkin(TumkinKind::KnifeTumkin), {}, "Common Tumkin Buildable  $7 "},
      {EntityType::tumkin(TumkinKind::WizardTumkin), {}, "Uncommon Tumkin Buildable  $14 "},
      {K::Barrel, {}, "Common Buildable  $2 "},
      {K::Barrel, {Relic::PhilosophersSpoon}, "Common House Buildable  $2 "},
      {K::TreeHouse, {}, "Uncommon House Tree Buildable  $3 "},
      {K::Bamboo, {}, "Common Tree Weed Buildable  $1 "},
      {K::WildBamboo, {}, "Tree Weed "},
      {K::Mangrove, {}, "Common Tree Buildable  $0 "},
      {K::Tombstone, {}, "Stone "},
      {EntityType::ruins(Biome::Sewers), {}, "Stone "},
      {K::Daisies, {}, "Uncommon Weed Buildable  $2 "},
      {EntityType::spawner(EnemyType::Regular), {}, std::nullopt},
      {K::GardenShed, {}, std::nullopt},
      {K::Fountain, {}, std::nullopt},
      {K::WildCactus, {}, std::nullopt},
      {K::NuclearBomb, {}, std::nullopt},
      {K::TotemPole, {}, std::nullopt},
      {K::Yak, {}, std::nullopt},
      {K::Unicorn, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ty.fmt_debug());
    EXPECT_EQ(c.ty.category_label(c.relics, l), c.line);
  }
}

TEST(EntityTypeTexts, TitlesAndTooltips) {
  const Locale l = small_locale();
  const EntityType king = EntityType::spawner(EnemyType::king(Biome::Forest));
  // A tent's title comes from the UI_Spawner text, with both #goblin_name# marks replaced by the
  // enemy's own title.
  EXPECT_EQ(king.title(l), "Goblin King Tent (Goblin King)");
  // The title is the first line, behind a colour code. No category line follows, since tents have
  // none.
  EXPECT_EQ(king.tooltip_lines(none, l), (std::vector<std::string>{"|cA8CA58FFGoblin King Tent (Goblin King)", "Beware."}));
  // The raw tooltip has blanks at both ends and an empty line in the middle. The empty line and
  // the outer blanks are dropped, while the category line keeps its trailing blank.
  EXPECT_EQ(EntityType(K::Wheat).tooltip_lines(none, l),
            (std::vector<std::string>{"|cA8CA58FFWheat", "Common Crop Buildable  $6 ", "Earns gold.", "More with friends."}));
  // The description leaves out the title. The stat marks turn into icon codes with their values,
  // whereas #crit_chance# and #xp_rate# leave nothing behind for this tumkin, so the last line
  // ends at Whirls.
  EXPECT_EQ(EntityType::tumkin(TumkinKind::FlailTumkin).description_lines(none, l),
            (std::vector<std::string>{"Uncommon Tumkin Buildable  $10 ", "|{damage}2  |{cooldown}1.1  |{stun}0.6", "Whirls."}));
  // Missing texts come back as the missing-text answer.
  EXPECT_EQ(EntityType(K::Corn).title(l), "Entity_Corn title MISSING");
}

// Checks that draw_icon appends one sprite per call and passes depth and colour through unchanged.
TEST(EntityTypeTexts, IconSprite) {
  std::vector<Sprite> sprites;
  const Colour c{0.5f, 0.5f, 0.5f, 1.0f};
  EntityType::tumkin(TumkinKind::SpearTumkin).draw_icon(sprites, 100.0f, 50.0f, 0.25f, c);
  EntityType(K::Pumpkin).draw_icon(sprites, 10.0f, 20.0f, -0.5f, c);
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[0].name.view(), "spear_tumkin");
  EXPECT_EQ(sprites[0].size.x, 48.0f);
  EXPECT_EQ(sprites[0].grid, (IVec2{4, 3}));
  EXPECT_EQ(sprites[0].cell, (IVec2{3, 0}));
  // The icon is moved by 16 on each axis: 100 - 16 = 84 here, 50 - 16 = 34 below, and 20 - 16 = 4
  // for the pumpkin. The shift stays 16 for this 48-wide sprite and is not half its size.
  EXPECT_EQ(sprites[0].position.x, 84.0f);
  EXPECT_EQ(sprites[0].position.y, 34.0f);
  EXPECT_EQ(sprites[0].depth, 0.25f);
  EXPECT_EQ(sprites[0].colour, c);
  // Both flags have to be off, because the position already includes the shift and centring would
  // move the icon again.
  EXPECT_FALSE(sprites[0].centre_x || sprites[0].centre_y);
  // Icons never show relic variants.
  EXPECT_EQ(sprites[1].name.view(), "pumpkin");
  EXPECT_EQ(sprites[1].position.y, 4.0f);
}

TEST(TileTexts, DrawAndTooltip) {
  struct Case {
    Tile tile;
    uint32_t t;
    std::vector<Relic> relics;
    const char* sprite;  // nullptr: nothing drawn
    IVec2 grid, cell;
  };
  // The number in the tile picks a row of the sheet and wraps at its end: Obsidian 7 on five rows
  // gives 7 % 5 = 2, and SewerGrass 11 gives 1. The time moves animated tiles on, so Swamp at 4
  // shows row 1, while RoadTile stays on its first cell even at 99. SewerPipe changes Swamp's
  // sprite but not its row.
  const Case cases[] = {
      {{Tile::Grass, 0}, 0, {}, "grass", {1, 1}, {0, 0}},
      {{Tile::Obsidian, 7}, 0, {}, "obsidian", {1, 5}, {0, 2}},
      {{Tile::Lava, 3}, 40, {}, "lava_tile", {1, 8}, {0, 0}},
      {{Tile::ToxicWaste, 1}, 9, {}, "nuclear_fertile", {1, 8}, {0, 3}},
      {{Tile::Swamp, 0}, 4, {}, "slow_tile", {1, 8}, {0, 1}},
      {{Tile::Swamp, 0}, 4, {Relic::SewerPipe}, "slow_tile_sewer_pipe", {1, 8}, {0, 1}},
      {{Tile::RoadTile, 0}, 99, {}, "road_tiles", {16, 1}, {0, 0}},
      {{Tile::SewerGrass, 11}, 0, {}, "sewer_grass", {1, 5}, {0, 1}},
      {{Tile::Snow, 5}, 0, {}, "snow_tile", {1, 1}, {0, 0}},
      {{Tile::Road, 0}, 0, {}, nullptr, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Tile::fmt_name(c.tile.kind));
    std::vector<Sprite> sprites;
    c.tile.draw(32.0f, 48.0f, 0.7f, sprites, c.t, c.relics);
    if (c.sprite == nullptr) {
      EXPECT_TRUE(sprites.empty());
      // The checks below index the first sprite, so a tile that draws nothing has to leave the
      // loop here.
      continue;
    }
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].name.view(), c.sprite);
    EXPECT_EQ(sprites[0].grid, c.grid);
    EXPECT_EQ(sprites[0].cell, c.cell);
    EXPECT_EQ(sprites[0].size.x, 16.0f);
    EXPECT_EQ(sprites[0].size.y, 16.0f);
    // A tile is drawn exactly where it is told, without the shift that icons get.
    EXPECT_EQ(sprites[0].position.x, 32.0f);
    EXPECT_EQ(sprites[0].position.y, 48.0f);
    EXPECT_EQ(sprites[0].depth, 0.7f);
    EXPECT_EQ(sprites[0].colour, (Colour{1, 1, 1, 1}));
  }
  const Locale l = small_locale();
  // Sand shows the texts of Grass, so the two tiles share a text key.
  EXPECT_EQ(Tile::tooltip_lines(Tile::Sand, l), (std::vector<std::string>{"|cA8CA58FFGrass", "Plain ground."}));
  EXPECT_EQ(Tile::tooltip_lines(Tile::Cave, l),
            (std::vector<std::string>{"|cA8CA58FFUNKNOWN title MISSING", "UNKNOWN tooltip MISSING"}));
  EXPECT_EQ(Tile::tooltip_lines(Tile::NoTile, l)[1], "UNKNOWN tooltip MISSING");
}

// Every kind, tent, tile, type word and rarity the map model names has an
// English title and tooltip, and every translation provides the name parts.
TEST(EnglishMapTexts, EveryKeyTheMapModelBuildsExists) {
  // Reads the real English files from the source tree, so the build has to define TK_SOURCE_DIR.
  const Locale en = Locale::load(std::filesystem::path(TK_SOURCE_DIR) / "locale/en");
  // An absent text comes back as the entry, the field and the word MISSING, so the lookup is
  // compared with exactly that string. The checks do not stop the test, and one run reports all
  // absent keys.
  auto has = [&](std::string_view entry, std::string_view field) {
    std::string t = locale::text(en, entry, field);
    EXPECT_NE(t, std::string(entry) + " " + std::string(field) + " MISSING");
    EXPECT_FALSE(t.empty()) << entry << " " << field;
  };
  std::vector<EntityType> kinds;
  for (uint32_t c = 0; c < EntityType::kind_count; ++c) kinds.emplace_back(*EntityType::kind_from_code(c));
  // The plain codes alone would not reach the keys that depend on a payload, so tumkins, tents,
  // and a king and ruins for every biome are added.
  for (uint32_t c = 0; c < tumkin::kind_count; ++c) kinds.push_back(EntityType::tumkin(*tumkin::kind_from_code(c)));
  for (uint32_t c = 0; c < EnemyType::kind_count; ++c) {
    kinds.push_back(EntityType::spawner(EnemyType(*EnemyType::kind_from_code(c))));
  }
  for (uint32_t b = 0; b < biome::count; ++b) {
    kinds.push_back(EntityType::spawner(EnemyType::king(*biome::from_code(b))));
    kinds.push_back(EntityType::ruins(*biome::from_code(b)));
  }
  for (const EntityType& k : kinds) {
    SCOPED_TRACE(k.fmt_debug());
    has(k.locale_key(), "title");
    has(k.locale_key(), "tooltip");
    // Titles and tooltips are put together from several texts, so the finished lines are searched
    // as well as the kind's own keys.
    EXPECT_EQ(k.title(en).find("MISSING"), std::string::npos);
    for (const std::string& line : k.tooltip_lines(none, en)) EXPECT_EQ(line.find("MISSING"), std::string::npos);
  }
  has("UI_Spawner", "text");
  for (const char* w : {"Type_Tumkin", "Type_House", "Type_Crop", "Type_Tree", "Type_Stone", "Type_Weed",
                        "Type_Buildable"}) {
    has(w, "title");
  }
  for (std::string_view key : rarity::locale_keys) has(key, "title");
  for (uint32_t c = 0; c < Tile::kind_count; ++c) {
    std::string_view key = Tile::locale_key(*Tile::kind_from_code(c));
    if (key == "UNKNOWN") continue;  // the cave tile's key has no texts on purpose
    has(key, "title");
    has(key, "tooltip");
  }
  // The order has to match tumkin::name_part_counts, because one index picks both the list and its
  // length. The parts are numbered from 0, and the number serves as the field.
  const char* parts[] = {"first_name_prefix", "first_name_suffix", "last_name_prefix", "last_name_suffix"};
  for (size_t p = 0; p < 4; ++p) {
    for (uint32_t i = 0; i < tumkin::name_part_counts[p]; ++i) has(parts[p], std::to_string(i));
  }
}

}  // namespace
}  // namespace tk
