#include "support/headless_game.h"

#include <system_error>

namespace tk::test {

namespace fs = std::filesystem;

void prepare_run_folder(const fs::path& folder, const HeadlessOptions& options) {
  const fs::path run = TK_RUN_DIR;
  auto link = [&](const char* name) {
    if (fs::exists(run / name)) fs::create_symlink(run / name, folder / name);
  };
  if (options.locale) link("locale");
  if (options.assets) link("assets");
  if (options.banks) link("bank");
  if (options.credits) link("credits.md");
  for (const auto& [name, contents] : options.files) write_file(folder / name, contents);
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
  lib::store_start_instant();
  GameConfig config;
  config.headless = true;
  config.path_worker = options.threaded_path_worker ? WorkerMode::Thread : WorkerMode::Synchronous;
  config.save_writer = options.threaded_save_writer ? WorkerMode::Thread : WorkerMode::Synchronous;
  config.fake_clock = &clock_;
  config.make_sound = [record = sounds_] { return recording_sound_context(record); };
  game_ = Game::create(config);
}

HeadlessGame::~HeadlessGame() {
  game_.reset();
  lib::set_fake_clock(nullptr);
}

}  // namespace tk::test
