// Unlock requirements: the conditions under which a biome, a guild or a mode
// becomes playable, and the tables of all three. Nothing about unlocking is
// stored; `Progress` answers the questions from the best days it keeps
// (state/unlock.h finds the first unmet one and names the card texts), and the
// unlock cards that draw them are in ui/unlock_card.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/biome.h"
#include "content/guild.h"
#include "content/mode.h"

namespace tk {

struct Requirement {
  enum Kind : uint8_t {
    Open,        // always met
    SurviveDay,  // met when the best day in `biome` is at least `day`
    ComingSoon,  // never met
  };
  Kind kind = Open;
  Biome biome = Biome::Swamp;
  int32_t day = 0;

  static constexpr Requirement open() { return {}; }
  static constexpr Requirement survive_day(Biome b, int32_t d) { return {SurviveDay, b, d}; }
  static constexpr Requirement coming_soon() { return {ComingSoon, Biome::Swamp, 0}; }
  friend bool operator==(const Requirement&, const Requirement&) = default;
};

struct Locale;  // util/locale

namespace requirement {
// `Requirement::text`: for a day requirement "UI_Requirement_Text" with
// "#number#" and then "#biome#" filled in; "UI_Text_Coming_Soon" for the
// coming-soon kind; empty for the open kind.
std::string text(const Requirement& r, const Locale& locale);
}  // namespace requirement

// Something a menu offers once unlocked: kind 0 a biome, 1 a guild, 2 a mode;
// the id is the biome, guild or mode code.
struct Unlockable {
  enum Kind : uint8_t { Biome = 0, Guild = 1, Mode = 2 };
  Kind kind = Biome;
  uint8_t id = 0;
  friend bool operator==(const Unlockable&, const Unlockable&) = default;
};

// The unlock tables, one new list per call.
namespace biome {
std::vector<Requirement> requirements(Biome b);
}
namespace guild {
std::vector<Requirement> requirements(Guild g);
}
namespace mode {
std::vector<Requirement> requirements(Mode m);
}

}  // namespace tk
