// Enemy death and healing pulses.
//
// Sections: [Healing pulse] [Lookups by cell] [Death]
//
// Cost: each step files what it looks for once (the damaged enemies by cell
// for the pulses, the Kings of Sewers by cell for the deaths), so a pulse or
// a death costs its 25 cells' lookups and the heals it gives, however many
// enemies stand there.
#include "sim/enemy_death.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "content/tile.h"
#include "core/dir.h"
#include "core/saturate.h"
#include "sim/damage.h"
#include "sim/enemy_list.h"
#include "sim/enemy_move.h"
#include "sim/sim_context.h"
#include "state/level.h"
#include "util/hash_rng.h"

namespace tk::enemy {

namespace {

bool is_king_of(const EnemyType& ty, Biome b) { return ty.kind == EnemyType::King && ty.king_biome == b; }

bool within_two(IVec2 a, IVec2 b) {
  return std::llabs(int64_t(a.x) - b.x) <= 2 && std::llabs(int64_t(a.y) - b.y) <= 2;
}

}  // namespace

// ---------------------------------------------------------------------------
// [Healing pulse]

namespace {

// Whether no heal can change enemy i any more this step: full (or past full),
// NaN hit points, or out of the raid. Nothing but heals touches hit points
// while pulses or deaths are given, so this lasts to the end of the step.
bool heal_is_spent(std::span<const Enemy> enemies, std::span<const uint64_t> removed, uint64_t i) {
  const Enemy& e = enemies[i];
  return e.hp >= e.max_hp || std::isnan(e.hp) || is_removed(removed, i);
}

// The enemies a pulse may still heal, by the cell they stand on, each list in
// list order. Spent enemies are dropped as they are met.
using CellLists = std::unordered_map<IVec2, std::vector<uint64_t>>;

CellLists healable_by_cell(std::span<const Enemy> enemies, std::span<const uint64_t> removed) {
  CellLists out;
  for (size_t j = 0; j < enemies.size(); ++j) {
    if (!heal_is_spent(enemies, removed, j)) out[enemies[j].pos].push_back(j);
  }
  return out;
}

// The living, healable enemies within two cells of enemy i, but not i, in
// list order: whom the plain scan heals, less the heals that change nothing.
std::vector<uint64_t> pulse_targets(CellLists& healable, std::span<const Enemy> enemies,
                                    std::span<const uint64_t> removed, uint64_t i, uint64_t& looked_at) {
  std::vector<uint64_t> out;
  const IVec2 centre = enemies[i].pos;
  for (int32_t dy = -2; dy <= 2; ++dy) {
    for (int32_t dx = -2; dx <= 2; ++dx) {
      auto it = healable.find(centre + IVec2{dx, dy});
      if (it == healable.end()) continue;
      looked_at += it->second.size();
      std::erase_if(it->second, [&](uint64_t j) { return heal_is_spent(enemies, removed, j); });
      for (uint64_t j : it->second) {
        if (j != i && enemies[j].hp > 0.0f) out.push_back(j);
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

uint64_t process_enemy_effect(SimContext& ctx) {
  std::vector<Enemy>& enemies = ctx.level.enemies;
  const Lookup lookup = ctx.effects.lookup;
  uint64_t looked_at = 0;
  // Filed at the first pulse: most ticks have none.
  std::optional<CellLists> healable;
  for (size_t i = 0; i < enemies.size(); ++i) {
    if (!enemies[i].need_effect) continue;
    enemies[i].need_effect = false;
    // The pulse heals the living around it, never its own source.
    if (lookup == Lookup::Index) {
      if (!healable) healable = healable_by_cell(enemies, ctx.effects.removed_enemies);
      for (uint64_t j : pulse_targets(*healable, enemies, ctx.effects.removed_enemies, i, looked_at)) {
        heal_enemy(ctx, j, 1.0f);
      }
      continue;
    }
    looked_at += enemies.size();
    for (size_t j = 0; j < enemies.size(); ++j) {
      if (j == i || !(enemies[j].hp > 0.0f) || !within_two(enemies[i].pos, enemies[j].pos)) continue;
      heal_enemy(ctx, j, 1.0f);
    }
  }
  return looked_at;
}

// ---------------------------------------------------------------------------
// [Lookups by cell]

std::optional<uint64_t> EnemiesAtOffsets::next() {
  while (offset_ < offsets_.size()) {
    const std::vector<uint64_t>* here = positions_->get(centre_ + offsets_[offset_]);
    while (here != nullptr && in_cell_ < here->size()) {
      const uint64_t j = (*here)[in_cell_++];
      if (j < enemy_count_) return j;
    }
    ++offset_;
    in_cell_ = 0;
  }
  return std::nullopt;
}

std::vector<uint64_t> sewer_kings_around(std::span<const IVec2> offsets, const MultiMap<uint64_t>& positions,
                                         std::span<const Enemy> enemies, uint64_t i) {
  std::vector<uint64_t> out;
  EnemiesAtOffsets it = iter_enemies_at_offsets(offsets, positions, enemies.size(), enemies[i].pos);
  while (std::optional<uint64_t> j = it.next()) {
    if (is_king_of(enemies[*j].ty, Biome::Sewers)) out.push_back(*j);
  }
  return out;
}

namespace {

bool is_sewer_king(const Enemy& e) { return is_king_of(e.ty, Biome::Sewers); }

// The Kings of Sewers of the position map, filed under the same cells in the
// same order: all a death's feeding looks at. Built at the first death of a
// step in one pass over the map, or a scan of the list for kinds when no
// king is in the raid.
class SewerKingIndex {
 public:
  SewerKingIndex(const MultiMap<uint64_t>& positions, std::span<const Enemy> enemies) {
    if (std::none_of(enemies.begin(), enemies.end(), is_sewer_king)) return;
    for (const auto& [cell, list] : positions) {
      for (uint64_t j : list) {
        if (j < enemies.size() && is_sewer_king(enemies[j])) kings_[cell].push_back(j);
      }
    }
  }

  // The kings `sewer_kings_around` lists at `offsets` around `centre`, in its
  // order, less those whose heal is spent; a spent king leaves the index, so
  // it is passed over once.
  std::vector<uint64_t> around(std::span<const IVec2> offsets, std::span<const Enemy> enemies,
                               std::span<const uint64_t> removed, IVec2 centre, uint64_t& looked_at) {
    std::vector<uint64_t> out;
    if (kings_.empty()) return out;
    for (IVec2 o : offsets) {
      auto it = kings_.find(centre + o);
      if (it == kings_.end()) continue;
      looked_at += it->second.size();
      std::erase_if(it->second, [&](uint64_t j) { return j < enemies.size() && heal_is_spent(enemies, removed, j); });
      for (uint64_t j : it->second) {
        if (j < enemies.size() && is_sewer_king(enemies[j])) out.push_back(j);
      }
    }
    return out;
  }

 private:
  std::unordered_map<IVec2, std::vector<uint64_t>> kings_;
};

}  // namespace

// ---------------------------------------------------------------------------
// [Death]

namespace {

// The ground kinds Earthworms turn into fertile soil.
bool is_ground(Tile::Kind k) {
  switch (k) {
    case Tile::Grass: case Tile::GraveyardGrass: case Tile::Sand: case Tile::SwampGrass: case Tile::Snow:
    case Tile::Obsidian: case Tile::SteppeGrass: case Tile::EnchantedGrass: case Tile::SewerGrass:
      return true;
    default:
      return false;
  }
}

Vec2 cell_top_left(IVec2 c) { return Vec2{16.0f * float(c.x) + 320.0f, 16.0f * float(c.y) + 180.0f}; }

// Fire kinds leave lava; with Earthworms the dead fertilise the ground.
void leave_soil(SimContext& ctx, const Enemy& e) {
  const EnemyType::Kind k = e.ty.kind;
  const bool fire = k == EnemyType::Imp || k == EnemyType::Demon || k == EnemyType::Fiend;
  // Asking for the tile to change counts as a change of the map: only when it will.
  if (!fire && !relic::is_owned(ctx.level.relics, Relic::Earthworms)) return;
  Tile* t = ctx.level.world.tile_mut(e.pos.x, e.pos.y);
  if (t == nullptr) return;
  if (fire) *t = Tile{Tile::Lava, 0};
  if (relic::is_owned(ctx.level.relics, Relic::Earthworms) && is_ground(t->kind)) {
    t->kind = ctx.level.biome == Biome::Swamp ? Tile::SwampFertile : Tile::Fertile;
  }
}

// The kind a dead enemy is reborn as: a rider without its mount, or with
// Xenomorph any walker but a Baby as a Baby.
std::optional<EnemyType> rebirth_kind(const Level& level, const Enemy& e) {
  if (std::optional<EnemyType> d = e.ty.dismounted()) return d;
  if (relic::is_owned(level.relics, Relic::Xenomorph) && e.ty.kind != EnemyType::Baby &&
      e.pathing == Pathing::Walk) {
    return EnemyType(EnemyType::Baby);
  }
  return std::nullopt;
}

void rebirth(SimContext& ctx, uint64_t i, EnemyType kind) {
  Level& level = ctx.level;
  const Enemy& e = level.enemies[i];
  // The new enemy carries on with the share of its step already walked.
  const float progress = float(e.ticks_here) / float(ticks_per_step(ctx, i));
  replace_enemy(level, ctx.effects.banners, i, Enemy::make(kind, e.level, e.pos, e.dir));
  const float ticks = float(ticks_per_step(ctx, i));
  level.enemies[i].ticks_here = saturating_cast<int32_t>(ticks * progress);
}

// The slimes a dead slime or splitting king leaves: (first, second).
std::pair<std::optional<EnemyType>, std::optional<EnemyType>> split_children(const Enemy& e) {
  const EnemyType& ty = e.ty;
  if (ty.kind == EnemyType::Slime && ty.generation > 1) {
    return {EnemyType::slime(ty.generation - 1), EnemyType::slime(ty.generation - 1)};
  }
  if (ty.kind == EnemyType::LavaSlime && ty.generation > 1) {
    // Every growth on lava costs a child, so lava cannot breed slimes forever.
    std::pair<std::optional<EnemyType>, std::optional<EnemyType>> out;
    if (e.generations <= 3) out.first = EnemyType::lava_slime(ty.generation - 1);
    if (e.generations == 0) out.second = EnemyType::lava_slime(ty.generation - 1);
    return out;
  }
  if (is_king_of(ty, Biome::Wasteland) || is_king_of(ty, Biome::Portal)) {
    return {EnemyType::slime(5), EnemyType::slime(5)};
  }
  return {};
}

void split(SimContext& ctx, uint64_t i) {
  Level& level = ctx.level;
  const auto [first, second] = split_children(level.enemies[i]);
  // The second child starts half a step on, so the two do not walk in step.
  const int32_t half_step = ticks_per_step(ctx, i) / 2;
  const Enemy parent = level.enemies[i];
  // A child the full enemy list cannot take is not born.
  auto child = [&](EnemyType kind, int32_t ticks_here) {
    Enemy c = Enemy::make(kind, parent.level, parent.pos, parent.dir);
    c.ticks_here = ticks_here;
    c.generations = parent.generations;
    push_enemy(level, ctx.effects.banners, std::move(c));
  };
  if (first) child(*first, 0);
  if (second) child(*second, half_step);
  ctx.sound.play_one_shot("event:/Events/SlimeSquish");
}

void give_death(SimContext& ctx, uint64_t i, std::optional<SewerKingIndex>& kings, uint64_t& looked_at) {
  Level& level = ctx.level;
  const IVec2 at = level.enemies[i].pos;
  leave_soil(ctx, level.enemies[i]);

  // An enemy that reached the shed does not bleed, and neither pays nor splits.
  const bool bled = level.enemies[i].needs_blood;
  if (bled) {
    Sprite blood{SpriteName("goblin_blood"), Colour{1.0f, 1.0f, 1.0f, 1.0f}, Vec2{0.0f, 0.0f}, IVec2{1, 1},
                 IVec2{0, 0}, cell_top_left(at), -0.9f, false, false};
    ctx.effects.effects.push(Effect{blood, 8, 0, 1, false});
    ctx.sound.play_one_shot("event:/Events/GoblinDeath");
  } else {
    ctx.sound.play_one_shot("event:/Events/GoblinTentHover");
  }

  if (level.enemies[i].explodes) {
    ctx.sound.play_one_shot("event:/Events/BombBeep");
    ctx.effects.explosions.push_back(Explosion{.cell = at, .damage = 9.0f, .due = level.tick + 1, .destroys = true,
                                               .hurts = true, .clears_roads = true, .nuclear = false});
    effect::shake_camera(ctx, 2.4f);
  }

  if (bled) {
    if (level.enemies[i].ty.kind == EnemyType::Treasure) {
      const Vec2 from = Vec2{16.0f * float(at.x) + 8.0f + 320.0f, 16.0f * float(at.y) + 8.0f + 180.0f} -
                        ctx.view_offset;
      for (int n = 0; n < 10; ++n) coin::spawn_gold_coin(ctx, from);
    }
    if (std::optional<EnemyType> kind = rebirth_kind(level, level.enemies[i])) rebirth(ctx, i, *kind);
    // By the kind it has now: a reborn enemy no longer splits.
    split(ctx, i);
  }

  // Kings of Sewers feed on every death around the cell where they began the tick.
  std::vector<uint64_t> feeding;
  if (kings) {
    feeding = kings->around(dir::r24, level.enemies, ctx.effects.removed_enemies, level.enemies[i].pos, looked_at);
  } else {
    for (IVec2 o : dir::r24) {
      const std::vector<uint64_t>* here = ctx.effects.enemy_positions.get(level.enemies[i].pos + o);
      looked_at += here ? here->size() : 0;
    }
    feeding = sewer_kings_around(dir::r24, ctx.effects.enemy_positions, level.enemies, i);
  }
  for (uint64_t j : feeding) {
    if (j != i) heal_enemy(ctx, j, level.enemies[i].max_hp);
  }
}

}  // namespace

uint64_t check_enemy_death(SimContext& ctx) {
  std::vector<Enemy>& enemies = ctx.level.enemies;
  uint64_t looked_at = 0;
  for (Enemy& e : enemies) e.damaged = false;
  const Lookup lookup = ctx.effects.lookup;
  std::optional<SewerKingIndex> kings;
  // Rebirths and splits ask step times: the carriers filed at the first death.
  std::optional<BannerCellsScope> banner_cells;
  // Last to first, so a death's effects reach enemies of higher index that
  // died before it (a King of Sewers fed back to life). Children appended here
  // are not visited.
  for (size_t i = enemies.size(); i-- > 0;) {
    // A NaN counts as alive here. An enemy taken out of the raid has no
    // death: no blood, no treasure, no rebirth, no feeding king.
    if (!(enemies[i].hp <= 0.0f) || is_removed(ctx.effects.removed_enemies, i)) continue;
    if (!banner_cells) banner_cells.emplace(ctx.effects, enemies);
    if (lookup == Lookup::Index && !kings) kings.emplace(ctx.effects.enemy_positions, enemies);
    give_death(ctx, i, kings, looked_at);
    if (ctx.effects.banner_cells) ctx.effects.banner_cells->refile(enemies, ctx.effects.banners, i);
  }
  return looked_at;
}

}  // namespace tk::enemy
