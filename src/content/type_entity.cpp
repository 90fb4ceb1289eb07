/*
 * Holds the facts and rules of the entity kinds: prices, sprites, texts, path costs, and where
 * each may be placed. Most answers start from one constant table indexed by kind; Tumkin, Spawner
 * and Ruins carry a further value in the entity, so their answers branch on the kind before the
 * table is read. The rules are switches over groups of kinds, some shared and some written out
 * again, so a new kind has to be considered in each of them. Relics are passed in by the caller
 * and can change a sprite, a label, a cost or a permission.
 */
#include "content/type_entity.h"

#include <fmt/format.h>

#include "content/attack_pattern.h"
#include "content/upgrade.h"
#include "render/sprite.h"
#include "content/description_text.h"
#include "lib/lib.h"
#include "util/image.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk {
namespace type_entity {

// The tree-like kinds tree cutters walk through.
bool is_tree_like(EntityType::Kind k) {
  // More than path costs hang on this list: it also decides the tree word in the category label,
  // what a GrowthHormone accepts and which trees can host a TreeHouse. A kind added here joins all
  // of these.
  switch (k) {
    case EntityType::Tree:
    case EntityType::DeadTree:
    case EntityType::Spruce:
    case EntityType::Palm:
    case EntityType::Mangrove:
    case EntityType::Bamboo:
    case EntityType::Mushroom:
    case EntityType::WildBamboo:
    case EntityType::Bodhi:
    case EntityType::MagicTree:
    case EntityType::SteppeTree:
    case EntityType::TreeHouse: return true;
    default: return false;
  }
}

// Plants a Hose may water.
bool hose_target(EntityType::Kind k) {
  // These are the same 22 kinds that `is_plant` accepts, 18 crops and 4 others, but written out
  // separately; a plant added to one does not join the other.
  switch (k) {
    case EntityType::Sunflower:
    case EntityType::Wheat:
    case EntityType::Coffee:
    case EntityType::Beans:
    case EntityType::Rice:
    case EntityType::Lantana:
    case EntityType::Cactus:
    case EntityType::Bamboo:
    case EntityType::Foxglove:
    case EntityType::Pumpkin:
    case EntityType::Lotus:
    case EntityType::Peppers:
    case EntityType::Garlic:
    case EntityType::WildBamboo:
    case EntityType::Cotton:
    case EntityType::Daisies:
    case EntityType::Huckleberries:
    case EntityType::Corn:
    case EntityType::Tulsi:
    case EntityType::Rose:
    case EntityType::Hops:
    case EntityType::Yams: return true;
    default: return false;
  }
}

}  // namespace type_entity

