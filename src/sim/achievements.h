// Achievements: the 22 Steam achievements and their API names. Single
// conditions are tested where the values change (the coin spawners, the hit,
// the shop's banish); the grouped checks of the relics, the world and the end
// of a raid live here. Awarding goes through `achievements::unlock`, which
// sends each achievement to Steam at most once per process and only from
// campaign runs that were not cheated.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "content/biome.h"
#include "content/guild.h"

namespace tk {

struct SimContext;
struct Level;

struct Achievement {
  enum Kind : uint8_t {
    HAVE_1000_GOLD = 0,
    HAVE_30_HP = 1,
    HAVE_100_INCOME = 2,
    HAVE_100_HOUSES = 3,
    HAVE_100_CROPS = 4,
    HAVE_100_TUMKINS = 5,
    HAVE_100_WEEDS = 6,
    SLAY_GOBLIN_KING_N = 7,       // payload: the tier
    SLAY_GOBLIN_KING_BIOME = 8,   // payload: the biome
    SLAY_GOBLIN_KING_GUILD = 9,   // payload: the guild
    WIN_NO_SHOP = 10,
    WIN_LOW_INCOME = 11,
    HAVE_WOLF_SET = 12,
    BANISH_EVERYTHING = 13,
    DEAL_30_DAMAGE = 14,
    HAVE_1000_BANISHES = 15,
    HAVE_8_MUSHROOMS = 16,
    WIN_ALL_COMMON = 17,
    WIN_ALL_UNCOMMON = 18,
    WIN_ALL_RARE = 19,
    WIN_NO_RELICS = 20,
    WIN_ALL_RELICS = 21,
  };
  static constexpr uint32_t kind_count = 22;

  constexpr Achievement(Kind k = HAVE_1000_GOLD) : kind(k) {}

  Kind kind;
  // The payload of indices 7 to 9; empty for the others.
  std::variant<std::monostate, int32_t, Biome, Guild> payload;

  // Equal variant and, for 7 to 9, equal payload.
  friend bool operator==(const Achievement&, const Achievement&) = default;
  friend bool operator<(const Achievement& a, const Achievement& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.payload < b.payload;
  }

  // The Steam name: the variant's name; the king achievements add the tier in
  // decimal, or the biome's or guild's name in upper case, to "SLAY_GOBLIN_KING_".
  std::string api_name() const;
};

namespace achievements {

// The one gate of every award: nothing in cheats mode or in a level marked
// cheated; each achievement is handled once per process; only campaign runs
// are sent on (to Steam).
void unlock(SimContext& ctx, const Achievement& a);

// The income the top bar shows: every tile's income plus every owned relic's,
// added as floats.
float shown_income(const Level& level);

// The tier of the goblin king slain at the end of day `day` (16 and later):
// 1 for days 16-19, 2 for 20-23, 3 for 24-26, 4 for 27-29, then one tier per
// two days up to 8 at days 36-37, and day - 29 from day 38 on.
int32_t king_tier(int32_t day);

// After a relic is gained: the wolf set, eight mushrooms, the income of 100
// and a shop emptied by banishing.
void check_relic_achievements(SimContext& ctx);
// After each banish in the shop: every slot empty or holding the Mirror, from
// day 2 on.
void check_banish_everything(SimContext& ctx);
// Every frame of the shop and build phases and the end of day: 100 houses,
// crops, tumkins or weeds on the map, and the income of 100.
void check_world_achievements(SimContext& ctx);
// When a raid is over: from day 16 the biome's and the guild's king, the wins
// without the shop and with low income and the king's tier; from day 30 the
// wins without relics, without entity kinds and with one rarity only.
void check_day_end_achievements(SimContext& ctx);

}  // namespace achievements
}  // namespace tk
