// The level's enemy list and the index of banner carriers kept beside it.
// Banners speed up every enemy near them, and the step time of each enemy is
// asked for every tick; counting the carriers from their index instead of the
// whole list keeps that cheap. Every change to the list goes through these
// operations (or the clean-up of the wave tick), so the index stays exact.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "content/enemy.h"
#include "state/level.h"

namespace tk {
struct Effects;
}

namespace tk::enemy {

// `Banner` and `BannerHorseman`.
bool carries_banner(const EnemyType& ty);

// The indices of the banner carriers, in list order, by a scan of the list.
std::vector<uint64_t> banner_indices(std::span<const Enemy> enemies);

// Files every enemy's list index under its cell in `effects.enemy_positions`,
// in list order, and renews the banner index, so that a level replaced whole
// (a load, an undo, a new run) never leaves either pointing into the old list.
// The map is filed again only when some enemy stands elsewhere than when it
// was last filed (or the list's length changed): a raid paused, or a run
// loaded behind the menus, costs a comparison of the cells, not a new map.
// True when it filed the map again.
bool file_enemy_positions(Effects& effects, std::span<const Enemy> enemies);

// Whether the list holds the most enemies a save may hold (save_encoding's
// `limit::enemies`). The dead of this tick count until the clean-up.
bool list_is_full(const Level& level);
// Appends an enemy to the level's list, unless the list is full: a raid never
// grows past what its next save can store. False when the enemy was not
// added; it then does not come (a tent waits with it).
bool push_enemy(Level& level, std::vector<uint64_t>& banners, Enemy e);

// Replaces enemy i whole (a Wisp changing, a slime growing, a rider falling off).
void replace_enemy(Level& level, std::vector<uint64_t>& banners, uint64_t i, Enemy e);

// Takes enemy i out of the raid: the clean-up at the end of the tick drops it
// as it drops the dead, but it is no death. It pays nothing, counts as no kill
// and cannot be healed back; its hit points are left as they are, so nothing
// mistakes it for a dead enemy in the meantime.
// `removed` is kept in ascending order.
void remove_enemy(std::vector<uint64_t>& removed, uint64_t i);
// Whether enemy i was taken out of the raid this tick: a binary search of the
// ascending list `remove_enemy` keeps.
bool is_removed(std::span<const uint64_t> removed, uint64_t i);

}  // namespace tk::enemy