namespace {

using type_entity::hose_target;
using type_entity::is_tree_like;

using K = EntityType;

// One row per kind, in code order. Tumkins take their sprite, rarity, cost and
// price from their TumkinKind, tents their sprite from their enemy, Ruins their
// sprite from their biome.
struct KindInfo {
  std::string_view name;
  // Empty for Tumkin and Spawner, whose names `asset_name` builds without reading this field. It
  // need not resemble the kind's name: Peppers uses "jalapenos".
  std::string_view sprite;
  std::optional<Rarity> rarity;  // none: a natural kind
  int32_t build_cost;
  int32_t shop_price;
  // In order: the size drawn, the sheet's columns and rows, the offset subtracted from the drawing
  // position, and the sheet column.
  EntityType::Icon icon;
};

// The position of a row is its kind's code, so a row put in the wrong place shifts the facts of
// the kinds after it. A missing row still compiles: the array is then filled up at its end with an
// empty row. The names also build the text keys ("Entity_" + name), so renaming one changes which
// texts are found.
constexpr std::array<KindInfo, EntityType::kind_count> kinds = {{
    {"Rock", "rock", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"DesertRock", "desert_rock", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"CaveRock", "cave_rock", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"SnowRock", "snow_rock", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"Tree", "tree", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"DeadTree", "swamp_tree", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"Spruce", "snow_tree", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"Palm", "desert_tree", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"Mangrove", "tree", Rarity::Common, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"Tumkin", "", std::nullopt, 0, 0, {{48, 48}, {4, 3}, {16, 16}, 0}},
    {"Spawner", "", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 16}, 0}},
    {"Sunflower", "sunflower", Rarity::Common, 3, 1, {{16, 32}, {1, 8}, {0, 16}, 0}},
    {"Wheat", "wheat", Rarity::Common, 6, 2, {{16, 32}, {1, 8}, {0, 14}, 0}},
    {"Coffee", "coffee", Rarity::Common, 3, 3, {{16, 32}, {1, 8}, {0, 15}, 0}},
    {"Beans", "beans", Rarity::Common, 3, 3, {{16, 32}, {1, 8}, {0, 14}, 0}},
    {"GardenShed", "garden_shed", std::nullopt, 0, 0, {{48, 48}, {1, 2}, {16, 16}, 0}},
    {"Sprinkler", "sprinkler", Rarity::Uncommon, 4, 4, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"Landmine", "landmine", Rarity::Uncommon, 3, 3, {{16, 16}, {1, 8}, {0, 0}, 0}},
    {"Sawmill", "sawmill", Rarity::Uncommon, 8, 3, {{32, 32}, {1, 8}, {8, 16}, 0}},
    {"Rice", "rice", Rarity::Common, 3, 2, {{16, 32}, {1, 8}, {0, 14}, 0}},
    {"Lantana", "lantana", Rarity::Common, 1, 1, {{32, 32}, {1, 4}, {8, 14}, 0}},
    {"House", "house", Rarity::Common, 3, 1, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"Caravan", "caravan", Rarity::Uncommon, 4, 1, {{32, 32}, {1, 1}, {8, 16}, 0}},
    {"Cactus", "cactus", Rarity::Common, 4, 6, {{16, 32}, {1, 1}, {0, 14}, 0}},
    {"Manure", "manure", Rarity::Common, 2, 4, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"Dynamite", "dynamite", Rarity::Common, 1, 6, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"Hose", "garden_hose", Rarity::Common, 2, 5, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"Hedge", "hedge_tiles", Rarity::Common, 1, 3, {{16, 16}, {16, 1}, {0, 0}, 0}},
    {"Bamboo", "bamboo", Rarity::Common, 1, 1, {{32, 32}, {1, 1}, {8, 12}, 0}},
    {"Foxglove", "foxglove", Rarity::Uncommon, 3, 3, {{16, 32}, {1, 8}, {0, 13}, 0}},
    {"Pumpkin", "pumpkin", Rarity::Rare, 9, 6, {{16, 32}, {1, 8}, {0, 16}, 0}},
    {"Lotus", "lotus", Rarity::Rare, 9, 6, {{16, 32}, {1, 8}, {0, 16}, 0}},
    {"Peppers", "jalapenos", Rarity::Uncommon, 3, 3, {{16, 32}, {1, 8}, {0, 15}, 0}},
    {"Garlic", "garlic", Rarity::Common, 3, 3, {{16, 32}, {1, 8}, {0, 16}, 0}},
    {"Mushroom", "cave_mushroom", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"TumkinStatue", "tumkin_statue", Rarity::Rare, 15, 16, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"Fountain", "fountain", std::nullopt, 0, 0, {{32, 32}, {1, 3}, {8, 8}, 0}},
    {"WildBamboo", "wild_bamboo", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 16}, 0}},
    {"WildCactus", "wild_cactus", std::nullopt, 0, 0, {{16, 32}, {1, 1}, {0, 16}, 0}},
    {"Ruins", "ruins_tiles", std::nullopt, 0, 0, {{16, 16}, {16, 1}, {0, 0}, 0}},
    {"Cotton", "cotton", Rarity::Uncommon, 5, 4, {{16, 32}, {1, 8}, {0, 13}, 0}},
    {"Daisies", "Daisies", Rarity::Uncommon, 2, 2, {{16, 32}, {1, 8}, {0, 16}, 0}},
    {"Huckleberries", "huckleberries", Rarity::Uncommon, 2, 3, {{32, 32}, {1, 4}, {8, 15}, 0}},
    {"Tavern", "tavern", Rarity::Rare, 6, 4, {{32, 48}, {1, 8}, {8, 28}, 0}},
    {"Corn", "corn", Rarity::Rare, 8, 3, {{16, 32}, {1, 8}, {0, 12}, 0}},
    {"MysterySeeds", "mystery_seeds", Rarity::Rare, 3, 3, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"Bodhi", "bohdi_tree", Rarity::Uncommon, 2, 2, {{32, 32}, {1, 8}, {8, 8}, 0}},
    {"Tombstone", "graveyard_rock", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"Beehive", "beehive", Rarity::Uncommon, 7, 6, {{16, 32}, {1, 1}, {0, 16}, 0}},
    {"NuclearBomb", "nuclear_bomb", std::nullopt, 0, 0, {{32, 32}, {1, 8}, {8, 8}, 0}},
    {"GrowthHormone", "growth_hormones", Rarity::Rare, 6, 8, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"Tulsi", "tulsi", Rarity::Uncommon, 4, 3, {{16, 32}, {1, 8}, {0, 16}, 0}},
    {"Rose", "rose", Rarity::Uncommon, 3, 3, {{16, 32}, {1, 8}, {0, 12}, 0}},
    {"Hops", "hops", Rarity::Rare, 5, 4, {{16, 32}, {1, 8}, {0, 12}, 0}},
    {"Yams", "yams", Rarity::Common, 2, 1, {{16, 32}, {1, 8}, {0, 16}, 0}},
    {"Tent", "tumkin_tent", Rarity::Uncommon, 2, 1, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"TotemPole", "totem_pole", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"DirtWand", "dirt_wand", Rarity::Uncommon, 1, 4, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"ToxicWaste", "toxic_waste", Rarity::Rare, 2, 4, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"IceWand", "ice_wand", Rarity::Rare, 1, 4, {{16, 16}, {1, 1}, {0, 0}, 0}},
    {"Barrel", "barrel", Rarity::Common, 2, 2, {{16, 32}, {1, 1}, {0, 14}, 0}},
    {"Campfire", "campfire", Rarity::Uncommon, 4, 3, {{16, 32}, {1, 14}, {0, 16}, 0}},
    {"Goat", "goat", Rarity::Uncommon, 5, 2, {{32, 32}, {1, 21}, {8, 8}, 0}},
    {"Windmill", "windmill", Rarity::Uncommon, 9, 9, {{32, 32}, {1, 12}, {8, 12}, 0}},
    {"Yak", "yak", std::nullopt, 0, 0, {{32, 32}, {1, 21}, {8, 8}, 0}},
    {"Unicorn", "unicorn", std::nullopt, 0, 0, {{32, 32}, {1, 20}, {8, 8}, 0}},
    {"SteppeRock", "steppe_rock", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"MagicTree", "tree_magic", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"SteppeTree", "steppe_tree", std::nullopt, 0, 0, {{32, 32}, {1, 1}, {8, 8}, 0}},
    {"Church", "church", Rarity::Rare, 8, 6, {{32, 32}, {1, 1}, {8, 12}, 0}},
    {"TreeHouse", "tree_house", Rarity::Uncommon, 3, 3, {{32, 32}, {1, 1}, {8, 16}, 0}},
    {"Crystal", "crystal", std::nullopt, 0, 0, {{16, 32}, {1, 8}, {0, 16}, 0}},
}};

