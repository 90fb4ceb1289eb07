// Blasts and the destroy queue.
//
// Sections: [Patterns and lookups] [Blasts] [Destroy queue] [Camera shake]
#include "sim/explosion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "lib/lib.h"
#include "sim/coin.h"
#include "sim/damage.h"
#include "sim/enemy_list.h"
#include "sim/path_requests.h"
#include "sim/sim_context.h"
#include "sim/spreading.h"
#include "state/level.h"
#include "util/hash_rng.h"

namespace tk::explosion {
namespace {

using K = EntityType::Kind;

constexpr std::array<IVec2, 9> normal_pattern = {IVec2{1, 0},  IVec2{0, 1},  IVec2{-1, 0},
                                                 IVec2{0, -1}, IVec2{1, 1},  IVec2{1, -1},
                                                 IVec2{-1, 1}, IVec2{-1, -1}, IVec2{0, 0}};

constexpr std::array<IVec2, 21> nuclear_pattern = {
    IVec2{0, 0},   IVec2{1, 1},   IVec2{1, 0},   IVec2{1, -1}, IVec2{0, 1},   IVec2{0, -1},  IVec2{-1, 1},
    IVec2{-1, 0},  IVec2{-1, -1}, IVec2{2, 1},   IVec2{2, 0},  IVec2{2, -1},  IVec2{1, -2},  IVec2{0, -2},
    IVec2{-1, -2}, IVec2{-2, -1}, IVec2{-2, 0},  IVec2{-2, 1}, IVec2{-1, 2},  IVec2{0, 2},   IVec2{1, 2}};

// What blasts never take: the enemy tents, the shed, and tumkins under the Ectoplasm.
bool spared(const Entity& e, bool ectoplasm) {
  return e.ty.kind == K::Spawner || e.ty.kind == K::GardenShed || (ectoplasm && e.ty.kind == K::Tumkin);
}

void add_once(std::vector<IVec2>& cells, IVec2 c) {
  if (std::find(cells.begin(), cells.end(), c) == cells.end()) cells.push_back(c);
}

// Gold a destroyed entity refunds under the RecyclingBin: the cheap spreading
// crops one coin, everything else its building price.
int32_t refund_coins(const EntityType& t) {
  switch (t.kind) {
    case K::Pumpkin: case K::Lotus: case K::Daisies: case K::Yams: return 1;
    default: return std::max(t.build_cost(), 0);
  }
}

}  // namespace

// [Patterns and lookups]

std::span<const IVec2> blast_pattern(bool nuclear) {
  if (nuclear) return nuclear_pattern;
  return normal_pattern;
}

Tile::Kind ground_tile(Biome b) {
  switch (b) {
    case Biome::Swamp: return Tile::SwampGrass;
    case Biome::Forest: return Tile::Grass;
    case Biome::Jungle: return Tile::SwampGrass;
    case Biome::Desert: return Tile::Sand;
    case Biome::Caves: return Tile::Grass;
    case Biome::Graveyard: return Tile::Grass;
    case Biome::Wasteland: return Tile::Sand;
    case Biome::Islands: return Tile::Grass;
    case Biome::Portal: return Tile::Grass;
    case Biome::Tundra: return Tile::Snow;
    case Biome::Underworld: return Tile::Obsidian;
    case Biome::EnchantedForest: return Tile::EnchantedGrass;
    case Biome::Sewers: return Tile::SewerGrass;
    case Biome::Steppe: return Tile::SteppeGrass;
  }
  return Tile::Grass;
}

MultiMap<uint64_t> enemies_by_cell(std::span<const Enemy> enemies) {
  MultiMap<uint64_t> map;
  for (size_t i = 0; i < enemies.size(); ++i) map.insert(enemies[i].pos, uint64_t(i));
  return map;
}

std::vector<uint64_t> enemies_on_cell_by_scan(std::span<const Enemy> enemies, IVec2 cell) {
  std::vector<uint64_t> out;
  for (size_t i = 0; i < enemies.size(); ++i) {
    if (enemies[i].pos == cell) out.push_back(uint64_t(i));
  }
  return out;
}

// [Blasts]

void do_explosions(SimContext& ctx) {
  Level& level = ctx.level;
  const uint32_t tick = level.tick;
  // A copy: the list may grow while blasts go off, and what is queued now
  // waits for a later step.
  const std::vector<Explosion> pending = ctx.effects.explosions;
  const bool ectoplasm = relic::is_owned(level.relics, Relic::Ectoplasm);
  // The tick-start position map is stale by now (enemies have moved), so
  // the blasts look up where the enemies stand at this moment. A hit never
  // moves, adds or removes an enemy, so one lookup serves every blast.
  std::optional<MultiMap<uint64_t>> victims;
  // Every hit asks its enemy's step time for where its number rises: filed
  // with the victims, at the first blast that hurts.
  std::optional<enemy::BannerCellsScope> banner_cells;

  for (const Explosion& ex : pending) {
    if (ex.due > tick) continue;
    const Vec2 at{16.0f * (float(ex.cell.x) + 0.5f) + 320.0f, 16.0f * (float(ex.cell.y) + 0.5f) + 180.0f};
    ctx.sound.play_one_shot(ex.nuclear ? "event:/Events/NukeExplosion" : "event:/Events/LoudExplosion");
    Sprite blast{ex.nuclear ? SpriteName("nuclear_explosion") : SpriteName("big_explosion"),
                 Colour{1.0f, 1.0f, 1.0f, 1.0f}, Vec2{0.0f, 0.0f}, IVec2{1, 1}, IVec2{0, 0}, at, -0.9f, true, true};
    ctx.effects.effects.push(Effect{blast, 8, 0, 1, false});
    if (ex.hurts && !victims) {
      victims = enemies_by_cell(level.enemies);
      banner_cells.emplace(ctx.effects, level.enemies);
    }

    for (IVec2 o : blast_pattern(ex.nuclear)) {
      const IVec2 c = ex.cell + o;
      if (ex.destroys) {
        const Entity* e = level.world.entity(c.x, c.y);
        if (e != nullptr && !spared(*e, ectoplasm)) ctx.effects.destroy_queue.push_back(DestroyRequest{c, true});
      }
      if (ex.hurts) {
        if (const std::vector<uint64_t>* here = victims->get(c)) {
          // Enemies already at 0 hp are hit too: every hit counts.
          for (uint64_t i : *here) {
            process_damage::apply_damage(ctx, DamageEvent{i, 0, 0, 0, ex.damage, 1.0f, true, false});
          }
        }
      }
      Tile* t = level.world.tile_mut(c.x, c.y);
      if (t == nullptr) continue;  // no chunk there: nothing to change
      if (ex.clears_roads && (t->kind == Tile::Road || t->kind == Tile::RoadTile)) {
        *t = Tile{ground_tile(level.biome), 0};
      }
      if (ex.nuclear) *t = Tile{Tile::ToxicWaste, HashRng::next(ctx.rng_fx)};
    }
  }

  std::erase_if(ctx.effects.explosions, [tick](const Explosion& ex) { return ex.due <= tick; });
}

// [Destroy queue]

void process_destroy_queue(SimContext& ctx) {
  Level& level = ctx.level;
  const bool recycling = relic::is_owned(level.relics, Relic::RecyclingBin);
  const bool plow = relic::is_owned(level.relics, Relic::Plow);
  // Each cell detonates once, in the order it was first queued.
  std::vector<IVec2> landmines;
  std::vector<IVec2> nukes;
  std::vector<IVec2> refunds;
  std::vector<IVec2> fertilise;
  bool removed = false;

  for (const DestroyRequest& req : ctx.effects.destroy_queue) {
    std::optional<Entity>* slot = level.world.slot_mut(req.cell.x, req.cell.y);
    if (slot == nullptr || !slot->has_value()) continue;  // no chunk, or already gone
    const EntityType ty = (*slot)->ty;
    ctx.sound.play_one_shot(ty.destroy_sound());
    if (ty.kind == K::Landmine) add_once(landmines, req.cell);
    // The player's dynamite only takes a bomb away; only a raid sets it off.
    if (ty.kind == K::NuclearBomb && req.in_raid) add_once(nukes, req.cell);
    if (recycling && req.in_raid) refunds.insert(refunds.end(), size_t(refund_coins(ty)), req.cell);
    if (plow && req.in_raid && type_entity::is_plant(ty.kind)) {
      for (IVec2 o : {IVec2{1, 0}, IVec2{0, -1}, IVec2{-1, 0}, IVec2{0, 1}, IVec2{0, 0}}) {
        fertilise.push_back(req.cell + o);
      }
    }
    slot->reset();
    removed = true;
  }

  for (IVec2 c : fertilise) logic::make_fertile(ctx, c.x, c.y);
  for (IVec2 c : landmines) {
    ctx.sound.play_one_shot("event:/Events/BombBeep");
    ctx.effects.explosions.push_back(Explosion{c, 9.0f, level.tick + 1, false, true, true, false});
    effect::shake_camera(ctx, 2.4f);
  }
  for (IVec2 c : nukes) {
    ctx.sound.play_one_shot("event:/Events/BombBeep");
    ctx.effects.explosions.push_back(Explosion{c, 25.0f, level.tick + 1, true, true, true, true});
    effect::shake_camera(ctx, 2.4f);
  }
  for (IVec2 c : refunds) {
    coin::spawn_gold_coin(ctx, Vec2{16.0f * float(c.x) + 8.0f + 320.0f - ctx.view_offset.x,
                                    16.0f * float(c.y) + 8.0f + 180.0f - ctx.view_offset.y});
  }
  ctx.effects.destroy_queue.clear();
  if (removed) level_stale::mark_stale(ctx.paths);
}

// [Camera shake]
}  // namespace tk::explosion
