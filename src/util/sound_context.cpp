/*
 * Brings up an FMOD Studio system with its two banks, then plays events and adjusts buses,
 * parameters and VCAs through it. Set-up fills a local context that moves into the result only
 * after every step has succeeded, so `fmod` is either complete or absent and one test guards each
 * sound call. Events, buses and VCAs are looked up by path on each call, so no handle to them is
 * kept between calls.
 */
#include "util/sound_context.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "util/log.h"

namespace tk {
namespace {

// Studio channels: enough that the budget of one frame never runs out of them.
constexpr int max_channels = 256;

// The first failing step of a chain, carried out of it.
using Step = std::optional<SoundError>;

// Success is the empty Step, so `if (Step e = check(...))` reads as "if this call failed".
Step check(fmod::Result r, std::string_view function) {
  if (r == fmod::Result::Ok) return std::nullopt;
  return SoundError::from(function, r);
}

// The order matters: the core system comes from the Studio system, FMOD takes the software format
// only before initialization, and banks load only after it. The first failure ends the chain,
// leaving `ctx` partly filled for the caller to drop.
Step setup(const StudioCreate& create_studio, FmodContext& ctx) {
  if (Step e = check(create_studio(&ctx.studio, fmod::header_version), "FMOD_Studio_System_Create")) return e;
  // An Ok result with no system still counts as a failure, because the next line dereferences the
  // pointer.
  if (!ctx.studio) return SoundError::from("FMOD_Studio_System_Create", fmod::Result::ErrInvalidHandle);
  fmod::StudioSystem& s = *ctx.studio;
  if (Step e = check(s.get_core_system(&ctx.core), "FMOD_Studio_System_GetCoreSystem")) return e;
  if (Step e = check(s.set_software_format(ctx.core, 0, fmod::SpeakerMode::Default, 0),
                     "FMOD_System_SetSoftwareFormat")) {
    return e;
  }
  if (Step e = check(s.initialize(max_channels, fmod::studio_init_normal, fmod::init_normal, nullptr),
                     "FMOD_Studio_System_Initialize")) {
    return e;
  }
  if (Step e = check(s.load_bank_file(SoundContext::master_bank_path, fmod::load_bank_normal, &ctx.master_bank),
                     "FMOD_Studio_System_LoadBankFile")) {
    return e;
  }
  return check(s.load_bank_file(SoundContext::strings_bank_path, fmod::load_bank_normal, &ctx.strings_bank),
               "FMOD_Studio_System_LoadBankFile");
}

}  // namespace

SoundError SoundError::from(std::string_view function, fmod::Result result) {
  return SoundError{std::string(function), std::string(fmod::error_string(result)), static_cast<int32_t>(result)};
}

std::string SoundError::text() const { return fmt::format("{}: {} ({})", function, description, code); }

float vca_volume(float level) {
  // The curve never reaches silence by itself: at level 0 it would give e^-4.5, about 0.011.
  if (level == 0.0f) return 0.0f;
  return std::exp((level - 1.0f) * 4.5f);
}

SoundContext SoundContext::create(const StudioCreate& create_studio) {
  TK_LOG("Initializing sound context...");
  SoundContext sound;
  FmodContext ctx;
  if (Step e = setup(create_studio, ctx)) {
    // Whatever was made is dropped here: a failed set-up holds no device open.
    TK_LOG("Error initializing sound context: {}", e->text());
    return sound;
  }
  TK_LOG("Sound context initialized successfully.");
  sound.fmod = std::move(ctx);
  return sound;
}

SoundContext SoundContext::create(std::unique_ptr<fmod::AudioOutput> device,
                                  std::shared_ptr<fmod::BankReadAhead> banks) {
  // Set-up calls this once; the device moves into the system it creates.
  auto shared = std::make_shared<std::unique_ptr<fmod::AudioOutput>>(std::move(device));
  // std::function needs a copyable callable and a unique_ptr is not one, so the lambda holds the
  // device through a shared_ptr. Calling it again would pass an empty device.
  return create([shared, banks](std::unique_ptr<fmod::StudioSystem>* out, uint32_t version) {
    return fmod::studio_system_create(out, version, std::move(*shared), banks);
  });
}

std::shared_ptr<fmod::BankReadAhead> SoundContext::read_banks_ahead() {
  return fmod::BankReadAhead::start({master_bank_path, strings_bank_path});
}

void SoundContext::play_one_shot(std::string_view event_path) {
  // Tested before counting: a budget of 256 still passes and becomes 257, where it stays until it
  // is set back.
  if (budget > max_budget) return;
  budget += 1;
  if (present()) play(event_path);
}

void SoundContext::play(std::optional<std::string_view> event_path) {
  if (!event_path || !fmod) return;
  fmod::StudioSystem& s = *fmod->studio;
  // A string_view need not end in a null character, so c_str() needs this copy.
  const std::string path(*event_path);
  fmod::EventDescription description;
  if (s.get_event(path.c_str(), &description) != fmod::Result::Ok) return;
  fmod::EventInstance instance;
  if (s.event_description_create_instance(description, &instance) != fmod::Result::Ok) return;
  if (s.event_instance_start(instance) != fmod::Result::Ok) return;
  // Releasing right after the start does not cut the sound: FMOD frees the instance once it has
  // stopped, so no handle has to be kept.
  if (s.event_instance_release(instance) != fmod::Result::Ok) return;
  s.update();
}

void SoundContext::stop_bus(std::string_view bus_path) {
  if (!fmod) return;
  fmod::StudioSystem& s = *fmod->studio;
  const std::string path(bus_path);
  fmod::Bus bus;
  // `e` keeps the first failure and the later steps are skipped, so the log names the call that
  // failed.
  Step e = check(s.get_bus(path.c_str(), &bus), "FMOD_Studio_System_GetBus");
  if (!e) e = check(s.bus_stop_all_events(bus, fmod::StopMode::AllowFadeOut), "FMOD_Studio_Bus_StopAllEvents");
  if (!e) e = check(s.update(), "FMOD_Studio_System_Update");
  if (e) TK_LOG("Error stopping sounds: {} {}", e->text(), bus_path);
}

void SoundContext::set_parameter(std::string_view parameter_path, float value) {
  if (!fmod) return;
  const std::string path(parameter_path);
  if (Step e = check(fmod->studio->set_parameter_by_name(path.c_str(), value, false),
                     "FMOD_Studio_System_SetParameterByName")) {
    TK_LOG("Error setting param: {} val: {} {}", parameter_path, value, e->text());
  }
}

void SoundContext::set_vca_volume(std::string_view vca_path, float level) {
  if (!fmod) return;
  fmod::StudioSystem& s = *fmod->studio;
  const std::string path(vca_path);
  fmod::Vca vca;
  Step e = check(s.get_vca(path.c_str(), &vca), "FMOD_Studio_System_GetVCA");
  // FMOD gets the converted volume while the log line shows the level passed in: 0.5 is logged
  // where about 0.105 was sent.
  if (!e) e = check(s.vca_set_volume(vca, vca_volume(level)), "FMOD_Studio_VCA_SetVolume");
  if (!e) e = check(s.update(), "FMOD_Studio_System_Update");
  if (e) TK_LOG("Error setting vca: {} val: {} {}", vca_path, level, e->text());
}

}  // namespace tk
