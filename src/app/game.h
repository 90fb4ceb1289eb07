// Game: the one game object. The platform builds it once (Game::create) and
// drives it through the EventHandler operations; it owns every resource of the
// program but the log and the start instant: window and OpenGL context,
// renderer, sound, the path worker, the Steam handle, settings and key
// bindings, the loaded language, the current level with its undo history,
// long-term progress, the menu stack, per-frame input, timing and the debug
// state. Everything in it is touched only by the main thread. Nothing is saved
// when it is destroyed: every file is saved by the operation that changes it,
// through the save writer, which the destructor waits for.
//
// Sections of game.cpp: [Construction] the fixed start-up order, [Frame] the
// frame with its ticks, fake ticks, drawing, pacing and swap, [Cheats] the
// hidden cheats toggle, [Debug] the overlay. The mouse half of the input
// events is in event_handler_impl.
//
// A few members carry another name in the interface's and the wave rules'
// texts: `camera` is camera_position, `cheats` is cheat_mode, `rng_free` is
// game_rng / rng_combat, `phase_started` is phase_changed_at, `today` is the
// date the daily-run screen starts from.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/vec2.h"
#include "platform/event_handler.h"
#include "app/event_handler_impl.h"
#include "content/requirement.h"
#include "sim/effect.h"
#include "sim/explosion.h"
#include "platform/gl_window.h"
#include "platform/open_url.h"
#include "state/keybinds.h"
#include "state/level.h"
#include "sim/path_requests.h"
#include "sim/sim_context.h"
#include "sim/heart_notice.h"
#include "util/profiler.h"
#include "state/progress.h"
#include "render/render_context.h"
#include "state/settings.h"
#include "render/sprite.h"
#include "platform/steam.h"
#include "view/tooltip.h"
#include "ui/tutorial.h"
#include "ui/action.h"
#include "ui/credits.h"
#include "ui/menu/menu_state.h"
#include "ui/menu/transitions.h"
#include "ui/warning.h"
#include "lib/lib.h"
#include "util/circular_buffer.h"
#include "util/locale.h"
#include "util/multimap.h"
#include "util/save_writer.h"
#include "util/sound_context.h"

namespace tk {

// How the game object is built. The defaults are the real game; tests and
// benchmarks build it headless.
struct GameConfig {
  // No window, no OpenGL: the render context keeps its atlas but draws nothing.
  bool headless = false;
  // The game is started to be played (the real start sets it): a window that
  // appears on no screen is then fatal, for SDL quietly takes its "offscreen"
  // driver when no display can be reached. Tests and benchmarks may draw into
  // such a window on purpose.
  bool needs_screen = false;
  // The path worker computes each request as it is sent (for tests).
  WorkerMode path_worker = WorkerMode::Thread;
  // Saves are written inside the action that makes them (for tests).
  WorkerMode save_writer = WorkerMode::Thread;
  // With a fake clock (lib::set_fake_clock), the frame limiter moves this
  // instant to the frame's target instead of waiting for it.
  lib::Instant* fake_clock = nullptr;
  // Builds the sound context instead of the real set-up (tests pass a
  // recording double). Called at the sound step of the start-up order.
  std::function<SoundContext()> make_sound;
  // Called by each frame's draw after the winning tooltip is drawn and before
  // the queue is emptied (tests read the queue here).
  std::function<void(const Game&)> before_tooltips_cleared;
  // Replaces the Quit item's way out (the window-close path) for tests.
  std::function<void()> request_quit;
  // Draws the frame's culled and sorted list instead of render_frame
  // (benchmarks set it to compare another way of drawing the same frame).
  std::function<void(RenderContext&, const SpriteList&, bool crt)> render_list;
};

// A hover timer of the interface: whether the thing is hovered and since when.
struct HoverState {
  bool hovering = false;
  lib::Instant since{};
};

// A right-button drag of the camera: where the pointer was when it began.
struct CameraDrag {
  bool dragging = false;
  Vec2 drag_start{};
};

struct Game final : EventHandler {
  using Duration = event_handler_impl::Duration;

  // Builds the game in the fixed start-up order; fatal on the failures the
  // game names (translation files, "./locale", window, OpenGL, shaders).
  static std::unique_ptr<Game> create(const GameConfig& config = {});

  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  // Joins the path worker; releases the window, the OpenGL context and SDL's
  // video subsystem. Saves nothing.
  ~Game() override;

  // --- EventHandler ---------------------------------------------------------
  void init() override;
  void frame() override;
  void on_resize(float width, float height) override;
  void on_mouse_motion(float x, float y) override;
  void on_mouse_wheel(float x, float y) override;
  void on_mouse_down(uint8_t button) override;
  void on_mouse_up(uint8_t button) override;
  void on_key_down(uint32_t key_code, KeyMods mods) override;
  void on_key_up(uint32_t key_code, KeyMods mods) override;
  void on_focus_gained() override;
  void on_focus_lost() override;
  void on_touch(uint8_t kind, float x, float y) override;

  // --- the frame ------------------------------------------------------------
  // The shared interval of both clocks for the state at this moment (seconds).
  float step_interval() const;
  // One step of the wave clock (stops while paused) and of the fake clock
  // (runs always, also while paused).
  void tick();
  void fake_tick();
  // Everything drawn in a frame, into `frame_sprites`, then rendered.
  void draw(float dt);
  // The hidden cheats toggle of the main menu and the cheats labels.
  void cheats_toggle(SpriteList& list);
  void draw_debug_overlay(SpriteList& list);
  // The frame's sprite list removed of everything wholly outside the view.
  static void cull_sprites(SpriteList& list);

  // The facts that decide whether an action may run now.
  action::EnabledState enabled_state() const;

