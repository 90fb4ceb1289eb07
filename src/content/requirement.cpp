/*
 * Holds what the player must do before a biome, guild or mode opens, and puts it into words. Three
 * constant tables carry one requirement per code; the `requirements` functions hand a row out as a
 * list, and `requirement::text` words a single entry of it. The biome rows form a chain that
 * differs from their order in the table: Forest, Swamp, Desert, Tundra, Jungle, Graveyard,
 * Wasteland, Portal, Steppe, Sewers, EnchantedForest, Underworld. Changing one link moves
 * everything behind it, including the guilds and modes that name those biomes.
 */
#include "content/requirement.h"

#include <array>

#include <fmt/format.h>

#include "lib/lib.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk {
namespace {

using R = Requirement;
using B = Biome;

// Each biome opens by surviving day 15 of the one before it, from the Forest on.
constexpr std::array<Requirement, biome::count> biome_table = {
    R::survive_day(B::Forest, 15),           // Swamp
    R::open(),                               // Forest
    R::survive_day(B::Tundra, 15),           // Jungle
    R::survive_day(B::Swamp, 15),            // Desert
    R::coming_soon(),                        // Caves
    R::survive_day(B::Jungle, 15),           // Graveyard
    R::survive_day(B::Graveyard, 15),        // Wasteland
    R::coming_soon(),                        // Islands
    R::survive_day(B::Wasteland, 15),        // Portal
    R::survive_day(B::Desert, 15),           // Tundra
    R::survive_day(B::EnchantedForest, 15),  // Underworld
    R::survive_day(B::Sewers, 15),           // EnchantedForest
    R::survive_day(B::Steppe, 15),           // Sewers
    R::survive_day(B::Portal, 15),           // Steppe
};

// Each biome named here opens one guild at day 8 and another at day 12, before the day 15 that
// opens the next biome; the Desert opens a third, Gardeners, at day 15. Rows are matched by
// position, so a new guild needs its row at its own code.
constexpr std::array<Requirement, guild::count> guild_table = {
    R::open(),                               // Rogues
    R::survive_day(B::Forest, 12),           // Rangers
    R::survive_day(B::Swamp, 12),            // Militia
    R::survive_day(B::Desert, 15),           // Gardeners
    R::survive_day(B::Swamp, 8),             // Champions
    R::survive_day(B::Forest, 8),            // Lumberjacks
    R::survive_day(B::Desert, 8),            // Scavengers
    R::survive_day(B::Desert, 12),           // Wizards
    R::survive_day(B::Tundra, 8),            // Squatters
    R::survive_day(B::Jungle, 8),            // Townsfolk
    R::survive_day(B::Wasteland, 8),         // Cryomancers
    R::survive_day(B::Tundra, 12),           // Highlander
    R::survive_day(B::Jungle, 12),           // Inquisition
    R::survive_day(B::Graveyard, 12),        // Farmers
    R::survive_day(B::Wasteland, 12),        // Weeds
    R::survive_day(B::Graveyard, 8),         // Vampires
    R::coming_soon(),                        // Custom: daily and random runs only
    R::survive_day(B::Sewers, 12),           // Demomen
    R::survive_day(B::Steppe, 12),           // Monks
    R::survive_day(B::Portal, 8),            // Prisoners
    R::survive_day(B::Portal, 12),           // Foragers
    R::survive_day(B::Sewers, 8),            // Phalanx
    R::survive_day(B::Steppe, 8),            // Beekeepers
    R::survive_day(B::EnchantedForest, 8),   // Gamblers
    R::survive_day(B::EnchantedForest, 12),  // Capitalists
};

// Day 16 is one more than the biome chain asks for: surviving day 15 in the Swamp opens the Desert
// but not yet the daily run.
constexpr std::array<Requirement, mode::count> mode_table = {
    R::open(),                     // Campaign
    R::survive_day(B::Swamp, 16),  // Daily
    R::survive_day(B::Desert, 16), // Random
};

}  // namespace

// The list has exactly one entry, even for something open from the start, so callers have to look
// at the entry's kind and not for an empty list.
std::vector<Requirement> biome::requirements(Biome b) { return {name_table::entry(biome_table, b, "biome code")}; }
std::vector<Requirement> guild::requirements(Guild g) { return {name_table::entry(guild_table, g, "guild code")}; }
std::vector<Requirement> mode::requirements(Mode m) { return {name_table::entry(mode_table, m, "mode code")}; }

std::string requirement::text(const Requirement& r, const Locale& locale) {
  switch (r.kind) {
    case Requirement::Open: return {};
    case Requirement::ComingSoon: return locale::text(locale, "UI_Text_Coming_Soon", "text");
    case Requirement::SurviveDay: {
      std::string out = locale::text(locale, "UI_Requirement_Text", "text");
      // Both replacements edit the local copy of the sentence. For the Swamp's row the number
      // becomes 15 and the biome becomes the Forest's title; a translation may put the two
      // placeholders in either order.
      locale::replace_all(out, "#number#", fmt::format("{}", r.day));
      locale::replace_all(out, "#biome#", biome::title(r.biome, locale));
      return out;
    }
  }
  // Reached only when `kind` holds none of the three values above.
  TK_FATAL("requirement kind {} out of range", static_cast<int>(r.kind));
}

}  // namespace tk
