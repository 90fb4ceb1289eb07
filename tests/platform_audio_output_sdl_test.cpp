#include "platform/audio_output_sdl.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "util/log.h"
#include "util/sound_context.h"

namespace tk {
namespace {

// SDL reads its audio driver from the environment when audio starts.
struct AudioDriverEnv {
  explicit AudioDriverEnv(const char* driver) : driver_env("SDL_AUDIODRIVER", driver) {}
  test::ScopedEnv driver_env;
  test::ScopedEnv file_env{"SDL_DISKAUDIOFILE", nullptr};
};

// Passes the SDL device through, counting the frames it pulls, so the test
// waits for the device instead of for the clock.
struct CountingOutput : fmod::AudioOutput {
  explicit CountingOutput(std::shared_ptr<std::atomic<size_t>> counter) : frames(std::move(counter)) {}
  fmod::Result open(int rate, int channels, fmod::PullFrames pull) override {
    return inner->open(rate, channels, [this, pull, channels](std::span<int16_t> out) {
      pull(out);
      *frames += out.size() / static_cast<size_t>(channels);
    });
  }
  void close() override { inner->close(); }
  std::unique_ptr<fmod::AudioOutput> inner = audio_output_sdl::make();
  std::shared_ptr<std::atomic<size_t>> frames;
};

TEST(AudioOutputSdl, SanityCheckReachesTheDevice) {
  test::TempCwd cwd;
  std::filesystem::create_directory_symlink(std::filesystem::path(TK_RUN_DIR) / "bank", "bank");
  AudioDriverEnv env("disk");
  const std::string out_file = (cwd.path() / "audio.raw").string();
  env.file_env.set(out_file.c_str());
  {
    std::optional<log::LogCapture> logs(std::in_place);
    auto frames = std::make_shared<std::atomic<size_t>>(0);
    SoundContext sound = SoundContext::create(std::make_unique<CountingOutput>(frames));
    ASSERT_TRUE(sound.present()) << testing::PrintToString(logs->messages());
    logs.reset();
    const size_t before = *frames;
    sound.play_one_shot("event:/Events/SanityCheck");
    // The disk driver writes at the pace of a real device: wait for half a
    // second of frames after the play (the sound lasts 0.3 s).
    for (int i = 0; i < 400 && *frames < before + 24000; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_GE(*frames, before + 24000) << "the device stopped pulling";
  }  // the device closes before the layer goes
  std::string raw = test::read_file(out_file);
  ASSERT_GT(raw.size(), 48000u);  // a quarter of a second of 16-bit stereo at least
  int top = 0;
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    int16_t s = static_cast<int16_t>(static_cast<uint8_t>(raw[i]) | (static_cast<uint8_t>(raw[i + 1]) << 8));
    top = std::max(top, std::abs(static_cast<int>(s)));
  }
  EXPECT_GT(top, 1000) << "the sanity check is audible in the device's output";
}

TEST(AudioOutputSdl, NoUsableDriverGivesASilentGame) {
  test::TempCwd cwd;
  std::filesystem::create_directory_symlink(std::filesystem::path(TK_RUN_DIR) / "bank", "bank");
  AudioDriverEnv env("no_such_driver");
  log::LogCapture logs;
  SoundContext sound = SoundContext::create(audio_output_sdl::make());
  EXPECT_FALSE(sound.present());
  std::vector<std::string> lines = logs.messages();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[1], testing::StartsWith("Audio output: "));
  EXPECT_THAT(lines[2], testing::StartsWith("Error initializing sound context: FMOD_Studio_System_Initialize: "));
  sound.play_one_shot("event:/Events/SanityCheck");
  EXPECT_EQ(sound.budget, 1);
}

}  // namespace
}  // namespace tk
