// What an unlock card shows of a biome, guild or mode: its requirements, the
// first one still unmet against the progress record, the icon and texts of a
// requirement, and the card's title and heading. Nothing here is stored; every
// answer is derived from `Progress` when asked.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/requirement.h"
#include "state/progress.h"

namespace tk {

struct Locale;  // util/locale

namespace unlockable {

constexpr Unlockable of(Biome b) { return {Unlockable::Biome, static_cast<uint8_t>(b)}; }
constexpr Unlockable of(Guild g) { return {Unlockable::Guild, static_cast<uint8_t>(g)}; }
constexpr Unlockable of(Mode m) { return {Unlockable::Mode, static_cast<uint8_t>(m)}; }

// The unlockable's requirement list (biome, guild or mode table). An id out of
// its enumeration's range is a fatal error.
std::vector<Requirement> requirements(const Unlockable& u);

// `Unlockable::first_unmet_requirement`: the first requirement of the list,
// in list order, that the record does not meet; none when it is unlocked.
std::optional<Requirement> first_unmet_requirement(const Unlockable& u, const Progress& progress);

// `Unlockable::title_text` and `heading_text`: the card's texts with their
// colour. A locked biome or guild hides its name behind "???"; a mode's name
// is always shown.
std::string title_text(const Unlockable& u, const Locale& locale, const Progress& progress);
std::string heading_text(const Unlockable& u, const Locale& locale, const Progress& progress);

}  // namespace unlockable

namespace requirement {
// `Requirement::icon`: "icon_locked" for an unmet day requirement,
// "icon_coming_soon" for the coming-soon kind, none otherwise.
std::optional<std::string_view> icon(const Requirement& r, const Progress& progress);
}  // namespace requirement

}  // namespace tk
