// The whole game for a benchmark, started in a run folder of its own
// (BenchFolder) that outlives it: path maps are computed as they are asked
// for, so a frame never waits on the worker's thread, and the sound context
// has no output, so no audio device is opened and nothing plays. The config's
// other fields are kept (headless, a fake clock set with lib::set_fake_clock
// before this is built).
//
//   bench::SilentGame game("scene");
//   game->settings.vsync = false;
//   game->frame();
#pragma once

#include <memory>
#include <string_view>

#include "app/game.h"
#include "lib/lib.h"
#include "support/bench_folder.h"

namespace tk::bench {

class SilentGame {
 public:
  explicit SilentGame(std::string_view tag, GameConfig config = {}) : folder_(tag) {
    lib::store_start_instant();
    config.path_worker = WorkerMode::Synchronous;
    config.make_sound = [] { return SoundContext::create(std::unique_ptr<fmod::AudioOutput>()); };
    game_ = Game::create(config);
  }
  SilentGame(const SilentGame&) = delete;
  SilentGame& operator=(const SilentGame&) = delete;

  Game* operator->() const { return game_.get(); }
  Game& operator*() const { return *game_; }

 private:
  BenchFolder folder_;
  std::unique_ptr<Game> game_;
};

}  // namespace tk::bench
