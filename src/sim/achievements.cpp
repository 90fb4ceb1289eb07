#include "sim/achievements.h"

#include <array>
#include <cctype>
#include <string_view>

#include <fmt/format.h>

#include "sim/sim_context.h"

namespace tk {
namespace {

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
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string Achievement::api_name() const {
  constexpr std::string_view king = "SLAY_GOBLIN_KING_";
  switch (kind) {
    case SLAY_GOBLIN_KING_N: {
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
  if (ctx.cheats) return;
  if (ctx.level.flags & level_flag::cheated) return;
  // Handled once per process, whatever the run: a daily or random run uses
  // the achievement up without sending it.
  if (!ctx.effects.achievements_sent.insert(a).second) return;
  if (!std::holds_alternative<RunCampaign>(ctx.level.run_type)) return;
  if (ctx.send_achievement) ctx.send_achievement(a);
}

void check_day_end_achievements(SimContext& /*ctx*/) {
  // Will check the kings slain and the won-run achievements once runs keep them.
}

}  // namespace tk::achievements
