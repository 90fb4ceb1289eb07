/*
 * Decides which achievements the current level has earned and passes them on. The check functions
 * read the level, partly through small predicates, and hand every award to unlock, which filters
 * it by cheats, by the set of those already handled and by run type before calling the send
 * callback. Because that set absorbs repeats, the checks need not remember what they awarded and
 * can run again and again. api_name stands apart from this flow and only turns an achievement into
 * its name.
 */
#include "sim/achievements.h"

#include <array>
#include <cctype>
#include <string_view>

#include <fmt/format.h>

#include "content/type_entity.h"
#include "sim/income.h"
#include "sim/path_requests.h"
#include "sim/sim_context.h"
#include "sim/tumkin_stats.h"
#include "util/log.h"

namespace tk {
namespace {

// Indexed by Kind, so the order must follow the enum. A missing entry at the end would compile and
// leave an empty name. Entries 7 to 9 only hold their places, since api_name builds those names
// itself.
constexpr std::array<std::string_view, Achievement::kind_count> names = {
    "HAVE_1000_GOLD",     "HAVE_30_HP",         "HAVE_100_INCOME",        "HAVE_100_HOUSES",
    "HAVE_100_CROPS",     "HAVE_100_TUMKINS",   "HAVE_100_WEEDS",         "SLAY_GOBLIN_KING_N",
    "SLAY_GOBLIN_KING_BIOME", "SLAY_GOBLIN_KING_GUILD", "WIN_NO_SHOP",    "WIN_LOW_INCOME",
    "HAVE_WOLF_SET",      "BANISH_EVERYTHING",  "DEAL_30_DAMAGE",         "HAVE_1000_BANISHES",
    "HAVE_8_MUSHROOMS",   "WIN_ALL_COMMON",     "WIN_ALL_UNCOMMON",       "WIN_ALL_RARE",
    "WIN_NO_RELICS",      "WIN_ALL_RELICS",
};

std::string upper(std::string_view s) {
  std::string out(s);
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string Achievement::api_name() const {
  constexpr std::string_view king = "SLAY_GOBLIN_KING_";
  switch (kind) {
    case SLAY_GOBLIN_KING_N: {
      // get_if gives null when the payload holds another type or nothing, and the tier then reads
      // 0. Tier 5 gives "SLAY_GOBLIN_KING_5".
      const int32_t* tier = std::get_if<int32_t>(&payload);
      return fmt::format("{}{}", king, tier ? *tier : 0);
    }
    case SLAY_GOBLIN_KING_BIOME: {
      const Biome* b = std::get_if<Biome>(&payload);
      return std::string(king) + upper(b ? biome::fmt_name(*b) : "");
    }
    case SLAY_GOBLIN_KING_GUILD: {
      const Guild* g = std::get_if<Guild>(&payload);
      return std::string(king) + upper(g ? guild::fmt_name(*g) : "");
    }
    default:
      return std::string(names.at(kind));
  }
}

}  // namespace tk

namespace tk::achievements {

void unlock(SimContext& ctx, const Achievement& a) {
  // Both cheat tests come before the insert, so an attempt in a cheated level does not use the
  // achievement up and a later run in the same process can still earn it.
  if (ctx.cheats) return;
  if (ctx.level.flags & level_flag::cheated) return;
  // Handled once per process, whatever the run: a daily or random run uses
  // the achievement up without sending it.
  if (!ctx.effects.achievements_sent.insert(a).second) return;
  if (!std::holds_alternative<RunCampaign>(ctx.level.run_type)) return;
  if (ctx.send_achievement) ctx.send_achievement(a);
}

float shown_income(const Level& level) {
  // Float addition depends on order, so the sum starts from the total and adds the relics by
  // index; another order could shift a result that lies right at a threshold.
  float income = income::total_income(level, 0.0f);
  for (size_t i = 0; i < level.relics.size(); ++i) income += income::relic_income(level, i);
  return income;
}

int32_t king_tier(int32_t day) {
  if (day <= 19) return 1;
  if (day <= 23) return 2;
  if (day <= 26) return 3;
  if (day <= 29) return 4;
  // Integer division pairs the days: 30 and 31 give 5, 32 and 33 give 6, 36 and 37 give 8. Day 38
  // then continues with 9 from the last line.
  if (day <= 37) return 5 + (day - 30) / 2;
  return day - 29;
}

namespace {

// The bits of the level's flags that record what the run gained from the
// shop and the relics' gifts.
namespace gained {
constexpr uint64_t common = 8;
constexpr uint64_t uncommon = 16;
constexpr uint64_t rare = 32;
constexpr uint64_t relic = 64;
constexpr uint64_t entity = 128;
}  // namespace gained

bool owns(const Level& level, Relic r) { return relic::is_owned(level.relics, r); }

void unlock_if(SimContext& ctx, bool holds, const Achievement& a) {
  if (holds) unlock(ctx, a);
}

bool shop_banished_empty(const Level& level) {
  if (level.day_n < 2) return false;
  for (const std::optional<ShopEntry>& slot : level.choices_upgrade) {
    if (!slot) continue;
    // A slot passes only if it is empty or holds the Mirror; an item that is no relic at all also
    // ends the search with false.
    const Relic* r = slot->item.as_relic();
    if (r == nullptr || *r != Relic::Mirror) return false;
  }
  return true;
}

bool is_house(EntityType::Kind k, bool barrels_count) {
  switch (k) {
    case EntityType::House:
    case EntityType::Caravan:
    case EntityType::Tent:
    case EntityType::TreeHouse:
      return true;
    case EntityType::Barrel:
      return barrels_count;
    default:
      return false;
  }
}

bool is_weed(EntityType::Kind k) {
  return k == EntityType::Lantana || k == EntityType::Bamboo || k == EntityType::WildBamboo ||
         k == EntityType::Daisies;
}

}  // namespace

void check_relic_achievements(SimContext& ctx) {
  const Level& level = ctx.level;
  unlock_if(ctx, owns(level, Relic::WolfClaw) && owns(level, Relic::WolfMantle) && owns(level, Relic::WolfHeart),
            Achievement::HAVE_WOLF_SET);
  unlock_if(ctx, enemy::count_mushroom_relics(level.relics) >= 8, Achievement::HAVE_8_MUSHROOMS);
  unlock_if(ctx, level_stale::shown_income(ctx.paths, level) >= 100.0f, Achievement::HAVE_100_INCOME);
  check_banish_everything(ctx);
}

void check_banish_everything(SimContext& ctx) {
  unlock_if(ctx, shop_banished_empty(ctx.level), Achievement::BANISH_EVERYTHING);
}

void check_world_achievements(SimContext& ctx) {
  const Level& level = ctx.level;
  const World& world = level.world;
  // With this relic barrels count as houses: 60 houses and 40 barrels reach 100 with it, but stay
  // at 60 without it.
  const bool barrels_count = owns(level, Relic::PhilosophersSpoon);
  int32_t houses = 0, crops = 0, tumkins = 0, weeds = 0;
  for (uint32_t i = 0; i < EntityType::kind_count; ++i) {
    const auto k = static_cast<EntityType::Kind>(i);
    const int32_t n = int32_t(world.count_of(k));
    // These are separate tests and not an else chain, so a kind that matches several of them adds
    // to each total.
    if (is_house(k, barrels_count)) houses += n;
    if (type_entity::is_crop(k)) crops += n;
    if (k == EntityType::Tumkin) tumkins += n;
    if (is_weed(k)) weeds += n;
  }
  unlock_if(ctx, houses >= 100, Achievement::HAVE_100_HOUSES);
  unlock_if(ctx, crops >= 100, Achievement::HAVE_100_CROPS);
  unlock_if(ctx, tumkins >= 100, Achievement::HAVE_100_TUMKINS);
  unlock_if(ctx, weeds >= 100, Achievement::HAVE_100_WEEDS);
  unlock_if(ctx, level_stale::shown_income(ctx.paths, level) >= 100.0f, Achievement::HAVE_100_INCOME);
}

void check_day_end_achievements(SimContext& ctx) {
  const Level& level = ctx.level;
  const int32_t d = level.day_n;
  TK_LOG("check_have_achievements_day_end {}", d);
  if (d < 16) return;
  Achievement biome_king(Achievement::SLAY_GOBLIN_KING_BIOME);
  // The payload takes part in comparing achievements, so the set keeps one entry per biome and a
  // win in a second biome is not mistaken for a repeat. It must be set before unlock is called.
  biome_king.payload = level.biome;
  unlock(ctx, biome_king);
  Achievement guild_king(Achievement::SLAY_GOBLIN_KING_GUILD);
  guild_king.payload = level.guild;
  unlock(ctx, guild_king);
  const uint64_t f = level.flags;
  // Wins of this sort are granted for a bit that is still clear, so they depend on the flag being
  // set whenever the run does the thing it records.
  unlock_if(ctx, (f & level_flag::used_shop) == 0, Achievement::WIN_NO_SHOP);
  unlock_if(ctx, (f & level_flag::income_11) == 0, Achievement::WIN_LOW_INCOME);
  Achievement tier(Achievement::SLAY_GOBLIN_KING_N);
  // Only the tier of this very day is awarded, not the lower ones: day 16 gives tier 1 and day 31
  // gives tier 5.
  tier.payload = king_tier(d);
  unlock(ctx, tier);
  if (d < 30) return;
  unlock_if(ctx, (f & gained::relic) == 0, Achievement::WIN_NO_RELICS);
  unlock_if(ctx, (f & gained::entity) == 0, Achievement::WIN_ALL_RELICS);
  // Each test masks the two other rarities. With only the common bit set, 8 & 48 is 0 and this one
  // holds, while the uncommon test gets 8 & 40 = 8 and fails. A run with none of the three bits
  // passes all three.
  unlock_if(ctx, (f & (gained::uncommon | gained::rare)) == 0, Achievement::WIN_ALL_COMMON);
  unlock_if(ctx, (f & (gained::common | gained::rare)) == 0, Achievement::WIN_ALL_UNCOMMON);
  unlock_if(ctx, (f & (gained::common | gained::uncommon)) == 0, Achievement::WIN_ALL_RARE);
}

}  // namespace tk::achievements
