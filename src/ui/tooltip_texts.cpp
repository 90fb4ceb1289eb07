/*
 * Turns the pointer's position into tooltip requests and hover sounds, and does so only while the
 * game itself is on top of the menu stack. The requests are merely queued here; their priorities
 * decide later which one is drawn, so a counter at 512 beats a button at 256, which beats an
 * entity at 128 and a tile at 64. The hover sound works from the present and the previous pointer
 * position instead.
 */
#include "ui/tooltip_texts.h"

#include <string>
#include <vector>

#include "app/game.h"
#include "lib/lib.h"
#include "ui/camera.h"
#include "ui/menu/menu_state.h"
#include "ui/ui_component.h"
#include "ui/ui_world.h"
#include "util/locale.h"
#include "view/entity_tooltip.h"

namespace tk::tooltip {
namespace {

bool game_on_top(const Game& game) { return menu_state::top(game.menu_stack) == MenuState::Game; }

void queue(Game& game, std::vector<std::string> lines, int32_t priority, bool centred) {
  game.tooltip_requests.push_back(
      TooltipRequest{.lines = std::move(lines), .preview = std::nullopt, .priority = priority, .centred = centred});
}

std::string green(const std::string& text) { return std::string(entity::green) + text; }

// Hit test of the interface: bounds included, except the two corner points
// (lower corner of both minima, upper corner of both maxima).
bool in_rect(Vec2 p, Vec2 min, Vec2 max) { return ui_component::rect_contains((min + max) * 0.5f, max - min, p); }

// Kinds without a case of their own share the interface hover sound.
std::string_view hover_event(EntityType::Kind kind) {
  switch (kind) {
    case EntityType::Spawner: return "event:/Events/GoblinTentHover";
    case EntityType::Tumkin: return "event:/Events/TumkinHover";
    case EntityType::Goat: return "event:/Events/GoatCall";
    case EntityType::Yak: return "event:/Events/YakCall";
    case EntityType::Unicorn: return "event:/Events/UnicornCall";
    default: return "event:/Events/UiHover";
  }
}

}  // namespace

void request_entity_tooltip(Game& game, SpriteList& list) {
  // Phases are compared by number: 0 to 2 give no map tooltip, so the order of GameState matters
  // here.
  if (!game_on_top(game) || static_cast<int32_t>(game.level.game_state) < 3) return;
  const Level& level = game.level;
  const IVec2 c = ui_world::mouse_tile(game);
  std::vector<std::string> lines = entity::tooltip_lines(level, game.locale, c.x, c.y);
  if (const Entity* e = level.world.entity(c.x, c.y)) {
    // With something in the hand the text is still queued, but the range is left out.
    if (level.hand.is_empty()) {
      e->draw_range(c.x, c.y, -0.51f, camera_offset(game), list, level.fake_tick, level.relics);
    }
    queue(game, std::move(lines), 128, false);
    // An entity hides its tile: returning here keeps the tile's text out of the queue.
    return;
  }
  const Tile tile = level.world.tile(c.x, c.y);
  if (tile.kind == Tile::NoTile) return;
  queue(game, Tile::tooltip_lines(tile.kind, game.locale), 64, false);
}

void play_hover_sound(Game& game) {
  if (!game_on_top(game)) return;
  switch (game.level.game_state) {
    case GameState::Build:
    case GameState::PreRaid:
    case GameState::RaidOver:
    case GameState::TentsRetiring:
    case GameState::EndOfDay:
      break;
    default:
      return;
  }
  const IVec2 c = ui_world::mouse_tile(game);
  // Tiles are compared, not pixels, so moving about inside one tile stays silent.
  if (c == ui_world::screen_to_tile(game, game.input.mouse_prev)) return;
  Entity* hovered = game.level.world.entity_mut(c.x, c.y);
  if (hovered == nullptr) return;
  Entity& e = *hovered;
  const bool tent = e.ty.kind == EntityType::Spawner;
  // A tent is never pickable here, so it sounds but skips the changes to t_placed and pop below.
  const bool pickable = !tent && e.ty.can_pick_up(game.level.relics);
  if (!tent && !pickable) return;
  game.play_sound(hover_event(e.ty.kind));
  if (!pickable) return;
  // These writes go to the entity in the world itself, which is why it was fetched with
  // entity_mut.
  e.t_placed = lib::seconds_since_start();
  e.pop = -1.0f;
  if (e.ty.kind != EntityType::Tumkin) game.play_sound("event:/Events/UiHover");
}

void request_resource_tooltips(Game& game) {
  if (!game_on_top(game)) return;
  const Vec2 m = game.input.mouse;
  // The corners of the hit area and the locale key that holds both the "title" and the "tooltip"
  // text.
  struct Counter {
    Vec2 min, max;
    const char* key;
  };
  // Tested in this order; they do not overlap.
  static constexpr Counter counters[] = {
      {{153, 1}, {218, 13}, "UI_Resource_Gold"},
      {{27, 1}, {92, 13}, "UI_Resource_Lives"},
      {{415, 1}, {480, 13}, "UI_Resource_Population"},
      {{541, 1}, {606, 13}, "UI_Resource_Banish"},
  };
  for (const Counter& c : counters) {
    if (!in_rect(m, c.min, c.max)) continue;
    queue(game, {green(locale::text(game.locale, c.key, "title")), locale::text(game.locale, c.key, "tooltip")}, 512,
          true);
  }
  // The day stands apart from the table because its heading is stored under "text" and needs the
  // number filled in first.
  if (in_rect(m, {284, 2}, {355, 17})) {
    std::string day = locale::text(game.locale, "UI_Text_Day", "text");
    // The placeholder is replaced in a local copy, so the locale's text keeps it for the next
    // frame.
    locale::replace_all(day, "#day_number#", std::to_string(game.level.day_n));
    queue(game, {green(day), locale::text(game.locale, "UI_Text_Day", "tooltip")}, 512, true);
  }
}

}  // namespace tk::tooltip