  // The per-frame one-shot gate: while the frame's counter is at most 256 it
  // counts the request and plays the event (when the sound system is up).
  void play_sound(std::string_view event_path);

  // What the rules of sim/ may touch, as of now. Built afresh for each call.
  SimContext sim_context();

  // --- platform and output --------------------------------------------------
  GameConfig config;
  // Writes every file the game saves, off the main thread. Declared first so
  // it is destroyed last: everything queued is on disk before the game ends.
  SaveWriter saves;
  // The URL and folder openers started and not yet reaped (once a frame).
  open_url::Openers url_openers;
  std::optional<GlWindow> window;  // holds SDL's video subsystem and the OpenGL context; absent headless
  RenderContext render_context;
  SoundContext sound;
  // The menu loop was started and "bus:/Music" has not been stopped since.
  bool menu_music_playing = false;

  // --- services -------------------------------------------------------------
  Steam steam;
  LevelStale level_stale;

  // --- settings, texts and long-term data ------------------------------------
  Settings settings;
  Keybinds keybinds;
  Locale locale;
  std::map<std::string, std::string> installed_locales;  // folder name -> display name
  Progress progress;
  CreditsRoll credits;
  std::chrono::year_month_day today{};

  // --- the run --------------------------------------------------------------
  Level level;
  UndoHistory undo_history = new_undo_history();
  Effects effects;
  std::vector<std::pair<TutorialStage, bool>> tutorial_stages = tutorial::all_stages(false);
  uint32_t rng_free = 1;  // random choices outside the level's three saved streams
  uint32_t rng_fx = 1;    // cosmetic randomness: shake, effects, coins, hit feedback
  bool defeat_under_way = false;  // set by the defeat sequence, cleared when the level is replaced

  // --- interface state kept between frames ----------------------------------
  // The game opens on the splash screen, which hands over to the main menu.
  std::vector<MenuState> menu_stack{MenuState::SplashScreen};
  FadeTransition fade;
  std::optional<RunType> pending_run;
  std::optional<Action> pending_rebind;
  event_handler_impl::FrameInput input;
  Vec2 camera{40.0f, 40.0f};
  Vec2 camera_shake{};
  CameraDrag camera_drag;
  std::vector<Warning> warnings;
  // The lines the warnings stand on, and the panels the frame drew that they
  // keep clear of (emptied as each frame begins).
  WarningLines warning_lines;
  std::vector<ViewRect> kept_clear;
  // Where in the frame's list the pointer and what it carries lie, [first, end):
  // they follow the mouse, and the lines need not keep clear of them.
  std::pair<size_t, size_t> pointer_drawn{0, 0};
  // The cards and buttons the frame drew (every rectangle a click is tested
  // against): no line stands over them.
  std::vector<ViewRect> controls_drawn;
  // Where in the frame's list the content rolling under the lines (the
  // credits) lies, [first, end).
  std::pair<size_t, size_t> rolling_drawn{0, 0};
  // Why the last Save and quit did not leave: shown under the pause menu's
  // rows until the pause menu closes or the player tries again.
  std::optional<Warning> save_exit_failure;
  // Why the last defeat could not remove the lost run's save: shown under the
  // defeat screen's rows. Each defeat sets it afresh.
  std::optional<SaveFailure> lost_run_kept;
  std::vector<TooltipRequest> tooltip_requests;
  double phase_started = -5.0;   // the level's last phase change (seconds since start)
  double end_turn_time = -5.0;   // the last end of turn
  double day_end_time = -5.0;    // the last end of day
  bool cheats = false;
  int32_t cheat_clicks = 0;
  bool screenshot_requested = false;
  uint64_t menu_selection = 0;  // keyboard-selected row of the list menu on screen
  int32_t slider_repeats = 0;   // auto-repeats of a held stepper arrow
  bool leaderboard_friends = false;
  uint64_t leaderboard_page = 0;
  std::chrono::year_month_day daily_date{};  // the daily-run screen's date
  Biome chosen_map = Biome::Forest;          // the map last chosen on the campaign screens
  Guild chosen_guild = Guild::Rogues;        // the guild last chosen
  std::optional<std::vector<LeaderboardRow>> leaderboard_cache;  // the daily-run rows last received
  std::optional<RunSetup> daily_setup;  // the set-up of the daily run of `daily_date`; none: to be made
  std::vector<Unlockable> newly_unlocked;  // what the last finished run unlocked
  std::map<uint64_t, HoverState> menu_hover;                // list-menu rows
  std::unordered_map<std::string, HoverState> hover_starts;  // small buttons, by label
  bool shop_visited = false;
  std::vector<std::pair<Entity, IVec2>> remembered_selection;  // the clipboard
  std::vector<HeldItem> return_list;  // the last lift as lifted (ui/build.h)

  // --- timing and debugging -------------------------------------------------
  Duration frame_dt = event_handler_impl::first_frame_dt;
  Duration tick_accumulator{};
  Duration fake_tick_accumulator{};
  int32_t speed = 4;  // the raid runs 2^(speed - 4) times as fast; actions keep 1..7
  bool paused = false;
  lib::Instant last_frame{};
  lib::Instant frame_target{};  // when the last frame was allowed to swap
  CircularBuffer frame_times{100};
  Profiler profiler;
  bool debug_overlay = false;
  size_t sprites_drawn = 0;
  size_t sprites_kept = 0;
  lib::Instant anim_start{};
  lib::Instant last_click{};
  lib::Instant splash_start{};
  lib::Instant flash_start{};
  // The last frame's sprites after culling and sorting; reused every frame.
  SpriteList frame_sprites;

 private:
  struct Parts;
  explicit Game(Parts&& parts);
};

// The fade square: a black cover over the whole view at the nearest depth.
Sprite fade_square(float alpha);

}  // namespace tk
