// Text of kind stats in descriptions and tooltips: the stat placeholders,
// short decimals, and a kind's description with its base stats filled in.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "content/type_entity.h"

namespace tk {
namespace tooltip {

// The line with "#damage#", "#cooldown#", "#stun#", "#crit_chance#",
// "#crit_damage#" and "#xp_rate#" replaced, in that order, by the six
// fragments.
std::string fill_stat_placeholders(std::string_view line, const std::array<std::string, 6>& fragments);
// floor(v), ".", the tenths digit, then the hundredths digit only when it is
// not 0: "0.35", "1.5", "2.0". Digits are cut, never rounded.
std::string format_decimal(float v);

}  // namespace tooltip

namespace ui_buttons {

// The description of an entity kind with its stat placeholders filled: each
// text is split at "\n"; for a tumkin kind "#damage#" and "#cooldown#" become
// coloured values, "#stun#" a coloured stun time for the flail and the
// blunderbuss (nothing for every other kind), and "#crit_chance#",
// "#crit_damage#", "#xp_rate#" are removed; other kinds keep their other
// placeholders. Each piece is trimmed; empty pieces are dropped.
std::vector<std::string> fill_description_stats(const std::vector<std::string>& texts, const EntityType& kind);

}  // namespace ui_buttons
}  // namespace tk
