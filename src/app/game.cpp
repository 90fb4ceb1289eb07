#include "app/game.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <numbers>
#include <system_error>

#include "platform/audio_output_sdl.h"
#include "sim/biome_map.h"
#include "sim/coin.h"
#include "sim/effect.h"
#include "sim/enemy_list.h"
#include "app/debug_overlay.h"
#include "app/settings_apply.h"
#include "platform/gl.h"
#include "platform/locale_detect.h"
#include "sim/level_phase.h"
#include "sim/tumkin_attack.h"
#include "sim/wave_tick.h"
#include "view/damage_number_draw.h"
#include "render/render_text.h"
#include "render/resource_loading.h"
#include "app/locale_switch.h"
#include "app/screenshots.h"
#include "ui/build.h"
#include "ui/hud.h"
#include "ui/menu/transitions.h"
#include "ui/menu/victory.h"
#include "ui/ui_main.h"
#include "ui/camera.h"
#include "ui/tooltip_queue.h"
#include "util/hash_rng.h"
#include "util/atomic_file.h"
#include "util/log.h"
#include "util/stop_check.h"

namespace tk {

// ---------------------------------------------------------------------------
// [Construction]

namespace {

// The low 32 bits of the wall clock in nanoseconds since the Unix epoch; 1 for
// a clock set before it.
uint32_t clock_seed() {
  auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return 1;
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(since_epoch);
  auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch - secs);
  return static_cast<uint32_t>(static_cast<uint64_t>(secs.count()) * 1'000'000'000u +
                               static_cast<uint64_t>(nanos.count()));
}

}  // namespace

// What the fixed start-up order builds before the object is assembled.
struct Game::Parts {
  GameConfig config;
  Steam steam;
  Settings settings;
  Locale locale;
  std::map<std::string, std::string> installed_locales;
  std::optional<GlWindow> window;
  RenderContext render_context;
  SoundContext sound;
  Profiler profiler;
  uint32_t rng_free;
  uint32_t rng_fx;
  Level level;
  Effects effects;
  lib::Instant last_click;
  lib::Instant anim_start;
  Progress progress;
  LevelStale level_stale;
  std::chrono::year_month_day today;
  Keybinds keybinds;
  lib::Instant splash_start;
  lib::Instant flash_start;
  lib::Instant last_frame;
  CreditsRoll credits;
};

Game::Game(Parts&& p)
    : config(p.config),
      saves(p.config.save_writer),
      window(std::move(p.window)),
      render_context(std::move(p.render_context)),
      sound(std::move(p.sound)),
      steam(std::move(p.steam)),
      level_stale(std::move(p.level_stale)),
      settings(std::move(p.settings)),
      keybinds(std::move(p.keybinds)),
      locale(std::move(p.locale)),
      installed_locales(std::move(p.installed_locales)),
      progress(std::move(p.progress)),
      credits(std::move(p.credits)),
      today(p.today),
      level(std::move(p.level)),
      effects(std::move(p.effects)),
      rng_free(p.rng_free),
      rng_fx(p.rng_fx),
      daily_date(p.today),
      last_frame(p.last_frame),
      frame_target(p.last_frame),
      profiler(std::move(p.profiler)),
      anim_start(p.anim_start),
      last_click(p.last_click),
      splash_start(p.splash_start),
      flash_start(p.flash_start) {}

