// Random sequences of lifts, box lifts, drops, turns, copies, cancels and
// undos never lose or duplicate an entity: the entities of the world and of a
// lifted hand, by kind, seed and name, stay the same multiset.
#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/game.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "ui/action.h"
#include "ui/build.h"

namespace tk {
namespace {

using Key = std::tuple<uint32_t, uint32_t, std::string>;  // kind code and payload, seed, name

Key key_of(const Entity& e) {
  return {static_cast<uint32_t>(e.ty.kind) * 100 + static_cast<uint32_t>(e.ty.tumkin_kind), e.seed, e.name};
}

std::vector<Key> census(const Game& g) {
  std::vector<Key> keys;
  const World& w = g.level.world;
  for (IVec2 c : w.chunk_order()) {
    for (const std::optional<Entity>& slot : w.chunk(c)->entities) {
      if (slot) keys.push_back(key_of(*slot));
    }
  }
  if (const auto* moving = std::get_if<Hand::Moving>(&g.level.hand)) {
    for (const HeldItem& item : moving->items) keys.push_back(key_of(item.entity));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

IVec2 selection_center(const std::vector<HeldItem>& items) {
  IVec2 lo = items[0].cell;
  IVec2 hi = items[0].cell;
  for (const HeldItem& i : items) {
    lo = IVec2{std::min(lo.x, i.cell.x), std::min(lo.y, i.cell.y)};
    hi = IVec2{std::max(hi.x, i.cell.x), std::max(hi.y, i.cell.y)};
  }
  return IVec2{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
}

// The release of a lifted selection on `cursor`, as the build input lays it
// down: placeable items go down (or swap with the occupant), the others stay
// in the hand and become the return list.
void drop(Game& g, IVec2 cursor) {
  auto& moving = std::get<Hand::Moving>(g.level.hand);
  const IVec2 anchor = selection_center(moving.items);
  build::SplitPlacements split = build::split_blocked_placements(g, moving.items, cursor, anchor);
  if (split.placeable.empty()) return;
  build::push_undo(g);
  g.level.hand = Hand::Empty{};
  std::vector<HeldItem> blocked = std::move(split.blocked);
  for (HeldItem& item : split.placeable) {
    const IVec2 t = cursor + item.cell - anchor;
    if (build::can_place_held(g, item.entity, t)) {
      build::place_entity(g, std::move(item.entity), t, {.sound = true});
    } else if (build::can_swap_entities(g, item.entity, t, item.cell)) {
      std::optional<Entity>* slot = g.level.world.slot_mut(t.x, t.y);
      Entity occupant = std::move(**slot);
      slot->reset();
      build::place_entity(g, std::move(item.entity), t, {.sound = true});
      build::place_entity(g, std::move(occupant), item.cell, {.sound = true});
    } else {
      blocked.push_back(std::move(item));
    }
  }
  if (!blocked.empty()) {
    g.return_list = blocked;
    g.level.hand = Hand::Moving{std::move(blocked)};
  }
}

TEST(HandProperty, NoSequenceOfHandOperationsLosesOrDuplicatesAnEntity) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  const std::vector<std::string_view> picture = {
      "k.k.#.k..t", ".k..t..k..", "..#..k...k", "k....#..k.", ".t..k...#.",
  };
  const EntityType barrel{EntityType::Barrel};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    h->level.world = test::world_from_picture(picture);
    *h->level.world.slot_mut(3, 3) = test::placed_entity(barrel);
    uint32_t n = 0;
    for (IVec2 c : h->level.world.chunk_order()) {
      for (std::optional<Entity>& slot : h->level.world.chunk_mut(c)->entities) {
        if (!slot) continue;
        slot->seed = ++n;
        if (slot->ty.kind == EntityType::Tumkin) slot->name = "T" + std::to_string(n);
      }
    }
    h->level.hand = Hand::Empty{};
    h->level.build_menu = {EntityType::tumkin(TumkinKind::KnifeTumkin)};
    h->undo_history.clear();
    h->return_list.clear();
    const std::vector<Key> start = census(h.game());

    auto cell = [&] { return IVec2{int32_t(rng() % 12) - 1, int32_t(rng() % 7) - 1}; };
    std::string trail;
    for (int step = 0; step < 60; ++step) {
      const uint32_t op = rng() % 8;
      trail += std::to_string(op);
      Game& g = h.game();
      switch (op) {
        case 0:
          if (g.level.hand.is_empty()) build::pick_up_entity(g, cell());
          break;
        case 1:
          if (g.level.hand.is_empty()) {
            const IVec2 a = cell();
            g.level.hand = Hand::StartBox{IVec2{a.x * 16 + 3, a.y * 16 + 5}};
            build::lift_box(g, IVec2{a.x * 16 + 3, a.y * 16 + 5}, cell());
          }
          break;
        case 2:
        case 3:
          if (std::holds_alternative<Hand::Moving>(g.level.hand)) drop(g, cell());
          break;
        case 4:
          action::perform(Action(rng() % 2 ? Action::Kind::RotateCW : Action::Kind::RotateCCW), g);
          break;
        case 5: build::return_held_entity(g); break;
        case 6:
          if (!g.undo_history.is_empty()) action::perform(Action(Action::Kind::Undo), g);
          break;
        case 7: action::perform(Action(Action::Kind::Copy), g); break;
      }
      ASSERT_EQ(census(g), start) << "seed " << seed << " after operations " << trail;
    }
    build::return_held_entity(h.game());
    ASSERT_EQ(census(h.game()), start) << "seed " << seed;
  }
}

}  // namespace
}  // namespace tk