// Build cost and shop price of the tumkins, by TumkinKind.
struct TumkinPrice {
  int32_t build_cost;
  int32_t shop_price;
  // Not optional, unlike the rarity in `KindInfo`: a tumkin has one whatever its kind.
  Rarity rarity;
};
// Replaces the zero costs and missing rarity in the Tumkin row of `kinds`. The order is that of
// TumkinKind, so code 2, the archer, costs 8 to build and 4 in the shop.
constexpr std::array<TumkinPrice, tumkin::kind_count> tumkin_prices = {{
    {7, 2, Rarity::Common},     // KnifeTumkin
    {9, 2, Rarity::Uncommon},   // SpearTumkin
    {8, 4, Rarity::Common},     // ArcherTumkin
    {9, 4, Rarity::Uncommon},   // AxeTumkin
    {10, 3, Rarity::Uncommon},  // FlailTumkin
    {12, 8, Rarity::Uncommon},  // BlunderbussTumkin
    {14, 8, Rarity::Uncommon},  // WizardTumkin
}};

// A kind outside the table is a fatal error here, so the accessors below do no range check of
// their own.
const KindInfo& info(EntityType::Kind k) { return name_table::entry(kinds, k, "entity kind"); }
const TumkinPrice& tumkin_price(TumkinKind t) { return name_table::entry(tumkin_prices, t, "tumkin kind"); }

// Copied from `kinds` at compile time, so that reading a name and printing it cannot disagree.
constexpr std::array<std::string_view, EntityType::kind_count> kind_names = [] {
  std::array<std::string_view, EntityType::kind_count> a{};
  for (size_t i = 0; i < a.size(); ++i) a[i] = kinds[i].name;
  return a;
}();

bool owned(std::span<const Relic> relics, Relic r) { return relic::is_owned(relics, r); }

// Kinds that cost a walker nothing (path cost step 4); tree cutters and miners
// pass them freely too.
bool free_for_walkers(EntityType::Kind k) {
  // Holds every crop but Cactus, which `path_cost` treats separately right after this test, along
  // with weeds such as Lantana and a few built things such as Sprinkler and Tent.
  switch (k) {
    case K::Sunflower:
    case K::Wheat:
    case K::Coffee:
    case K::Beans:
    case K::Sprinkler:
    case K::Landmine:
    case K::Rice:
    case K::Lantana:
    case K::Foxglove:
    case K::Pumpkin:
    case K::Lotus:
    case K::Peppers:
    case K::Garlic:
    case K::Cotton:
    case K::Daisies:
    case K::Huckleberries:
    case K::Corn:
    case K::NuclearBomb:
    case K::Tulsi:
    case K::Rose:
    case K::Hops:
    case K::Yams:
    case K::Tent:
    case K::Campfire: return true;
    default: return false;
  }
}


