/*
 * Gives each menu row its text, its action and its behaviour on screen. show_row sends a kind that
 * stepper recognises to a slider with two arrows and the others to a plain button; both draw
 * themselves, update the hover timers and the keyboard selection in Game, and take their click or
 * step last. Actions change Game directly: they flip or step a setting and hand it to
 * save_and_apply, push or pop menu_stack, or start a fade that is given the function to run. Keys
 * act on the row whose index equals menu_selection, so an index must match the row's place in the
 * list.
 */
#include "ui/menu/list_menu_item.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "app/game.h"
#include "app/locale_switch.h"
#include "app/screenshots.h"
#include "app/settings_apply.h"
#include "core/saturate.h"
#include "platform/platform_sdl.h"
#include "render/render_text.h"
#include "ui/menu/transitions.h"
#include "ui/menu/victory.h"
#include "ui/tutorial.h"
#include "ui/ui_component.h"
#include "ui/warning.h"
#include "util/locale.h"
#include "util/utf8.h"

namespace tk::list_menu_item {
namespace {

using Kind = ListMenuItem::Kind;

// The number field of the settings table that stores `member`.
std::optional<NumberSetting> number_field(int32_t Settings::*member) {
  // The table is searched by which field of Settings an entry stores, not by a name. The match is
  // returned by value together with its range; a member missing from the table gives nullopt, and
  // its row would then be shown as a plain button.
  for (const SettingField& field : setting_fields) {
    if (const auto* number = std::get_if<NumberSetting>(&field.setting); number && number->member == member) {
      return *number;
    }
  }
  return std::nullopt;
}

// The flag a toggle row flips.
bool Settings::*toggled_flag(Kind kind) {
  // Null means the kind is no toggle, and activate relies on that to go on to its other cases. A
  // new toggle needs a line here as well as a text in label.
  switch (kind) {
    case Kind::ScreenShake: return &Settings::screen_shake;
    case Kind::TumkinWarning: return &Settings::enable_tumkin_warning;
    case Kind::Tutorial: return &Settings::tutorial;
    case Kind::ScrollBackground: return &Settings::scroll_background;
    case Kind::DamageNumbers: return &Settings::damage_numbers;
    case Kind::EdgeScrolling: return &Settings::edge_scrolling;
    case Kind::Fullscreen: return &Settings::fullscreen;
    case Kind::Vsync: return &Settings::vsync;
    case Kind::Crt: return &Settings::crt;
    default: return nullptr;
  }
}

// The window size a row stands for, or nothing for the other kinds. activate asks this after the
// toggles and before its own switch.
std::optional<IVec2> resolution_of(Kind kind) {
  switch (kind) {
    case Kind::Res640x360: return IVec2{640, 360};
    case Kind::Res1280x720: return IVec2{1280, 720};
    case Kind::Res1920x1080: return IVec2{1920, 1080};
    case Kind::Res2560x1440: return IVec2{2560, 1440};
    default: return std::nullopt;
  }
}

// Does nothing while the game holds no window.
void centre_window(Game& game) {
  if (game.window) game.window->centre();
}

// A language's name comes from its folder, not from us: one too wide for its
// row is cut (at a character) and ends in "..." to show it was.
std::string fit_to_row(const std::string& name, const ArenaShelf16& atlas) {
  // Room for the dots is counted during the cut: each trial start is measured with "..." already
  // attached, so the finished text keeps within label_room and not just the part taken from the
  // name.
  if (render_text::measure_text(name, atlas) <= label_room) return name;
  return std::string(utf8::longest_start(name, [&](std::string_view start) {
           return render_text::measure_text(std::string(start) + "...", atlas) <= label_room;
         })) +
         "...";
}

std::string on_off(const Locale& l, bool on) {
  return on ? locale::text(l, "UI_Text_On", "text") : locale::text(l, "UI_Text_Off", "text");
}

void push(Game& game, MenuState::Kind state) { game.menu_stack.push_back(MenuState(state)); }

// The selection is an index into the list on screen. It goes back to 0 with the pop because the
// menu underneath has rows of its own, and the old index could lie past their end.
void back_to_first_row(Game& game) {
  game.menu_selection = 0;
  menu_state::back(game.menu_stack);
}

// The run leaves for the main menu only once it is on disk. A save that fails
// keeps it open in the pause menu, which says why under its rows: the player
// may try again or close the game without saving.
void save_and_leave(Game& game) {
  // An earlier failure is cleared before the new attempt, so its reason cannot linger once this
  // one has gone through.
  game.save_exit_failure.reset();
  // The old value is kept because the flag is raised before the save runs and has to go back if
  // the save fails and the run stays open.
  const bool was_loaded = game.level.loaded;
  game.level.loaded = true;
  // The failure is this menu's to tell: the writer keeps it out of the
  // warnings.
  if (std::optional<SaveFailure> failure = game.level.save_and_wait(game.saves, level::file_name)) {
    // On failure the flag is restored, the confirmation is popped and the reason is stored for the
    // menu below. The return then skips the fade, without which the run would be left although it
    // was not saved.
    game.level.loaded = was_loaded;
    back_to_first_row(game);
    game.save_exit_failure = warning::save_failed(*failure, lib::now());
    return;
  }
  transitions::start_fade(game, transitions::return_to_main_menu);
}

// The run to continue is already in game.level, so its own biome and guild replace whatever
// chosen_map and chosen_guild held before the fade is given enter_game.
void continue_saved_run(Game& game) {
  game.play_sound("event:/Events/FluteMotif");
  game.play_sound("event:/Events/BigButton");
  game.chosen_map = game.level.biome;
  game.chosen_guild = game.level.guild;
  game.tutorial_stages = tutorial::all_stages(true);
  transitions::start_fade(game, menu_state::enter_game);
}

// The daily score goes in before the confirmation, whatever its answer.
void save_and_quit(Game& game) {
  if (transitions::daily_score_counts(game)) transitions::submit_daily_score(game);
  // The run itself is not saved here. This row only asks the question, and its Yes row goes on to
  // save_and_leave. The selection starts on the question's first row.
  push(game, MenuState::ConfirmSaveExit);
  game.menu_selection = 0;
}

// Goes on with the level that is already there: no fade and no start_run, just the map and guild
// copied from the level and the stack taken to Game. The level's biome also picks the music.
void endless_mode(Game& game) {
  game.play_sound("event:/Events/BigButton");
  game.play_sound(transitions::biome_loops(game.level.biome).music);
  game.chosen_map = game.level.biome;
  game.chosen_guild = game.level.guild;
  menu_state::drill(game.menu_stack, MenuState::Game);
}

void friends(Game& game) {
  // The flag is flipped first because the score request below passes it on; asked for earlier, the
  // scores would be those of the board being left.
  game.leaderboard_friends = !game.leaderboard_friends;
  game.daily_setup.reset();
  game.steam.request_scores(transitions::daily_board_name(game.daily_date), game.leaderboard_friends, 1, 11);
}

// The same way out as closing the window; nothing is written.
void quit(Game& game) {
  // A quit handler set in the config takes the place of the platform's own request, so exactly one
  // of the two runs.
  if (game.config.request_quit) {
    game.config.request_quit();
  } else {
    platform_sdl::request_quit();
  }
}

void set_resolution(Game& game, IVec2 size) {
  // Choosing a size also leaves fullscreen. The window is centred after save_and_apply has passed
  // it the new size; centred before, it would be placed by its old one.
  game.settings.fullscreen = false;
  game.settings.resolution = size;
  save_and_apply(game);
  centre_window(game);
}

// Steps a stepper's setting by `delta` within its range; save and apply.
void step(const ListMenuItem& item, Game& game, int32_t delta) {
  std::optional<NumberSetting> field = stepper(item);
  if (!field) return;
  int32_t& v = game.settings.*(field->member);
  // Each direction is limited by the end it moves towards. With a range of 0 to 100, a step up
  // from 100 gives min(101, 100) = 100 and a step down from 0 gives max(-1, 0) = 0.
  v = delta > 0 ? std::min(v + delta, field->max) : std::max(v + delta, field->min);
  save_and_apply(game);
}

}  // namespace

// ---------------------------------------------------------------------------
// [Items]

std::optional<NumberSetting> stepper(const ListMenuItem& item) {
  // Decides which rows are steppers: show_row picks the slider by it, and step takes the member
  // and its limits from it. A kind added here also needs its member in setting_fields, or it stays
  // a button.
  switch (item.kind) {
    case Kind::FpsCap: return number_field(&Settings::fps_cap);
    case Kind::VolMaster: return number_field(&Settings::vol_master);
    case Kind::VolSfx: return number_field(&Settings::vol_sfx);
    case Kind::VolMusic: return number_field(&Settings::vol_music);
    case Kind::VolAmbient: return number_field(&Settings::vol_ambient);
    default: return std::nullopt;
  }
}

// ---------------------------------------------------------------------------
// [Labels]

std::string label(const ListMenuItem& item, const Game& game) {
  const Locale& l = game.locale;
  const Settings& s = game.settings;
  // There is no default case, so a compiler that checks switches over enums can point out a kind
  // added without a text.
  switch (item.kind) {
    case Kind::Continue: return locale::text(l, "Text_Menu_Continue", "text");
    case Kind::NewGame: return locale::text(l, "Text_Menu_NewGame", "text");
    case Kind::Options: return locale::text(l, "Text_Menu_Options", "text");
    case Kind::Quit: return locale::text(l, "Text_Menu_Quit", "text");
    case Kind::Start: return locale::text(l, "UI_Text_Start", "text");
    case Kind::Resume: return locale::text(l, "Text_Menu_Resume", "text");
    case Kind::FullMapScreenshot: return locale::text(l, "Text_Menu_FullMapScreenshot", "text");
    case Kind::Restart:
    case Kind::RestartRun: return locale::text(l, "Text_Menu_Restart", "text");
    case Kind::SaveAndQuit: return locale::text(l, "Text_Menu_SaveAndQuit", "text");
    case Kind::Controls: return locale::text(l, "UI_Text_Options_Menu", "controls");
    case Kind::AudioPage: return locale::text(l, "UI_Text_Options_Menu", "audio");
    case Kind::VideoPage: return locale::text(l, "UI_Text_Options_Menu", "video");
    case Kind::ScreenShake:
      return locale::text(l, "UI_Text_Options_Menu", "screen_shake") + " " + on_off(l, s.screen_shake);
    case Kind::TumkinWarning:
      return locale::text(l, "UI_Text_Options_Menu", "tumkin_warning") + " " + on_off(l, s.enable_tumkin_warning);
    case Kind::Tutorial: return locale::text(l, "UI_Text_Options_Menu", "tutorial") + " " + on_off(l, s.tutorial);
    case Kind::ScrollBackground:
      return locale::text(l, "UI_Text_Options_Menu", "scroll_background") + " " + on_off(l, s.scroll_background);
    case Kind::DamageNumbers:
      return locale::text(l, "UI_Text_Options_Menu", "damage_numbers") + " " + on_off(l, s.damage_numbers);
    case Kind::RestartNo: return locale::text(l, "UI_Text_No", "text");
    case Kind::RestartYes: return locale::text(l, "UI_Text_Yes", "text");
    case Kind::SaveExitNo: return locale::text(l, "Text_Menu_No", "text");
    case Kind::SaveExitYes: return locale::text(l, "Text_Menu_Yes", "text");
    // These three have a text entry for each state, while the other toggles join a name and the
    // separate On or Off word.
    case Kind::Fullscreen:
      return s.fullscreen ? locale::text(l, "UI_Text_Fullscreen", "on") : locale::text(l, "UI_Text_Fullscreen", "off");
    case Kind::Vsync: return s.vsync ? locale::text(l, "UI_Text_Vsync", "on") : locale::text(l, "UI_Text_Vsync", "off");
    case Kind::Crt: return s.crt ? locale::text(l, "UI_Text_Crt", "on") : locale::text(l, "UI_Text_Crt", "off");
    case Kind::FpsCap: return locale::text(l, "UI_Text_FpsCap", "text") + " " + std::to_string(s.fps_cap);
    // Not translated.
    case Kind::Res640x360: return "640x360";
    case Kind::Res1280x720: return "1280x720";
    case Kind::Res1920x1080: return "1920x1080";
    case Kind::Res2560x1440: return "2560x1440";
    case Kind::VolMaster: return locale::text(l, "UI_Text_Vol_Master", "text") + " " + std::to_string(s.vol_master);
    case Kind::VolSfx: return locale::text(l, "UI_Text_Vol_Sfx", "text") + " " + std::to_string(s.vol_sfx);
    case Kind::VolMusic: return locale::text(l, "UI_Text_Vol_Music", "text") + " " + std::to_string(s.vol_music);
    case Kind::VolAmbient:
      return locale::text(l, "UI_Text_Vol_Ambient", "text") + " " + std::to_string(s.vol_ambient);
    case Kind::Next: return locale::text(l, "Text_Menu_Next", "text");
    case Kind::EndlessMode: return locale::text(l, "Text_Menu_EndlessMode", "text");
    case Kind::MainMenuAfterVictory:
    case Kind::MainMenuAfterDefeat: return locale::text(l, "Text_Menu_MainMenu", "text");
    case Kind::Replay: return locale::text(l, "Text_Menu_Replay", "text");
    case Kind::Language: {
      // The list is built from the same map, so the code is always there.
      auto it = game.installed_locales.find(item.code);
      return fit_to_row(it != game.installed_locales.end() ? it->second : item.code, game.render_context.atlas);
    }
    case Kind::LanguagePage: return locale::text(l, "UI_MenuHeadings", "language");
    case Kind::Friends:
      return game.leaderboard_friends ? locale::text(l, "UI_Text_DailyRunLeaderboardFriends", "true")
                                      : locale::text(l, "UI_Text_DailyRunLeaderboardFriends", "false");
    case Kind::EdgeScrolling: return locale::text(l, "UI_EdgeScrolling", "text") + " " + on_off(l, s.edge_scrolling);
    case Kind::Credits: return locale::text(l, "Text_Menu_Credits", "text");
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return {};
}

// ---------------------------------------------------------------------------
// [Actions]

void save_and_apply(Game& game) {
  game.settings.save(game.saves);
  // The settings are applied from a snapshot, so a change made to game.settings meanwhile cannot
  // mix with the values being applied. Without a window a null pointer goes in its place.
  const Settings copy = game.settings;
  settings::apply(copy, game.window ? &*game.window : nullptr, game.render_context, &game.sound);
}

// Three lookups in turn: a toggle, a window size, then the switch. The first two return at once,
// so their kinds have no case below and end up in the default only if their lookup misses them.
void activate(const ListMenuItem& item, Game& game) {
  if (bool Settings::*flag = toggled_flag(item.kind)) {
    game.settings.*flag = !(game.settings.*flag);
    save_and_apply(game);
    // Leaving fullscreen puts the window in the middle of the screen.
    if (item.kind == Kind::Fullscreen && !game.settings.fullscreen) centre_window(game);
    return;
  }
  if (std::optional<IVec2> size = resolution_of(item.kind)) {
    set_resolution(game, *size);
    return;
  }
  switch (item.kind) {
    case Kind::Continue: continue_saved_run(game); break;
    case Kind::NewGame:
      push(game, MenuState::ModeSelect);
      game.play_sound("event:/Events/BigButton");
      break;
    case Kind::Options: push(game, MenuState::Options); break;
    case Kind::Quit: quit(game); break;
    case Kind::Start: menu_state::start_daily_run(game); break;
    case Kind::Resume:
    case Kind::RestartNo:
    case Kind::SaveExitNo: back_to_first_row(game); break;
    case Kind::FullMapScreenshot: full_map_screenshot::take_full_map_screenshot(game); break;
    // Both restart rows only open the question, with its first row selected; the new run is
    // started by RestartYes.
    case Kind::Restart:
    case Kind::RestartRun:
      push(game, MenuState::ConfirmRestart);
      game.menu_selection = 0;
      break;
    case Kind::SaveAndQuit: save_and_quit(game); break;
    case Kind::Controls: push(game, MenuState::Hotkeys); break;
    case Kind::AudioPage: push(game, MenuState::Audio); break;
    case Kind::VideoPage: push(game, MenuState::Video); break;
    case Kind::LanguagePage: push(game, MenuState::Locale); break;
    case Kind::RestartYes:
      game.pending_run = game.level.run_type;
      transitions::start_fade(game, transitions::start_run);
      break;
    case Kind::SaveExitYes: save_and_leave(game); break;
    case Kind::Next: transitions::end_screen_next(game); break;
    case Kind::EndlessMode: endless_mode(game); break;
    // Here level.loaded is raised before leaving, whereas the row after a defeat leaves the flag
    // as it is.
    case Kind::MainMenuAfterVictory:
      game.level.loaded = true;
      transitions::start_fade(game, transitions::return_to_main_menu);
      break;
    case Kind::MainMenuAfterDefeat: transitions::start_fade(game, transitions::return_to_main_menu); break;
    case Kind::Replay:
      transitions::stop_buses(game);
      transitions::start_fade(game, transitions::replay_last_wave);
      break;
    case Kind::Language: {
      const std::string code = item.code;  // the item may not outlive the switch
      resource_loading::set_locale(game, code);
      back_to_first_row(game);
      break;
    }
    case Kind::Friends: friends(game); break;
    case Kind::Credits:
      transitions::stop_buses(game);
      push(game, MenuState::Credits);
      // The lines roll in from the bottom of the view wherever the backdrop had drifted.
      game.camera.y = 0.0f;
      break;
    default: break;  // the steppers act through their arrows
  }
}

// Both directions go through step, so they share one set of limits and one way of saving.
void increment(const ListMenuItem& item, Game& game) { step(item, game, 1); }
void decrement(const ListMenuItem& item, Game& game) { step(item, game, -1); }

// ---------------------------------------------------------------------------
// [Rows]

bool direction_pressed(const Game& game, Direction d) {
  const std::vector<Action>& pressed = game.input.actions_pressed;
  return std::any_of(pressed.begin(), pressed.end(), [&](const Action& a) {
    return a == Action::move_camera1(d) || a == Action::move_camera2(d);
  });
}

namespace {

// Either Select action counts. show_button_row combines this with the selection, so rows that are
// not selected ignore the key.
bool select_triggered(const Game& game) {
  const std::vector<Action>& pressed = game.input.actions_pressed;
  return std::any_of(pressed.begin(), pressed.end(), [](const Action& a) {
    return a.kind == Action::Kind::Select1 || a.kind == Action::Kind::Select2;
  });
}

// The edges count as inside. The stepper's three boxes still never share a press: the left arrow
// ends at x - 82, the track runs from x - 80 to x + 80 and the right arrow begins at x + 82.
bool in_box(Vec2 p, float left, float top, float right, float bottom) {
  return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

double seconds_between(lib::Instant from, lib::Instant to) {
  return std::chrono::duration<double>(to - from).count();
}

// The hover timer of the row, and the keyboard selection taken by a pointer
// that moved or pressed this frame (a resting pointer leaves it alone).
void hover_and_select(Game& game, uint64_t index, bool hovered, bool takes_selection) {
  // An entry outlives its hover: leaving clears hovering but keeps the start time, so a shimmer
  // under way plays to its end. Coming back stores a new start. While the pointer stays, the time
  // is left alone; renewing it each frame would hold the shimmer on its first picture.
  auto it = game.menu_hover.find(index);
  if (hovered) {
    if (it == game.menu_hover.end()) {
      game.menu_hover.emplace(index, HoverState{true, lib::now()});
    } else if (!it->second.hovering) {
      it->second = HoverState{true, lib::now()};
    }
  } else if (it != game.menu_hover.end()) {
    it->second.hovering = false;
  }
  const bool moved = game.input.mouse_delta != Vec2{};
  if (takes_selection && (moved || game.input.left_pressed)) game.menu_selection = index;
}

// Eight frames at 30 a second, the first held for three, after each start of a hover.
// Drawn a hair nearer than the button, which would otherwise cover it (at one
// depth the sprite with the higher bottom edge goes first), and under the label.
void draw_shimmer(const Game& game, uint64_t index, Vec2 anchor, float depth, SpriteList& list) {
  auto it = game.menu_hover.find(index);
  if (it == game.menu_hover.end()) return;
  // At 0.15 s f is 4 and the cell is 2. Values 0 to 2 show cell 0 and 9 shows cell 7, the last;
  // from 10 on, a third of a second in, nothing is drawn. The max also keeps a negative time on
  // cell 0.
  const int32_t f = saturating_cast<int32_t>(std::floor(seconds_between(it->second.since, lib::now()) * 30.0));
  if (f > 9) return;
  Sprite s = sprite::natural("menu_button_shimmer", anchor, depth - 0.0005f, true, false);
  s.grid = {1, 8};
  s.cell = {0, std::max(f - 2, 0)};
  list.push_back(s);
}

void show_button_row(const ListMenuItem& item, Game& game, Vec2 anchor, float depth, SpriteList& list,
                     uint64_t index) {
  // The key is tested before hover_and_select can move the selection to this row, so it goes to
  // the row that was selected when this one was reached.
  const bool keypress = index == game.menu_selection && select_triggered(game);
  const Interaction in = ui_component::draw_menu_button(anchor, depth, game, label(item, game), list, keypress);
  // Drawn from the timer as it stood before this frame's update, so a new hover begins to shimmer
  // one frame later.
  draw_shimmer(game, index, anchor, depth, list);
  hover_and_select(game, index, in.hovered, in.hovered);
  // The action has to follow hover_and_select. Restart, for one, sets menu_selection to 0 for its
  // question, and a hover step run afterwards could write this row's index over it.
  if (in.clicked) activate(item, game);
}

// A held arrow repeats after 0.3 s, then each time after 0.8 of the last wait.
bool arrow_repeats(Game& game, Vec2 press, float left, float top, bool enabled) {
  // The press is where the button went down, not where the pointer is now, so the arrow first
  // pressed is the one that repeats. An arrow whose setting has reached its end is not enabled and
  // stops here.
  if (!enabled || !in_box(press, left, top, left + 18.0f, top + 18.0f)) return false;
  const lib::Instant now = lib::now();
  // The waits shrink as slider_repeats grows: 0.3 s, then 0.24 s, then 0.192 s, each counted from
  // last_click, which is renewed at every repeat.
  const double wait = 0.3 * std::pow(0.8, game.slider_repeats);
  if (!(seconds_between(game.last_click, now) > wait)) return false;
  game.slider_repeats += 1;
  if (!game.input.left_pressed) game.play_sound("event:/Events/DragObject");
  game.last_click = now;
  return true;
}

void show_stepper_row(const ListMenuItem& item, const NumberSetting& field, Game& game, Vec2 anchor, float depth,
                      SpriteList& list, uint64_t index) {
  const float x = anchor.x;
  const float y = anchor.y;
  const int32_t lo = field.min;
  const int32_t hi = field.max;
  // The fill below divides by this, so a stepper's max has to lie above its min.
  const float range = static_cast<float>(hi - lo);
  // value is the live setting and v its state when the row begins. The fill and the arrows'
  // enabled flags go by v, while a drag further down writes to value.
  int32_t& value = game.settings.*(field.member);
  const int32_t v = value;

  const Interaction slider =
      ui_component::draw_slider_button(anchor, depth, game, label(item, game), list, std::nullopt, true, {});
  if (slider.clicked) activate(item, game);

  // The bar grows rightwards from x - 80 over a track 160 px wide: a value of 50 in a range of 0
  // to 100 gives 0.5 x 160 = 80 px. Its larger depth puts it behind the slider button.
  list.push_back(Sprite{.name = SpriteName("pixel"),
                        .colour = render_text::red_colour,
                        .size = {static_cast<float>(v - lo) / range * 160.0f, 16.0f},
                        .grid = {1, 1},
                        .cell = {0, 0},
                        .position = {x - 80.0f, y + 1.0f},
                        .depth = depth + 0.01f,
                        .centre_x = false,
                        .centre_y = false});

  // The left and right keys are passed to the arrows as presses, but just for the selected row;
  // otherwise one key would step every slider on the page.
  const bool selected = index == game.menu_selection;
  const bool left_enabled = v > lo;
  const bool right_enabled = v < hi;
  const Interaction left_arrow = ui_component::draw_sprite_button_plain(
      Vec2{x - 91.0f, y + 9.0f}, depth, game, list, selected && direction_pressed(game, Direction::Left),
      "menu_button_arrow_down", Vec2{18.0f, 18.0f}, {}, true, std::nullopt);
  const Interaction right_arrow = ui_component::draw_sprite_button_plain(
      Vec2{x + 91.0f, y + 9.0f}, depth, game, list, selected && direction_pressed(game, Direction::Right),
      "menu_button_arrow_up", Vec2{18.0f, 18.0f}, {}, true, std::nullopt);

  const event_handler_impl::FrameInput& in = game.input;
  const bool held = event_handler_impl::left_down_here(in, game.menu_stack);
  // Dragging along the track sets the value under the pointer, saved every
  // frame the button stays down, wherever the pointer goes; a click on the
  // track, released within its frame, sets it once.
  if (held && in.left_press_pos && in_box(*in.left_press_pos, x - 80.0f, y, x + 80.0f, y + 18.0f)) {
    // With a range of 0 to 100 and x at 320 the track starts at 240, so a pointer at 280 gives 40
    // / 160 x 100 = 25. A pointer at 500 gives 162.5, which the clamp brings back to 100.
    const float dragged = static_cast<float>(lo) + (in.mouse.x - (x - 80.0f)) / 160.0f * range;
    value = std::clamp(saturating_cast<int32_t>(dragged), lo, hi);
    save_and_apply(game);
  }

  // A click and a held repeat in one frame merge into the same flag, so an arrow steps the value
  // once at most per frame.
  bool left_acted = left_arrow.clicked;
  bool right_acted = right_arrow.clicked;
  // Letting go clears the speed-up, and the next hold starts from the full 0.3 s again. During a
  // hold the pointer must be over one of the arrows for a repeat, though the place of the press
  // decides which of them steps.
  if (!held) {
    game.slider_repeats = 0;
  } else if ((left_arrow.hovered || right_arrow.hovered) && in.left_press_pos) {
    if (arrow_repeats(game, *in.left_press_pos, x - 100.0f, y, left_enabled)) left_acted = true;
    if (arrow_repeats(game, *in.left_press_pos, x + 82.0f, y, right_enabled)) right_acted = true;
  }

  // Hovering an arrow selects the row but does not start its hover timer; only the slider part
  // does that.
  hover_and_select(game, index, slider.hovered, slider.hovered || left_arrow.hovered || right_arrow.hovered);

  // The limits are tested against value, not v, since a drag may have moved it in this frame. The
  // tests also spare a write at the end of the range, because step saves even when nothing
  // changes.
  if (left_acted && value > lo) decrement(item, game);
  if (right_acted && value < hi) increment(item, game);
}

}  // namespace

void show_row(const ListMenuItem& item, Game& game, Vec2 anchor, float depth, SpriteList& list, uint64_t index) {
  // The field found here goes along with the row, giving the slider its member and limits. Both
  // paths use index as the key of the hover timer and for the comparison with menu_selection.
  if (std::optional<NumberSetting> field = stepper(item)) {
    show_stepper_row(item, *field, game, anchor, depth, list, index);
  } else {
    show_button_row(item, game, anchor, depth, list, index);
  }
}

}  // namespace tk::list_menu_item
