// The hand preview (`build::draw_hand_preview`): the pointer, the ghosts of
// what the hand holds on the cells where they would land, coloured by whether
// they can go there, their range markers and a dragged box's outline.
#include <cmath>
#include <variant>

#include "app/game.h"
#include "ui/build.h"
#include "ui/build_input.h"
#include "ui/ui_world.h"
#include "ui/camera.h"
#include "ui/ui_main.h"

namespace tk::build {
namespace {

constexpr Colour white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour yellow{1.0f, 1.0f, 0.0f, 1.0f};
constexpr Colour red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Colour blue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr Colour green{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Colour faint_green{0.0f, 1.0f, 0.0f, 0.5f};

// A more negative depth lies nearer the viewer. Range markers at -0.51 therefore stay behind the
// ghosts at -0.52, and entities stacked at the pointer stay just behind the cursor at -1.
constexpr float ghost_depth = -0.52f;
constexpr float range_depth = -0.51f;
constexpr float under_pointer_depth = -0.99999f;
constexpr float cursor_depth = -1.0f;

// Yellow means the player lacks gold or housing, red that the cell itself refuses. Blocked leaves
// the switch instead of returning, so a reason with no case of its own also comes out red.
Colour reason_colour(PlacementReason reason) {
  switch (reason) {
    case PlacementReason::Valid: return white;
    case PlacementReason::NoGold:
    case PlacementReason::NoHousing: return yellow;
    case PlacementReason::SameKind: return blue;
    case PlacementReason::Blocked: break;
  }
  return red;
}

// What one frame's preview needs, gathered once so that the methods below agree on pointer, cell
// and play area. It holds references to the game and the sprite list, so it must not outlive the
// call that builds it. The methods only append sprites.
struct Preview {
  Game& game;
  SpriteList& list;
  Vec2 m;  // the pointer rounded to whole pixels
  // The cell under the pointer, taken from the unrounded mouse position.
  IVec2 c;
  bool in_play_area;

  void cursor(std::string_view name, Vec2 offset, Colour colour) const {
    list.push_back(sprite::natural(name, {m.x + offset.x, m.y + offset.y}, cursor_depth, false, false, colour));
  }

  void entity_at(const Entity& e, Vec2 place, float depth, Colour colour) const {
    const Level& level = game.level;
    e.draw(place, depth, colour, list, level.tick, false, false, level.relics, game.render_context.atlas);
  }

  // The ghost on a cell, then the cells it would act on from there.
  void ghost(const Entity& e, IVec2 cell, Colour colour) const {
    entity_at(e, cell_view_position(game, cell), ghost_depth, colour);
    const Level& level = game.level;
    e.draw_range(cell.x, cell.y, range_depth, tooltip::camera_offset(game), list, level.fake_tick, level.relics);
  }

  // Off the play area every held entity stacks under the pointer.
  void under_pointer(const Entity& e) const { entity_at(e, {m.x - 8.0f, m.y - 8.0f}, under_pointer_depth, white); }

  // Both single-building hands end here. The template has no cell of its own, so the ghost takes
  // the pointer's cell, and any refusal is plain red: can_place_held gives yes or no, not a
  // reason.
  void single_kind(const Entity& templ) const {
    if (!in_play_area) {
      under_pointer(templ);
      return;
    }
    // On the cell just built on the ghost waits for the pointer to move on.
    if (game.level.same_square_flag) return;
    ghost(templ, c, can_place_held(game, templ, c) ? white : red);
  }

  // The group keeps its shape around selection_center, which lands on the pointer's cell. With the
  // anchor at (5, 5) and the pointer on (10, 8), an item from (6, 5) lands on (11, 8). Each item
  // is judged and coloured on its own.
  void moving(const std::vector<HeldItem>& items) const {
    const IVec2 anchor = selection_center(items);
    for (const HeldItem& item : items) {
      if (!in_play_area) {
        under_pointer(item.entity);
        continue;
      }
      const IVec2 t = c + item.cell - anchor;
      // The swap is tried first and shows both halves: the held item in green on its target, and
      // the entity standing there in faint green on the cell the item came from. Reading the
      // occupant relies on can_swap_entities being true only for an occupied target.
      if (can_swap_entities(game, item.entity, t, item.cell)) {
        ghost(item.entity, t, green);
        const Entity* occupant = game.level.world.entity(t.x, t.y);
        entity_at(*occupant, cell_view_position(game, item.cell), ghost_depth, faint_green);
        continue;
      }
      // Red unless something better applies: white where the item can be placed, blue where it
      // can't but the cell already holds the same kind.
      Colour colour = red;
      if (can_place_held(game, item.entity, t)) {
        colour = white;
      } else if (const Entity* there = game.level.world.entity(t.x, t.y); there && there->ty == item.entity.ty) {
        colour = blue;
      }
      ghost(item.entity, t, colour);
    }
  }

  // Here the first item is the anchor, not the group's centre. With items from (2, 3) and (4, 3)
  // and the pointer on (10, 7), the offset is (8, 4) and the ghosts stand on (10, 7) and (12, 7).
  // The empty check must come before front() is read.
  void multiple(const std::vector<HeldItem>& items) const {
    if (items.empty()) return;
    if (!in_play_area) {
      for (const HeldItem& item : items) under_pointer(item.entity);
      return;
    }
    if (game.level.same_square_flag) return;
    const IVec2 offset = c - items.front().cell;
    // Asked once for the whole group at one offset. Answers match items by index, and the loop
    // stops at the shorter list, so an item without an answer gets no ghost.
    const std::vector<PlacementReason> reasons = placement_reasons(game, items, offset);
    for (size_t i = 0; i < items.size() && i < reasons.size(); ++i) {
      ghost(items[i].entity, items[i].cell + offset, reason_colour(reasons[i]));
    }
  }

  // A dragged box from the view position of its start point to the pointer.
  void box(IVec2 point) const {
    // The start point is kept in map pixels, so it stays on its spot of the map when the camera
    // moves during the drag. With the camera at (420, 350), a point at (500, 400) is drawn at
    // (400, 230).
    const Vec2 camera = tooltip::camera_offset(game);
    const Vec2 start{float(point.x) - camera.x + 320.0f, float(point.y) - camera.y + 180.0f};
    draw_selection_outline(list, start, m);
  }
};

}  // namespace

// The corners may come in any order, as a box can be dragged in any direction. Only the four edges
// are drawn, each one pixel thick.
void draw_selection_outline(SpriteList& list, Vec2 a, Vec2 b) {
  const Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
  const Vec2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
  const float w = hi.x - lo.x;
  const float h = hi.y - lo.y;
  // One white pixel stretched to `size` from its top left corner. Its depth puts the outline in
  // front of the ghosts but behind the build bar's panel at -0.9.
  auto edge = [&list](Vec2 at, Vec2 size) {
    list.push_back(Sprite{.name = "pixel",
                          .colour = white,
                          .size = size,
                          .grid = {1, 1},
                          .cell = {0, 0},
                          .position = at,
                          .depth = -0.89f,
                          .centre_x = false,
                          .centre_y = false});
  };
  edge(lo, {w, 1.0f});
  edge(lo, {1.0f, h});
  // One pixel longer than the top edge, to fill the bottom right corner. For corners (10, 20) and
  // (14, 23) the top covers x 10 to 13, the right edge x 14 for y 20 to 22, and this one x 10 to
  // 14 at y 23.
  edge({lo.x, lo.y + h}, {w + 1.0f, 1.0f});
  edge({lo.x + w, lo.y}, {1.0f, h});
}

// Picks the preview by what the hand holds. Each branch draws exactly one cursor, so a new kind of
// hand without a branch here still shows the plain white pointer.
void draw_hand_preview(Game& game, SpriteList& list) {
  const Vec2 mouse = game.input.mouse;
  // Adding a half before floor rounds to the nearest pixel with halves going up: 10.5 becomes 11
  // and -0.5 becomes 0.
  const Preview p{game, list, Vec2{std::floor(mouse.x + 0.5f), std::floor(mouse.y + 0.5f)}, ui_world::screen_to_tile(game, mouse),
                  ui_main::is_mouse_in_play_area(game)};
  const Hand& hand = game.level.hand;
  constexpr Vec2 pointer_tip{-8.0f, -10.0f};
  constexpr Vec2 grab_centre{-2.0f, -2.0f};
  if (const auto* b = std::get_if<Hand::Building>(&hand)) {
    p.cursor("cursor_hand_grab", grab_centre, white);
    p.single_kind(b->entity);
  } else if (const auto* d = std::get_if<Hand::BuildingImmediateDrag>(&hand)) {
    p.cursor("cursor_hand_grab", grab_centre, white);
    p.single_kind(d->entity);
  } else if (const auto* mv = std::get_if<Hand::Moving>(&hand)) {
    p.cursor("cursor_hand_grab", grab_centre, white);
    p.moving(mv->items);
  } else if (const auto* g = std::get_if<Hand::BuildingMultiple>(&hand)) {
    p.cursor("cursor_hand_grab", grab_centre, white);
    p.multiple(g->items);
  } else if (const auto* box = std::get_if<Hand::StartBox>(&hand)) {
    p.box(box->point);
    p.cursor("cursor_pointer", pointer_tip, white);
  } else if (const auto* copy_box = std::get_if<Hand::StartBoxCopy>(&hand)) {
    // Looks like the ordinary box except for the green pointer, which tells copying from selecting
    // and stays green once the copy is ready.
    p.box(copy_box->point);
    p.cursor("cursor_pointer", pointer_tip, green);
  } else if (std::holds_alternative<Hand::CopyReady>(hand)) {
    p.cursor("cursor_pointer", pointer_tip, green);
  } else {
    p.cursor("cursor_pointer", pointer_tip, white);
  }
}

}  // namespace tk::build