// The stones miners walk through and the StoneAmulet lets the player lift.
bool is_stone_like(EntityType::Kind k) {
  // `can_pick_up` and `destroy_sound` repeat these eight kinds in their own switches, so a new
  // stone has to be added there too.
  switch (k) {
    case K::Rock:
    case K::DesertRock:
    case K::CaveRock:
    case K::SnowRock:
    case K::Ruins:
    case K::Tombstone:
    case K::SteppeRock:
    case K::Crystal: return true;
    default: return false;
  }
}


// What a GrowthHormone may be given to: the hose targets plus the trees (the
// two bamboos are both).
bool growth_hormone_target(EntityType::Kind k) { return is_tree_like(k) || hose_target(k); }

// Trees a TreeHouse may be built into.
bool tree_house_host(EntityType::Kind k) { return is_tree_like(k) && k != K::TreeHouse; }

}  // namespace

// An empty list gives false.
bool EntityType::is_in_list(std::span<const EntityType> list) const {
  for (const EntityType& e : list) {
    if (e == *this) return true;
  }
  return false;
}

// A code of `kind_count` or more gives none, so a bad value in a file is reported to the caller
// instead of reaching the fatal check in `info`.
std::optional<EntityType::Kind> EntityType::kind_from_code(uint32_t code) {
  return name_table::from_code<Kind, kind_count>(code);
}
// Gives the bare kind only. For Tumkin, Spawner and Ruins the caller still has to supply the
// tumkin kind, the enemy or the biome that goes with it.
std::optional<EntityType::Kind> EntityType::kind_from_name(std::string_view name) {
  return name_table::from_name<Kind>(kind_names, name);
}

std::string_view EntityType::fmt_name(Kind k) { return info(k).name; }

// Adds the value a kind carries, as in "Tumkin(KnifeTumkin)". Such text is not a row name, so
// `kind_from_name` is no inverse of this for the three kinds that have one.
std::string EntityType::fmt_debug() const {
  switch (kind) {
    case Tumkin: return fmt::format("Tumkin({})", tumkin::fmt_name(tumkin_kind));
    case Spawner: return fmt::format("Spawner({})", enemy_type.fmt_debug());
    case Ruins: return fmt::format("Ruins({})", biome::fmt_name(ruins_biome));
    default: return std::string(fmt_name());
  }
}

// Only the name varies with relics, enemy and biome. The icon's grid still comes from the kind's
// row, so the sheets that stand in for one another need the same layout: 16 by 1 for the ruins, 1
// by 8 for pumpkins and hops.
std::string EntityType::asset_name(std::span<const Relic> relics) const {
  switch (kind) {
    case Tumkin: return std::string(tumkin::asset_name(tumkin_kind));
    case Spawner: return enemy_type.tent_asset_name();
    case Ruins:
      switch (ruins_biome) {
        case Biome::Graveyard:
        case Biome::Sewers: return "ruins_graveyard";
        case Biome::Underworld: return "hell_ruins";
        default: return "ruins_tiles";
      }
    case Pumpkin: return owned(relics, Relic::JackOLantern) ? "cursed_pumpkins" : "pumpkin";
    case Hops: return owned(relics, Relic::GalaxyHops) ? "hops2" : "hops";
    default: return std::string(info(kind).sprite);
  }
}

// The Tumkin row has no rarity and would pass for a natural kind, so tumkins have to be answered
// before the table is read.
std::optional<Rarity> EntityType::rarity() const {
  if (kind == Tumkin) return tumkin_price(tumkin_kind).rarity;
  return info(kind).rarity;
}

// Builds the entry key under which both title and tooltip are looked up: "Entity_Sunflower" for a
// plain kind, "Entity_Tumkin_ArcherTumkin" for an archer. Kinds sharing a key share both texts.
std::string EntityType::locale_key() const {
  switch (kind) {
    // The stones share one text; Ruins one whatever their biome.
    case Rock:
    case DesertRock:
    case CaveRock:
    case SnowRock:
    case Tombstone:
    case SteppeRock:
    case Crystal: return "Entity_Rock";
    case Ruins: return "Entity_Ruins";
    case Tumkin: return fmt::format("Entity_Tumkin_{}", tumkin::fmt_name(tumkin_kind));
    case Spawner: return enemy_type.spawner_locale_key();
    default: return fmt::format("Entity_{}", fmt_name());
  }
}

std::string EntityType::title(const Locale& locale) const {
  // Only a spawner's title is composed: a general sentence in which the enemy's own title replaces
  // the placeholder.
  if (kind != Spawner) return locale::text(locale, locale_key(), "title");
  std::string text = locale::text(locale, "UI_Spawner", "text");
  const std::string name = locale::text(locale, enemy_type.spawner_locale_key(), "title");
  static constexpr std::string_view placeholder = "#goblin_name#";
  // The search goes on behind the inserted name, so a name that itself contained the placeholder
  // could not keep the loop running. With "A #goblin_name# B" and the name "Orc", the match at 2
  // gives "A Orc B" and the next search starts at 5. A translation may repeat the placeholder or
  // omit it.
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + name.size())) {
    text.replace(at, placeholder.size(), name);
  }
  return text;
}

