// The level's enemy list and the index of banner carriers kept beside it.
// Banners speed up every enemy near them, and the step time of each enemy is
// asked for every tick; counting the carriers from their index instead of the
// whole list keeps that cheap. Every change to the list goes through these
// operations (or the clean-up of the wave tick), so the index stays exact.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "content/enemy.h"
#include "state/level.h"

namespace tk {
struct Effects;
}

namespace tk::enemy {

// How a rule finds the enemies it looks at: through an index filed once per
// step, or by the plain scan (the whole banner list for a step time, every
// enemy of the cells around a death, the whole list around a pulse), kept to
// check the indexes against and to time them by. Both give the same results,
// draw for draw.
enum class Lookup { Index, Scan };

// `Banner` and `BannerHorseman`.
bool carries_banner(const EnemyType& ty);

// The banner carriers counted by the cell they stand on, for the step-time
// rule when they are many: the count within two cells of an enemy is then 25
// lookups instead of a pass over every carrier. Built from the banner index
// (each index once, ascending, as the list operations keep it) and kept true
// while a step runs by filing again each enemy that stepped or changed kind
// and those appended; a rule that holds it changes nothing else.
class BannerCells {
 public:
  // Fewer carriers than this are counted by the plain pass, which is cheaper.
  static constexpr size_t worth_from = 64;

  BannerCells(std::span<const Enemy> enemies, std::span<const uint64_t> banners);
  // The carriers within two cells of `at`, less enemy i where it is filed:
  // what the plain pass over the index counts for enemy i standing at `at`.
  int32_t near(IVec2 at, uint64_t i) const;
  // Files enemy i again as it is now (a step, a new kind), then every enemy
  // appended to the list since the last filing.
  void refile(std::span<const Enemy> enemies, std::span<const uint64_t> banners, uint64_t i);

 private:
  void file(std::span<const Enemy> enemies, std::span<const uint64_t> banners, uint64_t i);

  std::unordered_map<IVec2, int32_t> count_;
  std::unordered_map<uint64_t, IVec2> filed_;
  size_t seen_ = 0;  // the list's length at the last filing
};

// Whether the banner index names enough carriers for `BannerCells` to pay.
bool banner_cells_pay(std::span<const Enemy> enemies, std::span<const uint64_t> banners);

// Puts `BannerCells` in `effects.banner_cells` for the length of one step when
// they pay and `effects.lookup` asks for indexes, and takes them away after.
class BannerCellsScope {
 public:
  BannerCellsScope(Effects& effects, std::span<const Enemy> enemies);
  ~BannerCellsScope();
  BannerCellsScope(const BannerCellsScope&) = delete;
  BannerCellsScope& operator=(const BannerCellsScope&) = delete;

 private:
  Effects& effects_;
  bool mine_ = false;
};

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
