// A whole game object without a window, for tests: a fresh working folder
// prepared like a run folder, a fake clock that only moves when the test (or
// the frame limiter) moves it, a recording sound context, and a path worker
// that answers each request as it is sent. Tests drive frames and input through
// the same EventHandler operations the platform calls and read the last
// frame's sprites, the texts drawn and the sounds played.
//
//   test::HeadlessGame h;
//   h.setup().phase(GameState::Build).gold(50).stack({MenuState::Game});
//   h.move_to({604, 330});
//   h.tap_key(KeyCode::Return);
//   h.frame();
//   EXPECT_TRUE(h.texts().drew("Day 1/16"));
//   EXPECT_EQ(h.tooltip_winner()->priority, 256);
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "core_ui/key.h"
#include "render/render_text.h"
#include "support/temp_dir.h"
#include "util/sound_context_recorder.h"

namespace tk::test {

struct HeadlessOptions {
  // What the working folder holds, taken from the build's run folder (linked,
  // not copied): the translations, the art, the sound banks, the credits.
  bool locale = true;
  bool assets = true;
  bool banks = true;
  bool credits = true;
  // The path worker on its own thread, as in the game (else it answers each
  // request as it is sent).
  bool threaded_path_worker = false;
  // The save writer on its own thread, as in the game (else each save is
  // written inside the action that makes it, so a test can read it at once).
  bool threaded_save_writer = false;
  // FMOD functions of the sound double that fail ("FMOD_Studio_System_LoadBankFile" …).
  std::vector<std::string> sound_failures;
  // Files written into the folder before the game starts (name -> contents).
  std::map<std::string, std::string> files;
  // The menu stack the game opens with: the splash screen, as the real game
  // starts; else straight into the level (what most tests start from).
  bool real_start = false;
  // Runs in the folder after it is prepared, before the game starts.
  std::function<void(const std::filesystem::path&)> prepare;
};

class HeadlessGame;

// Sets the parts of the run a test starts from, each at once:
//   h.setup().relics({Relic::Dice}).build_menu({...}).gold(40).phase(GameState::Build).stack({MenuState::Game});
class GameSetup {
 public:
  explicit GameSetup(Game& game) : game_(game) {}
  GameSetup& relics(std::vector<Relic> relics);
  GameSetup& relic_slots(int32_t slots);
  GameSetup& build_menu(std::vector<EntityType> kinds);
  // The gold and the top bar's shown gold.
  GameSetup& gold(int32_t gold);
  // The level phase, written directly (no phase change).
  GameSetup& phase(GameState phase);
  GameSetup& stack(std::vector<MenuState> stack);
  GameSetup& day(int32_t day);
  // The tutorial setting and, when on, every stage not done; off: all done.
  GameSetup& tutorial(bool on);

 private:
  Game& game_;
};

class HeadlessGame {
 public:
  explicit HeadlessGame(HeadlessOptions options = {});
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  Game& game() { return *game_; }
  Game* operator->() { return game_.get(); }

  // One frame, as the platform runs it when its event queue is empty.
  void frame() { game_->frame(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Moves the clock on, as time passing between frames.
  void advance(std::chrono::nanoseconds d) { clock_ += d; }
  void advance_seconds(double s) { clock_ += std::chrono::nanoseconds(static_cast<int64_t>(s * 1e9)); }
  lib::Instant now() const { return clock_; }
  // Seconds since start on the fake clock.
  double seconds() const;
  // The local date and time of day every local-clock reader sees from now on.
  void set_local_time(std::chrono::year_month_day date, int32_t seconds_of_day = 12 * 3600);

  GameSetup setup() { return GameSetup(*game_); }

  // --- input, through the operations the platform calls ----------------------
  // The pointer to a point of the 640x360 view, exactly.
  void move_to(Vec2 view);
  void press_left() { game_->on_mouse_down(0); }
  void release_left() { game_->on_mouse_up(0); }
  void press_right() { game_->on_mouse_down(2); }
  void release_right() { game_->on_mouse_up(2); }
  // Moves there and presses the left button (released by release_left()).
  void click_at(Vec2 view) {
    move_to(view);
    press_left();
  }
  void wheel(float amount) { game_->on_mouse_wheel(0.0f, amount); }
  // Keys go through the player's bindings, as the platform's events do.
  void key_down(KeyCode code, KeyMods mods = {}) { game_->on_key_down(static_cast<uint32_t>(code), mods); }
  void key_up(KeyCode code, KeyMods mods = {}) { game_->on_key_up(static_cast<uint32_t>(code), mods); }
  // Down and up before the next frame: pressed once, not held.
  void tap_key(KeyCode code, KeyMods mods = {}) {
    key_down(code, mods);
    key_up(code, mods);
  }
  // An action as if its key had been pressed this frame (no binding needed).
  void inject(const Action& a) { game_->input.actions_pressed.push_back(a); }
  // An action held (as if its key stays down), or no longer.
  void hold(const Action& a) { game_->input.actions_held.insert(a); }
  void unhold(const Action& a) { game_->input.actions_held.erase(a); }

  // --- what the last frame queued ----------------------------------------------
  // The last frame's tooltip queue as the frame left it just before emptying
  // it (sorted by priority), and the request that was drawn.
  const std::vector<TooltipRequest>& tooltips() const { return tooltips_; }
  const TooltipRequest* tooltip_winner() const { return tooltips_.empty() ? nullptr : &tooltips_.back(); }
  // How often the event was played since the game started (sounds().events).
  size_t sound_count(std::string_view event) const;
  // Whether the loop `event` plays as far as the calls show: started after
  // the last stop of `bus`, the bus it plays on.
  bool loop_playing(std::string_view event, std::string_view bus) const;

  // The last frame's sprites after culling and sorting.
  const SpriteList& sprites() const { return game_->frame_sprites; }
  // Every text drawn since the game started (clear() to start afresh).
  render_text::TextCapture& texts() { return texts_; }
  // Every sound call that reached the sound layer.
  SoundRecord& sounds() { return *sounds_; }
  const std::filesystem::path& folder() const { return cwd_.path(); }

 private:
  TempCwd cwd_;
  lib::Instant clock_;
  lib::LocalTime local_time_{};
  std::vector<TooltipRequest> tooltips_;
  render_text::TextCapture texts_;
  std::shared_ptr<SoundRecord> sounds_;
  std::unique_ptr<Game> game_;
};

// Prepares the current working folder like a run folder (links to the build's
// translations, art, banks and credits as the options say).
void prepare_run_folder(const std::filesystem::path& folder, const HeadlessOptions& options);

}  // namespace tk::test
