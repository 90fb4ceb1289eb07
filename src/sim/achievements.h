// Achievements: the 22 Steam achievements and their API names. The conditions
// are tested where the values change (the coin spawners test the three counter
// achievements); awarding goes through `achievements::unlock`, which sends each
// achievement to Steam at most once per process and only from campaign runs
// that were not cheated. The grouped checks of the world, the relics and the
// end of a raid come with the relic and run rules.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "content/biome.h"
#include "content/guild.h"

namespace tk {

struct SimContext;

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

// The achievements decided when a raid ends (kings slain, runs won without
// the shop, with low income or one rarity only). Nothing is checked yet: the
// run records they read come with the runs work.
void check_day_end_achievements(SimContext& ctx);

}  // namespace achievements
}  // namespace tk
