// A recording double for the sound layer, for tests: a Studio system that
// plays nothing and writes down every call that reaches it, so a test sees
// each event started, bus stopped, parameter set and VCA volume set, in order.
//
//   auto record = std::make_shared<SoundRecord>();
//   SoundContext sound = recording_sound_context(record);
//   sound.play_one_shot("event:/Events/Buy");
//   EXPECT_EQ(record->events, std::vector<std::string>{"event:/Events/Buy"});
//
// Every path with the right prefix resolves ("event:/", "bus:/", "vca:/",
// "parameter:/"); others fail as unknown paths do in the real layer. A test
// makes any call fail by naming its FMOD function in `failures`.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "util/sound_context.h"

namespace tk {

struct SoundRecord {
  // Started event paths (after a successful start), in order.
  std::vector<std::string> events;
  // Buses whose events were stopped.
  std::vector<std::string> bus_stops;
  // Global parameters set: path and value.
  std::vector<std::pair<std::string, float>> parameters;
  // VCA volumes set: path and the volume passed (after the level's curve).
  std::vector<std::pair<std::string, float>> volumes;
  // Every call as "<FMOD function>" or "<FMOD function> <path>", in order.
  std::vector<std::string> calls;

  // A call of the named FMOD function ("FMOD_Studio_System_GetBus" …) returns
  // this code instead of succeeding.
  std::map<std::string, fmod::Result> failures;

  // How many times the FMOD function was called.
  size_t count(std::string_view function) const;
};

// The double itself, for tests that drive the Studio calls directly.
std::unique_ptr<fmod::StudioSystem> make_recording_studio(std::shared_ptr<SoundRecord> record);

// A sound context set up over the double (set-up logs as usual; it fails only
// where `record->failures` says so).
SoundContext recording_sound_context(std::shared_ptr<SoundRecord> record);

}  // namespace tk