// Collects the words in a fixed order: rarity, type, then the buildable word with the price. Each
// part is left out when it does not apply.
std::optional<std::string> EntityType::category_label(std::span<const Relic> relics, const Locale& locale) const {
  std::string line;
  // Every word brings its own trailing blank, so parts can be left out without any separator
  // logic; a finished line therefore ends in a blank.
  auto word = [&](std::string_view key) {
    line += locale::text(locale, key, "title");
    line += ' ';
  };
  if (std::optional<Rarity> r = rarity()) word(rarity::locale_key(*r));
  switch (kind) {
    case Tumkin: word("Type_Tumkin"); break;
    case House:
    case Caravan:
    case Tent: word("Type_House"); break;
    // Tree-like as well, but handled before the default branch because it takes two type words.
    case TreeHouse:
      word("Type_House");
      word("Type_Tree");
      break;
    // A barrel counts as a house only with the PhilosophersSpoon; without it the label has no type
    // word.
    case Barrel:
      if (owned(relics, Relic::PhilosophersSpoon)) word("Type_House");
      break;
    case Bamboo:
    case WildBamboo:
      word("Type_Tree");
      word("Type_Weed");
      break;
    case Lantana:
    case Daisies: word("Type_Weed"); break;
    default:
      // No kind is in two of these three groups, so the order of the tests does not matter. Kinds
      // in none of them, such as Sprinkler, get no type word.
      if (type_entity::is_crop(kind)) {
        word("Type_Crop");
      } else if (is_tree_like(kind)) {
        word("Type_Tree");
      } else if (is_stone_like(kind)) {
        word("Type_Stone");
      }
      break;
  }
  // The buildable word is followed by its blank like every word, and then by
  // " $": two blanks before the price ("Common Crop Buildable  $6 ").
  if (is_buildable()) {
    word("Type_Buildable");
    line += fmt::format(" ${} ", build_cost());
  }
  // No rarity, no type word and not buildable: returning none lets `description_lines` leave the
  // line out instead of showing a blank one.
  if (line.empty()) return std::nullopt;
  return line;
}

std::vector<std::string> EntityType::description_lines(std::span<const Relic> relics, const Locale& locale) const {
  std::vector<std::string> lines;
  if (std::optional<std::string> category = category_label(relics, locale)) lines.push_back(std::move(*category));
  // The helper takes a list of lines, hence the list of one. It is given this entity too, to fill
  // in the numbers that belong to it.
  const std::vector<std::string> text = {locale::text(locale, locale_key(), "tooltip")};
  for (std::string& l : ui_buttons::fill_description_stats(text, *this)) lines.push_back(std::move(l));
  return lines;
}

// The coloured title is always the first line, followed by the category, if there is one, and the
// description.
std::vector<std::string> EntityType::tooltip_lines(std::span<const Relic> relics, const Locale& locale) const {
  std::vector<std::string> lines = {"|cA8CA58FF" + title(locale)};
  for (std::string& l : description_lines(relics, locale)) lines.push_back(std::move(l));
  return lines;
}

// The Tumkin row holds 0, so the cost has to come from the tumkin's own table: 12 for a
// BlunderbussTumkin, whose shop price is 8.
int32_t EntityType::build_cost() const {
  if (kind == Tumkin) return tumkin_price(tumkin_kind).build_cost;
  return info(kind).build_cost;
}

int32_t EntityType::shop_price() const {
  if (kind == Tumkin) return tumkin_price(tumkin_kind).shop_price;
  return info(kind).shop_price;
}

