// Sections: [Rules] what may go where, [Place] building and dropping,
// [Lift] lifting and copying, [Hand] turning and returning.
#include "ui/build.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "app/game.h"
#include "core/saturate.h"
#include "sim/place.h"
#include "sim/tumkin_attack.h"
#include "sim/wave_tick.h"
#include "ui/tutorial.h"
#include "ui/ui_world.h"
#include "ui/warning.h"
#include "util/hash_rng.h"
#include "util/log.h"
#include "util/per_reason_log.h"

namespace tk::build {

IVec2 cell_of_point(IVec2 p) {
  auto floor_div = [](int32_t v) { return v >= 0 ? v / 16 : -((-(v + 1)) / 16) - 1; };
  return IVec2{floor_div(p.x), floor_div(p.y)};
}

namespace {

// The placement rule for a kind on a cell as it is now (tile, occupant, relics).
bool allows(const Level& level, const EntityType& kind, IVec2 cell) {
  const Entity* occupant = level.world.entity(cell.x, cell.y);
  return type_entity::can_place(kind, level.world.tile(cell.x, cell.y).kind,
                                occupant != nullptr ? &occupant->ty : nullptr, level.relics);
}

// The placement rule for a kind on a cell taken as empty.
bool allows_on_empty(const Level& level, const EntityType& kind, IVec2 cell) {
  return type_entity::can_place(kind, level.world.tile(cell.x, cell.y).kind, static_cast<const EntityType*>(nullptr),
                                level.relics);
}

// Whether the tutorial's stage is listed and not yet done.
bool stage_open(const Game& game, TutorialStage stage) {
  for (const auto& [s, done] : game.tutorial_stages) {
    if (s == stage) return !done;
  }
  return false;
}

// The plants a packet of mystery seeds may grow, in the order of the draw.
constexpr std::array<EntityType::Kind, 15> mystery_plants = {
    EntityType::Garlic, EntityType::Peppers, EntityType::Pumpkin,   EntityType::Coffee,   EntityType::Corn,
    EntityType::Wheat,  EntityType::Sunflower, EntityType::Beans,   EntityType::Cotton,   EntityType::Cactus,
    EntityType::Foxglove, EntityType::Rose,  EntityType::Tulsi,     EntityType::Yams,     EntityType::Hops};

struct Box {
  IVec2 lo;
  IVec2 hi;
  bool contains(IVec2 c) const { return c.x >= lo.x && c.x <= hi.x && c.y >= lo.y && c.y <= hi.y; }
};

Box box_between(IVec2 a, IVec2 b) {
  return Box{IVec2{std::min(a.x, b.x), std::min(a.y, b.y)}, IVec2{std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// Every cell of the world inside the box: chunk by chunk in the world's order,
// within a chunk column by column from the top.
std::vector<IVec2> world_cells_in(const World& world, const Box& box) {
  std::vector<IVec2> cells;
  for (IVec2 key : world_chunk_coords(world)) {
    for (int32_t x = 0; x < Chunk::size; ++x) {
      for (int32_t y = 0; y < Chunk::size; ++y) {
        const IVec2 c{key.x * Chunk::size + x, key.y * Chunk::size + y};
        if (box.contains(c)) cells.push_back(c);
      }
    }
  }
  return cells;
}

}  // namespace

// ---------------------------------------------------------------------------
// [Rules]

bool can_buy_item(const Game& game, const EntityType& kind) {
  const Level& level = game.level;
  const int32_t need = tumkin::housing_need(kind, level.relics);
  if (kind.build_cost() > level.gold) return false;
  if (need == 0) return true;
  return int64_t{logic::population(level)} + need <= tumkin::housing_capacity(level.world, level.relics);
}

bool can_place_held(const Game& game, const Entity& entity, IVec2 cell) {
  return allows(game.level, entity.ty, cell);
}

bool can_swap_entities(const Game& game, const Entity& held, IVec2 target, IVec2 origin) {
  const Level& level = game.level;
  const Entity* occupant = level.world.entity(target.x, target.y);
  if (occupant == nullptr) return false;
  const bool occupant_moves = occupant->ty.can_pick_up(level.relics) && allows(level, occupant->ty, origin);
  return occupant_moves && allows_on_empty(level, held.ty, target);
}

PlacementReason placement_reason_committed(const Game& game, const EntityType& kind, IVec2 cell,
                                           int64_t committed_gold, int32_t committed_need,
                                           int32_t committed_capacity) {
  const Level& level = game.level;
  if (!allows(level, kind, cell)) {
    const Entity* occupant = level.world.entity(cell.x, cell.y);
    if (occupant != nullptr && occupant->ty == kind) return PlacementReason::SameKind;
    return PlacementReason::Blocked;
  }
  if (int64_t{level.gold} < committed_gold + kind.build_cost()) return PlacementReason::NoGold;
  const int32_t need = tumkin::housing_need(kind, level.relics);
  if (kind.kind != EntityType::Tumkin || need == 0) return PlacementReason::Valid;
  const int64_t capacity = int64_t{committed_capacity} + tumkin::housing_capacity(level.world, level.relics);
  if (capacity < int64_t{committed_need} + need + logic::population(level)) return PlacementReason::NoHousing;
  return PlacementReason::Valid;
}

PlacementReason placement_reason(const Game& game, const EntityType& kind, IVec2 cell) {
  return placement_reason_committed(game, kind, cell, 0, 0, 0);
}

std::vector<PlacementReason> placement_reasons(const Game& game, std::span<const HeldItem> items, IVec2 offset) {
  const std::span<const Relic> relics = game.level.relics;
  std::vector<PlacementReason> reasons;
  reasons.reserve(items.size());
  int64_t gold = 0;
  int32_t need = 0;
  int32_t capacity = 0;
  for (const HeldItem& item : items) {
    const EntityType& kind = item.entity.ty;
    const PlacementReason r = placement_reason_committed(game, kind, item.cell + offset, gold, need, capacity);
    if (r == PlacementReason::Valid) {
      gold += kind.build_cost();
      need += tumkin::housing_need(kind, relics);
      capacity += tumkin::housing_value(kind, relics);
    }
    reasons.push_back(r);
  }
  return reasons;
}

SplitPlacements split_blocked_placements(const Game& game, std::span<const HeldItem> items, IVec2 cursor,
                                         IVec2 anchor) {
  SplitPlacements split;
  for (const HeldItem& item : items) {
    const IVec2 target = cursor + item.cell - anchor;
    const bool fits = can_place_held(game, item.entity, target) || can_swap_entities(game, item.entity, target, item.cell);
    (fits ? split.placeable : split.blocked).push_back(item);
  }
  return split;
}

// ---------------------------------------------------------------------------
// [Place]

void push_undo(Game& game) { game.undo_history.push(game.level, game.return_list); }

void place_entity(Game& game, Entity entity, IVec2 cell, PlaceOptions options) {
  Level& level = game.level;
  if (options.charge) {
    const int32_t cost = entity.ty.build_cost();
    level.gold = saturating_sub(level.gold, cost);
    level.disp_gold = saturating_sub(level.disp_gold, cost);
    std::optional<TutorialStage> stage;
    if (entity.ty.kind == EntityType::Tumkin) stage = TutorialStage::BuyTumkin;
    if (tumkin::housing_value(entity.ty, level.relics) > 0) stage = TutorialStage::BuyHouse;
    if (stage && stage_open(game, *stage)) {
      tutorial::complete_stage(game, *stage);
      return_held_entity(game);
    }
  }
  PlaceFlags flags{.sound = options.sound, .grant = options.grant};
  if (entity.ty.kind == EntityType::MysterySeeds) {
    const uint32_t pick = HashRng::next(level.rng_other) % static_cast<uint32_t>(mystery_plants.size());
    HashRng::next(level.rng_world);
    // The draw is not to be taken back: undoing would let the player draw again.
    game.undo_history.clear();
    entity = Entity::make(EntityType(mystery_plants[pick]), level.rng_other, game.locale);
    flags = PlaceFlags{.sound = true, .grant = mystery_plants[pick] == EntityType::Tulsi};
  } else if (std::holds_alternative<Hand::Building>(level.hand)) {
    flags.fresh_identity = &game.rng_free;
    flags.locale = &game.locale;
  }
  SimContext ctx = game.sim_context();
  build::place_entity(ctx, std::move(entity), cell, flags);
}

void place_multiple(Game& game, std::span<const HeldItem> held, IVec2 cursor) {
  // Copied: the feedback or a tutorial stage may empty the hand the list lives in.
  const std::vector<HeldItem> items(held.begin(), held.end());
  if (items.empty()) {
    warning::warn_placement_failure(game, {});
    return;
  }
  const IVec2 offset = cursor - items.front().cell;
  const std::vector<PlacementReason> reasons = placement_reasons(game, items, offset);
  warning::warn_placement_failure(game, reasons);
  if (std::find(reasons.begin(), reasons.end(), PlacementReason::Valid) == reasons.end()) return;
  push_undo(game);
  for (size_t i = 0; i < items.size(); ++i) {
    if (reasons[i] != PlacementReason::Valid) continue;
    place_entity(game, items[i].entity.clone(), items[i].cell + offset,
                 PlaceOptions{.charge = true, .sound = true, .grant = true});
  }
}

void fill_box_with_kind(Game& game, IVec2 start_cell, IVec2 cursor, uint64_t slot) {
  Level& level = game.level;
  if (slot >= level.build_menu.size()) {
    game.play_sound("event:/Events/UiInvalid");
    return;
  }
  const EntityType kind = level.build_menu[slot];
  const bool affordable = can_buy_item(game, kind);
  // Row by row from the top, each row from the left. Only cells inside the
  // world can take anything, so the rows stop at the world's bounds.
  Box box = box_between(start_cell, cursor);
  std::vector<IVec2> cells;
  {
    std::vector<IVec2> inside = world_cells_in(level.world, box);
    std::sort(inside.begin(), inside.end(), [](IVec2 a, IVec2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    cells = std::move(inside);
  }
  const bool somewhere = std::any_of(cells.begin(), cells.end(), [&](IVec2 c) { return allows(level, kind, c); });
  if (!somewhere || !affordable) {
    game.play_sound("event:/Events/UiInvalid");
    return;
  }
  push_undo(game);
  level.save(game.saves, level::file_name);
  for (IVec2 c : cells) {
    if (!can_buy_item(game, kind) || !allows(level, kind, c)) continue;
    Entity e = Entity::make(kind, level.rng_world, game.locale);
    place_entity(game, std::move(e), c, PlaceOptions{.charge = true, .sound = true, .grant = true});
  }
}

// ---------------------------------------------------------------------------
// [Lift]

std::vector<IVec2> world_chunk_coords(const World& world) {
  const std::span<const IVec2> order = world.chunk_order();
  return std::vector<IVec2>(order.begin(), order.end());
}

bool pick_up_entity(Game& game, IVec2 cell) {
  Level& level = game.level;
  std::optional<Entity>* slot = level.world.slot_mut(cell.x, cell.y);
  if (slot == nullptr || !slot->has_value() || !(*slot)->ty.can_pick_up(level.relics) || !level.hand.is_empty()) {
    return false;
  }
  HeldItem item{std::move(**slot), cell};
  slot->reset();
  // The cell is empty now: the counts, maps and idle marks read the old world.
  level_stale::mark_stale(game.level_stale);
  item.entity.t_placed = lib::seconds_since_start();
  item.entity.pop = -1.0f;
  game.return_list = {item};
  level.hand = Hand::Moving{{std::move(item)}};
  game.play_sound("event:/Events/PickupObject");
  level.has_clicked_flag = false;
  return true;
}

void lift_box(Game& game, IVec2 start_point, IVec2 cursor) {
  // Whatever the hand held goes back first, so nothing it carried is lost.
  return_held_entity(game);
  Level& level = game.level;
  std::vector<HeldItem> lifted;
  for (IVec2 c : world_cells_in(level.world, box_between(cell_of_point(start_point), cursor))) {
    std::optional<Entity>* slot = level.world.slot_mut(c.x, c.y);
    if (!slot->has_value() || !(*slot)->ty.can_pick_up(level.relics)) continue;
    lifted.push_back(HeldItem{std::move(**slot), c});
    slot->reset();
  }
  if (lifted.empty()) return;
  level_stale::mark_stale(game.level_stale);
  game.play_sound("event:/Events/PickupObject");
  game.return_list = lifted;
  level.hand = Hand::Moving{std::move(lifted)};
}

void pick_up_box(Game& game, IVec2 start_point, IVec2 cursor) {
  return_held_entity(game);
  Level& level = game.level;
  std::vector<HeldItem> copies;
  for (IVec2 c : world_cells_in(level.world, box_between(cell_of_point(start_point), cursor))) {
    const Entity* source = level.world.entity(c.x, c.y);
    if (source == nullptr || !source->ty.is_in_list(level.build_menu)) continue;
    copies.push_back(HeldItem{Entity::make(source->ty, level.rng_other, game.locale), c});
  }
  if (copies.empty()) {
    game.play_sound("event:/Events/UiInvalid");
    return;
  }
  game.play_sound("event:/Events/PickupObject");
  const std::span<const Relic> relics = level.relics;
  std::stable_sort(copies.begin(), copies.end(), [relics](const HeldItem& a, const HeldItem& b) {
    const auto key = [relics](const HeldItem& h) {
      return std::tuple(tumkin::housing_need(h.entity.ty, relics), h.entity.ty.build_cost(), h.cell.y, h.cell.x);
    };
    return key(a) < key(b);
  });
  game.remembered_selection.clear();
  for (const HeldItem& h : copies) game.remembered_selection.emplace_back(h.entity.clone(), h.cell);
  level.hand = Hand::BuildingMultiple{std::move(copies)};
  // The maps weigh what the hand holds at the cursor.
  level_stale::mark_stale(game.level_stale);
}

// ---------------------------------------------------------------------------
// [Hand]

void rotate_held_selection(Game& game, int32_t a, int32_t b) {
  Level& level = game.level;
  std::vector<HeldItem>* items = nullptr;
  if (auto* moving = std::get_if<Hand::Moving>(&level.hand)) items = &moving->items;
  if (auto* multiple = std::get_if<Hand::BuildingMultiple>(&level.hand)) items = &multiple->items;
  if (items == nullptr) return;
  game.remembered_selection.clear();
  for (HeldItem& item : *items) {
    item.cell = IVec2{a * item.cell.y, b * item.cell.x};
    item.entity.dir = IVec2{a * item.entity.dir.y, b * item.entity.dir.x};
    game.remembered_selection.emplace_back(item.entity.clone(), item.cell);
  }
  level.same_square_flag = false;
  // The maps weigh the held items where they now fall around the cursor.
  level_stale::mark_stale(game.level_stale);
}

std::vector<IVec2> spiral_offsets(uint32_t count) {
  static constexpr std::array<IVec2, 4> steps = {IVec2{1, 0}, IVec2{0, -1}, IVec2{-1, 0}, IVec2{0, 1}};
  std::vector<IVec2> out;
  out.reserve(count);
  IVec2 at{0, 0};
  for (int32_t run = 1, turn = 0; out.size() < count; ++turn) {
    const IVec2 step = steps[static_cast<size_t>(turn % 4)];
    for (int32_t i = 0; i < run && out.size() < count; ++i) {
      at = at + step;
      out.push_back(at);
    }
    if (turn % 2 == 1) ++run;
  }
  return out;
}

namespace {

// The first cell that takes the entity: its own cell when free, then the
// cells of the spiral around it in order. Only free cells: a return never
// pushes another entity off the map. Each cell looked at uses one of
// `tests_left`; none is found once they run out.
std::optional<IVec2> free_cell_near(const Level& level, const EntityType& kind, IVec2 origin,
                                    std::span<const IVec2> spiral, uint64_t& tests_left) {
  auto free_for = [&](IVec2 c) {
    const std::optional<Entity>* slot = level.world.slot(c.x, c.y);
    return slot != nullptr && !slot->has_value() && allows(level, kind, c);
  };
  for (size_t k = 0; k <= spiral.size() && tests_left > 0; ++k) {
    --tests_left;
    const IVec2 c = k == 0 ? origin : origin + spiral[k - 1];
    if (free_for(c)) return c;
  }
  return std::nullopt;
}

}  // namespace

void return_held_entity(Game& game) {
  Level& level = game.level;
  switch (level.hand.index()) {
    case 0: return;  // Empty
    case 2:          // Building
    case 3:          // BuildingImmediateDrag
      level.hand = Hand::Empty{};
      level_stale::mark_stale(game.level_stale);
      return;
    case 1: break;  // Moving, below
    default: level.hand = Hand::Empty{}; return;
  }
  auto& moving = std::get<Hand::Moving>(level.hand);
  // The return list holds the entities as they were lifted. Should it ever
  // not match the hand, the hand's own entities go back, so none is lost.
  std::vector<HeldItem> items = game.return_list;
  if (items.size() != moving.items.size()) {
    TK_LOG("The return list does not match the hand; returning the hand's own items");
    items = moving.items;
  }
  World& world = level.world;
  std::vector<HeldItem*> waiting;
  for (HeldItem& item : items) {
    std::optional<Entity>* slot = world.slot_mut(item.cell.x, item.cell.y);
    if (slot == nullptr) {
      // A turned selection's cells may lie off the map; the entity still
      // looks for the nearest cell that takes it.
      TK_LOG("shouldnt happen");
      waiting.push_back(&item);
    } else if (!slot->has_value()) {
      *slot = item.entity.clone();
    } else {
      waiting.push_back(&item);
    }
  }
  if (!waiting.empty()) {
    const std::vector<IVec2> spiral = spiral_offsets(max_spiral_steps);
    // One line for all the items a full map leaves out, naming the first.
    PerReasonLog log;
    for (HeldItem* item : waiting) {
      uint64_t unbounded = UINT64_MAX;
      std::optional<IVec2> found = free_cell_near(level, item->entity.ty, item->cell, spiral, unbounded);
      // Far off the map the spiral may not reach it: then the first cell of
      // the world that takes the entity, so that only a full map loses one.
      for (IVec2 key : world.chunk_order()) {
        for (int32_t i = 0; !found && i < Chunk::cell_count; ++i) {
          const IVec2 c = chunk::cell_of(key, i);
          const std::optional<Entity>* slot = world.slot(c.x, c.y);
          if (!slot->has_value() && allows(level, item->entity.ty, c)) found = c;
        }
        if (found) break;
      }
      if (!found) {
        log.add("no placement", "Could not find placement for entity at {}", to_debug_string(item->cell));
        continue;
      }
      *world.slot_mut(found->x, found->y) = std::move(item->entity);
    }
  }
  level.hand = Hand::Empty{};
  level_stale::mark_stale(game.level_stale);
}

void return_loaded_hand(Game& game) {
  Level& level = game.level;
  auto* moving = std::get_if<Hand::Moving>(&level.hand);
  if (moving == nullptr) {
    return_held_entity(game);  // nothing lifted: the payload is only dropped
    return;
  }
  // The hand's own items go back (the return list is never saved). A file
  // may hold up to the held-items limit of them, anywhere: items off the map
  // and items that find no free cell within the bounded search are dropped,
  // as a return drops an item that finds no place, and counted in one line.
  std::vector<HeldItem> items = std::move(moving->items);
  level.hand = Hand::Empty{};
  game.return_list.clear();
  World& world = level.world;
  size_t dropped = 0;
  std::vector<HeldItem*> waiting;
  for (HeldItem& item : items) {
    std::optional<Entity>* slot = world.slot_mut(item.cell.x, item.cell.y);
    if (slot == nullptr) {
      ++dropped;
    } else if (!slot->has_value()) {
      *slot = std::move(item.entity);
    } else {
      waiting.push_back(&item);
    }
  }
  if (!waiting.empty()) {
    const std::vector<IVec2> spiral = spiral_offsets(max_spiral_steps);
    uint64_t tests_left = max_loaded_return_tests;
    for (HeldItem* item : waiting) {
      std::optional<IVec2> found = free_cell_near(level, item->entity.ty, item->cell, spiral, tests_left);
      if (!found) {
        ++dropped;
        continue;
      }
      *world.slot_mut(found->x, found->y) = std::move(item->entity);
    }
  }
  if (dropped > 0) {
    TK_LOG("{} of the {} held items read with the level found no place on the map and were dropped", dropped,
           items.size());
  }
  level_stale::mark_stale(game.level_stale);
}

PathInputs path_inputs(const Game& game) {
  return PathInputs{game.level, ui_world::mouse_tile(game), [&game](const Entity& held, IVec2 target, IVec2 origin) {
                      return can_swap_entities(game, held, target, origin);
                    }};
}

}  // namespace tk::build
