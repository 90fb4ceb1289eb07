#include "sim/waves.h"

#include <algorithm>
#include <cstdint>

#include "content/enemy.h"
#include "core/saturate.h"
#include "lib/lib.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

// Every fourth day from 16 on, Portal's wave is its seven kings.
bool is_portal_king_day(int32_t day) { return day >= 16 && day % 4 == 0; }

uint8_t pick_archetype(Biome b, uint32_t& rng) {
  const std::vector<uint8_t> list = biome::spawner_archetypes(b);
  return list[HashRng::pick(rng, list.size())];
}

}  // namespace

namespace biome {

std::vector<WaveGroup> wave_groups(Biome b, int32_t day, uint32_t& rng) {
  if (day < 1) return {};
  if (b == Biome::Portal) {
    if (is_portal_king_day(day)) return biome_chunks::king_groups(PORTAL_BIOMES, rng);
    b = PORTAL_BIOMES[HashRng::pick(rng, PORTAL_BIOMES.size())];
  }
  if (day <= wave_table::authored_days) return wave_table::authored_groups(b, day);
  return procedural_wave_groups(b, day, rng);
}

std::vector<WaveGroup> procedural_wave_groups(Biome b, int32_t day, uint32_t& rng) {
  TK_ASSERT(day > wave_table::authored_days, "procedural waves start after day 16, asked for day {}", day);
  TK_ASSERT(b != Biome::Portal, "Portal borrows its waves; it has no rules of its own");
  const std::vector<EnemyType> pool = enemy_pool(b);
  const uint32_t r1 = HashRng::next(rng);
  const uint32_t r2 = HashRng::next(rng);
  // From day 17 on there are at least two groups and more tents than groups,
  // so no group is empty. Each group lands as a chunk of its own, and no map
  // holds more than 10,000 (the path search's box, full by about day 95): a
  // day far on, such as a day counter at its largest, sends no more groups
  // than that, with as many tents more than groups as the day would have.
  constexpr int64_t most_groups = 10'000;
  const int64_t groups_wanted = int64_t{day} - 15 + int64_t{r2 % 4};
  const int64_t group_count = std::min(groups_wanted, most_groups);
  const int64_t tent_count = group_count + (int64_t{day} - 7 + int64_t{r1 % 6}) - groups_wanted;
  const int64_t base = tent_count / group_count;
  const int64_t extra = tent_count % group_count;

  std::vector<WaveGroup> groups;
  groups.reserve(static_cast<size_t>(group_count) + 1);
  for (int64_t m = 0; m < group_count; ++m) {
    WaveGroup group;
    group.archetype = pick_archetype(b, rng);
    const int64_t size = m < extra ? base + 1 : base;
    for (int64_t k = 0; k < size; ++k) group.enemies.push_back(pool[HashRng::pick(rng, pool.size())]);
    groups.push_back(std::move(group));
  }
  // The last day of each tier ends with the king and his guard.
  if (day_tier(day) != day_tier(saturating_add(day, 1))) {
    WaveGroup king;
    king.enemies = {EnemyType::king(b), EnemyType::Kingsguard, EnemyType::Kingsguard, EnemyType::Kingsguard,
                    EnemyType::Kingsguard};
    king.enemies.push_back(pool[HashRng::pick(rng, pool.size())]);
    king.enemies.push_back(pool[HashRng::pick(rng, pool.size())]);
    king.archetype = KING_ARCHETYPES[code(b)];
    groups.push_back(std::move(king));
  }
  return groups;
}

}  // namespace biome

namespace biome_chunks {

std::vector<WaveGroup> king_groups(std::span<const Biome> biomes, uint32_t& rng) {
  std::vector<WaveGroup> groups;
  for (Biome b : biomes) groups.push_back(WaveGroup{{EnemyType::king(b)}, pick_archetype(b, rng)});
  return groups;
}

}  // namespace biome_chunks
}  // namespace tk
