// What the start of a run does to the new level, by run type: the set-up of a
// daily or random run, the map, the starting items and the level's three
// random states. The menus' start of a run makes the fresh level, calls
// `set_up_level`, and does the rest itself (music, tutorial, camera, fade;
// ui/menu/transitions).
//
// A daily or random run is fully determined by its date or seed: the set-up's
// seed becomes the game's running state, the map is generated from it, and
// the level's states are chained from what the map generation leaves.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "content/mode.h"
#include "state/level.h"

namespace tk {

struct Locale;

namespace run_start {

// The level's flags bit of a daily run played on another date than today: no
// daily score is submitted for it.
inline constexpr uint64_t other_date_flag = 256;

// The set-up of a daily or random run; none for a campaign.
std::optional<RunSetup> setup_of(const RunType& run);

// The tutorial runs only on the first campaign: Forest with Rogues.
bool plays_tutorial(const RunType& run);

// The entity kinds, and the relics, among the items, each in order.
std::vector<EntityType> entity_upgrades(std::span<const Upgrade> items);
std::vector<Relic> relic_upgrades(std::span<const Upgrade> items);

// Fills a fresh level for the run, in this order: the run type; a campaign's
// biome and guild, or a set-up's biome, guild Custom, gold and `game_rng` :=
// its seed (and the other-date flag for a daily run not of `today`); the map
// from `game_rng`, which the generation advances; the starting items (set-up
// items, then the guild's) into the build menu and relic list without any
// acquisition effect; `rng_other` = H(game_rng), `rng_world` = H(rng_other),
// `rng_shop` = H(rng_world), and `game_rng` := rng_shop; an empty banished
// list.
void set_up_level(Level& level, uint32_t& game_rng, const RunType& run, std::chrono::year_month_day today,
                  const Locale& locale);

}  // namespace run_start
}  // namespace tk
