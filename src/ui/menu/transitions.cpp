#include "ui/menu/transitions.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "app/game.h"
#include "sim/biome_map.h"
#include "sim/daily_run.h"
#include "sim/path_requests.h"
#include "ui/build.h"
#include "ui/menu/victory.h"
#include "util/locale.h"
#include "util/log.h"

namespace tk::transitions {

namespace {

constexpr Vec2 run_camera{40.0f, 40.0f};
// Long enough ago that every animation timed from these instants has ended.
constexpr double long_ago = -5.0;

void reset_level_timing(Game& game) {
  game.camera = run_camera;
  game.phase_started = long_ago;
  game.end_turn_time = long_ago;
  game.day_end_time = long_ago;
}

void reset_death_parameters(Game& game) {
  game.sound.set_parameter("parameter:/DeathSlowdown", 1.0f);
  game.sound.set_parameter("parameter:/HealthRemaining", 1.0f);
}

}  // namespace

// ---------------------------------------------------------------------------
// [Fade]

void start_fade(Game& game, void (*action)(Game&)) {
  game.fade.state = FadeState::FadingOut;
  game.fade.start = lib::seconds_since_start();
  game.fade.action = action;
}

// ---------------------------------------------------------------------------
// [Loops]

BiomeLoops biome_loops(Biome biome) {
  switch (biome) {
    case Biome::Swamp: return {"event:/Loops/SwampMusic", "event:/Loops/SwampAmbience"};
    case Biome::Forest: return {"event:/Loops/ForestMusic", "event:/Loops/ForestAmbience"};
    case Biome::Jungle: return {"event:/Loops/JungleMusic", "event:/Loops/JungleAmbience"};
    case Biome::Desert: return {"event:/Loops/DesertMusic", "event:/Loops/DesertAmbience"};
    case Biome::Caves: return {"event:/Loops/SwampMusic", "event:/Loops/CaveAmbience"};
    case Biome::Graveyard: return {"event:/Loops/GraveyardMusic", "event:/Loops/GraveyardAmbience"};
    case Biome::Wasteland: return {"event:/Loops/WastelandMusic", "event:/Loops/WastelandAmbience"};
    case Biome::Islands: return {"event:/Loops/ForestMusic", "event:/Loops/ForestAmbience"};
    case Biome::Portal: return {"event:/Loops/PortalMusic", "event:/Loops/DesertAmbience"};
    case Biome::Tundra: return {"event:/Loops/TundraMusic", "event:/Loops/TundraAmbience"};
    case Biome::Underworld: return {"event:/Loops/UnderworldMusic", "event:/Loops/UnderworldAmbience"};
    case Biome::EnchantedForest: return {"event:/Loops/EnchantedMusic", "event:/Loops/EnchantedAmbience"};
    case Biome::Sewers: return {"event:/Loops/SewerMusic", "event:/Loops/SewerAmbience"};
    case Biome::Steppe: return {"event:/Loops/SteppeMusic", "event:/Loops/SteppeAmbience"};
  }
  return {"event:/Loops/ForestMusic", "event:/Loops/ForestAmbience"};
}

void start_biome_loops(Game& game) {
  const BiomeLoops loops = biome_loops(game.level.biome);
  game.play_sound(loops.music);
  game.play_sound(loops.ambience);
}

void stop_buses(Game& game) {
  game.sound.stop_bus("bus:/Ambience");
  game.sound.stop_bus("bus:/Music");
  game.menu_music_playing = false;
}

void play_menu_music(Game& game) {
  game.play_sound("event:/Loops/MenuMusic");
  game.menu_music_playing = true;
}

bool is_menu_screen(const std::vector<MenuState>& stack) {
  if (std::find(stack.begin(), stack.end(), MenuState(MenuState::Game)) != stack.end()) return false;
  const MenuState::Kind top = menu_state::top(stack).kind;
  return top != MenuState::Credits && top != MenuState::SplashScreen;
}

void keep_menu_music(Game& game) {
  if (!game.menu_music_playing && is_menu_screen(game.menu_stack)) play_menu_music(game);
}

// ---------------------------------------------------------------------------
// [Deferred]

void replace_level(Game& game, Level level) {
  game.level = std::move(level);
  game.defeat_under_way = false;
  // Achievements are handled once per process, whichever run reached them.
  std::set<Achievement> sent = std::move(game.effects.achievements_sent);
  game.effects = Effects::make();
  game.effects.achievements_sent = std::move(sent);
  game.warnings.clear();
  game.remembered_selection.clear();
}

void resume_loaded_run(Game& game, Level level) {
  game.undo_history.clear();
  replace_level(game, std::move(level));
  game.tooltip_requests.clear();
  // The last lift of the old run: a return must not put its entities here.
  game.return_list.clear();
  // Answers still on their way for the old world carry older change numbers
  // and are dropped when taken; no map of it is kept.
  level_stale::poll_path_result(game.level_stale, game.level);
  level_stale::drop_maps(game.level_stale);
  // The counts and figures kept for the old world go too, and the world
  // counts as changed, so the frames ask for its maps even when no request
  // has been sent since the last answer (a replay from the end-of-run screen).
  level_stale::mark_stale(game.level_stale);
  build::return_loaded_hand(game);
  level_stale::request_maps_at_load(game.level_stale, build::path_inputs(game));
  if (game.level.loaded) game.tutorial_stages = tutorial::all_stages(true);
}

void start_run(Game& game) {
  std::optional<RunType> taken = std::exchange(game.pending_run, std::nullopt);
  if (!taken) {
    TK_LOG("start without a run to start");
    return;
  }
  const RunType run = *taken;
  TK_LOG("start {}", run_type::fmt_debug(run));

  // The new worker starts before the old one is joined, which the assignment
  // does when it replaces the worker.
  LevelStale fresh(game.config.path_worker);
  game.level_stale = std::move(fresh);

  menu_state::drill(game.menu_stack, MenuState::Game);
  game.undo_history.clear();
  replace_level(game, Level::create());
  game.level.progress_snapshot = game.progress;
  game.level.run_type = run;
  reset_level_timing(game);

  reset_death_parameters(game);
  stop_buses(game);
  game.play_sound("event:/Events/FluteMotif");

  game.tutorial_stages = tutorial::all_stages(false);
  if (!run_start::plays_tutorial(run)) game.tutorial_stages = tutorial::all_stages(true);
  // Biome, guild, set-up, map, starting items, the level's random states and
  // the banished list.
  run_start::set_up_level(game.level, game.rng_free, run, locale::local_today(), game.locale);

  start_biome_loops(game);
}

void replay_last_wave(Game& game) {
  TK_LOG("replay last wave");
  menu_state::drill(game.menu_stack, MenuState::Game);
  const Locale& texts = game.locale;
  // Resumed as a saved run is: nothing of the run left behind (its return
  // list, tooltips and path maps) reaches the day played again. The tutorial
  // goes on where the player was, as the run itself does.
  const std::vector<std::pair<TutorialStage, bool>> tutorial_stages = game.tutorial_stages;
  resume_loaded_run(game, Level::load(level::endturn_file_name, [&texts] { return biome_map::new_level(texts); }));
  game.tutorial_stages = tutorial_stages;
  game.level.progress_snapshot = game.progress;
  reset_level_timing(game);

  reset_death_parameters(game);
  game.sound.set_parameter("parameter:/Raid", 0.0f);
  start_biome_loops(game);
  game.play_sound("event:/Events/FluteMotif");
}

void return_to_main_menu(Game& game) {
  menu_state::drill(game.menu_stack, MenuState::MainMenu);
  stop_buses(game);
  play_menu_music(game);
  reset_death_parameters(game);
}

// ---------------------------------------------------------------------------
// [Immediate]

void pop_menu_with_motif(Game& game) {
  if (!game.menu_stack.empty()) game.menu_stack.pop_back();
  game.play_sound("event:/Events/FluteMotif");
}

void open_daily_run_screen(Game& game) {
  game.menu_stack.push_back(MenuState::DailyRunScreen);
  game.play_sound("event:/Events/BigButton");
  const std::chrono::year_month_day today = locale::local_today();
  // A clock set before the first daily run shows the first one.
  game.daily_date = today < daily_run::first_date ? daily_run::first_date : today;
  game.daily_setup.reset();
  game.leaderboard_friends = false;
  game.leaderboard_page = 0;
  game.steam.request_scores(daily_board_name(game.daily_date), false, 1, 11);
}

void finish_defeat(Game& game) {
  stop_buses(game);
  if (!game.menu_stack.empty()) game.menu_stack.pop_back();
  if (daily_score_counts(game)) {
    TK_LOG("set daily run score defeat");
    submit_daily_score(game);
  }
  game.play_sound("event:/Events/GameOverLoss");
}

}  // namespace tk::transitions

namespace tk::menu_state {

void enter_game(Game& game) {
  game.menu_stack.push_back(MenuState::Game);
  game.camera = Vec2{40.0f, 40.0f};
  transitions::stop_buses(game);
  transitions::start_biome_loops(game);
}

void start_daily_run(Game& game) {
  game.daily_setup.reset();
  game.pending_run = RunDaily{game.daily_date};
  transitions::start_fade(game, transitions::start_run);
  game.play_sound("event:/Events/BigButton");
}

}  // namespace tk::menu_state
