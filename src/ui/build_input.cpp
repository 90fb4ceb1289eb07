// The build input of one frame (`build::handle_build_input`) and the small
// queries it shares with the hand preview.
//
// Sections: [Queries] cells under the pointer, boxes, build-bar slots;
// [Release] what a left release does to each hand; [Held] what a held left
// button does; [Frame] the pass in its six steps, a frame's press and release
// in their order.
#include "ui/build_input.h"
#include "ui/ui_world.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <variant>

#include "app/game.h"
#include "core/saturate.h"
#include "sim/path_requests.h"
#include "ui/build.h"
#include "ui/camera.h"
#include "ui/hud.h"
#include "ui/ui_main.h"
#include "ui/warning.h"

namespace tk::build {

// ---------------------------------------------------------------------------
// [Queries]

IVec2 world_point_under(const Game& game, Vec2 view) {
  const Vec2 camera = tooltip::camera_offset(game);
  return {saturating_cast<int32_t>(camera.x + view.x - 320.0f), saturating_cast<int32_t>(camera.y + view.y - 180.0f)};
}

Vec2 cell_view_position(const Game& game, IVec2 cell) {
  const Vec2 camera = tooltip::camera_offset(game);
  return {float(cell.x) * 16.0f - camera.x + 320.0f, float(cell.y) * 16.0f - camera.y + 180.0f};
}

IVec2 selection_center(std::span<const HeldItem> items) {
  if (items.empty()) return {0, 0};
  int64_t lo_x = items[0].cell.x, hi_x = lo_x, lo_y = items[0].cell.y, hi_y = lo_y;
  for (const HeldItem& item : items) {
    lo_x = std::min<int64_t>(lo_x, item.cell.x);
    hi_x = std::max<int64_t>(hi_x, item.cell.x);
    lo_y = std::min<int64_t>(lo_y, item.cell.y);
    hi_y = std::max<int64_t>(hi_y, item.cell.y);
  }
  // In 64 bits the sums cannot overflow; their halves fit 32 bits again.
  return {static_cast<int32_t>((lo_x + hi_x) / 2), static_cast<int32_t>((lo_y + hi_y) / 2)};
}

std::optional<uint64_t> find_hovered_build_slot(uint64_t first, uint64_t end, const Game& game) {
  for (uint64_t i = first; i < end; ++i) {
    if (HudButton::build_menu(static_cast<uint32_t>(i)).contains(game.input.mouse, game)) return i;
  }
  return std::nullopt;
}

std::vector<IVec2> pickable_positions_in_box(const Game& game, IVec2 a, IVec2 b) {
  // The map's cells, not the box's: a box dragged while the camera scrolls
  // may span far more cells than the map holds.
  const World& world = game.level.world;
  const int32_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const int32_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  std::vector<IVec2> cells;
  for (IVec2 chunk_pos : world.chunk_order()) {
    const Chunk& chunk = *world.chunk(chunk_pos);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      const IVec2 cell = chunk::cell_of(chunk_pos, i);
      if (cell.x < x0 || cell.x > x1 || cell.y < y0 || cell.y > y1) continue;
      const std::optional<Entity>& slot = chunk.entities[i];
      if (slot && slot->ty.can_pick_up(game.level.relics)) cells.push_back(cell);
    }
  }
  std::sort(cells.begin(), cells.end(), [](IVec2 p, IVec2 q) { return p.x != q.x ? p.x < q.x : p.y < q.y; });
  return cells;
}

std::vector<IVec2> positions_not_in(std::span<const IVec2> a, std::span<const IVec2> b) {
  const std::unordered_set<IVec2, IVec2Hash> excluded(b.begin(), b.end());
  std::vector<IVec2> out;
  for (IVec2 p : a) {
    if (!excluded.contains(p)) out.push_back(p);
  }
  return out;
}

std::string_view hover_sound(const EntityType& kind) {
  switch (kind.kind) {
    case EntityType::Tumkin: return "event:/Events/TumkinHover";
    case EntityType::Spawner: return "event:/Events/GoblinTentHover";
    case EntityType::Goat: return "event:/Events/GoatCall";
    case EntityType::Yak: return "event:/Events/YakCall";
    case EntityType::Unicorn: return "event:/Events/UnicornCall";
    default: return "event:/Events/UiHover";
  }
}