// What stepping onto this entity's cell costs a mover of the given class. The tests run from rules
// for everyone, through rules for one class, to a fallback by kind, so moving one changes which
// kinds it reaches.
float EntityType::path_cost(int32_t mover_class, std::span<const Relic> relics) const {
  // The class arrives as a plain integer; a value beyond the four classes would otherwise slip
  // past the switch and get the fallback cost.
  TK_ASSERT(mover_class >= 0 && mover_class <= 3, "mover class {} out of range", mover_class);
  // First match wins.
  if (kind == Spawner || kind == GardenShed) return path_cost::impassable;
  // Comes after the test for Spawner and GardenShed, so those two stop flyers as well; everything
  // else is free to them.
  if (mover_class == mover::flyer) return path_cost::free;
  // Ectoplasm lets every class through tumkins. Without it a tumkin matches no rule for a class
  // and gets the fallback cost.
  if (kind == Tumkin && owned(relics, Relic::Ectoplasm)) return path_cost::free;
  if (free_for_walkers(kind)) return path_cost::free;
  // Stands before the class switch, so the price is the same for walkers, tree cutters and miners.
  // Flyers have already been answered.
  if (kind == Cactus) return path_cost::very_costly;
  switch (mover_class) {
    case mover::walker:
      if (kind == Bamboo || kind == WildBamboo) return path_cost::costly;
      break;
    case mover::tree_cutter:
      // Both bamboos are tree-like, so they are free here, while walkers and miners pay the costly
      // rate for them.
      if (is_tree_like(kind)) return path_cost::free;
      break;
    case mover::miner:
      if (is_stone_like(kind)) return path_cost::free;
      // Miners pay for bamboo as walkers do; their one advantage is the stones tested just before.
      if (kind == Bamboo || kind == WildBamboo) return path_cost::costly;
      break;
  }
  // The kind's own cost.
  switch (kind) {
    // Reached by ground movers when nothing above matched. A miner on a Rock has returned free by
    // now, but a tree cutter on the same Rock gets this far.
    case Manure:
    case Dynamite:
    case Hose:
    case MysterySeeds:
    case GrowthHormone:
    case DirtWand:
    case ToxicWaste:
    case IceWand: return path_cost::free;
    // Here `is_buildable` decides between an expensive way and no way at all, so changing which
    // kinds are buildable also changes routes.
    default: return is_buildable() ? path_cost::very_costly : path_cost::impassable;
  }
}

bool EntityType::can_pick_up(std::span<const Relic> relics) const {
  switch (kind) {
    case Rock:
    case DesertRock:
    case CaveRock:
    case SnowRock:
    case Ruins:
    case Tombstone:
    case SteppeRock:
    // The stones cannot be lifted without this relic.
    case Crystal: return owned(relics, Relic::StoneAmulet);
    case Sunflower:
    case Wheat:
    case Coffee:
    case Beans:
    case Rice:
    case Cactus:
    case Hedge:
    case Foxglove:
    case Pumpkin:
    case Lotus:
    case Peppers:
    case Garlic:
    case Cotton:
    case Huckleberries:
    case Corn:
    case Tulsi:
    case Rose:
    case Hops:
    // Covers the 18 crops and Hedge. Weeds such as Lantana and Daisies are not in the group and
    // cannot be picked up even with the Trowel.
    case Yams: return owned(relics, Relic::Trowel);
    // Works the other way round from the relics above: tumkins can be picked up until Shackles is
    // owned.
    case Tumkin: return !owned(relics, Relic::Shackles);
    case Caravan:
    case Barrel:
    case Goat: return true;
    default: return false;
  }
}

// A list of its own, not derived from `path_cost`: Sprinkler and Tent cost a walker nothing there
// and are still marked here.
bool EntityType::preview_marks_on_path(std::span<const Relic> relics) const {
  switch (kind) {
    case Mangrove:
    case Sprinkler:
    case Sawmill:
    case House:
    case Caravan:
    case Cactus:
    case Manure:
    case Dynamite:
    case Hose:
    case Hedge:
    case TumkinStatue:
    case Tavern:
    case MysterySeeds:
    case Bodhi:
    case Beehive:
    case GrowthHormone:
    case Tent:
    case DirtWand:
    case ToxicWaste:
    case IceWand:
    case Barrel:
    case Goat:
    case Windmill:
    case Church:
    case TreeHouse: return true;
    // Agrees with `path_cost`, where Ectoplasm makes a tumkin's cell free.
    case Tumkin: return !owned(relics, Relic::Ectoplasm);
    default: return false;
  }
}

EntityType::Icon EntityType::icon() const {
  // A copy, since the table is constant. Only a tumkin's copy is changed, to column 3, the last of
  // its four counted from 0.
  Icon icon = info(kind).icon;
  // A tumkin's sheet has four facing columns; the icon shows it facing down.
  if (kind == Tumkin) icon.column = 3;
  return icon;
}

// The offset moves a sprite larger than a cell so that its base sits on the cell given by x and y.
// A Sunflower, 16 by 32 with offset (0, 16), drawn at (100, 50) is placed at (100, 34). The row is
// always 0, so icons do not animate. No relics are passed to `asset_name`, so pumpkins and hops
// keep their ordinary sprites whatever the player owns.
void EntityType::draw_icon(std::vector<Sprite>& sprites, float x, float y, float depth, const Colour& colour) const {
  const Icon i = icon();
  sprites.push_back(Sprite{
      .name = asset_name({}),
      .colour = colour,
      .size = Vec2{float(i.size.x), float(i.size.y)},
      .grid = i.grid,
      .cell = IVec2{i.column, 0},
      .position = Vec2{x - float(i.offset.x), y - float(i.offset.y)},
      .depth = depth,
      .centre_x = false,
      .centre_y = false,
  });
}

