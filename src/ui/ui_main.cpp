// The interface pass of one frame (`ui_main::show_ui`): the camera, the HUD,
// the world and its overlays, the menus, tooltip requests and the build
// input, in one fixed order; and the HUD's frame, top bar and version text.
//
// Sections: [Frame] the pass in its sixteen steps, [Top bar] the counters and
// the menu button.
#include "ui/ui_main.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "app/game.h"
#include "render/render_text.h"
#include "sim/achievements.h"
#include "sim/enemy_move.h"
#include "sim/income.h"
#include "sim/level_phase.h"
#include "sim/tumkin_attack.h"
#include "sim/wave_tick.h"
#include "ui/build.h"
#include "ui/build_menu.h"
#include "ui/build_input.h"
#include "ui/camera.h"
#include "ui/hud.h"
#include "ui/menu/main_menu.h"
#include "ui/menu/menu_dispatch.h"
#include "ui/path_ui.h"
#include "ui/relic_row.h"
#include "ui/tooltip_texts.h"
#include "ui/tutorial.h"
#include "ui/ui_component.h"
#include "ui/ui_world.h"
#include "ui/warning.h"
#include "view/hud_draw.h"
#include "view/enemy_draw.h"

namespace tk::ui_main {
namespace {

bool was_pressed(const Game& game, Action::Kind kind) {
  const std::vector<Action>& pressed = game.input.actions_pressed;
  return std::any_of(pressed.begin(), pressed.end(), [&](const Action& a) { return a.kind == kind; });
}


bool game_on_stack(const Game& game) {
  return std::find(game.menu_stack.begin(), game.menu_stack.end(), MenuState(MenuState::Game)) !=
         game.menu_stack.end();
}

bool game_on_top(const Game& game) { return menu_state::top(game.menu_stack) == MenuState::Game; }

// The enemies over the map, in list order, while a run is open under whatever
// screen; then the boss bar, which shows only with the game screen on top.
void draw_enemies(Game& game, SpriteList& list) {
  if (!game_on_stack(game)) return;
  const Vec2 offset = tooltip::camera_offset(game);
  for (size_t i = 0; i < game.level.enemies.size(); ++i) {
    const int32_t n = enemy::ticks_per_step(game.level, game.effects.banners, i);
    enemy::draw_enemy(game.level.enemies[i], offset, -0.7f, n, list);
  }
  enemy::draw_boss_health_bar(game.level, game_on_top(game), game.locale, game.render_context.atlas, list);
}

// The actions every screen performs: ToggleDebug up to RotateCCW in their
// declaration order, each once per frame when pressed (pressed twice in one
// frame still performs once). None of them is ever disabled.
void perform_frame_actions(Game& game) {
  const auto first = static_cast<uint8_t>(Action::Kind::ToggleDebug);
  const auto last = static_cast<uint8_t>(Action::Kind::RotateCCW);
  for (uint8_t code = first; code <= last; ++code) {
    const auto kind = static_cast<Action::Kind>(code);
    if (was_pressed(game, kind)) action::perform(Action(kind), game);
  }
}

void draw_version_text(Game& game, SpriteList& list) {
  const std::string text =
      locale::text(game.locale, "UI_Text_Version", "version") + " " + std::string(lib::game_version);
  render_text::draw_text(list, text, 4.0f, 4.0f, -0.95f, game.render_context.atlas, 1.0f, false);
}

}  // namespace

// ---------------------------------------------------------------------------
// [Frame]

void show_ui(Game& game, SpriteList& list, float dt) {
  // A press that follows a release of this frame is marked by the build input
  // after that release, which belongs to an earlier press.
  if (game.input.left_pressed && !game.input.left_release_first) game.level.has_clicked_flag = true;
  tutorial::move_camera(game, dt);
  const MenuState top = menu_state::top(game.menu_stack);
  if (!game_on_stack(game) && top != MenuState::SplashScreen) {
    ui_main_menu::scroll_and_draw_background(game, list, dt);
  }
  perform_frame_actions(game);
  if (game.level.game_state == GameState::PreRaid) build_menu::draw_build_menu_readonly(game, list);
  if (game.menu_stack.empty() ||
      (top != MenuState::Game && top != MenuState::BeingDefeated && top != MenuState::SplashScreen)) {
    ui_main_menu::draw_dim_overlay(list);
  }
  if (game_on_stack(game)) {
    draw_hud_frame(list);
    show_top_bar(game, list);
    if (game_on_top(game) && static_cast<int32_t>(game.level.game_state) <= 3) {
      build_menu::show_build_menu(game, list, game.level.game_state == GameState::Build);
    }
  }
  level_stale::poll_path_result(game.level_stale, game.level);
  // The control row acts between taking the maps and asking for new ones: X
  // lifts the idle tumkin the newest maps name, before the world is drawn and
  // the request is built, so the request already leaves the tumkin out.
  if (game_on_top(game)) {
    show_control_buttons(game, list);
  }
  {
    SimContext ctx = game.sim_context();
    level_stale::send_path_request(ctx, build::path_inputs(game));
  }
  if (game_on_top(game) && game.level.game_state == GameState::Build) {
    level_stale::update_path_ui(game, list);
    tutorial::check_frame_stages(game);
    tutorial::show_current_stage(game.tutorial_stages, list, game);
  }
  game.profiler.mark("Other UI");
  bool relic_hovered = false;
  if (game_on_stack(game)) {
    ui_world::draw_world_overlays(game, list);
    draw_enemies(game, list);
    if (game_on_top(game)) {
      relic_hovered = show_relic_slots(game, list);
    }
  }
  if (!relic_hovered) {
    if (is_mouse_in_play_area(game)) {
      tooltip::request_entity_tooltip(game, list);
      tooltip::play_hover_sound(game);
    } else {
      tooltip::request_resource_tooltips(game);
    }
  }
  if (menu_state::top(game.menu_stack) != MenuState::SplashScreen) {
    const size_t pointer = list.size();
    build::draw_hand_preview(game, list);
    game.pointer_drawn = {pointer, list.size()};
  }
  menu_state::show_menus(game, list);
  build::handle_build_input(game);
  if (game.menu_stack.empty() || menu_state::top(game.menu_stack) == MenuState::MainMenu) {
    draw_version_text(game, list);
  }
}

bool is_mouse_in_play_area(const Game& game) {
  const Vec2 m = game.input.mouse;
  if (!(m.y > 14.0f && m.y < 300.0f)) return false;
  for (uint32_t n = 0; n < 3; ++n) {
    if (HudButton::control(n).contains(m, game)) return false;
  }
  return true;
}

void draw_hud_frame(SpriteList& list) {
  // No black backing square: the frame is cleared to black, and nothing is
  // drawn deeper than the map for such a square to hide.
  list.push_back(sprite::natural("ui_overlay", {0.0f, 0.0f}, -0.9f, false, false));
}

// ---------------------------------------------------------------------------
// [Top bar]

float top_bar_income(const Level& level) { return achievements::shown_income(level); }

std::string income_text(float income, float room, const ArenaShelf16* atlas) {
  // Nearest, ties to even; a negative that rounds to zero shows as 0, not -0;
  // past what 64 bits hold, their ends.
  const float rounded = std::nearbyint(income);
  int64_t whole = 0;
  if (rounded >= 9.2e18f) {
    whole = std::numeric_limits<int64_t>::max();
  } else if (rounded <= -9.2e18f) {
    whole = std::numeric_limits<int64_t>::min();
  } else if (rounded == rounded) {
    whole = static_cast<int64_t>(rounded);
  }
  constexpr std::string_view plus = "|cA8CA58FF+";
  if (!atlas) return std::string(plus) + std::to_string(whole);
  return std::string(plus) + hud::fit_figure(whole, room - render_text::measure_text(plus, *atlas), *atlas);
}

std::string day_text(const Game& game) {
  const int32_t day = game.level.day_n;
  std::string text = locale::text(game.locale, "UI_Text_Day", "text");
  locale::replace_all(text, "#day_number#", day <= 16 ? fmt::format("{}/16", day) : std::to_string(day));
  return text;
}

void show_top_bar(Game& game, SpriteList& list) {
  const auto& atlas = game.render_context.atlas;
  const Level& level = game.level;
  auto draw = [&](const std::string& text, float x, float y) {
    render_text::draw_text(list, text, x, y, -0.999f, atlas, 1.0f, false);
  };
  auto draw_right = [&](const std::string& text, float right, float y) {
    draw(text, right - render_text::measure_text(text, atlas), y);
  };
  const std::string day = day_text(game);
  const float day_left = sprite::view_width / 2.0f - render_text::measure_text(day, atlas) / 2.0f;
  draw(day, day_left, 3.0f);

  // Each counter's figures stand right-aligned between its icon and the
  // right edge of its frame, fitted to that room (hud::fit_figures).
  auto draw_counter = [&](std::string_view icon, float icon_x, float right, std::string_view colour,
                          std::span<const int64_t> figures, std::string_view between) {
    draw(std::string(icon), icon_x, 2.0f);
    const float room = right - (icon_x + render_text::measure_text(icon, atlas)) - 1.0f;
    draw_right(std::string(colour) + hud::fit_figures(figures, between, room, atlas), right, 2.0f);
  };
  const int32_t population = logic::population(level);
  const int32_t capacity = tumkin::housing_capacity(level.world, level.relics);
  const int64_t housing[] = {population, capacity};
  draw_counter("|{population}", 416.0f, 480.0f, population >= capacity ? render_text::red : "", housing, "/");

  const int64_t gold[] = {level.disp_gold};
  draw_counter("$", 154.0f, 218.0f, "", gold, "");
  const float income = level_stale::shown_income(game.level_stale, level);
  // The income runs right from x 222, up to a few pixels short of the day.
  draw(income_text(income, day_left - 4.0f - 222.0f, &atlas), 222.0f, 2.0f);
  if (income >= 11.0f) game.level.flags |= level_flag::income_11;

  const int64_t lives[] = {level.disp_lives};
  draw_counter("|{hp}", 28.0f, 92.0f, "", lives, "");
  const int64_t banish[] = {level.disp_banish};
  draw_counter("|{banish}", 542.0f, 606.0f, "", banish, "");

  for (Vec2 at : {Vec2{26.0f, 1.0f}, Vec2{152.0f, 1.0f}, Vec2{414.0f, 1.0f}, Vec2{540.0f, 1.0f}}) {
    list.push_back(sprite::natural("ui_resource_frame", at, -0.998f, false, false));
  }

  const Interaction menu = ui_component::draw_sprite_button(Vec2{633.0f, 7.0f}, -0.9f, game, list, std::nullopt,
                                                            game_on_top(game), "tiny_button", Vec2{14.0f, 14.0f},
                                                            {}, true, std::nullopt);
  list.push_back(sprite::natural("menu_icon", {633.0f, 7.0f}, -0.91f, true, true));
  if (menu.clicked) {
    build::return_held_entity(game);
    game.menu_selection = 0;
    menu_state::back(game.menu_stack);
  }
}

}  // namespace tk::ui_main
