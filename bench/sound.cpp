// The sound work of one frame at its worst: the budget's 257 event starts
// (each a path lookup, an instance, a start, a release and an update), and
// the device's mixing of a full set of voices.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "util/sound_context.h"
#include "util/sound_layer_bank.h"
#include "util/sound_layer_mixer.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Builds a small synthetic sound bank in memory and times two separate halves of the sound work
// with it. The play benchmark encodes the bank to disk, loads it through a sound context and asks
// for 300 one-shots per iteration, with a device that does no mixing. The render benchmark hands
// the bank straight to a mixer, with looping events, and times only the filling of one buffer.
constexpr int event_count = 64;

// One bus, one VCA, `event_count` one-second events named "event:/Events/E<i>".
sound_bank::ContentBank bench_bank(bool looping) {
  sound_bank::ContentBank b;
  b.buses = {{1, sound_bank::no_parent}};
  b.vcas = {{2, {0}}};
  for (int i = 0; i < event_count; ++i) {
    sound_bank::SoundData s;
    s.channels = 1;
    s.samples.assign(48000, static_cast<int16_t>(1000 + i));
    b.sounds.push_back(std::move(s));
    // The id 100 + i must match the strings bank's entry for the same i, which ties
    // "event:/Events/E5" to id 105 and sound 5.
    b.events.push_back({static_cast<uint32_t>(100 + i), static_cast<uint32_t>(i), 0, looping, 0.5f, 480});
  }
  return b;
}

void write(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::streamsize>(bytes.size()));
}

struct QuietDevice : fmod::AudioOutput {
  // The pull callback is dropped, so no frames are requested through this device.
  fmod::Result open(int, int, fmod::PullFrames) override { return fmod::Result::Ok; }
  void close() override {}
};

void BM_SoundFrameOf300Plays(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "tumkins_bench_sound";
  fs::create_directories(dir / "bank");
  write(dir / "bank" / "Master.bank", sound_bank::encode(bench_bank(false)));
  sound_bank::StringsBank strings;
  for (int i = 0; i < event_count; ++i) {
    strings.entries.push_back({static_cast<uint32_t>(100 + i), "event:/Events/E" + std::to_string(i)});
  }
  write(dir / "bank" / "Master.strings.bank", sound_bank::encode(strings));
  const fs::path previous = fs::current_path();
  // create() is given no path, so it runs from inside the folder that holds bank/.
  fs::current_path(dir);
  SoundContext sound = SoundContext::create(std::make_unique<QuietDevice>());
  fs::current_path(previous);
  if (!sound.present()) {
    state.SkipWithError("sound set-up failed");
    return;
  }
  std::vector<std::string> paths;
  for (int i = 0; i < 300; ++i) paths.push_back("event:/Events/E" + std::to_string(i % event_count));
  for (auto _ : state) {
    // Each iteration stands for a new frame; without the reset, earlier plays would still count
    // against it.
    sound.budget = 0;
    for (const std::string& p : paths) sound.play_one_shot(p);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SoundFrameOf300Plays);

void BM_MixerRenders256Voices(benchmark::State& state) {
  sound_mixer::Mixer mixer(256);
  // Looping keeps all 256 voices sounding: 48,000 samples played once would run out within 47
  // renders of 1,024 frames.
  mixer.set_content(std::make_shared<sound_bank::ContentBank>(bench_bank(true)));
  for (int i = 0; i < 256; ++i) mixer.start(static_cast<uint32_t>(i % event_count));
  std::vector<int16_t> out(1024 * 2);  // one device buffer, about 21 ms
  for (auto _ : state) {
    mixer.render(out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixerRenders256Voices);

}  // namespace
}  // namespace tk
