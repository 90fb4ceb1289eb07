/*
 * Derives an enemy type's names, tent sprite, spawner text key and frame count from its kind. Most
 * kinds are fully described by the kind alone and take a table entry or a default. King also
 * depends on `king_biome`, and Slime and LavaSlime on `generation`, so the methods switch on these
 * before falling back to the general rule. Nothing is cached: each call works from the current
 * fields.
 */
#include "content/enemy.h"

#include <fmt/format.h>

#include "lib/lib.h"
#include "util/name_table.h"

namespace tk {
namespace {

// Tent sprite base names by kind; the payload kinds are built below.
constexpr std::array<std::string_view, EnemyType::kind_count> tent_sprites = {
    "tent",
    "tent_guard",
    "fast_tent",
    "armour_tent",
    "baby_tent",
    "witch_tent",
    "lumberjack_tent",
    "miner_tent",
    "sapper_tent",
    "",
    "kingsguard_tent",
    "engineer_tent",
    "wolf_rider_tent",
    "hog_tent",
    "viking_tent",
    "big_tent",
    "chief_tent",
    "mech_tent",
    "necromancer_tent",
    "skeleton_tent",
    "shaman_tent",
    "zombie_tent",
    "berserker_tent",
    "shield_berserker_tent",
    "banner_tent",
    "biker_tent",
    "hotrod_tent",
    "treasure_tent",
    "pygmy_tent",
    "",
    "imp_tent",
    "",
    "ankou_tent",
    "big_imp_tent",
    "medium_imp_tent",
    "rat_rider_tent",
    "poop_goblin_tent",
    "glowing_tent",
    "pixie_tent",
    "armoured_lumberjack_tent",
    "wolf_rider_tent",
    "wolf_rider_tent",
    "big_pixie_tent",
    "wisp_tent",
    "rat_tent",
    "guard_horseman_tent",
    "armoured_horseman_tent",
    "kingsguard_horseman_tent",
    "dismounted_guard_tent",
    "dismounted_armour_tent",
    "dismounted_kingsguard_tent",
    "banner_horseman_tent",
    "shield_zombie_tent",
};

// King tents by biome, in biome code order.
constexpr std::array<std::string_view, biome::count> king_tent_sprites = {
    "swamp_king_tent",
    "king_tent",
    "jungle_king_tent",
    "desert_king_tent",
    "king_tent",
    "graveyard_king_tent",
    "wasteland_king_tent",
    "king_tent",
    "king_tent",
    "ice_king_tent",
    "lava_king_tent",
    "pixie_king_tent",
    "king_rat_tent",
    "king_tent",
};

}  // namespace

std::optional<EnemyType::Kind> EnemyType::kind_from_code(uint32_t code) {
  return name_table::from_code<Kind, kind_count>(code);
}
std::optional<EnemyType::Kind> EnemyType::kind_from_name(std::string_view name) {
  return name_table::from_name<Kind>(kind_names, name);
}

std::string_view EnemyType::fmt_name() const { return name_table::entry(kind_names, kind, "enemy kind"); }

// Adds the payload only where the kind uses it, giving "King(Swamp)" or "Slime(2)"; other kinds
// print the bare name.
std::string EnemyType::fmt_debug() const {
  switch (kind) {
    case King: return fmt::format("King({})", biome::fmt_name(king_biome));
    case Slime:
    case LavaSlime: return fmt::format("{}({})", fmt_name(), generation);
    default: return std::string(fmt_name());
  }
}

std::string EnemyType::tent_asset_name() const {
  switch (kind) {
    // Indexed by biome code, so king_biome must be a valid biome. Forest, Caves, Islands, Portal
    // and Steppe share "king_tent", so the sprite name does not identify the biome.
    case King: return std::string(king_tent_sprites[biome::code(king_biome)]);
    // The generation is appended without a separator: generation 3 gives "slime_tent3". Each
    // generation in use therefore needs a sprite of that name.
    case Slime: return fmt::format("slime_tent{}", generation);
    case LavaSlime: return fmt::format("fire_slime_tent{}", generation);
    default: return std::string(name_table::entry(tent_sprites, kind, "enemy kind"));
  }
}

// Kings get one key per biome, such as "Entity_Spawner_King_Steppe", even where their tents share
// a sprite. Slimes do the opposite: the generation picks the sprite but is left out of the key, so
// all generations share one text.
std::string EnemyType::spawner_locale_key() const {
  switch (kind) {
    case King: return fmt::format("Entity_Spawner_King_{}", biome::fmt_name(king_biome));
    case Slime: return "Entity_Spawner_Slime";
    case LavaSlime: return "Entity_Spawner_LavaSlime";
    default: return fmt::format("Entity_Spawner_{}", fmt_name());
  }
}

// Depends on the payload as well as the kind, so a caller must not store one count per kind: a
// Steppe king has 3 frames and other kings 4, and a generation 4 slime has 4 while generation 3
// has 5.
int32_t EnemyType::anim_frame_count() const {
  switch (kind) {
    case WolfRider:
    case HogRider:
    case Biker:
    case HotRod:
    case RatRider:
    case EliteWolfRider:
    case Lancer:
    case Horseman:
    case ArmouredHorseman:
    case KingsguardHorseman:
    case BannerHorseman: return 3;
    case King: return king_biome == Biome::Steppe ? 3 : 4;
    case Slime:
    case LavaSlime: return (generation == 4 || generation == 5) ? 4 : 5;
    // A newly added kind gets 4 frames unless it is listed above.
    default: return 4;
  }
}

}  // namespace tk
