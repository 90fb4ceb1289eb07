// Enemy strength by kind and level: hit points, walking speed, what a rider
// leaves behind and how often a kind blocks. One table row per kind, in kind
// order, so the numbers read like the design sheet.
#include <array>
#include <cmath>

#include "content/enemy.h"
#include "lib/lib.h"

namespace tk {
namespace {

enum class HpRule : uint8_t { S, X2, X25 };

struct KindStats {
  float base_hp;
  HpRule rule;
  int32_t base_ticks;
};

// Kings, slimes and lava slimes are filled in by biome or generation below.
constexpr std::array<KindStats, EnemyType::kind_count> kinds = {{
    {1, HpRule::S, 5},    // Regular
    {2, HpRule::S, 5},    // Recruit
    {2, HpRule::S, 3},    // Speedy
    {8, HpRule::S, 6},    // Armour
    {1, HpRule::S, 4},    // Baby
    {3, HpRule::X2, 5},   // Witch
    {4, HpRule::S, 5},    // Lumberjack
    {6, HpRule::S, 6},    // Miner
    {1, HpRule::X2, 5},   // Sapper
    {0, HpRule::S, 0},    // King: by biome
    {13, HpRule::S, 7},   // Kingsguard
    {4, HpRule::S, 8},    // Engineer
    {4, HpRule::S, 4},    // WolfRider
    {10, HpRule::S, 6},   // HogRider
    {3, HpRule::S, 5},    // VikingGoblin
    {8, HpRule::S, 8},    // BigGoblin
    {8, HpRule::S, 7},    // ChiefGoblin
    {25, HpRule::S, 13},  // Mech
    {5, HpRule::S, 6},    // Necromancer
    {1, HpRule::S, 5},    // Skeleton
    {4, HpRule::S, 5},    // Shaman
    {20, HpRule::S, 9},   // Zombie
    {8, HpRule::S, 8},    // Berserker
    {12, HpRule::S, 8},   // ShieldBerserker
    {6, HpRule::S, 8},    // Banner
    {1, HpRule::S, 5},    // Biker
    {8, HpRule::S, 6},    // HotRod
    {12, HpRule::S, 5},   // Treasure
    {2, HpRule::S, 4},    // Pygmy
    {0, HpRule::S, 0},    // Slime: by generation
    {4, HpRule::S, 4},    // Imp
    {0, HpRule::S, 0},    // LavaSlime: by generation
    {4, HpRule::S, 5},    // Ankou
    {14, HpRule::S, 8},   // Demon
    {10, HpRule::S, 5},   // Fiend
    {1, HpRule::S, 4},    // RatRider
    {10, HpRule::S, 10},  // PoopGoblin
    {8, HpRule::S, 5},    // GlowGoblin
    {1, HpRule::X25, 4},  // Pixie
    {10, HpRule::S, 5},   // ArmouredLumberjack
    {12, HpRule::S, 4},   // EliteWolfRider
    {7, HpRule::S, 3},    // Lancer
    {8, HpRule::X25, 8},  // BigPixie
    {4, HpRule::S, 4},    // Wisp
    {4, HpRule::S, 5},    // RatGoblin
    {2, HpRule::S, 3},    // Horseman
    {6, HpRule::S, 4},    // ArmouredHorseman
    {14, HpRule::S, 5},   // KingsguardHorseman
    {2, HpRule::S, 5},    // DismountedHorseman
    {6, HpRule::S, 6},    // DismountedArmour
    {14, HpRule::S, 7},   // DismountedKingsguard
    {8, HpRule::S, 4},    // BannerHorseman
    {24, HpRule::S, 9},   // ShieldZombie
}};

// Kings by biome, in biome order: base hit points and base ticks.
struct KingStats {
  float base_hp;
  int32_t base_ticks;
};
constexpr std::array<KingStats, biome::count> kings = {{
    {60, 9},   // Swamp
    {50, 9},   // Forest
    {80, 9},   // Jungle
    {30, 13},  // Desert
    {50, 9},   // Caves
    {150, 11}, // Graveyard
    {95, 12},  // Wasteland
    {50, 9},   // Islands
    {100, 9},  // Portal
    {120, 9},  // Tundra
    {666, 9},  // Underworld
    {70, 9},   // EnchantedForest
    {100, 9},  // Sewers
    {90, 5},   // Steppe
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
      if (t.king_biome == Biome::EnchantedForest) s.rule = HpRule::X25;
      break;
    case EnemyType::Slime:
    case EnemyType::LavaSlime:
      s.base_hp = t.kind == EnemyType::Slime ? std::pow(3.0f, float(g - 1)) : std::ceil(std::pow(2.5f, float(g - 1)));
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

}  // namespace tk