std::unique_ptr<Game> Game::create(const GameConfig& config) {
  TK_LOG("Creating new game instance...");
  // Before anything saves: a save killed part-way left its temporary file.
  constexpr std::string_view own_files[] = {level::file_name, level::endturn_file_name, progress::file_name,
                                             settings::file_name, controls_file};
  atomic_file::remove_stale_temporary_files(".", own_files);
  // Reading and decoding the art needs no window: it runs while the window, the
  // GL context and the atlas are made, which take longer.
  std::future<resource_loading::DecodedAssets> decoded_assets =
      std::async(std::launch::async, [] { return resource_loading::decode_assets("./assets"); });
  // The sound banks likewise: only opening the audio device has to wait for its turn.
  std::shared_ptr<fmod::BankReadAhead> sound_banks = config.make_sound ? nullptr : SoundContext::read_banks_ahead();
  Steam steam = Steam::init();

  std::string detected = locale_detect::detect_locale();
  Settings settings = Settings::load_or_new(detected);
  std::error_code ec;
  std::filesystem::directory_iterator listing("./locale", ec);
  if (ec) TK_FATAL_EXPLAINED("could not list the locale folder ./locale: {}", ec.message());
  std::map<std::string, std::string> installed_locales;
  locale::scan_locale_folders(std::move(listing), installed_locales);
  // The setting names a folder; only an installed language may become a path.
  settings.locale = resource_loading::installed_locale_or_en(installed_locales, settings.locale);
  // A translation file that cannot be read or parsed leaves no texts to start
  // with: one fatal line naming it, inside the load.
  Locale locale = Locale::load(resource_loading::locale_folder(settings.locale));

  TK_LOG("Window builder...");
  std::optional<GlWindow> window;
  std::optional<GlFunctions> gl_functions;
  if (!config.headless) {
    window.emplace(GlWindow::create("Tumkins", settings.window_size(), config.needs_screen));
    Result<GlFunctions> loaded = gl::load(&GlWindow::proc_address);
    if (!loaded) TK_FATAL_EXPLAINED("{}", loaded.error());
    gl_functions.emplace(std::move(loaded.value()));
  }
  TK_LOG("Window cursor...");
  if (window) window->hide_cursor();
  TK_LOG("Render context...");
  RenderContext render_context = gl_functions
                                     ? RenderContext::create(*gl_functions, [&] { return start_atlas_on_worker(*window, *gl_functions); })
                                     : RenderContext::headless();
  TK_LOG("Loading resources...");
  resource_loading::place_assets(render_context, decoded_assets.get());
  TK_LOG("Sound context...");
  SoundContext sound = config.make_sound ? config.make_sound() : SoundContext::create(audio_output_sdl::make(), std::move(sound_banks));
  sound.play_one_shot("event:/Events/SanityCheck");

  Profiler profiler;
  uint32_t rng_free = clock_seed();
  uint32_t rng_fx = clock_seed();
  // Without a saved run the game starts a new one on the generated map. The
  // read of a large file takes a while: a stop asked meanwhile (SIGTERM,
  // Ctrl+C, the window's close) ends it between the file's blocks or its
  // records, and the platform's loop then quits before the first frame. The
  // new map only stands in so the game object can be built; no frame runs
  // and nothing saves it, so level.dat stays as it was.
  auto make_new = [&locale] { return biome_map::new_level(locale); };
  std::optional<Level> read = Level::load_unless_stopped("level.dat", make_new);
  Level level = read ? std::move(*read) : make_new();
  Effects effects;
  lib::Instant stamp = lib::now();
  lib::Instant last_click = stamp;
  lib::Instant anim_start = stamp;
  Progress progress = Progress::load();
  LevelStale level_stale(config.path_worker);
  std::chrono::year_month_day today = locale::local_today();
  if (!today.ok()) TK_FATAL("today's local date is outside the calendar");
  Keybinds keybinds = Keybinds::load_or_default();
  stamp = lib::now();
  lib::Instant splash_start = stamp;
  lib::Instant flash_start = stamp;
  lib::Instant last_frame = lib::now();
  // Only read: the lines are split and placed when the Credits screen first shows.
  CreditsRoll credits{credits::read_credits_file("./credits.md"), {}, {}};

  std::unique_ptr<Game> game(new Game(Parts{
      config, std::move(steam), std::move(settings), std::move(locale), std::move(installed_locales),
      std::move(window), std::move(render_context), std::move(sound), std::move(profiler), rng_free, rng_fx,
      std::move(level), std::move(effects), last_click, anim_start, std::move(progress), std::move(level_stale),
      today, std::move(keybinds), splash_start, flash_start, last_frame, std::move(credits)}));

  game->saves.drain_on_fatal_error();
  // A stop asked during the read, or just after it, is answered before
  // anything else starts: no window shows, no path maps are asked for, and
  // the atlas is not waited for (its worker sees the stop and ends early; the
  // render context joins it). The platform's loop then quits before the
  // first frame.
  if (stop_check::requested()) {
    TK_LOG("A stop was asked during the start-up: quitting before the window shows");
    return game;
  }

  // The run read from "level.dat" (or the new one) resumes: its hand goes back
  // on the map, its path maps are computed while the menus show.
  Level loaded = std::move(game->level);
  transitions::resume_loaded_run(*game, std::move(loaded));
  settings::apply(game->settings, game->window ? &*game->window : nullptr, game->render_context, &game->sound);
  if (game->window) {
    game->window->show();
    // Both buffers black before the first frame.
    const GlFunctions& gl = *game->render_context.gl();
    for (int i = 0; i < 2; ++i) {
      gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      gl.Clear(GL_COLOR_BUFFER_BIT);
      game->window->swap();
    }
    // Showing the window is when a fullscreen switch takes effect, if it does.
    game->render_context.window_size = game->window->drawable_size();
  }
  resource_loading::apply_asset_overrides(game->render_context, resource_loading::locale_folder(game->settings.locale));
  // The first frame draws from it.
  game->render_context.finish_atlas();
  return game;
}