// Offsets are relative to the entity's own cell, which none of the three fixed patterns contains.
// Only tumkins can fill the second list, from their attack pattern; the kinds with a fixed pattern
// leave it empty, and all others return two empty lists.
std::pair<std::vector<IVec2>, std::vector<IVec2>> EntityType::pattern_cells() const {
  static constexpr std::array<IVec2, 4> four = {{{1, 0}, {0, -1}, {-1, 0}, {0, 1}}};
  static constexpr std::array<IVec2, 8> eight = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};
  // The whole 5 by 5 square without its centre, 25 - 1 = 24 cells: first the 8 neighbours, then
  // the 16 cells around them.
  static constexpr std::array<IVec2, 24> ring = {{{1, 1},   {1, 0},   {1, -1},  {0, 1},   {0, -1},  {-1, 1},
                                                  {-1, 0},  {-1, -1}, {2, 2},   {2, 1},   {2, 0},   {2, -1},
                                                  {2, -2},  {1, -2},  {0, -2},  {-1, -2}, {-2, -2}, {-2, -1},
                                                  {-2, 0},  {-2, 1},  {-2, 2},  {-1, 2},  {0, 2},   {1, 2}}};
  switch (kind) {
    case Tumkin: return attack_pattern::offsets(attack_pattern::of_tumkin(tumkin_kind));
    case Wheat:
    case Beans:
    case Sprinkler:
    case Sawmill:
    case Lantana:
    case Cactus:
    case Bamboo:
    case Pumpkin:
    case Lotus:
    case Cotton:
    case Daisies:
    case Corn:
    case GrowthHormone:
    case Yams: return {{four.begin(), four.end()}, {}};
    case Coffee:
    case Landmine:
    case Foxglove:
    case Peppers:
    case Garlic:
    case Tavern:
    case Campfire:
    case Church: return {{eight.begin(), eight.end()}, {}};
    case TumkinStatue:
    case Beehive:
    case Hops:
    case TotemPole:
    case Windmill: return {{ring.begin(), ring.end()}, {}};
    default: return {};
  }
}

