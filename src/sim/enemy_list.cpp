/*
 * Keeps the index of banner carriers in step with the enemy list as enemies are added or replaced,
 * and files enemies by cell for faster lookups. A full scan renews the index when positions are
 * filed; appends and replacements then amend it in place, in the ascending order its binary
 * searches need. Counts by cell are built from that index for one scope, and stay true only if
 * each changed enemy is filed again after its change. Taking an enemy out records its index and
 * leaves the list alone, so other indices stay valid.
 */
#include "sim/enemy_list.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "sim/effect.h"
#include "state/run_limits.h"

namespace tk::enemy {

bool carries_banner(const EnemyType& ty) { return ty.kind == EnemyType::Banner || ty.kind == EnemyType::BannerHorseman; }

std::vector<uint64_t> banner_indices(std::span<const Enemy> enemies) {
  std::vector<uint64_t> out;
  for (size_t i = 0; i < enemies.size(); ++i) {
    if (carries_banner(enemies[i].ty)) out.push_back(i);
  }
  return out;
}

BannerCells::BannerCells(std::span<const Enemy> enemies, std::span<const uint64_t> banners) {
  for (uint64_t b : banners) file(enemies, banners, b);
  seen_ = enemies.size();
}

// Does nothing for an enemy already filed, so a carrier is counted once; one that moved must first
// be unfiled, as `refile` does. The banner index must be up to date before this is called.
void BannerCells::file(std::span<const Enemy> enemies, std::span<const uint64_t> banners, uint64_t i) {
  if (i >= enemies.size() || !carries_banner(enemies[i].ty) || filed_.count(i) != 0) return;
  if (!std::binary_search(banners.begin(), banners.end(), i)) return;
  filed_.emplace(i, enemies[i].pos);
  count_[enemies[i].pos] += 1;
}

int32_t BannerCells::near(IVec2 at, uint64_t i) const {
  int32_t n = 0;
  for (int32_t dy = -2; dy <= 2; ++dy) {
    for (int32_t dx = -2; dx <= 2; ++dx) {
      auto it = count_.find(IVec2{at.x + dx, at.y + dy});
      if (it != count_.end()) n += it->second;
    }
  }
  // A carrier never counts itself: not where it is filed, which is where the
  // pass over the index would find it.
  auto self = filed_.find(i);
  if (self != filed_.end() && std::llabs(int64_t(self->second.x) - at.x) <= 2 &&
      std::llabs(int64_t(self->second.y) - at.y) <= 2) {
    n -= 1;
  }
  return n;
}

void BannerCells::refile(std::span<const Enemy> enemies, std::span<const uint64_t> banners, uint64_t i) {
  if (auto it = filed_.find(i); it != filed_.end()) {
    // Uses the recorded cell, since the enemy's own position may already be the new one.
    count_[it->second] -= 1;
    filed_.erase(it);
  }
  file(enemies, banners, i);
  // With 70 enemies seen and two appended, this files 70 and 71, and the next call starts at 72.
  for (size_t j = seen_; j < enemies.size(); ++j) file(enemies, banners, j);
  seen_ = std::max(seen_, enemies.size());
}

bool banner_cells_pay(std::span<const Enemy> enemies, std::span<const uint64_t> banners) {
  if (banners.size() < BannerCells::worth_from) return false;
  size_t carriers = 0;
  for (uint64_t b : banners) carriers += b < enemies.size() && carries_banner(enemies[b].ty) ? 1 : 0;
  return carriers >= BannerCells::worth_from;
}

BannerCellsScope::BannerCellsScope(Effects& effects, std::span<const Enemy> enemies) : effects_(effects) {
  // When counts are already in place, `mine_` stays false, so an inner scope's end leaves them to
  // the outer one.
  if (effects.lookup != Lookup::Index || effects.banner_cells || !banner_cells_pay(enemies, effects.banners)) return;
  effects.banner_cells.emplace(enemies, effects.banners);
  mine_ = true;
}

BannerCellsScope::~BannerCellsScope() {
  if (mine_) effects_.banner_cells.reset();
}

bool file_enemy_positions(Effects& effects, std::span<const Enemy> enemies) {
  // Renewed before the early return, because a kind can change while every position stays the
  // same.
  effects.banners = banner_indices(enemies);
  std::vector<IVec2>& filed = effects.positions_filed;
  // The lengths are compared first, since `std::equal` here takes no end for the enemies.
  const bool same = filed.size() == enemies.size() &&
                    std::equal(filed.begin(), filed.end(), enemies.begin(),
                               [](IVec2 at, const Enemy& e) { return at == e.pos; });
  if (same) return false;
  effects.enemy_positions = MultiMap<uint64_t>();
  filed.clear();
  filed.reserve(enemies.size());
  for (size_t i = 0; i < enemies.size(); ++i) {
    effects.enemy_positions.insert(enemies[i].pos, static_cast<uint64_t>(i));
    filed.push_back(enemies[i].pos);
  }
  return true;
}

bool list_is_full(const Level& level) { return level.enemies.size() >= save_encoding::limit::enemies; }

bool push_enemy(Level& level, std::vector<uint64_t>& banners, Enemy e) {
  if (list_is_full(level)) return false;
  const bool banner = carries_banner(e.ty);
  level.enemies.push_back(std::move(e));
  // The new index is the highest, so appending keeps the order.
  if (banner) banners.push_back(level.enemies.size() - 1);
  return true;
}

void replace_enemy(Level& level, std::vector<uint64_t>& banners, uint64_t i, Enemy e) {
  Enemy& slot = level.enemies.at(i);
  // Both kinds are read before the move overwrites the slot.
  const bool was = carries_banner(slot.ty);
  const bool is = carries_banner(e.ty);
  slot = std::move(e);
  if (was == is) return;
  auto at = std::lower_bound(banners.begin(), banners.end(), i);
  if (is) {
    if (at == banners.end() || *at != i) banners.insert(at, i);
  } else if (at != banners.end() && *at == i) {
    banners.erase(at);
  }
}

void remove_enemy(std::vector<uint64_t>& removed, uint64_t i) {
  // Kept sorted: a crowd that walks off the map together leaves in one tick,
  // and every hit, heal and death asks about each of them. The move step
  // takes them out in list order, so this is an append.
  auto at = std::lower_bound(removed.begin(), removed.end(), i);
  if (at == removed.end() || *at != i) removed.insert(at, i);
}

bool is_removed(std::span<const uint64_t> removed, uint64_t i) {
  return std::binary_search(removed.begin(), removed.end(), i);
}

}  // namespace tk::enemy