Game::~Game() = default;  // the save writer, destroyed last, writes what is still queued

// ---------------------------------------------------------------------------
// EventHandler: the input operations

void Game::init() {}

void Game::on_resize(float width, float height) {
  event_handler_impl::on_resize(*this, width, height);
}

void Game::on_mouse_motion(float x, float y) { event_handler_impl::on_mouse_motion(*this, x, y); }
void Game::on_mouse_wheel(float x, float y) { event_handler_impl::on_mouse_wheel(*this, x, y); }
void Game::on_mouse_down(uint8_t button) { event_handler_impl::on_mouse_down(*this, button); }
void Game::on_mouse_up(uint8_t button) { event_handler_impl::on_mouse_up(*this, button); }

void Game::on_key_down(uint32_t key_code, KeyMods mods) {
  event_handler_impl::key_down(input, keybinds, saves, pending_rebind, key_code, mods,
                               [this](const Action& a) { return action::is_enabled(a, *this); });
}

void Game::on_key_up(uint32_t key_code, KeyMods /*mods*/) {
  // Looked up without modifiers whatever is held.
  event_handler_impl::key_up(input, keybinds, key_code);
}

void Game::on_focus_gained() { event_handler_impl::focus_gained(input); }
void Game::on_focus_lost() { event_handler_impl::focus_lost(input); }

action::EnabledState Game::enabled_state() const {
  action::EnabledState st;
  st.phase = static_cast<int32_t>(level.game_state);
  st.top = menu_state::top(menu_stack).kind;
  st.undo_history_empty = undo_history.is_empty();
  st.speed = speed;
  st.idle_tumkins = hud::idle_tumkin_count(*this) > 0;
  st.tutorial = tutorial::stage_facts(*this);
  st.tutorial_allows_slot = [this](int32_t slot) { return tutorial::highlights_build_slot(tutorial_stages, *this, slot); };
  return st;
}
void Game::on_touch(uint8_t kind, float x, float y) { event_handler_impl::on_touch(*this, kind, x, y); }

// ---------------------------------------------------------------------------
// [Frame]

float Game::step_interval() const {
  return event_handler_impl::step_interval(static_cast<int32_t>(level.game_state), speed,
                                           menu_state::top(menu_stack), lib::seconds_since_start(), phase_started);
}

void Game::frame() {
  url_openers.poll();
  if (!paused) tick_accumulator += frame_dt;
  fake_tick_accumulator += frame_dt;
  event_handler_impl::run_frame_steps(
      tick_accumulator, fake_tick_accumulator, [this] { return step_interval(); }, [this] { tick(); },
      [this] { fake_tick(); });

  profiler.mark("Frame");
  draw(event_handler_impl::seconds_f32(frame_dt));
  if (screenshot_requested) {
    screenshot_requested = false;
    // After the frame was drawn and before the swap: the picture is the frame.
    screenshot::take_screenshot(*this);
  }

  // A software renderer starts filling a frame's pixels only when it is
  // flushed, on its own threads: flushed before the sleep, it draws while this
  // thread sleeps and the swap is left with the copy to the screen. The flush
  // itself is the frame's work, so it comes before the "Sleep" mark.
  render_context.flush();
  profiler.mark("Sleep");
  if (!settings.vsync) {
    frame_target = event_handler_impl::next_frame_target(
        frame_target, lib::now(), event_handler_impl::frame_interval(false, settings.fps_cap));
    if (config.fake_clock) {
      if (*config.fake_clock < frame_target) *config.fake_clock = frame_target;
    } else {
      event_handler_impl::sleep_until(frame_target);
    }
  }
  profiler.mark("Swap Buffers");
  if (window) window->swap();

  lib::Instant now = lib::now();
  frame_dt = std::chrono::duration_cast<Duration>(now - last_frame);
  last_frame = now;
  // The swap waits for the display; turning vsync off schedules from here.
  if (settings.vsync) frame_target = now;
  frame_times.push(event_handler_impl::seconds_f32(frame_dt));
  event_handler_impl::end_frame_input(input);
}

namespace {

// Renews the banner index, and files the enemies by cell again only when some
// enemy moved, so a large saved raid behind the menus costs little.
void refresh_enemy_indexes(Game& game) { enemy::file_enemy_positions(game.effects, game.level.enemies); }

}  // namespace

