// The hover tooltip of an entity on the map: a tumkin's live combat stats
// coloured by whether relics and neighbours raise or lower them, its level
// progress and its record; a tent's enemy strength; every other kind its own
// lines. The hover tooltip passes the run's level and the language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "state/entity.h"

namespace tk {

struct Level;
struct Locale;

namespace entity {

// Colour prefixes of the tooltip lines.
inline constexpr std::string_view green = "|cA8CA58FF";
inline constexpr std::string_view white = "|cFFFFFFFF";
inline constexpr std::string_view red = "|cCF573CFF";
inline constexpr std::string_view grey = "|cAAAAAAFF";

// The tooltip lines of the entity on cell (x, y); empty when there is none.
std::vector<std::string> tooltip_lines(const Level& level, const Locale& locale, int32_t x, int32_t y);

// The description lines of the tumkin on (x, y), its stat placeholders filled
// with the live values.
std::vector<std::string> collect_tooltip_lines(const Level& level, const Locale& locale, int32_t x, int32_t y);

// The shortest decimal text that reads back as the same float (12 for 12.0).
std::string shortest(float v);
// v to no decimals, halves to the even neighbour (2.5 gives 2).
std::string whole(float v);

}  // namespace entity
}  // namespace tk
