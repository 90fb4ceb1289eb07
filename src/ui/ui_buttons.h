// Shared pieces of the in-game buttons and item descriptions.
#pragma once

#include <string>
#include <vector>

#include "content/type_entity.h"

namespace tk::ui_buttons {

// The description of an entity kind with its stat placeholders filled: each
// text is split at "\n"; for a tumkin kind "#damage#" and "#cooldown#" become
// coloured values, "#stun#" a coloured stun time for the flail and the
// blunderbuss (nothing for every other kind), and "#crit_chance#",
// "#crit_damage#", "#xp_rate#" are removed; other kinds keep their other
// placeholders. Each piece is trimmed; empty pieces are dropped.
std::vector<std::string> fill_description_stats(const std::vector<std::string>& texts, const EntityType& kind);

}  // namespace tk::ui_buttons
