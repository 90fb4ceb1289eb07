// EnemyType: the 53 enemy kinds. Three carry a payload: a `King` the biome
// whose king it is, a `Slime` or `LavaSlime` its generation. An enemy tent
// (`EntityType::Spawner`) carries one, so tents compare by kind and payload.
// The enemy record is saved with the level; enemy stats and drawing live with
// the wave simulation.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/ivec2.h"
#include "content/biome.h"

namespace tk {

// Pathing: the mover class of an enemy, which chooses the path map it
// follows; also the index `EntityType::path_cost` takes.
enum class Pathing : uint8_t {
  Walk = 0,
  Chop = 1,
  Mine = 2,
  Fly = 3,
};

struct EnemyType {
  enum Kind : uint8_t {
    Regular = 0,
    Recruit = 1,
    Speedy = 2,
    Armour = 3,
    Baby = 4,
    Witch = 5,
    Lumberjack = 6,
    Miner = 7,
    Sapper = 8,
    King = 9,
    Kingsguard = 10,
    Engineer = 11,
    WolfRider = 12,
    HogRider = 13,
    VikingGoblin = 14,
    BigGoblin = 15,
    ChiefGoblin = 16,
    Mech = 17,
    Necromancer = 18,
    Skeleton = 19,
    Shaman = 20,
    Zombie = 21,
    Berserker = 22,
    ShieldBerserker = 23,
    Banner = 24,
    Biker = 25,
    HotRod = 26,
    Treasure = 27,
    Pygmy = 28,
    Slime = 29,
    Imp = 30,
    LavaSlime = 31,
    Ankou = 32,
    Demon = 33,
    Fiend = 34,
    RatRider = 35,
    PoopGoblin = 36,
    GlowGoblin = 37,
    Pixie = 38,
    ArmouredLumberjack = 39,
    EliteWolfRider = 40,
    Lancer = 41,
    BigPixie = 42,
    Wisp = 43,
    RatGoblin = 44,
    Horseman = 45,
    ArmouredHorseman = 46,
    KingsguardHorseman = 47,
    DismountedHorseman = 48,
    DismountedArmour = 49,
    DismountedKingsguard = 50,
    BannerHorseman = 51,
    ShieldZombie = 52,
  };
  static constexpr uint32_t kind_count = 53;

  // Build kinds with these, so that payloads the kind does not carry stay zero.
  constexpr EnemyType(Kind k = Regular) : kind(k) {}
  static constexpr EnemyType king(Biome b) {
    EnemyType t(King);
    t.king_biome = b;
    return t;
  }
  static constexpr EnemyType slime(uint32_t generation) {
    EnemyType t(Slime);
    t.generation = generation;
    return t;
  }
  static constexpr EnemyType lava_slime(uint32_t generation) {
    EnemyType t(LavaSlime);
    t.generation = generation;
    return t;
  }

  Kind kind;
  Biome king_biome = Biome::Swamp;  // payload of `King` only
  uint32_t generation = 0;          // payload of `Slime` and `LavaSlime` only

  // Same kind and, for the payload kinds, the same payload.
  friend constexpr bool operator==(const EnemyType& a, const EnemyType& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
      case King: return a.king_biome == b.king_biome;
      case Slime:
      case LavaSlime: return a.generation == b.generation;
      default: return true;
    }
  }

  static constexpr std::array<std::string_view, kind_count> kind_names = {
    "Regular",
    "Recruit",
    "Speedy",
    "Armour",
    "Baby",
    "Witch",
    "Lumberjack",
    "Miner",
    "Sapper",
    "King",
    "Kingsguard",
    "Engineer",
    "WolfRider",
    "HogRider",
    "VikingGoblin",
    "BigGoblin",
    "ChiefGoblin",
    "Mech",
    "Necromancer",
    "Skeleton",
    "Shaman",
    "Zombie",
    "Berserker",
    "ShieldBerserker",
    "Banner",
    "Biker",
    "HotRod",
    "Treasure",
    "Pygmy",
    "Slime",
    "Imp",
    "LavaSlime",
    "Ankou",
    "Demon",
    "Fiend",
    "RatRider",
    "PoopGoblin",
    "GlowGoblin",
    "Pixie",
    "ArmouredLumberjack",
    "EliteWolfRider",
    "Lancer",
    "BigPixie",
    "Wisp",
    "RatGoblin",
    "Horseman",
    "ArmouredHorseman",
    "KingsguardHorseman",
    "DismountedHorseman",
    "DismountedArmour",
    "DismountedKingsguard",
    "BannerHorseman",
    "ShieldZombie",
  };

  constexpr uint32_t code() const { return kind; }
  // The kind of a code read from a file; none for 53 and above. Its payload is
  // read after it.
  static std::optional<Kind> kind_from_code(uint32_t code);
  static std::optional<Kind> kind_from_name(std::string_view name);
  // The kind's name without payload ("King", "Slime"). Out of range is fatal.
  std::string_view fmt_name() const;
  // Debug text: the name, payload kinds with their payload in parentheses:
  // King(Forest), Slime(3).
  std::string fmt_debug() const;

