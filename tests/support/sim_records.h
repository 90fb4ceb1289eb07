// The records a SimContext refers to, owned in one place for tests that run a
// rule without a game object: a drawn world, the effects, a recording sound
// context, synchronous path and save workers, the random states, the phase
// stamp, the camera shake and an empty locale.
//
//   test::SimRecords r({".....", ".....", ".....", ".....", "....."});
//   SimContext ctx = r.ctx();          // the references and `now` only
//   ctx.rng_free = &r.rng_free;        // each test sets the pointers its rule reads
//   ctx.camera_shake = &r.camera_shake;
//
// The defaults (random states, clock) are those most tests were written
// against; a test may change any of them before building a context.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/sim_context.h"
#include "support/world_builder.h"
#include "util/locale.h"
#include "util/sound_context_recorder.h"

namespace tk::test {

// A 10×10 field of grass, four chunks.
inline const std::vector<std::string_view> open10 = {
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "..........", ".........."};

struct SimRecords {
  Level level = Level::create();
  Effects effects;
  std::shared_ptr<SoundRecord> sounds = std::make_shared<SoundRecord>();
  SoundContext sound = recording_sound_context(sounds);
  LevelStale paths{WorkerMode::Synchronous};
  SaveWriter saves{WorkerMode::Synchronous};
  uint32_t rng_fx = 1;
  uint32_t rng_free = 2;
  double phase_started = -5.0;
  double now = 7.5;
  Vec2 camera_shake{};
  Vec2 view_offset{};
  Locale locale;

  SimRecords() = default;
  explicit SimRecords(const std::vector<std::string_view>& picture) { level.world = world_from_picture(picture); }
  explicit SimRecords(Level start) : level(std::move(start)) {}

  // A context over these records with none of the optional pointers set.
  SimContext ctx() {
    return SimContext{.level = level, .effects = effects, .sound = sound, .paths = paths, .saves = saves,
                      .rng_fx = rng_fx, .phase_started = phase_started, .now = now, .view_offset = view_offset,
                      .send_achievement = nullptr};
  }
};

}  // namespace tk::test