namespace {

bool in_build_screen(const Game& game) {
  return game.level.game_state == GameState::Build && !game.menu_stack.empty() &&
         game.menu_stack.back() == MenuState::Game;
}

bool is_right_click(const Game& game) {
  const auto& in = game.input;
  if (!in.right_released || !in.right_press_pos) return false;
  const float dx = in.mouse.x - in.right_press_pos->x;
  const float dy = in.mouse.y - in.right_press_pos->y;
  return std::sqrt(dx * dx + dy * dy) < 4.0f;
}

void save_level(Game& game) { game.level.save(game.saves, level::file_name); }

// Building bought from the build bar pays and sounds; dropping lifted
// entities neither pays nor grants.
constexpr PlaceOptions buy{.charge = true, .sound = true, .grant = true};
constexpr PlaceOptions drop{.charge = false, .sound = true, .grant = false};

// ---------------------------------------------------------------------------
// [Release]

// The release that ends the lifting press itself, with the pointer still on
// the lift cell, leaves the lifted selection in the hand.
bool is_lifting_release(const Level& level) { return level.same_square_flag && !level.has_clicked_flag; }

void drop_moving(Game& game, IVec2 c) {
  const std::vector<HeldItem> items = std::get<Hand::Moving>(game.level.hand).items;
  const IVec2 anchor = selection_center(items);
  auto [placeable, blocked] = split_blocked_placements(game, items, c, anchor);
  if (placeable.empty()) {
    game.play_sound("event:/Events/UiInvalid");
    return;
  }
  push_undo(game);
  for (HeldItem& item : placeable) {
    const IVec2 t = c + item.cell - anchor;
    if (can_place_held(game, item.entity, t)) {
      place_entity(game, std::move(item.entity), t, drop);
    } else if (can_swap_entities(game, item.entity, t, item.cell)) {
      std::optional<Entity>* slot = game.level.world.slot_mut(t.x, t.y);
      Entity occupant = std::move(**slot);
      slot->reset();
      place_entity(game, std::move(item.entity), t, drop);
      place_entity(game, std::move(occupant), item.cell, drop);
    } else {
      blocked.push_back(std::move(item));
    }
  }
  if (blocked.empty()) {
    game.level.hand = Hand::Empty{};
  } else {
    game.return_list = blocked;
    game.level.hand = Hand::Moving{std::move(blocked)};
  }
}

void drop_immediate_drag(Game& game, IVec2 c) {
  const Hand::BuildingImmediateDrag held = std::get<Hand::BuildingImmediateDrag>(game.level.hand);
  if (!can_buy_item(game, held.entity.ty)) {
    game.play_sound("event:/Events/UiInvalid");
    if (held.entity.ty.build_cost() > game.level.gold) {
      warning::warn_gold(game);
    } else {
      warning::warn_houses(game);
    }
    return_held_entity(game);
    return;
  }
  if (!can_place_held(game, held.entity, c)) {
    game.play_sound("event:/Events/UiInvalid");
    return;
  }
  push_undo(game);
  place_entity(game, held.entity.clone(), c, buy);
  // A purchase that completes a tutorial stage has returned the hand; that
  // return stands.
  if (std::holds_alternative<Hand::BuildingImmediateDrag>(game.level.hand)) {
    game.level.hand = Hand::Building{held.entity, held.slot};
  }
  save_level(game);
}

// Empty, Building and CopyReady hands ignore a release.
void on_release(Game& game, IVec2 c) {
  Hand& hand = game.level.hand;
  if (std::holds_alternative<Hand::Moving>(hand)) {
    if (!is_lifting_release(game.level)) drop_moving(game, c);
  } else if (std::holds_alternative<Hand::BuildingImmediateDrag>(hand)) {
    drop_immediate_drag(game, c);
  } else if (const auto* box = std::get_if<Hand::StartBox>(&hand)) {
    lift_box(game, box->point, c);
  } else if (const auto* copy_box = std::get_if<Hand::StartBoxCopy>(&hand)) {
    pick_up_box(game, copy_box->point, c);
  } else if (const auto* group = std::get_if<Hand::BuildingMultiple>(&hand)) {
    if (!is_lifting_release(game.level)) {
      const std::vector<HeldItem> items = group->items;
      place_multiple(game, items, c);
    }
  }
}

// ---------------------------------------------------------------------------
// [Held]

void build_while_held(Game& game, IVec2 c, bool pressed) {
  Level& level = game.level;
  const Hand::Building held = std::get<Hand::Building>(level.hand);
  if (!can_buy_item(game, held.entity.ty)) {
    return_held_entity(game);
    return;
  }
  if (level.same_square_flag) return;
  if (can_place_held(game, held.entity, c)) {
    push_undo(game);
    place_entity(game, held.entity.clone(), c, buy);
    save_level(game);
  } else {
    if (pressed) game.play_sound("event:/Events/UiInvalid");
    level.same_square_flag = true;
  }
}

// The entities entering the box lift, those leaving it settle; a build-bar
// hotkey fills the box with its kind.
void drag_move_box(Game& game, IVec2 point, IVec2 c) {
  const IVec2 start = cell_of_point(point);
  const IVec2 previous = ui_world::screen_to_tile(game, game.input.mouse_prev);
  const std::vector<IVec2> now_in = pickable_positions_in_box(game, start, c);
  const std::vector<IVec2> was_in = pickable_positions_in_box(game, start, previous);
  const double now = lib::seconds_since_start();
  auto touch = [&](IVec2 cell, float pop) {
    std::optional<Entity>* slot = game.level.world.slot_mut(cell.x, cell.y);
    game.play_sound(hover_sound((*slot)->ty));
    (*slot)->t_placed = now;
    (*slot)->pop = pop;
  };
  for (IVec2 cell : positions_not_in(now_in, was_in)) touch(cell, -1.0f);
  for (IVec2 cell : positions_not_in(was_in, now_in)) touch(cell, 1.0f);
  for (const Action& a : game.input.actions_pressed) {
    if (a.kind != Action::Kind::BuildMenu) continue;
    fill_box_with_kind(game, start, c, static_cast<uint64_t>(a.index));
    break;
  }
}

// `pressed`: the button went down just now, not in an earlier frame.
// Moving, BuildingImmediateDrag, StartBoxCopy and BuildingMultiple hands
// wait for the release.
void on_held(Game& game, IVec2 c, bool pressed) {
  Level& level = game.level;
  if (level.hand.is_empty()) {
    if (!pressed) return;
    if (pick_up_entity(game, c)) {
      level.same_square_flag = true;
    } else {
      level.hand = Hand::StartBox{world_point_under(game, game.input.mouse)};
    }
  } else if (std::holds_alternative<Hand::Building>(level.hand)) {
    build_while_held(game, c, pressed);
  } else if (const auto* box = std::get_if<Hand::StartBox>(&level.hand)) {
    drag_move_box(game, box->point, c);
  } else if (std::holds_alternative<Hand::CopyReady>(level.hand)) {
    level.hand = Hand::StartBoxCopy{world_point_under(game, game.input.mouse)};
  }
}

// A build-bar drag let go off the map: over its own slot or a slot past the
// bar's entries it keeps the kind to build; over another filled slot the two
// slots trade kinds.
void drop_on_build_bar(Game& game) {
  Level& level = game.level;
  const auto* held = std::get_if<Hand::BuildingImmediateDrag>(&level.hand);
  if (held == nullptr || game.input.left_held) return;
  const std::optional<uint64_t> s = find_hovered_build_slot(0, 10, game);
  if (!s) return;
  const uint64_t own = held->slot;
  const uint64_t entries = level.build_menu.size();
  if (*s == own || *s >= entries) {
    level.hand = Hand::Building{held->entity, own};
  } else if (own >= entries) {
    // A slot the bar no longer has: nothing to trade.
    return_held_entity(game);
  } else {
    std::swap(level.build_menu[*s], level.build_menu[own]);
    return_held_entity(game);
  }
}

// When the pointer enters a cell where something held could stand, the drag
// sound plays and the route preview is recomputed with the held kinds there.
void hover_new_cell(Game& game, IVec2 c) {
  Level& level = game.level;
  if (c == level.last_hover_tile) return;
  bool fits = false;
  if (const auto* b = std::get_if<Hand::Building>(&level.hand)) {
    fits = can_place_held(game, b->entity, c);
  } else if (const auto* d = std::get_if<Hand::BuildingImmediateDrag>(&level.hand)) {
    fits = can_place_held(game, d->entity, c);
  } else if (const auto* m = std::get_if<Hand::Moving>(&level.hand)) {
    fits = std::any_of(m->items.begin(), m->items.end(),
                       [&](const HeldItem& i) { return can_place_held(game, i.entity, c); });
  } else if (const auto* g = std::get_if<Hand::BuildingMultiple>(&level.hand)) {
    fits = std::any_of(g->items.begin(), g->items.end(),
                       [&](const HeldItem& i) { return can_place_held(game, i.entity, c); });
  }
  if (fits) {
    game.play_sound("event:/Events/DragObject");
    level_stale::mark_stale(game.level_stale);
  }
  level.same_square_flag = false;
  level.last_hover_tile = c;
}

// ---------------------------------------------------------------------------
// [Frame]

// The left button's press and release of this frame, in their order: a
// quick click lifts, builds or starts a box with its press, then lets go, as
// the same click spread over two frames does. Returns false when the pass
// ended before the button was read.
bool run_build_input(Game& game) {
  if (!in_build_screen(game) || is_right_click(game)) {
    return_held_entity(game);
    return false;
  }
  const bool starting_box = std::holds_alternative<Hand::StartBox>(game.level.hand);
  if (!ui_main::is_mouse_in_play_area(game) && !starting_box) {
    drop_on_build_bar(game);
    return false;
  }
  const IVec2 c = ui_world::screen_to_tile(game, game.input.mouse);
  hover_new_cell(game, c);
  // A press made on a menu that has just closed builds, lifts and drops nothing.
  if (!event_handler_impl::left_press_here(game.input, game.menu_stack)) return false;
  const event_handler_impl::ButtonEdges edges = event_handler_impl::left_edges(game.input);
  if (edges.count == 0) {
    if (game.input.left_held) on_held(game, c, false);
    return true;
  }
  bool released = false;
  for (const event_handler_impl::ButtonEdge edge : edges) {
    if (edge == event_handler_impl::ButtonEdge::Release) {
      on_release(game, c);
      released = true;
      continue;
    }
    // A press after a release of this frame is marked in its place: the
    // release before it belongs to the earlier press and must not see it.
    if (released) game.level.has_clicked_flag = true;
    on_held(game, c, true);
  }
  return true;
}

}  // namespace

void handle_build_input(Game& game) {
  // The interface pass marks a press that came first in its frame when the
  // frame begins; one that followed a release is marked here.
  if (!run_build_input(game) && event_handler_impl::left_pressed_after_release(game.input)) {
    game.level.has_clicked_flag = true;
  }
}

}  // namespace tk::build