  // The sprite base name of the kind's tent: the kind's table name, kings by
  // biome, slimes with their generation ("slime_tent3").
  std::string tent_asset_name() const;
  // Entry key of the tent's texts: "Entity_Spawner_" + name; kings
  // "Entity_Spawner_King_" + biome; every slime "Entity_Spawner_Slime" or
  // "Entity_Spawner_LavaSlime" whatever its generation.
  std::string spawner_locale_key() const;
  // Hit points of an enemy of this kind at strength level L: the base value
  // grown by 4^L (most kinds), 2^L or 2.5^L, in floats, unrounded
  // (content/enemy_stats.cpp).
  float max_hp(int32_t level) const;
  // Wave ticks per tile step at level L before tile and relic effects: one
  // fewer from level 1, one more fewer from level 3 while still 5 or more.
  int32_t base_ticks_per_step(int32_t level) const;
  // The kind a rider leaves behind when it falls (a desert or steppe king
  // leaves the forest king); none for every other kind.
  std::optional<EnemyType> dismounted() const;
  // The base chance that a hit is blocked: 0.33 or 0.5 for the armoured
  // kinds (kings by biome), else 0.
  float base_block_chance() const;
  // Frames of the kind's walk cycle: 3 for riders (and the Steppe king), 4 or 5
  // for slimes by generation, 4 for the rest.
  int32_t anim_frame_count() const;

  // The enemy's sprite sheet: kings by biome, slimes "slime" or "fireslime"
  // followed by their generation.
  std::string asset_name() const;
  // The table's part of it, text that lives as long as the program: the whole
  // name, or for a slime the prefix its generation follows.
  std::string_view asset_base() const;
  // The path map its enemies follow: fliers, choppers, the miner, walkers.
  Pathing pathing() const;
  // Experience a kill is worth before the killer's rate: the kind's factor
  // times (L + 1), rounded down, at least 1.
  float kill_xp(int32_t level) const;
  // Enemies a tent of this kind made on `day` sends per raid: 5 up to day 16,
  // rising to 12 by day 22; swarms send twice that, heavy kinds half (rounded
  // up), bosses and loners one.
  int32_t tent_spawn_count(int32_t day) const;
  // Ticks between two releases of a tent of this kind.
  uint32_t spawn_interval() const;
};
static_assert(sizeof(EnemyType) == 8);

}  // namespace tk

namespace tk {


// Enemy: one enemy on the map, an element of the level's enemy list. The
// fields are in save order. Making, moving, hurting and drawing enemies come
// with the wave simulation.
struct Enemy {
  IVec2 dir;                       //  1 direction of the current step; also the facing drawn
  IVec2 pos;                       //  2 the map cell it stands on
  std::string asset_name;          //  3 its sprite sheet
  int32_t speed = 0;               //  4 ticks per tile step before tile and relic effects
  int32_t ticks_here = 0;          //  5 ticks since the last step
  int32_t ticks_stun = 0;          //  6 stun ticks still to wait
  int32_t ticks_stunned = 0;       //  7 ticks spent in the current stun
  int32_t ticks_stun_immunity = 0; //  8 ticks during which a new stun does not take hold
  float max_hp = 0.0f;             //  9
  float hp = 0.0f;                 // 10 0 or less is dead
  bool damaged = false;            // 11 hit with damage this tick
  int32_t frame = 0;               // 12 walk animation counter
  int32_t frame_divisor = 0;       // 13 counter ticks per animation frame
  Pathing pathing = Pathing::Walk; // 14
  bool needs_blood = false;        // 15 its death leaves blood
  bool explodes = false;           // 16 it explodes on death
  uint8_t generations = 0;         // 17 split bookkeeping of slimes
  uint32_t life_damage = 0;        // 18 lives lost when it reaches the shed
  float height = 0.0f;             // 19 in pixels: places health bar, stun stars, king marker
  EnemyType ty;                    // 20 the kind, with its payload
  int32_t level = 0;               // 21 strength level
  double t_squish = -5.0;          // 22 clock time of the last damaging hit
  bool need_effect = false;        // 23 its effect on nearby enemies is due

  // `Enemy::new`: a fresh enemy of the kind at strength `level` on `pos`,
  // stepping along `dir`, at full health with every counter at zero.
  static Enemy make(EnemyType ty, int32_t level, IVec2 pos, IVec2 dir);

  friend bool operator==(const Enemy&, const Enemy&) = default;
};

// The strength level of the enemies of a tent made on `day`: 0 up to day 16,
// then rising ever faster until it follows the day from day 39 on.
int32_t day_tier(int32_t day);

namespace enemy {

// The most skulls shown for a strength level, one a level, over a tent and in
// the boss bar's title alike. A level read from a save is unbounded: past this
// the row spans most of the view and tells the player nothing more, and an
// absurd level must not cost gigabytes of text.
inline constexpr int32_t max_skulls = 64;

}  // namespace enemy

}  // namespace tk
