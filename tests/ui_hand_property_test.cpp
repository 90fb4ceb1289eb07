// Random sequences of lifts, box lifts, drops (clicks in the running game),
// turns, copies, cancels and undos never lose or duplicate an entity: the
// entities of the world and of a lifted hand, by kind, seed and name, stay the
// same multiset.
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

// The view point over the centre of a map cell, with the camera at the origin
// putting cell (0, 0) at (320, 180).
Vec2 view_of(IVec2 cell) { return {328.0f + 16.0f * float(cell.x), 188.0f + 16.0f * float(cell.y)}; }

TEST(HandProperty, NoSequenceOfHandOperationsLosesOrDuplicatesAnEntity) {
  test::HeadlessGame h;
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
  const std::vector<std::string_view> picture = {
      "k.k.#.k..t", ".k..t..k..", "..#..k...k", "k....#..k.", ".t..k...#.",
  };
  const EntityType barrel{EntityType::Barrel};
  // Drops that laid part of the selection down and kept the rest in the hand.
  int32_t partial_drops = 0;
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
    h->camera = {0.0f, 0.0f};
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
          // A click on the cell in a frame of the running game: the release
          // lays the lifted selection down as a player's would.
          if (const auto* before = std::get_if<Hand::Moving>(&g.level.hand)) {
            const size_t held = before->items.size();
            h.move_to(view_of(cell()));
            h.press_left();
            h.release_left();
            h.frame();
            const auto* after = std::get_if<Hand::Moving>(&g.level.hand);
            if (after && after->items.size() < held) ++partial_drops;
          }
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
  EXPECT_GT(partial_drops, 0) << "no sequence kept part of a selection back";
}

}  // namespace
}  // namespace tk
