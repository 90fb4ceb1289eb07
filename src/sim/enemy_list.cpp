#include "sim/enemy_list.h"

#include <algorithm>
#include <utility>

#include "sim/effect.h"
#include "state/save_encoding.h"

namespace tk::enemy {

bool carries_banner(const EnemyType& ty) { return ty.kind == EnemyType::Banner || ty.kind == EnemyType::BannerHorseman; }

std::vector<uint64_t> banner_indices(std::span<const Enemy> enemies) {
  std::vector<uint64_t> out;
  for (size_t i = 0; i < enemies.size(); ++i) {
    if (carries_banner(enemies[i].ty)) out.push_back(i);
  }
  return out;
}

bool file_enemy_positions(Effects& effects, std::span<const Enemy> enemies) {
  effects.banners = banner_indices(enemies);
  std::vector<IVec2>& filed = effects.positions_filed;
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
  if (banner) banners.push_back(level.enemies.size() - 1);
  return true;
}

void replace_enemy(Level& level, std::vector<uint64_t>& banners, uint64_t i, Enemy e) {
  Enemy& slot = level.enemies.at(i);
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
