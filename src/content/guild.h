// Guild: the 25 guilds of a campaign run. The code is what the save files
// store; the name builds text keys ("Guild_" + name). A guild's starting items
// and unlock requirements live with the run set-up.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace guild
}  // namespace tk