namespace type_entity {

// Weeds and bamboo are left out, which is what separates this from `is_plant`. MysterySeeds is no
// crop either, although `can_place` asks fertile ground for it.
bool is_crop(EntityType::Kind k) {
  switch (k) {
    case K::Sunflower:
    case K::Wheat:
    case K::Coffee:
    case K::Beans:
    case K::Rice:
    case K::Cactus:
    case K::Foxglove:
    case K::Pumpkin:
    case K::Lotus:
    case K::Peppers:
    case K::Garlic:
    case K::Cotton:
    case K::Huckleberries:
    case K::Corn:
    case K::Tulsi:
    case K::Rose:
    case K::Hops:
    case K::Yams: return true;
    default: return false;
  }
}

// Decides which kinds make the crop sound in `destroy_sound`. The four added kinds are the ones
// the category label calls weeds.
bool is_plant(EntityType::Kind k) {
  return is_crop(k) || k == EntityType::Lantana || k == EntityType::Bamboo || k == EntityType::WildBamboo ||
         k == EntityType::Daisies;
}

// Decides whether `k` may go on a cell with ground `t`; a null `occupant` means the cell is empty.
// Most kinds need an empty cell, while some tools look only at the ground or only at the occupant.
bool can_place(const EntityType& k, Tile::Kind t, const EntityType* occupant, std::span<const Relic> relics) {
  // Has to come first: IceWand, for one, accepts any ground but ice and would otherwise accept a
  // cell outside the map.
  if (t >= Tile::kind_count) return false;  // no tile
  const bool empty = occupant == nullptr;
  // Rock is only a filler for an empty cell. A case that reads `e` has to test `empty` as well, or
  // it would treat bare ground as a rock.
  const EntityType::Kind e = empty ? K::Rock : occupant->kind;
  // A veto ahead of the real decision: with Herbicide the weeds are refused on fertile ground. It
  // needs its own switch because the cases of the next one return at once; on other ground the
  // weeds go on to their usual rule.
  switch (k.kind) {
    case K::Lantana:
    case K::Bamboo:
    case K::WildBamboo:
    case K::Daisies:
      if (owned(relics, Relic::Herbicide) && Tile::is_fertile(t)) return false;
      break;
    default: break;
  }
  switch (k.kind) {
    case K::Sunflower:
    case K::Wheat:
    case K::Coffee:
    case K::Beans:
    case K::Cactus:
    case K::Foxglove:
    case K::Pumpkin:
    case K::Peppers:
    case K::Garlic:
    case K::Cotton:
    case K::Corn:
    case K::MysterySeeds:
    case K::Tulsi:
    case K::Rose:
    // Fertile covers Fertile, ToxicWaste and SwampFertile alike.
    case K::Hops: return empty && Tile::is_fertile(t);
    case K::Yams:
      // StrongTubers let yams grow in any solid ground but caves.
      if (owned(relics, Relic::StrongTubers)) return empty && Tile::is_solid_ground(t) && t != Tile::Cave;
      return empty && Tile::is_fertile(t);
    case K::Mangrove:
    case K::Rice:
    // The plants that need water. SewerPipe takes the swamp away from them, leaving them no ground
    // at all.
    case K::Lotus: return empty && t == Tile::Swamp && !owned(relics, Relic::SewerPipe);
    case K::Lantana:
    case K::Bamboo:
    case K::Daisies:
    case K::Huckleberries:
    // Solid ground includes the fertile kinds, so these grow there as well, unless the Herbicide
    // test has already refused a weed.
    case K::Bodhi: return empty && Tile::is_solid_ground(t) && t != Tile::Cave;
    case K::Tumkin: {
      if (!empty) return false;
      // Swamp and Ice are not solid ground, so the two relics that open them have to be tested
      // before the general rule, which would refuse both.
      if (t == Tile::Swamp && owned(relics, Relic::Gumboots)) return true;
      if (t == Tile::Ice && owned(relics, Relic::IceSkates)) return true;
      // Ectoplasm costs tumkins the caves. It does not affect the swamp and ice granted just
      // above.
      if (owned(relics, Relic::Ectoplasm)) return Tile::is_solid_ground(t) && t != Tile::Cave;
      return Tile::is_solid_ground(t);
    }
    // The occupant does not matter, so manure can be spread under something already standing
    // there. Plain ground leaves out tiles that are already fertile.
    case K::Manure: return Tile::is_plain_ground(t);
    case K::Dynamite:
      // On road and ice the ground alone decides, with or without an occupant. On any other ground
      // there has to be something to blow up, and it may not be a Spawner or GardenShed; bare
      // grass is refused.
      if (t == Tile::Road || t == Tile::RoadTile || t == Tile::Ice) return true;
      return !empty && e != K::Spawner && e != K::GardenShed;
    case K::Hose:
      if (t == Tile::Cave || t == Tile::Swamp || t == Tile::Ice) return false;
      // Once the ground has passed, bare ground is accepted as well as a plant, but not a building
      // or a rock.
      return empty || hose_target(e);
    // Only the occupant counts; the ground has been checked for being a tile at all.
    case K::GrowthHormone: return !empty && growth_hormone_target(e);
    case K::DirtWand:
      // These are the nine kinds from Cave to Ice, codes 5 to 13, exactly the ones
      // `is_plain_ground` refuses. The occupant is ignored.
      switch (t) {
        case Tile::Cave:
        case Tile::Fertile:
        case Tile::ToxicWaste:
        case Tile::SwampFertile:
        case Tile::Swamp:
        case Tile::Lava:
        case Tile::Road:
        case Tile::RoadTile:
        case Tile::Ice: return true;
        default: return false;
      }
    // Refused on ground that is already toxic, where it would change nothing. The other fertile
    // kinds are accepted, and so is an occupied cell.
    case K::ToxicWaste: return Tile::is_solid_ground(t) && t != Tile::Cave && t != Tile::ToxicWaste;
    // Every other ground will do, even lava, road or cave, but the cell has to be empty.
    case K::IceWand: return empty && t != Tile::Ice;
    case K::TreeHouse:
      // An empty cave cell is accepted, whereas building into an existing tree is refused there. A
      // TreeHouse cannot host another one, although it is tree-like.
      if (empty) return Tile::is_solid_ground(t);
      return tree_house_host(e) && Tile::is_solid_ground(t) && t != Tile::Cave;
    // Covers buildings and also natural kinds. Cave counts as solid ground, so it is allowed here,
    // as it is for WildBamboo, which only the Herbicide test names.
    default: return empty && Tile::is_solid_ground(t);
  }
}

}  // namespace type_entity
std::string_view EntityType::destroy_sound() const {
  // Asked before the trees, so both bamboos sound like crops although they are tree-like; the tree
  // cases below are the tree-like kinds without them.
  if (type_entity::is_plant(kind)) return "event:/Events/DestroyCrop";
  switch (kind) {
    case Rock: case DesertRock: case CaveRock: case SnowRock: case Ruins: case Tombstone: case SteppeRock:
    case Crystal:
      return "event:/Events/DestroyRock";
    case Tree: case DeadTree: case Spruce: case Palm: case Mangrove: case Mushroom: case Bodhi: case MagicTree:
    case SteppeTree: case TreeHouse:
      return "event:/Events/DestroyTree";
    case Tumkin:
      return "event:/Events/TumkinDeath";
    // Has a sound of its own; Dynamite and NuclearBomb are not listed and take the default.
    case Landmine:
      return "event:/Events/LoudExplosion";
    default:
      // Tents, the shed and every other building, animal and tool.
      return "event:/Events/DestroyBuilding";
  }
}

}  // namespace tk
