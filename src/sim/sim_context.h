// SimContext: everything the rules of a run may touch, gathered for one call.
// The game object builds one each time it calls a rule (Game::sim_context);
// a test builds one from local records without a window:
//
//   Level level = Level::create();
//   Effects effects;
//   auto record = std::make_shared<SoundRecord>();
//   SoundContext sound = recording_sound_context(record);
//   LevelStale paths(WorkerMode::Synchronous);
//   SaveWriter saves(WorkerMode::Synchronous);
//   uint32_t rng_fx = 1;
//   double phase_started = -5.0;
//   SimContext ctx{level, effects, sound, paths, saves, rng_fx, phase_started, lib::seconds_since_start()};
//
// The references outlive the context; the values are those of the moment it
// was built, so build a fresh one for each call rather than keeping one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/vec2.h"
#include "sim/achievements.h"
#include "sim/effect.h"
#include "sim/path_requests.h"
#include "state/level.h"
#include "util/profiler.h"
#include "util/save_writer.h"
#include "util/sound_context.h"

namespace tk {

struct Locale;

struct SimContext {
  Level& level;
  Effects& effects;
  // One-shot sounds go through play_one_shot, which keeps the frame's budget.
  SoundContext& sound;
  LevelStale& paths;
  SaveWriter& saves;  // the end of day's save goes through it
  uint32_t& rng_fx;          // cosmetic randomness: coin offsets and spins
  double& phase_started;     // stamped by every phase change
  double now = 0.0;          // seconds since start
  // Map coins start from the cell's place in the view: the drawn view offset
  // (shake and drag included). The bare camera is carried for the rules that
  // read it.
  Vec2 camera{};
  Vec2 view_offset{};
  bool cheats = false;
  // Sends an achievement on (the game forwards it to Steam); empty sends nothing.
  std::function<void(const Achievement&)> send_achievement;
  // The game object's own records the phase machine and the wave tick write;
  // a test that builds a context without a game may leave them out.
  Profiler* profiler = nullptr;    // the wave tick's sections
  bool* paused = nullptr;          // cleared when a raid is about to start
  bool* shop_visited = nullptr;    // cleared when an end of day completes
  double* day_end_time = nullptr;  // stamped by the end of day
  // The frame's facts the raid-end check reads.
  bool game_on_top = false;     // the game screen is on top of the menu stack
  bool next_day_cheat = false;  // cheat mode is on and CheatNextDay was pressed this frame

  // The raid's records of the game object. A rule that needs one of them
  // requires it; a test sets those its rule reads.
  uint32_t* rng_free = nullptr;   // unsaved randomness of the simulation: rounding draws, picks
  const Locale* locale = nullptr; // texts for new entities' names (summons, generated chunks)
  Vec2* camera_shake = nullptr;   // the shake vector; grows with hits on the shed and blasts
  int32_t* speed = nullptr;       // the game speed step (4 is normal speed)
  bool screen_shake = true;       // the setting: shake the camera when asked
  // Set by the defeat sequence, cleared when the level is replaced: a defeat
  // under way is not run again.
  bool* defeat_under_way = nullptr;
  // The menus' part of the run's end: the defeat pushes its four screens, the
  // victory its three (and stops the music buses). Empty does nothing.
  std::function<void()> push_defeat_screens = {};
  // Why the defeat could not remove the lost run's save (none when it could).
  std::optional<SaveFailure>* lost_run_kept = nullptr;
  std::function<void()> enter_victory = {};
  // The long-term record the end of a campaign day raises; none leaves it alone.
  Progress* progress = nullptr;
  // Queues the final-round warning on the interface; empty does nothing.
  std::function<void()> queue_final_round_warning = {};
};

}  // namespace tk
