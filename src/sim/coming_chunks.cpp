// [Making the chunks] [Extra groups] [Landing]
#include "sim/coming_chunks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/biome.h"
#include "content/relic.h"
#include "lib/lib.h"
#include "sim/chunk_archetype.h"
#include "sim/landing_place.h"
#include "sim/sim_context.h"
#include "sim/waves.h"
#include "state/run_limits.h"
#include "util/hash_rng.h"
#include "util/locale.h"

namespace tk::coming_chunk {
namespace {

// The Map relic's treasure tent, on one of the biome's own tent chunks.
WaveGroup map_group(Biome b, uint32_t& rng) {
  const std::vector<uint8_t> list = biome::spawner_archetypes(b);
  return WaveGroup{{EnemyType::Treasure}, list[HashRng::pick(rng, list.size())]};
}

}  // namespace

// ---------------------------------------------------------------------------
// [Making the chunks]

void create_coming_chunks(SimContext& ctx) {
  Level& level = ctx.level;
  // A context without texts (a test's) still gets its chunks, with unnamed
  // newcomers.
  static const Locale no_texts;
  const Locale& locale = ctx.locale ? *ctx.locale : no_texts;
  std::vector<WaveGroup> groups = biome::wave_groups(level.biome, level.day_n, level.rng_world);

  // A relic held twice adds its group once. Deathcap doubles everything
  // gathered before it, the other extras included.
  if (relic::is_owned(level.relics, Relic::Map)) groups.push_back(map_group(level.biome, level.rng_world));
  if (relic::is_owned(level.relics, Relic::VikingRaid)) {
    for (WaveGroup& g : viking_raid_group(level.day_n)) groups.push_back(std::move(g));
  }
  if (relic::is_owned(level.relics, Relic::WolfDefense)) {
    for (WaveGroup& g : wolf_defense_group(level.day_n)) groups.push_back(std::move(g));
  }
  if (relic::is_owned(level.relics, Relic::Deathcap)) {
    const size_t gathered = groups.size();
    groups.reserve(2 * gathered);
    for (size_t i = 0; i < gathered; ++i) groups.push_back(groups[i]);
  }

  // One clock reading: the day's chunks start falling together and land in
  // the order of their heights.
  const double now = ctx.now;
  // The world stays as it is until the chunks land: its rim is gathered once.
  const place_menu::WorldRim rim = place_menu::world_rim(level.world);
  for (WaveGroup& group : groups) {
    // The coming chunks a save may hold are there (a file's, or the days a
    // cheat reset): the rest of the day's groups stay away today.
    if (level.coming_chunks.size() >= save_encoding::limit::coming_chunks) break;
    // Each call sees the chunks placed so far, so two never share a place.
    std::optional<IVec2> pos = place_menu::pick_landing_place(rim, level.coming_chunks, level.rng_world);
    // No room left: this group's enemies stay away today, and so do the rest,
    // as a failed pick draws nothing and changes nothing.
    if (!pos) break;
    const float d_start = HashRng::unit(level.rng_world) * max_drop;
    Chunk chunk = ChunkArchetype{group.archetype}.generate(*pos, level.rng_world, std::move(group.enemies),
                                                          static_cast<uint32_t>(level.day_n), level.relics,
                                                          locale);
    level.coming_chunks.push_back(ComingChunk{*pos, d_start, now, std::move(chunk), false});
  }
}

// ---------------------------------------------------------------------------
// [Extra groups]

std::vector<WaveGroup> viking_raid_group(int32_t day) {
  if (day <= 3) return {WaveGroup{{EnemyType::VikingGoblin}, 42}};
  if (day <= 8) return {WaveGroup{{EnemyType::Berserker}, 42}};
  return {WaveGroup{{EnemyType::ShieldBerserker}, 39}};
}

std::vector<WaveGroup> wolf_defense_group(int32_t day) {
  // Day 1 brings only the goats' chunk, no wolves yet.
  if (day <= 1) return {WaveGroup{{}, 43}};
  return {WaveGroup{{EnemyType::WolfRider}, 1}};
}

// ---------------------------------------------------------------------------
// [Landing]

float drop_offset(const ComingChunk& coming, double now) {
  const float fallen = static_cast<float>(now - coming.t_start) * -drop_speed;
  // std::max(0, NaN) is 0, so a broken height or clock counts as landed; the
  // cap keeps a hand-edited height from holding the day open.
  return std::max(0.0f, std::min(coming.d_start, max_drop) + fallen);
}

void give_landing_effects(SimContext& ctx) {
  for (ComingChunk& coming : ctx.level.coming_chunks) {
    if (coming.sounded || drop_offset(coming, ctx.now) != 0.0f) continue;
    coming.sounded = true;
    // The shake comes even when the frame's sound budget is spent.
    ctx.sound.play_one_shot("event:/Events/ChunkPlace");
    effect::shake_camera(ctx, 1.6f);
  }
}

}  // namespace tk::coming_chunk
