// EntityType: the 72 kinds of what stands on a map cell, in code order (the
// code is what the save files store), with their names, sprites, texts and the
// rules the game attaches to each kind: costs, shop prices, path costs,
// pick-up and placement, route-preview marks, icons and tooltip diagrams.
// Rules that change with relics take the level's owned relic list; callers
// without a level pass an empty one.
//
// Sections: [Kind] [Names] [Texts] [Costs and rules] [Icons and diagrams]
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/ivec2.h"
#include "content/biome.h"
#include "content/relic.h"
#include "content/tile.h"
#include "content/enemy.h"
#include "content/tumkin.h"

namespace tk {

struct Locale;  // util/locale
struct Sprite;  // render/sprite
struct Colour;  // util/image
enum class Rarity : uint8_t;  // content/upgrade

// [Kind]
struct EntityType {
  enum Kind : uint8_t {
    Rock = 0,
    DesertRock = 1,
    CaveRock = 2,
    SnowRock = 3,
    Tree = 4,
    DeadTree = 5,
    Spruce = 6,
    Palm = 7,
    Mangrove = 8,
    Tumkin = 9,
    Spawner = 10,
    Sunflower = 11,
    Wheat = 12,
    Coffee = 13,
    Beans = 14,
    GardenShed = 15,
    Sprinkler = 16,
    Landmine = 17,
    Sawmill = 18,
    Rice = 19,
    Lantana = 20,
    House = 21,
    Caravan = 22,
    Cactus = 23,
    Manure = 24,
    Dynamite = 25,
    Hose = 26,
    Hedge = 27,
    Bamboo = 28,
    Foxglove = 29,
    Pumpkin = 30,
    Lotus = 31,
    Peppers = 32,
    Garlic = 33,
    Mushroom = 34,
    TumkinStatue = 35,
    Fountain = 36,
    WildBamboo = 37,
    WildCactus = 38,
    Ruins = 39,
    Cotton = 40,
    Daisies = 41,
    Huckleberries = 42,
    Tavern = 43,
    Corn = 44,
    MysterySeeds = 45,
    Bodhi = 46,
    Tombstone = 47,
    Beehive = 48,
    NuclearBomb = 49,
    GrowthHormone = 50,
    Tulsi = 51,
    Rose = 52,
    Hops = 53,
    Yams = 54,
    Tent = 55,
    TotemPole = 56,
    DirtWand = 57,
    ToxicWaste = 58,
    IceWand = 59,
    Barrel = 60,
    Campfire = 61,
    Goat = 62,
    Windmill = 63,
    Yak = 64,
    Unicorn = 65,
    SteppeRock = 66,
    MagicTree = 67,
    SteppeTree = 68,
    Church = 69,
    TreeHouse = 70,
    Crystal = 71,
  };
  static constexpr uint32_t kind_count = 72;

  // A kind without payload; for the three payload kinds use the factories below
  // (a bare `Tumkin` is a knife tumkin, a bare `Spawner` a Regular tent, bare
  // `Ruins` of the Swamp).
  constexpr EntityType(Kind k = Rock) : kind(k) {}
  static constexpr EntityType tumkin(TumkinKind t) {
    EntityType e(Tumkin);
    e.tumkin_kind = t;
    return e;
  }
  static constexpr EntityType spawner(EnemyType enemy) {
    EntityType e(Spawner);
    e.enemy_type = enemy;
    return e;
  }
  static constexpr EntityType ruins(Biome b) {
    EntityType e(Ruins);
    e.ruins_biome = b;
    return e;
  }

  Kind kind;
  TumkinKind tumkin_kind = TumkinKind::KnifeTumkin;  // payload of `Tumkin` only
  Biome ruins_biome = Biome::Swamp;                  // payload of `Ruins` only
  EnemyType enemy_type;                              // payload of `Spawner` only

  // Same variant and, for the three payload kinds, an equal payload (a tent's
  // enemy type compares its own payload too).
  friend constexpr bool operator==(const EntityType& a, const EntityType& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case Tumkin: return a.tumkin_kind == b.tumkin_kind;
      case Spawner: return a.enemy_type == b.enemy_type;
      case Ruins: return a.ruins_biome == b.ruins_biome;
      default: return true;
    }
  }

  // Whether an equal kind is in the list.
  bool is_in_list(std::span<const EntityType> list) const;

  // [Names]
  constexpr uint32_t code() const { return kind; }
  // The kind of a code read from a file; none for 72 and above. The payload of
  // Tumkin, Spawner and Ruins follows it in the file.
  static std::optional<Kind> kind_from_code(uint32_t code);
  static std::optional<Kind> kind_from_name(std::string_view name);
  // `EntityType::fmt_name`: the variant name, "Rock" … "Crystal".
  static std::string_view fmt_name(Kind k);
  std::string_view fmt_name() const { return fmt_name(kind); }
  // Debug text: the name, payload kinds with their payload in parentheses:
  // Tumkin(ArcherTumkin), Spawner(King(Forest)), Ruins(Sewers).
  std::string fmt_debug() const;

