#include "ui/build.h"

#include "app/game.h"
#include "ui/ui_world.h"
#include "util/log.h"

namespace tk::build {

void return_held_entity(Game& game) {
  Hand& hand = game.level.hand;
  if (hand.is_empty()) return;
  bool changes_world = false;
  if (auto* moving = std::get_if<Hand::Moving>(&hand)) {
    for (HeldItem& item : moving->items) {
      std::optional<Entity>* slot = game.level.world.slot_mut(item.cell.x, item.cell.y);
      if (slot && !slot->has_value()) {
        slot->emplace(std::move(item.entity));
      } else {
        TK_LOG("Could not find placement for entity at {}", to_debug_string(item.cell));
      }
    }
    changes_world = true;
  } else if (std::holds_alternative<Hand::Building>(hand) || std::holds_alternative<Hand::BuildingImmediateDrag>(hand)) {
    changes_world = true;
  }
  hand = Hand::Empty{};
  if (changes_world) level_stale::mark_stale(game.level_stale);
}

void pick_up_entity(Game& game, int32_t x, int32_t y) {
  std::optional<Entity>* slot = game.level.world.slot_mut(x, y);
  if (slot == nullptr || !slot->has_value()) return;
  Hand::Moving moving;
  moving.items.push_back({std::move(**slot), IVec2{x, y}});
  slot->reset();
  game.level.hand = std::move(moving);
  level_stale::mark_stale(game.level_stale);
  game.play_sound("event:/Events/PickupObject");
}

void pick_up_box(Game& game, int32_t /*x0*/, int32_t /*y0*/, int32_t /*x1*/, int32_t /*y1*/) {
  game.play_sound("event:/Events/UiInvalid");
}

void rotate_held_selection(Game& game, int32_t a, int32_t b) {
  auto* held = std::get_if<Hand::BuildingMultiple>(&game.level.hand);
  if (held == nullptr) return;
  game.remembered_selection.clear();
  for (HeldItem& item : held->items) {
    item.cell = IVec2{a * item.cell.y, b * item.cell.x};
    game.remembered_selection.emplace_back(item.entity, item.cell);
  }
}

bool can_swap_entities(const Game& game, const Entity& held, IVec2 target, IVec2 origin) {
  const World& world = game.level.world;
  const std::span<const Relic> relics = game.level.relics;
  const Entity* occupant = world.entity(target.x, target.y);
  if (occupant == nullptr) return false;
  const Entity* at_origin = world.entity(origin.x, origin.y);
  const bool occupant_moves = occupant->ty.can_pick_up(relics) &&
                              type_entity::can_place(occupant->ty, world.tile(origin.x, origin.y).kind,
                                                     at_origin != nullptr ? &at_origin->ty : nullptr, relics);
  const bool held_fits =
      type_entity::can_place(held.ty, world.tile(target.x, target.y).kind, static_cast<const EntityType*>(nullptr),
                             relics);
  return occupant_moves && held_fits;
}

PathInputs path_inputs(const Game& game) {
  return PathInputs{game.level, ui_world::mouse_tile(game), [&game](const Entity& held, IVec2 target, IVec2 origin) {
                      return can_swap_entities(game, held, target, origin);
                    }};
}

}  // namespace tk::build