void Game::tick() {
  profiler.mark("Tick");
  refresh_enemy_indexes(*this);
  SimContext ctx = sim_context();
  int32_t phase = static_cast<int32_t>(level.game_state);
  if (phase >= 5 && phase <= 7 && !menu_stack.empty()) {
    MenuState top = menu_stack.back();
    if (top == MenuState::Game || top == MenuState::VictoryScreen || top == MenuState::BeingDefeated ||
        top == MenuState::DefeatScreen) {
      level_stale::ensure_maps(level_stale, build::path_inputs(*this));
      logic::tick(ctx);
    }
  }
  explosion::process_destroy_queue(ctx);
}

void Game::fake_tick() {
  profiler.mark("Fake Tick");
  refresh_enemy_indexes(*this);
  level.fake_tick += 1;
  effect::age_effects(effects.effects);
  if (!menu_stack.empty() && menu_stack.back() == MenuState::Game) {
    SimContext ctx = sim_context();
    tumkin::face_targets(ctx);
  }
}

Sprite fade_square(float alpha) {
  return Sprite{SpriteName("debug_square"), Colour{0.0f, 0.0f, 0.0f, alpha}, Vec2{640.0f, 360.0f}, IVec2{1, 1},
                IVec2{0, 0},  Vec2{0.0f, 0.0f}, -1.0f, false, false};
}

void Game::draw(float dt) {
  SpriteList& list = frame_sprites;
  list.clear();
  kept_clear.clear();
  pointer_drawn = {0, 0};
  controls_drawn.clear();
  rolling_drawn = {0, 0};
  sound.budget = 0;
  cheats_toggle(list);
  SimContext ctx = sim_context();
  coin::update_coins(ctx, list);
  logic::check_raid_end(ctx);

  profiler.mark("UI");
  ui_main::show_ui(*this, list, dt);

  profiler.mark("Effects");
  const Vec2 offset = tooltip::camera_offset(*this);
  for (const Effect& e : effects.effects) e.draw(offset, list);
  levelns::draw_heart_notices(*this, list);
  double now = lib::seconds_since_start();
  levelns::prune_heart_notices(effects.heart_notices, now);
  process_damage::draw_damage_numbers(effects.damage_numbers, settings.damage_numbers, now, offset, list);
  effect::age_damage_numbers(effects.damage_numbers, now);
  // The hover panel, drawn before the warnings so that they keep clear of it
  // (the warnings record every panel the list holds when they are placed).
  tooltip::draw_top_tooltip(*this, list);
  // A save written on the writer's thread reports its failure here.
  warning::warn_failed_saves(*this);
  warning::draw_warnings(*this, list);

  // The fade: 0.25 s to black, the deferred action, 0.25 s back.
  if (fade.state == FadeState::FadingOut) {
    float alpha = std::clamp(static_cast<float>((now - fade.start) * 4.0), 0.0f, 1.0f);
    list.push_back(fade_square(alpha));
    if (alpha >= 1.0f) {
      std::function<void(Game&)> action = fade.action;
      if (action) action(*this);
      fade.state = FadeState::FadingIn;
      // The action may take a while (a new map): the way back starts after it.
      fade.start = lib::seconds_since_start();
    }
  } else if (fade.state == FadeState::FadingIn) {
    // Fading in is never left by itself; once the square is transparent it
    // would change no pixel, so it is no longer drawn.
    float alpha = 1.0f - std::clamp(static_cast<float>((now - fade.start) * 4.0), 0.0f, 1.0f);
    if (alpha > 0.0f) list.push_back(fade_square(alpha));
  }
  // The flash: a fade-in from black after start-up and the splash screen.
  float since_flash = event_handler_impl::seconds_f32(std::chrono::duration_cast<Duration>(lib::now() - flash_start));
  if (since_flash < 0.25f) list.push_back(fade_square(1.0f - 4.0f * since_flash));

  draw_debug_overlay(list);

  profiler.mark("Draw Sort");
  if (config.before_tooltips_cleared) config.before_tooltips_cleared(*this);
  tooltip_requests.clear();
  sprites_drawn = list.size();
  cull_sprites(list);
  sprites_kept = list.size();
  Sprite::sort_for_drawing(list);

  profiler.mark("RC Draw");
  if (config.render_list) {
    config.render_list(render_context, list, settings.crt);
  } else {
    render_context.render_frame(list, settings.crt);
  }

  // Each frame the shake loses 30 % and turns to a random direction.
  float u = HashRng::unit(rng_fx);
  float angle = std::atan2(camera_shake.y, camera_shake.x) + u * 2.0f * std::numbers::pi_v<float> -
                std::numbers::pi_v<float>;
  float length = std::sqrt(camera_shake.x * camera_shake.x + camera_shake.y * camera_shake.y) * 0.7f;
  camera_shake = Vec2{std::cos(angle) * length, std::sin(angle) * length};
}

