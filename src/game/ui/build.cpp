/*
 * Empties the hand, first putting moved entities into the world cells recorded with them, and
 * marks the level stale after a move or a build.
 */
#include "game/ui/build.h"

#include "game/game.h"
#include "util/log.h"

namespace tk::build {

void return_held_entity(Game& game) {
  Hand& hand = game.level.hand;
  if (hand.is_empty()) return;
  bool changes_world = false;
  if (auto* moving = std::get_if<Hand::Moving>(&hand)) {
    for (HeldItem& item : moving->items) {
      std::optional<Entity>* slot = game.level.world.slot_mut(item.cell.x, item.cell.y);
      // An occupied cell keeps its entity.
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
  // Reset after the loop, because moving points into the variant this assignment overwrites.
  hand = Hand::Empty{};
  if (changes_world) level_stale::mark_stale(game);
}

}  // namespace tk::build
