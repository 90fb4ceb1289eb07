// The sound layer: our own stand-in for the FMOD Studio API, which this build
// has no library for. It keeps FMOD's shape so that the sound context reads
// exactly as it would over FMOD: the same calls (FMOD_Studio_System_Create,
// FMOD_Studio_System_GetEvent, FMOD_Studio_Bus_StopAllEvents …), opaque
// handles, and FMOD_RESULT codes with FMOD's published descriptions, so an
// error text reads "FMOD_Studio_System_LoadBankFile: File not found. (18)".
//
// What stands behind the calls is small: bank files of our own format (see
// util/sound_layer_bank.h), events that play one sound once or as a loop on a
// bus, buses that can be stopped, VCAs that scale groups of buses, global
// parameters that hold a value, and a float mixer (util/sound_layer_mixer.h)
// feeding an audio device through the `AudioOutput` interface (the SDL one
// lives in platform/audio_output_sdl). Like FMOD, the calls of the main thread are
// queued and reach the mixer on `update`.
//
// `StudioSystem` is an interface so that tests can put a recording double
// (util/sound_context_recorder.h) where the real system would be.
//
// Sections: [Results] [Handles and flags] [Audio output] [Studio system]
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tk::fmod {

// [Results] -------------------------------------------------------------------

// FMOD_RESULT: 0 is success, every other value names one failure. Only the
// codes this layer returns are named; any int32 may travel in a Result.
enum class Result : int32_t {
  Ok = 0,
  ErrFileBad = 13,
  ErrFileEof = 16,
  ErrFileNotFound = 18,
  ErrFormat = 19,
  ErrHeaderMismatch = 20,
  ErrInitialization = 26,
  ErrInitialized = 27,
  ErrInvalidFloat = 29,
  ErrInvalidHandle = 30,
  ErrInvalidParam = 31,
  ErrMemory = 38,
  ErrOutputInit = 51,
  ErrOutputNoDrivers = 52,
  ErrUnsupported = 68,
  ErrVersion = 69,
  ErrEventAlreadyLoaded = 70,
  ErrEventNotFound = 74,
  ErrStudioUninitialized = 75,
  ErrInvalidString = 77,
};

// FMOD's description of a result code (FMOD_ErrorString); a code outside the
// table reads "Unknown error code".
std::string_view error_string(int32_t code);
inline std::string_view error_string(Result r) { return error_string(static_cast<int32_t>(r)); }

// [Handles and flags] ---------------------------------------------------------

// The API version the caller was built against (FMOD_VERSION 2.02.22);
// creation refuses any other with ErrHeaderMismatch.
inline constexpr uint32_t header_version = 0x00020222;

class StudioSystem;

// Opaque handles. A zero id never names anything.
struct CoreSystem {
  StudioSystem* owner = nullptr;
};
struct Bank {
  uint32_t id = 0;
};
struct EventDescription {
  uint32_t id = 0;
};
struct EventInstance {
  uint32_t id = 0;
};
struct Bus {
  uint32_t id = 0;
};
struct Vca {
  uint32_t id = 0;
};

enum class SpeakerMode : int32_t { Default = 0, Raw = 1, Mono = 2, Stereo = 3 };
enum class StopMode : int32_t { AllowFadeOut = 0, Immediate = 1 };
// FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, FMOD_STUDIO_LOAD_BANK_NORMAL.
inline constexpr uint32_t studio_init_normal = 0;
inline constexpr uint32_t init_normal = 0;
inline constexpr uint32_t load_bank_normal = 0;

// The rate the mixer runs at unless the software format names another.
inline constexpr int default_sample_rate = 48000;

// [Audio output] --------------------------------------------------------------

// Fills `out` (interleaved signed 16-bit frames, `channels` samples each).
// Called on the device's own thread.
using PullFrames = std::function<void(std::span<int16_t> out)>;

// An audio device. Opened once by Initialize; closed before the system that
// feeds it goes away, so `pull` never runs on a destroyed mixer.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts pulling frames at the rate with the channel count. Ok, or
  // ErrOutputNoDrivers / ErrOutputInit.
  virtual Result open(int sample_rate, int channels, PullFrames pull) = 0;
  // Stops pulling; after it returns `pull` is not running and never runs again.
  virtual void close() = 0;
};

// [Studio system] -------------------------------------------------------------

// One Studio system and its core system. Each method is the FMOD function named
// above it; paths are NUL-terminated byte strings.
class StudioSystem {
 public:
  virtual ~StudioSystem() = default;

  // FMOD_Studio_System_GetCoreSystem
  virtual Result get_core_system(CoreSystem* out) = 0;
  // FMOD_System_SetSoftwareFormat: a rate of 0 and the default speaker mode
  // keep the defaults. Only before Initialize.
  virtual Result set_software_format(CoreSystem core, int sample_rate, SpeakerMode mode, int num_raw_speakers) = 0;
  // FMOD_Studio_System_Initialize: opens the audio device.
  virtual Result initialize(int max_channels, uint32_t studio_flags, uint32_t flags, void* extra_driver_data) = 0;
  // FMOD_Studio_System_LoadBankFile
  virtual Result load_bank_file(const char* filename, uint32_t flags, Bank* out) = 0;
  // FMOD_Studio_System_GetEvent
  virtual Result get_event(const char* path, EventDescription* out) = 0;
  // FMOD_Studio_EventDescription_CreateInstance
  virtual Result event_description_create_instance(EventDescription description, EventInstance* out) = 0;
  // FMOD_Studio_EventInstance_Start (queued until the next update)
  virtual Result event_instance_start(EventInstance instance) = 0;
  // FMOD_Studio_EventInstance_Release: the instance is freed once it is done.
  virtual Result event_instance_release(EventInstance instance) = 0;
  // FMOD_Studio_System_Update: hands the queued commands to the mixer.
  virtual Result update() = 0;
  // FMOD_Studio_System_GetBus
  virtual Result get_bus(const char* path, Bus* out) = 0;
  // FMOD_Studio_Bus_StopAllEvents (queued)
  virtual Result bus_stop_all_events(Bus bus, StopMode mode) = 0;
  // FMOD_Studio_System_SetParameterByName (queued)
  virtual Result set_parameter_by_name(const char* name, float value, bool ignore_seek_speed) = 0;
  // FMOD_Studio_System_GetVCA
  virtual Result get_vca(const char* path, Vca* out) = 0;
  // FMOD_Studio_VCA_SetVolume (queued)
  virtual Result vca_set_volume(Vca vca, float volume) = 0;
};

// Bank files read and decoded ahead of load_bank_file by a worker that `start`
// starts: that needs no audio device, so it runs while the window opens. A
// system given it takes a file from here when load_bank_file names the same
// path, and reports it as if it had read the file then (the same result and
// log line); any other path, or the same one asked for again, is read then.
class BankReadAhead {
 public:
  static std::shared_ptr<BankReadAhead> start(std::vector<std::string> filenames);
  // Waits for the worker.
  ~BankReadAhead();
  // Returns once the worker has read every file.
  void wait() const;

  struct Files;  // what the worker read, by path
  std::unique_ptr<Files> files;

 private:
  BankReadAhead();
};

// FMOD_Studio_System_Create: a new system whose Initialize opens `device`
// (none: Initialize fails with ErrOutputNoDrivers), taking bank files from
// `read_ahead` when it has them.
Result studio_system_create(std::unique_ptr<StudioSystem>* out, uint32_t version,
                            std::unique_ptr<AudioOutput> device,
                            std::shared_ptr<BankReadAhead> read_ahead = nullptr);

}  // namespace tk::fmod