void Game::cull_sprites(SpriteList& list) { sprite::cull_sprites(list); }

void Game::play_sound(std::string_view event_path) { sound.play_one_shot(event_path); }

SimContext Game::sim_context() {
  return SimContext{.level = level,
                    .effects = effects,
                    .sound = sound,
                    .paths = level_stale,
                    .saves = saves,
                    .rng_fx = rng_fx,
                    .phase_started = phase_started,
                    .now = lib::seconds_since_start(),
                    .camera = camera,
                    .view_offset = tooltip::camera_offset(*this),
                    .cheats = cheats,
                    .send_achievement = [this](const Achievement& a) { steam.set_achievement(a.api_name()); },
                    .profiler = &profiler,
                    .paused = &paused,
                    .shop_visited = &shop_visited,
                    .day_end_time = &day_end_time,
                    .game_on_top = !menu_stack.empty() && menu_stack.back() == MenuState::Game,
                    .next_day_cheat = cheats && std::any_of(input.actions_pressed.begin(), input.actions_pressed.end(),
                                                            [](const Action& a) {
                                                              return a.kind == Action::Kind::CheatNextDay;
                                                            }),
                    .rng_free = &rng_free,
                    .locale = &locale,
                    .camera_shake = &camera_shake,
                    .speed = &speed,
                    .screen_shake = settings.screen_shake,
                    .defeat_under_way = &defeat_under_way,
                    // Closing each screen reveals the next; BeingDefeated, on top,
                    // slows the raid to a stop.
                    .push_defeat_screens =
                        [this] {
                          for (MenuState m : {MenuState::EndOptions, MenuState::UnlockScreen, MenuState::DefeatScreen,
                                              MenuState::BeingDefeated}) {
                            menu_stack.push_back(m);
                          }
                        },
                    .lost_run_kept = &lost_run_kept,
                    .enter_victory = [this] { transitions::enter_victory(*this); },
                    .progress = &progress,
                    .queue_final_round_warning =
                        [this] { warnings.push_back(Warning{WarningKind::FinalRound, lib::now()}); }};
}

// ---------------------------------------------------------------------------
// [Cheats]

namespace {

// Six pixels of the main menu's title, with a ragged left and right edge.
bool on_cheat_hot_spot(Vec2 m) {
  return (m.x > 308.0f && m.x < 314.0f && m.y >= 77.0f && m.y <= 80.0f) ||
         (m.x == 308.0f && m.y > 77.0f && m.y <= 80.0f) || (m.x == 314.0f && m.y >= 77.0f && m.y < 80.0f);
}

void draw_centred_label(Game& game, SpriteList& list, std::string_view key) {
  std::string text = locale::text(game.locale, key, "text");
  float width = render_text::measure_text(text, game.render_context.atlas);
  render_text::draw_text(list, text, 320.0f - width / 2.0f, 20.0f, -1.0f, game.render_context.atlas, 1.0f, false);
}

}  // namespace

void Game::cheats_toggle(SpriteList& list) {
  if (menu_state::top(menu_stack) == MenuState::MainMenu) {
    if (!on_cheat_hot_spot(input.mouse)) {
      cheat_clicks = 0;
    } else if (input.left_pressed) {
      cheat_clicks += 1;
      if (cheat_clicks == 5) {
        cheats = !cheats;
        cheat_clicks = 0;
        play_sound("event:/Events/UpgradeBanish");
        // Turning cheats off again leaves the level marked.
        level.flags |= 1;
      }
    }
  }
  if (cheats) {
    level.flags |= 1;
    draw_centred_label(*this, list, "UI_Text_Cheats_Mode");
  } else if ((level.flags & 1) != 0 &&
             std::find(menu_stack.begin(), menu_stack.end(), MenuState(MenuState::Game)) != menu_stack.end()) {
    draw_centred_label(*this, list, "UI_Text_Cheated_Level");
  }
}

// ---------------------------------------------------------------------------
// [Debug]

void Game::draw_debug_overlay(SpriteList& list) {
  if (!debug_overlay) return;
  std::vector<std::string> lines = debug_overlay::lines(profiler, frame_dt, frame_times, sprites_drawn,
                                                        sprites_kept, settings.resolution,
                                                        render_context.last_frame.covered);
  float y = debug_overlay::top;
  for (const std::string& line : lines) {
    render_text::draw_text(list, line, debug_overlay::left, y, debug_overlay::depth, render_context.atlas, 1.0f,
                           false);
    y += debug_overlay::line_height;
  }
}

}  // namespace tk
