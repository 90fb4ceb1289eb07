// The whole way of a saved run into play: the input as "level.dat" read as the
// game reads it at start-up (the current format, else the previous one, then
// the load changes), resumed as start-up resumes it (the held entities put
// back, the path maps asked for), then one frame of play with the level on
// screen: ticks of the rules, path search, drawing of the map, entities and
// interface. Any level the decoder accepts must survive that.
//
// One headless game object serves every input, started once in a scratch
// folder with the tree's translations and a single placeholder sprite (every
// other name then draws as that one, after one log line per name).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/game.h"
#include "support/fuzz_support.h"
#include "lib/lib.h"
#include "state/level.h"
#include "ui/menu/transitions.h"
#include "util/image.h"
#include "util/sound_context_recorder.h"

namespace {

namespace fs = std::filesystem;

tk::lib::Instant fake_clock;
std::unique_ptr<tk::Game> game;

void start_game() {
  const fs::path& folder = tk::fuzz::scratch_folder();
  fs::current_path(folder);
  fs::create_directory_symlink(fs::path(TK_SOURCE_DIR) / "locale", folder / "locale");
  tk::Image placeholder(1, 1);
  placeholder.fill(tk::Colour{});
  fs::create_directory(folder / "assets");
  TK_ASSERT(!placeholder.save_png((folder / "assets" / "null_character.png").string()), "cannot write a sprite");

  fake_clock = std::chrono::steady_clock::now();
  tk::lib::set_fake_clock(&fake_clock);
  tk::lib::store_start_instant();
  tk::GameConfig config;
  config.headless = true;
  config.path_worker = tk::WorkerMode::Synchronous;
  config.fake_clock = &fake_clock;
  config.make_sound = [] { return tk::recording_sound_context(std::make_shared<tk::SoundRecord>()); };
  game = tk::Game::create(config);
}

// The game object reads and writes relative to the working folder, so the
// fuzzer's own paths (corpus folders, artifact prefix, dictionary) are made
// absolute before the folder changes under them.
void make_paths_absolute(int argc, char** argv) {
  static constexpr std::string_view path_flags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                                     "-seed_inputs=", "-features_dir=", "-stop_file="};
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    size_t value_at = 0;
    if (arg.starts_with('-')) {
      for (std::string_view flag : path_flags) {
        if (arg.starts_with(flag)) value_at = flag.size();
      }
      if (value_at == 0) continue;
    }
    std::string_view value = arg.substr(value_at);
    if (value.empty() || value.starts_with('/')) continue;
    std::string absolute = std::string(arg.substr(0, value_at)) + (fs::current_path() / value).string();
    argv[i] = strdup(absolute.c_str());  // lives as long as the process
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  make_paths_absolute(*argc, *argv);
  start_game();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tk::fuzz::write_file("level.dat", std::span(data, size));
  tk::Game& g = *game;
  tk::Level level = tk::Level::load("level.dat");
  if (!level.loaded) return 0;  // refused: the game starts a new run, nothing of the input is left
  // As start-up resumes a saved run: nothing of the previous input's run
  // survives into this one.
  tk::transitions::resume_loaded_run(g, std::move(level));

  // "Continue" from the main menu: the run on screen, drawn once. The frame
  // is as long as the slowest step so it runs one tick and one fake tick
  // whatever the speed, and nothing is left over from the last input: the
  // same input always runs the same frame.
  g.menu_stack = {tk::MenuState::Game};
  g.paused = false;
  g.speed = 4;
  g.tick_accumulator = {};
  g.fake_tick_accumulator = {};
  g.frame_dt = tk::event_handler_impl::duration_from_seconds(g.step_interval());
  g.frame();
  return 0;
}
