// A whole game object without a window, for tests: a fresh working folder
// prepared like a run folder, a fake clock that only moves when the test (or
// the frame limiter) moves it, a recording sound context, and a path worker
// that answers each request as it is sent. Tests drive frames and input through
// the same EventHandler operations the platform calls and read the last
// frame's sprites, the texts drawn and the sounds played.
//
//   test::HeadlessGame h;
//   h.game().on_mouse_motion(620, 150);
//   h.frame();
//   EXPECT_TRUE(h.texts().drew("UI_Text_Cheats_Mode text MISSING"));
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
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
  // Runs in the folder after it is prepared, before the game starts.
  std::function<void(const std::filesystem::path&)> prepare;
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
  lib::Instant now() const { return clock_; }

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
  render_text::TextCapture texts_;
  std::shared_ptr<SoundRecord> sounds_;
  std::unique_ptr<Game> game_;
};

// Prepares the current working folder like a run folder (links to the build's
// translations, art, banks and credits as the options say).
void prepare_run_folder(const std::filesystem::path& folder, const HeadlessOptions& options);

}  // namespace tk::test