  // Sprite base name; Pumpkin and Hops change with the JackOLantern and
  // GalaxyHops relics, Ruins with their biome, tumkins by kind, tents by enemy.
  std::string asset_name(std::span<const Relic> relics) const;
  // The rarity of the buildable kinds; none for the 24 natural kinds.
  std::optional<Rarity> rarity() const;
  // The 48 kinds that have a rarity.
  bool is_buildable() const { return rarity().has_value(); }

  // [Texts]
  // Entry key of the kind's texts: stones share "Entity_Rock", every Ruins is
  // "Entity_Ruins", tumkins "Entity_Tumkin_" + kind, tents their enemy's tent
  // key, every other kind "Entity_" + name.
  std::string locale_key() const;
  // Display name; a tent's is the "UI_Spawner" template with every
  // "#goblin_name#" replaced by its enemy's tent title.
  std::string title(const Locale& locale) const;
  // The category line: the rarity's title, the category words and, for a
  // buildable kind, the buildable word with " $" and the build cost, each
  // followed by one blank; none for the kinds with neither rarity nor word.
  std::optional<std::string> category_label(std::span<const Relic> relics, const Locale& locale) const;
  // The category line (if any), then the kind's "tooltip" text as lines with
  // the stat placeholders filled (`ui_buttons::fill_description_stats`).
  std::vector<std::string> description_lines(std::span<const Relic> relics, const Locale& locale) const;
  // "|cA8CA58FF" + the title (the highlight colour of the text markup), then
  // the description lines.
  std::vector<std::string> tooltip_lines(std::span<const Relic> relics, const Locale& locale) const;
  // [Costs and rules]
  // Gold to place the kind (tumkins by kind); 0 for natural kinds and Mangrove.
  int32_t build_cost() const;
  // Base shop price (tumkins by kind); 0 for natural kinds and Mangrove.
  int32_t shop_price() const;
  // Cost of a cell holding this kind for a mover class (0 walker, 1 tree
  // cutter, 2 miner, 3 flyer): 1 free, 1e4 costly, 1e6 very costly, 1e7
  // practically impassable.
  float path_cost(int32_t mover_class, std::span<const Relic> relics) const;
  bool can_pick_up(std::span<const Relic> relics) const;
  // The event played when the kind is destroyed (blasts, trampling, dynamite,
  // the Jackhammer).
  std::string_view destroy_sound() const;
  // Whether the route preview marks this kind where a walking, tree-cutting or
  // mining route crosses it.
  bool preview_marks_on_path(std::span<const Relic> relics) const;

  // [Icons and diagrams]
  struct Icon {
    IVec2 size;    // drawn size in view pixels
    IVec2 grid;    // sheet columns × rows
    IVec2 offset;  // subtracted from the given position
    int32_t column;  // sheet column drawn: 3 (facing down) for tumkins, else 0
  };
  Icon icon() const;
  // Appends the kind's icon for menus, the shop and tooltips: the kind's
  // sprite without relics, sheet cell (column, 0), at (x, y) − offset.
  void draw_icon(std::vector<Sprite>& sprites, float x, float y, float depth, const Colour& colour) const;
  // Cells highlighted by the tooltip diagram: (first list, second list).
  std::pair<std::vector<IVec2>, std::vector<IVec2>> pattern_cells() const;
  // Rows of the kind's sprite sheet (1 for single pictures); defined with the
  // entity drawing in view/entity_draw.cpp, beside the rest of the sheet layout.
  uint32_t frame_count() const;
};
static_assert(sizeof(EntityType) == 12);

// Path-cost values.
namespace path_cost {
inline constexpr float free = 1.0f;
inline constexpr float costly = 1e4f;
inline constexpr float very_costly = 1e6f;
inline constexpr float impassable = 1e7f;
}  // namespace path_cost

// Mover classes of enemies (their `pathing`).
namespace mover {
inline constexpr int32_t walker = 0;
inline constexpr int32_t tree_cutter = 1;
inline constexpr int32_t miner = 2;
inline constexpr int32_t flyer = 3;
}  // namespace mover

namespace type_entity {

// The tree-like kinds tree cutters walk through (which also spread only when asked).
bool is_tree_like(EntityType::Kind k);
// The plants a Hose may water: the crops that spread to their neighbours.
bool hose_target(EntityType::Kind k);

// The 18 crop kinds.
bool is_crop(EntityType::Kind k);
// The 22 plant kinds: the crops with Lantana, Bamboo, WildBamboo and Daisies
// (thorns, Pesticide, the Plow, BriarHeart and the crop destroy sound).
bool is_plant(EntityType::Kind k);

// Whether kind K may be placed on (or act on) a cell with tile kind t and the
// entity kind `occupant` (none for an empty cell). Only variants matter, never
// payloads; a tent on the cell counts as an entity like any other.
bool can_place(const EntityType& k, Tile::Kind t, const EntityType* occupant, std::span<const Relic> relics);
inline bool can_place(const EntityType& k, Tile::Kind t, std::optional<EntityType> occupant,
                      std::span<const Relic> relics) {
  return can_place(k, t, occupant ? &*occupant : nullptr, relics);
}
// `cell_path_cost`, which reads the map, is in state/world.h.

}  // namespace type_entity
}  // namespace tk
