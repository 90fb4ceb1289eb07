// The records the simulation's rules take, without a game object, for the
// benchmarks of those rules: a level, the effects, a silent sound context,
// synchronous path and save workers, the unsaved random states, the camera
// shake and the language. `ctx()` hands them to a rule as the game does.
#pragma once

#include <cstdint>

#include "sim/sim_context.h"
#include "state/level.h"
#include "util/locale.h"

namespace tk::bench {

struct SimRecords {
  Locale locale;
  Level level = Level::create();
  Effects effects;
  SoundContext sound;  // no FMOD part: silent, as the headless game
  LevelStale paths{WorkerMode::Synchronous};
  SaveWriter saves{WorkerMode::Synchronous};
  uint32_t rng_fx = 7;
  uint32_t rng_free = 8;
  double phase_started = 0.0;
  Vec2 shake{};

  SimContext ctx() {
    SimContext c{.level = level, .effects = effects, .sound = sound, .paths = paths, .saves = saves,
                 .rng_fx = rng_fx, .phase_started = phase_started, .now = 100.0, .send_achievement = nullptr};
    c.rng_free = &rng_free;
    c.camera_shake = &shake;
    c.locale = &locale;
    return c;
  }
};

}  // namespace tk::bench
