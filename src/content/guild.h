// Guild: the 25 guilds of a campaign run. The code is what the save files
// store; the name builds text keys ("Guild_" + name). Each guild also fixes the
// (at most four) items a campaign run starts with; its unlock requirement is in
// content/requirement.h and its card picture in ui/unlock_card.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/upgrade.h"

namespace tk {

struct Locale;  // util/locale

enum class Guild : uint8_t {
  Rogues = 0,
  Rangers = 1,
  Militia = 2,
  Gardeners = 3,
  Champions = 4,
  Lumberjacks = 5,
  Scavengers = 6,
  Wizards = 7,
  Squatters = 8,
  Townsfolk = 9,
  Cryomancers = 10,
  Highlander = 11,
  Inquisition = 12,
  Farmers = 13,
  Weeds = 14,
  Vampires = 15,
  Custom = 16,  // the guild of every daily and random run
  Demomen = 17,
  Monks = 18,
  Prisoners = 19,
  Foragers = 20,
  Phalanx = 21,
  Beekeepers = 22,
  Gamblers = 23,
  Capitalists = 24,
};

namespace guild {

inline constexpr uint32_t count = 25;

inline constexpr std::array<std::string_view, count> names = {
    "Rogues",    "Rangers",  "Militia",   "Gardeners",   "Champions",  "Lumberjacks", "Scavengers",
    "Wizards",   "Squatters", "Townsfolk", "Cryomancers", "Highlander", "Inquisition", "Farmers",
    "Weeds",     "Vampires", "Custom",    "Demomen",     "Monks",      "Prisoners",   "Foragers",
    "Phalanx",   "Beekeepers", "Gamblers", "Capitalists",
};

constexpr uint32_t code(Guild g) { return static_cast<uint32_t>(g); }
// The guild of a code read from a file; none for 25 and above.
std::optional<Guild> from_code(uint32_t code);
std::optional<Guild> from_name(std::string_view name);
// `Guild::fmt_name`: "Rogues" … "Capitalists". Out of range is a fatal error.
std::string_view fmt_name(Guild g);

// `Guild::title`: the translated name, the text of entry "Guild_" + the name,
// field "title".
std::string title(Guild value, const Locale& locale);

// No guild starts with more; the card picture has four squares.
inline constexpr size_t max_starting_items = 4;

// `Guild::starting_upgrades`: a new list of the guild's starting items in the
// order the start of a run adds them (empty for Custom, whose runs take their
// items from the random or daily set-up).
std::vector<Upgrade> starting_upgrades(Guild g);

}  // namespace guild
}  // namespace tk
