// Enemy strength by kind and level: hit points, walking speed, what a rider
// leaves behind and how often a kind blocks. One table row per kind, in kind
// order, so the numbers read like the design sheet.
#include <array>
#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "content/enemy.h"
#include "lib/lib.h"

namespace tk {
namespace {

enum class HpRule : uint8_t { S, X2, X25 };

// How many a tent sends: the day's count c, twice it for the swarms, half of
// it (rounded up) for the heavy kinds, one for bosses and loners.
enum class Group : uint8_t { Normal, Swarm, Heavy, Single };

struct KindStats {
  std::string_view asset;  // slimes: the prefix of their generation
  float base_hp;
  HpRule rule;
  int32_t base_ticks;
  uint32_t life_damage;
  float height;
  int32_t frame_divisor;
  Pathing pathing;  // kings by biome
  bool needs_blood;
  float kill_xp;    // slimes: 3^g
  uint32_t spawn_interval;
  Group group;
};

// Kings, slimes and lava slimes are filled in by biome or generation below.
// asset, hp, rule, ticks, lives, height, frame divisor, pathing, blood, xp, interval, group
constexpr std::array<KindStats, EnemyType::kind_count> kinds = {{
    {"goblin", 1, HpRule::S, 5, 1, 16, 2, Pathing::Walk, true, 1, 17, Group::Normal},  // Regular
    {"goblin_guard", 2, HpRule::S, 5, 1, 16, 2, Pathing::Walk, true, 2, 17, Group::Normal},  // Recruit
    {"fast_goblin", 2, HpRule::S, 3, 1, 16, 2, Pathing::Walk, true, 2, 17, Group::Normal},  // Speedy
    {"armour_goblin", 8, HpRule::S, 6, 1, 16, 3, Pathing::Walk, true, 6, 17, Group::Normal},  // Armour
    {"baby_goblin", 1, HpRule::S, 4, 1, 8, 2, Pathing::Walk, true, 0.5f, 5, Group::Swarm},  // Baby
    {"witch_goblin", 3, HpRule::X2, 5, 1, 16, 2, Pathing::Fly, true, 4, 17, Group::Normal},  // Witch
    {"lumberjack_goblin", 4, HpRule::S, 5, 1, 16, 2, Pathing::Chop, true, 4, 17, Group::Normal},  // Lumberjack
    {"miner_goblin", 6, HpRule::S, 6, 1, 16, 2, Pathing::Mine, true, 6, 17, Group::Normal},  // Miner
    {"sapper_goblin", 1, HpRule::X2, 5, 1, 16, 2, Pathing::Walk, false, 7, 30, Group::Single},  // Sapper
    {"", 0, HpRule::S, 0, 999999, 24, 4, Pathing::Walk, true, 75, 17, Group::Single},  // King
    {"kingsguard_goblin", 13, HpRule::S, 7, 1, 16, 3, Pathing::Walk, true, 9, 17, Group::Normal},  // Kingsguard
    {"engineer_goblin", 4, HpRule::S, 8, 1, 16, 2, Pathing::Walk, true, 7, 30, Group::Heavy},  // Engineer
    {"wolf_rider", 4, HpRule::S, 4, 1, 16, 2, Pathing::Walk, true, 3, 17, Group::Normal},  // WolfRider
    {"hog_rider", 10, HpRule::S, 6, 1, 16, 2, Pathing::Walk, true, 8, 17, Group::Normal},  // HogRider
    {"viking_goblin", 3, HpRule::S, 5, 1, 16, 2, Pathing::Walk, true, 3, 17, Group::Normal},  // VikingGoblin
    {"big_goblin", 8, HpRule::S, 8, 1, 24, 2, Pathing::Walk, true, 8, 21, Group::Heavy},  // BigGoblin
    {"chief_goblin", 8, HpRule::S, 7, 1, 24, 2, Pathing::Walk, true, 8, 21, Group::Heavy},  // ChiefGoblin
    {"mech_goblin", 25, HpRule::S, 13, 1, 24, 4, Pathing::Walk, true, 20, 17, Group::Heavy},  // Mech
    {"necromancer_goblin", 5, HpRule::S, 6, 1, 16, 2, Pathing::Walk, true, 8, 17, Group::Single},  // Necromancer
    {"skeleton_goblin", 1, HpRule::S, 5, 1, 16, 1, Pathing::Walk, false, 2, 17, Group::Normal},  // Skeleton
    {"shaman_goblin", 4, HpRule::S, 5, 1, 16, 2, Pathing::Walk, true, 8, 30, Group::Heavy},  // Shaman
    {"zombie_goblin", 20, HpRule::S, 9, 1, 16, 4, Pathing::Walk, true, 4, 10, Group::Swarm},  // Zombie
    {"berserker_goblin", 8, HpRule::S, 8, 1, 16, 2, Pathing::Walk, true, 8, 17, Group::Normal},  // Berserker
    {"shield_berserker", 12, HpRule::S, 8, 1, 16, 2, Pathing::Walk, true, 12, 17, Group::Normal},  // ShieldBerserker
    {"banner_goblin", 6, HpRule::S, 8, 1, 16, 2, Pathing::Walk, true, 6, 30, Group::Heavy},  // Banner
    {"biker_goblin", 1, HpRule::S, 5, 1, 16, 2, Pathing::Walk, true, 4, 17, Group::Normal},  // Biker
    {"hotrod", 8, HpRule::S, 6, 1, 16, 2, Pathing::Walk, true, 9, 17, Group::Normal},  // HotRod
    {"treasure_goblin", 12, HpRule::S, 5, 0, 16, 2, Pathing::Walk, true, 20, 17, Group::Single},  // Treasure
    {"pygmy_goblin", 2, HpRule::S, 4, 1, 8, 2, Pathing::Walk, true, 1, 5, Group::Swarm},  // Pygmy
    {"slime", 0, HpRule::S, 0, 1, 16, 2, Pathing::Walk, true, 0, 17, Group::Normal},  // Slime
    {"imp_goblin", 4, HpRule::S, 4, 1, 8, 2, Pathing::Walk, true, 6, 5, Group::Normal},  // Imp
    {"fireslime", 0, HpRule::S, 0, 1, 16, 2, Pathing::Walk, true, 0, 17, Group::Normal},  // LavaSlime
    {"ankou_goblin", 4, HpRule::S, 5, 1, 16, 2, Pathing::Chop, true, 10, 17, Group::Normal},  // Ankou
    {"big_imp_goblin", 14, HpRule::S, 8, 1, 24, 2, Pathing::Walk, true, 15, 17, Group::Normal},  // Demon
    {"medium_imp_goblin", 10, HpRule::S, 5, 1, 16, 2, Pathing::Walk, true, 7, 17, Group::Normal},  // Fiend
    {"rat_rider", 1, HpRule::S, 4, 1, 16, 2, Pathing::Walk, true, 0.5f, 6, Group::Normal},  // RatRider
    {"poop_goblin", 10, HpRule::S, 10, 1, 24, 2, Pathing::Walk, false, 10, 21, Group::Normal},  // PoopGoblin
    {"glowing_goblin", 8, HpRule::S, 5, 1, 24, 2, Pathing::Walk, true, 8, 17, Group::Normal},  // GlowGoblin
    {"pixie_goblin", 1, HpRule::X25, 4, 1, 8, 2, Pathing::Fly, true, 1, 5, Group::Swarm},  // Pixie
    {"armoured_lumberjack", 10, HpRule::S, 5, 1, 16, 2, Pathing::Chop, true, 6, 17, Group::Normal},  // ArmouredLumberjack
    {"wolf_rider", 12, HpRule::S, 4, 1, 16, 2, Pathing::Walk, true, 12, 17, Group::Normal},  // EliteWolfRider
    {"wolf_rider", 7, HpRule::S, 3, 1, 16, 2, Pathing::Walk, true, 7, 17, Group::Normal},  // Lancer
    {"big_pixie_goblin", 8, HpRule::X25, 8, 1, 24, 2, Pathing::Fly, true, 8, 21, Group::Heavy},  // BigPixie
    {"wisp_goblin", 4, HpRule::S, 4, 1, 16, 2, Pathing::Walk, false, 2, 17, Group::Normal},  // Wisp
    {"rat_goblin", 4, HpRule::S, 5, 1, 16, 2, Pathing::Walk, true, 1, 6, Group::Swarm},  // RatGoblin
    {"guard_horseman", 2, HpRule::S, 3, 1, 16, 2, Pathing::Walk, true, 2, 17, Group::Normal},  // Horseman
    {"armour_horseman", 6, HpRule::S, 4, 1, 16, 2, Pathing::Walk, true, 6, 17, Group::Normal},  // ArmouredHorseman
    {"kingsguard_horseman", 14, HpRule::S, 5, 1, 16, 2, Pathing::Walk, true, 6, 17, Group::Normal},  // KingsguardHorseman
    {"dismounted_guard", 2, HpRule::S, 5, 1, 16, 2, Pathing::Walk, true, 2, 17, Group::Normal},  // DismountedHorseman
    {"dismounted_armour_goblin", 6, HpRule::S, 6, 1, 16, 2, Pathing::Walk, true, 6, 17, Group::Normal},  // DismountedArmour
    {"dismounted_kingsguard", 14, HpRule::S, 7, 1, 16, 2, Pathing::Walk, true, 6, 17, Group::Normal},  // DismountedKingsguard
    {"banner_horseman", 8, HpRule::S, 4, 1, 16, 2, Pathing::Walk, true, 6, 17, Group::Normal},  // BannerHorseman
    {"shield_zombie", 24, HpRule::S, 9, 1, 16, 4, Pathing::Walk, true, 6, 10, Group::Swarm},  // ShieldZombie
}};

// Kings by biome, in biome order: base hit points and base ticks.
struct KingStats {
  std::string_view asset;
  float base_hp;
  int32_t base_ticks;
};
constexpr std::array<KingStats, biome::count> kings = {{
    {"king_swamp", 60, 9},   // Swamp
    {"king_goblin", 50, 9},   // Forest
    {"king_jungle", 80, 9},   // Jungle
    {"king_desert", 30, 13},  // Desert
    {"king_goblin", 50, 9},   // Caves
    {"king_graveyard", 150, 11}, // Graveyard
    {"king_wasteland", 95, 12},  // Wasteland
    {"king_goblin", 50, 9},   // Islands
    {"king_portal", 100, 9},  // Portal
    {"king_tundra", 120, 9},  // Tundra
    {"lava_king_goblin", 666, 9},  // Underworld
    {"pixie_king_goblin", 70, 9},   // EnchantedForest
    {"king_rat", 100, 9},  // Sewers
    {"king_horseman", 90, 5},   // Steppe
}};

const KingStats& king(Biome b) {
  TK_ASSERT(biome::code(b) < biome::count, "biome {} out of range", biome::code(b));
  return kings[biome::code(b)];
}

KindStats stats_of(const EnemyType& t) {
  TK_ASSERT(t.kind < EnemyType::kind_count, "enemy kind {} out of range", uint32_t(t.kind));
  KindStats s = kinds[t.kind];
  // The generation is read as signed, so generation 0 gives a third.
  int32_t g = static_cast<int32_t>(t.generation);
  switch (t.kind) {
    case EnemyType::King:
      s.base_hp = king(t.king_biome).base_hp;
      s.base_ticks = king(t.king_biome).base_ticks;
      s.asset = king(t.king_biome).asset;
      // The pixie king flies over everything and grows like the pixies.
      if (t.king_biome == Biome::EnchantedForest) {
        s.rule = HpRule::X25;
        s.pathing = Pathing::Fly;
      }
      break;
    case EnemyType::Slime:
    case EnemyType::LavaSlime:
      s.base_hp = t.kind == EnemyType::Slime ? std::pow(3.0f, float(g - 1)) : std::ceil(std::pow(2.5f, float(g - 1)));
      s.kill_xp = std::pow(3.0f, float(g));
      switch (g) {
        case 1: s.base_ticks = 6; break;
        case 2: s.base_ticks = 8; break;
        case 3: s.base_ticks = 9; break;
        case 4: s.base_ticks = 10; break;
        case 5: s.base_ticks = 11; break;
        default: s.base_ticks = 2 * g + 4; break;
      }
      break;
    default:
      break;
  }
  return s;
}

}  // namespace

float EnemyType::max_hp(int32_t level) const {
  KindStats s = stats_of(*this);
  float l = float(level);
  switch (s.rule) {
    case HpRule::X2: return s.base_hp * std::pow(2.0f, l);
    case HpRule::X25: return s.base_hp * std::pow(2.5f, l);
    case HpRule::S: break;
  }
  float p = std::pow(4.0f, l);
  return p * l + s.base_hp * p;
}

int32_t EnemyType::base_ticks_per_step(int32_t level) const {
  int32_t t = stats_of(*this).base_ticks;
  if (level > 0) t -= 1;
  if (level >= 3 && t >= 5) t -= 1;
  return t;
}

std::optional<EnemyType> EnemyType::dismounted() const {
  switch (kind) {
    case WolfRider: case Mech: case Biker: case HotRod: return EnemyType(Regular);
    case HogRider: return EnemyType(VikingGoblin);
    case RatRider: return EnemyType(Baby);
    case EliteWolfRider: return EnemyType(Armour);
    case Lancer: return EnemyType(Recruit);
    case Horseman: return EnemyType(DismountedHorseman);
    case ArmouredHorseman: return EnemyType(DismountedArmour);
    case KingsguardHorseman: return EnemyType(DismountedKingsguard);
    case BannerHorseman: return EnemyType(Banner);
    case King:
      if (king_biome == Biome::Desert || king_biome == Biome::Steppe) return EnemyType::king(Biome::Forest);
      return std::nullopt;
    default: return std::nullopt;
  }
}

float EnemyType::base_block_chance() const {
  switch (kind) {
    case Armour: case Kingsguard: case Skeleton: case ShieldBerserker: case Ankou: case ArmouredLumberjack:
    case ArmouredHorseman: case KingsguardHorseman: case DismountedArmour: case DismountedKingsguard:
      return 0.33f;
    case Mech: case ShieldZombie: return 0.5f;
    case King:
      if (king_biome == Biome::Desert) return 0.5f;
      if (king_biome == Biome::Tundra) return 0.33f;
      return 0.0f;
    default: return 0.0f;
  }
}

std::string EnemyType::asset_name() const {
  if (kind == Slime || kind == LavaSlime) return fmt::format("{}{}", asset_base(), generation);
  return std::string(asset_base());
}

std::string_view EnemyType::asset_base() const { return stats_of(*this).asset; }

Pathing EnemyType::pathing() const { return stats_of(*this).pathing; }

float EnemyType::kill_xp(int32_t level) const {
  float xp = std::floor((float(level) + 1.0f) * stats_of(*this).kill_xp);
  return std::max(xp, 1.0f);
}

int32_t EnemyType::tent_spawn_count(int32_t day) const {
  int32_t n = std::max(day - 16, 0);
  // Capped as a float first: the power of a far day would not fit an int.
  float x = std::min(std::floor(std::pow(float(n), 1.2f)), 7.0f);
  int32_t c = 5 + int32_t(x);
  switch (stats_of(*this).group) {
    case Group::Swarm: return 2 * c;
    case Group::Heavy: return (c + 1) / 2;
    case Group::Single: return 1;
    case Group::Normal: break;
  }
  return c;
}

uint32_t EnemyType::spawn_interval() const { return stats_of(*this).spawn_interval; }

Enemy Enemy::make(EnemyType ty, int32_t level, IVec2 pos, IVec2 dir) {
  KindStats s = stats_of(ty);
  Enemy e;
  e.dir = dir;
  e.pos = pos;
  e.asset_name = ty.asset_name();
  e.speed = ty.base_ticks_per_step(level);
  e.max_hp = ty.max_hp(level);
  e.hp = e.max_hp;
  e.frame_divisor = s.frame_divisor;
  e.pathing = s.pathing;
  e.needs_blood = s.needs_blood;
  e.explodes = ty.kind == EnemyType::Sapper;
  e.life_damage = s.life_damage;
  e.height = s.height;
  e.ty = ty;
  e.level = level;
  e.t_squish = -5.0;
  return e;
}

int32_t day_tier(int32_t day) {
  // The last day of each tier up to day 38; past it the tier follows the day.
  constexpr std::array<int32_t, 9> last_day = {16, 20, 24, 27, 30, 32, 34, 36, 38};
  for (size_t tier = 0; tier < last_day.size(); ++tier) {
    if (day <= last_day[tier]) return int32_t(tier);
  }
  return day - 30;
}

}  // namespace tk
