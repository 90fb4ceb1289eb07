/*
 * Turns a run type into a level ready to play. A daily or random run has its set-up generated
 * first, and that set-up's seed replaces the game's random state; a campaign keeps the state it is
 * given. The map is then made from that state, and only afterwards are the level's three random
 * states chained from it and the starting items split into build menu and relics.
 */
#include "sim/run_start.h"

#include "sim/biome_map.h"
#include "sim/daily_run.h"
#include "sim/random_run.h"
#include "util/hash_rng.h"

namespace tk::run_start {

std::optional<RunSetup> setup_of(const RunType& run) {
  if (const auto* d = std::get_if<RunDaily>(&run)) return daily_run::generate(d->date);
  if (const auto* r = std::get_if<RunRandom>(&run)) return random_run::generate(r->seed);
  return std::nullopt;
}

bool plays_tutorial(const RunType& run) {
  const auto* c = std::get_if<RunCampaign>(&run);
  return c != nullptr && c->biome == Biome::Forest && c->guild == Guild::Rogues;
}

std::vector<EntityType> entity_upgrades(std::span<const Upgrade> items) {
  std::vector<EntityType> out;
  for (const Upgrade& u : items) {
    if (const EntityType* e = u.as_entity()) out.push_back(*e);
  }
  return out;
}

std::vector<Relic> relic_upgrades(std::span<const Upgrade> items) {
  std::vector<Relic> out;
  for (const Upgrade& u : items) {
    if (const Relic* r = u.as_relic()) out.push_back(*r);
  }
  return out;
}

void set_up_level(Level& level, uint32_t& game_rng, const RunType& run, std::chrono::year_month_day today,
                  const Locale& locale) {
  level.run_type = run;
  std::vector<Upgrade> starting;
  if (const auto* c = std::get_if<RunCampaign>(&run)) {
    level.biome = c->biome;
    level.guild = c->guild;
  } else {
    // Never empty here: a campaign, the one run without a set-up, took the branch above.
    RunSetup setup = *setup_of(run);
    if (const auto* d = std::get_if<RunDaily>(&run); d != nullptr && d->date != today) {
      level.flags |= other_date_flag;
    }
    level.guild = Guild::Custom;
    level.biome = setup.biome;
    level.gold = setup.gold;
    level.disp_gold = setup.gold;
    game_rng = setup.seed;
    starting = std::move(setup.upgrades);
  }
  level.world = biome_map::new_world(level.biome, game_rng, locale);

  for (const Upgrade& u : guild::starting_upgrades(level.guild)) starting.push_back(u);

  // Has to follow the map, whose generation moves game_rng on. Each state is a copy of the one
  // before, stepped once.
  level.rng_other = game_rng;
  HashRng::next(level.rng_other);
  level.rng_world = level.rng_other;
  HashRng::next(level.rng_world);
  level.rng_shop = level.rng_world;
  HashRng::next(level.rng_shop);
  game_rng = level.rng_shop;

  level.build_menu = entity_upgrades(starting);
  // No acquisition effect runs, so a starting Dice, for one, gives no free reroll.
  level.relics = relic_upgrades(starting);
  // Both set-ups leave their banished list empty, and a run starts with
  // nothing banished.
  level.banished.clear();
}

}  // namespace tk::run_start
