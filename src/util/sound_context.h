// SoundContext: all of the game's sound. Events are played by path
// ("event:/Events/Buy", the "event:/Loops/…" music and ambience), buses
// stopped ("bus:/Music"), global parameters set ("parameter:/Raid") and VCA
// volumes set ("vca:/SFX") through the FMOD Studio API of util/sound_layer.
//
// Set-up never fails to the caller: without banks or without an audio device
// the context has no FMOD part and the game runs silent. Sound calls never
// fail to the caller either: a play that fails is silent; a bus stop, a
// parameter or a volume that fails is logged.
//
// One-shot play sites go through `play_one_shot`, which applies the frame's
// budget: at most 257 requests per frame go out (the draw pass sets `budget`
// to 0), and requests count even without FMOD.
//
// Tests build the context over a recording double instead of the real layer
// (util/sound_context_recorder.h); everything above it runs the same.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "util/sound_layer.h"

namespace tk {

// One failed FMOD call: its function name, FMOD's description of the result
// code and the code.
struct SoundError {
  std::string function;
  std::string description;
  int32_t code = 0;

  static SoundError from(std::string_view function, fmod::Result result);
  // "FMOD_Studio_System_GetBus: The requested event, parameter, bus or vca could not be found. (74)"
  std::string text() const;
};

// The FMOD handles, present only when set-up succeeded.
struct FmodContext {
  std::unique_ptr<fmod::StudioSystem> studio;
  fmod::CoreSystem core;
  fmod::Bank master_bank;
  fmod::Bank strings_bank;
};

// FMOD_Studio_System_Create as set-up calls it: fills `out` or returns the
// failure. Lets set-up run over the real layer or over a double.
using StudioCreate = std::function<fmod::Result(std::unique_ptr<fmod::StudioSystem>* out, uint32_t version)>;

struct SoundContext {
  // Play requests per frame beyond this count are skipped (the count may
  // reach max_budget + 1).
  static constexpr int32_t max_budget = 256;
  static constexpr const char* master_bank_path = "./bank/Master.bank";
  static constexpr const char* strings_bank_path = "./bank/Master.strings.bank";

  std::optional<FmodContext> fmod;
  // One-shot play requests of the current frame.
  int32_t budget = 0;

  // Sets up FMOD, logging each outcome; on failure the context has no FMOD part.
  static SoundContext create(const StudioCreate& create_studio);
  // Over the sound layer, playing through `device` (nullptr: no device, so
  // set-up fails and the game runs silent), taking the bank files from
  // `banks` when it has them.
  static SoundContext create(std::unique_ptr<fmod::AudioOutput> device,
                             std::shared_ptr<fmod::BankReadAhead> banks = nullptr);
  // Starts reading and decoding the two bank files on a worker, for create:
  // the 12 MB bank then costs set-up nothing once the audio device is open.
  static std::shared_ptr<fmod::BankReadAhead> read_banks_ahead();

  bool present() const { return fmod.has_value(); }

  // One-shot play site: skipped once the frame's budget is spent; otherwise
  // counts the request and plays the event if FMOD is present.
  void play_one_shot(std::string_view event_path);

  // Plays one instance of the event and lets it go; an absent path does
  // nothing. Failures are dropped. Callers use play_one_shot.
  void play(std::optional<std::string_view> event_path);
  // Stops every event on the bus, letting each fade out.
  void stop_bus(std::string_view bus_path);
  // Sets a global parameter; it takes effect with the next play, bus stop or
  // volume change.
  void set_parameter(std::string_view parameter_path, float value);
  // Sets a VCA from a level on the settings' 0 … 1 scale (see vca_volume).
  void set_vca_volume(std::string_view vca_path, float level);
};

// The VCA volume for a settings level: 0 for 0, else e^((level − 1) × 4.5) in
// float, so 1 gives 1.0 and 0.5 about 0.105 (loudness follows the ear, not
// the slider's straight line).
float vca_volume(float level);

}  // namespace tk
