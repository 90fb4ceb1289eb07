/*
 * Runs a whole game without a window, in a folder of its own, for a test to drive and inspect. The
 * constructor fills the folder, installs the fake clock and only then creates the game, with a
 * sound context that writes its calls into a shared record. Tests move the pointer and set the
 * local time through HeadlessGame and read sounds back from that record, while GameSetup writes
 * straight into the live game's state. The fake times are process-wide pointers into this object,
 * so the destructor clears them.
 */
#include "support/headless_game.h"

#include <algorithm>
#include <system_error>

namespace tk::test {

namespace fs = std::filesystem;

void prepare_run_folder(const fs::path& folder, const HeadlessOptions& options) {
  const fs::path run = TK_RUN_DIR;
  auto link = [&](const char* name) {
    // Data absent from the run folder is skipped without an error, so the game starts without it.
    if (fs::exists(run / name)) fs::create_symlink(run / name, folder / name);
  };
  if (options.locale) link("locale");
  if (options.assets) link("assets");
  if (options.banks) link("bank");
  if (options.credits) link("credits.md");
  for (const auto& [name, contents] : options.files) write_file(folder / name, contents);
  // Runs last, so it finds the links and the listed files already in place.
  if (options.prepare) options.prepare(folder);
}

namespace {

// Every headless game starts its clock at the same instant of the process, so
// two games driven alike write the same files even where a file holds a clock
// time (a coming chunk's drop).
lib::Instant first_instant() {
  static const lib::Instant first = std::chrono::steady_clock::now();
  return first;
}

}  // namespace

HeadlessGame::HeadlessGame(HeadlessOptions options)
    : clock_(first_instant()), sounds_(std::make_shared<SoundRecord>()) {
  prepare_run_folder(cwd_.path(), options);
  for (const std::string& f : options.sound_failures) sounds_->failures[f] = fmod::Result::ErrFileNotFound;
  lib::set_fake_clock(&clock_);
  // Must follow set_fake_clock, so that the start instant comes from the fake clock and seconds()
  // counts in the test's time.
  lib::store_start_instant();
  GameConfig config;
  config.headless = true;
  config.path_worker = options.threaded_path_worker ? WorkerMode::Thread : WorkerMode::Synchronous;
  config.save_writer = options.threaded_save_writer ? WorkerMode::Thread : WorkerMode::Synchronous;
  config.fake_clock = &clock_;
  config.make_sound = [record = sounds_] { return recording_sound_context(record); };
  // Copies the requests before the game drops them, so a test can read them after the frame. The
  // callback holds `this`, so the object must stay where it is while the game lives.
  config.before_tooltips_cleared = [this](const Game& g) { tooltips_ = g.tooltip_requests; };
  game_ = Game::create(config);
  if (!options.real_start) game_->menu_stack = {MenuState::Game};
}

HeadlessGame::~HeadlessGame() {
  // The game goes first, while the clock and the members its callbacks use still exist.
  game_.reset();
  lib::set_fake_clock(nullptr);
  lib::set_fake_local_time(nullptr);
}

double HeadlessGame::seconds() const { return lib::seconds_since_start(); }

void HeadlessGame::set_local_time(std::chrono::year_month_day date, int32_t seconds_of_day) {
  local_time_ = lib::LocalTime{date, seconds_of_day};
  lib::set_fake_local_time(&local_time_);
}

void HeadlessGame::move_to(Vec2 view) {
  // Lets the game handle the motion as usual, then overwrites position and delta. With mouse_prev
  // at (100, 50), a move to (110, 50) gives a delta of (10, 0).
  game_->on_mouse_motion(view.x, view.y);
  // The platform's letterbox mapping may round; tests place the pointer exactly.
  game_->input.mouse_delta = view - game_->input.mouse_prev;
  game_->input.mouse = view;
}

// Replays the recorded calls in order; the last matching start or stop decides. A start of `event`
// followed by a stop of `bus` gives false, while stopping another bus changes nothing.
bool HeadlessGame::loop_playing(std::string_view event, std::string_view bus) const {
  const std::string event_lookup = "FMOD_Studio_System_GetEvent " + std::string(event);
  const std::string bus_lookup = "FMOD_Studio_System_GetBus " + std::string(bus);
  // Each start and each stop follows the lookup of its own path.
  std::string_view looked_up;
  bool playing = false;
  for (const std::string& call : sounds_->calls) {
    if (call.starts_with("FMOD_Studio_System_GetEvent ") || call.starts_with("FMOD_Studio_System_GetBus ")) {
      looked_up = call;
    } else if (call == "FMOD_Studio_EventInstance_Start" && looked_up == event_lookup) {
      playing = true;
    } else if (call == "FMOD_Studio_Bus_StopAllEvents" && looked_up == bus_lookup) {
      playing = false;
    }
  }
  return playing;
}

// Counts exact matches of the whole event path, not prefixes.
size_t HeadlessGame::sound_count(std::string_view event) const {
  return static_cast<size_t>(std::count(sounds_->events.begin(), sounds_->events.end(), event));
}

GameSetup& GameSetup::relics(std::vector<Relic> relics) {
  game_.level.relics = std::move(relics);
  return *this;
}
GameSetup& GameSetup::relic_slots(int32_t slots) {
  game_.level.relic_slots = slots;
  return *this;
}
GameSetup& GameSetup::build_menu(std::vector<EntityType> kinds) {
  game_.level.build_menu = std::move(kinds);
  return *this;
}
GameSetup& GameSetup::gold(int32_t gold) {
  game_.level.gold = gold;
  // The displayed amount is set too, so it starts out equal to the real one.
  game_.level.disp_gold = gold;
  return *this;
}
GameSetup& GameSetup::phase(GameState phase) {
  game_.level.game_state = phase;
  return *this;
}
GameSetup& GameSetup::stack(std::vector<MenuState> stack) {
  game_.menu_stack = std::move(stack);
  return *this;
}
GameSetup& GameSetup::day(int32_t day) {
  game_.level.day_n = day;
  return *this;
}
GameSetup& GameSetup::tutorial(bool on) {
  game_.settings.tutorial = on;
  // The stages take the opposite flag: tutorial(false) passes true to all_stages.
  game_.tutorial_stages = tutorial::all_stages(!on);
  return *this;
}

}  // namespace tk::test
