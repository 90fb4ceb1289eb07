// The sound layer's Studio system: banks, path lookup, event instances and the
// command queue in front of the mixer.
//
// Sections: [Error strings] [Studio] [Creation]
#include "util/sound_layer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "util/atomic_file.h"
#include "util/log.h"
#include "util/sound_layer_bank.h"
#include "util/sound_layer_mixer.h"

namespace tk::fmod {

// [Error strings] --------------------------------------------------------------

namespace {

// FMOD's descriptions of its result codes, by code.
constexpr std::array<std::string_view, 82> error_strings = {
    "No errors.",
    "Tried to call a function on a data type that does not allow this type of functionality (ie calling "
    "Sound::lock on a streaming sound).",
    "Error trying to allocate a channel.",
    "The specified channel has been reused to play another sound.",
    "DMA Failure.  See debug output for more information.",
    "DSP connection error.  Connection possibly caused a cyclic dependency or connected dsps with incompatible "
    "buffer counts.",
    "DSP return code from a DSP process query callback.  Tells mixer not to call the process callback and "
    "therefore not consume CPU.  Use this to optimize the DSP graph.",
    "DSP Format error.  A DSP unit may have attempted to connect to this network with the wrong format, or a "
    "matrix may have been set with the wrong size if the target unit has a specified channel map.",
    "DSP is already in the mixer's DSP network. It must be removed before being reinserted or released.",
    "DSP connection error.  Couldn't find the DSP unit specified.",
    "DSP operation error.  Cannot perform operation on this DSP as it is reserved by the system.",
    "DSP return code from a DSP process query callback.  Tells mixer silence would be produced from read, so go "
    "idle and not consume CPU.  Use this to optimize the DSP graph.",
    "DSP operation cannot be performed on a DSP of this type.",
    "Error loading file.",
    "Couldn't perform seek operation.  This is a limitation of the medium (ie netstreams) or the file format.",
    "Media was ejected while reading.",
    "End of file unexpectedly reached while trying to read essential data (truncated?).",
    "End of current chunk reached while trying to read data.",
    "File not found.",
    "Unsupported file or audio format.",
    "There is a version mismatch between the FMOD header and either the FMOD Studio library or the FMOD Low "
    "Level library.",
    "A HTTP error occurred. This is a catch-all for HTTP errors not listed elsewhere.",
    "The specified resource requires authentication or is forbidden.",
    "Proxy authentication is required to access the specified resource.",
    "A HTTP server error occurred.",
    "The HTTP request timed out.",
    "FMOD was not initialized correctly to support this function.",
    "Cannot call this command after System::init.",
    "An error occurred that wasn't supposed to.  Contact support.",
    "Value passed in was a NaN, Inf or denormalized float.",
    "An invalid object handle was used.",
    "An invalid parameter was passed to this function.",
    "An invalid seek position was passed to this function.",
    "An invalid speaker was passed to this function based on the current speaker mode.",
    "The syncpoint did not come from this sound handle.",
    "Tried to call a function on a thread that is not supported.",
    "The vectors passed in are not unit length, or perpendicular.",
    "Reached maximum audible playback count for this sound's soundgroup.",
    "Not enough memory or resources.",
    "Can't use FMOD_OPENMEMORY_POINT on non PCM source data, or non mp3/xma/adpcm data if "
    "FMOD_CREATECOMPRESSEDSAMPLE was used.",
    "Tried to call a command on a 2d sound when the command was meant for 3d sound.",
    "Tried to use a feature that requires hardware support.",
    "Couldn't connect to the specified host.",
    "A socket error occurred.  This is a catch-all for socket-related errors not listed elsewhere.",
    "The specified URL couldn't be resolved.",
    "Operation on a non-blocking socket could not complete immediately.",
    "Operation could not be performed because specified sound/DSP connection is not ready.",
    "Error initializing output device, but more specifically, the output device is already in use and cannot "
    "be reused.",
    "Error creating hardware sound buffer.",
    "A call to a standard soundcard driver failed, which could possibly mean a bug in the driver or resources "
    "were missing or exhausted.",
    "Soundcard does not support the specified format.",
    "Error initializing output device.",
    "The output device has no drivers installed.  If pre-init, FMOD_OUTPUT_NOSOUND is selected as the output "
    "mode.  If post-init, the function just fails.",
    "An unspecified error has been returned from a plugin.",
    "A requested output, dsp unit type or codec was not available.",
    "A resource that the plugin requires cannot be allocated or found. (ie the DLS file for MIDI playback)",
    "A plugin was built with an unsupported SDK version.",
    "An error occurred trying to initialize the recording device.",
    "Reverb properties cannot be set on this channel because a parent channelgroup owns the reverb "
    "connection.",
    "Specified instance in FMOD_REVERB_PROPERTIES couldn't be set. Most likely because it is an invalid "
    "instance number or the reverb doesn't exist.",
    "The error occurred because the sound referenced contains subsounds when it shouldn't have, or it doesn't "
    "contain subsounds when it should have.  The operation may also not be able to be performed on a parent "
    "sound.",
    "This subsound is already being used by another sound, you cannot have more than one parent to a sound.  "
    "Null out the other parent's entry first.",
    "Shared subsounds cannot be replaced or moved from their parent stream, such as when the parent stream is "
    "an FSB file.",
    "The specified tag could not be found or there are no tags.",
    "The sound created exceeds the allowable input channel count.  This can be increased using the "
    "'maxinputchannels' parameter in System::setSoftwareFormat.",
    "The retrieved string is too long to fit in the supplied buffer and has been truncated.",
    "Something in FMOD hasn't been implemented when it should be! contact support!",
    "This command failed because System::init or System::setDriver was not called.",
    "A command issued was not supported by this object.  Possibly a plugin without certain callbacks "
    "specified.",
    "The version number of this file format is not supported.",
    "The specified bank has already been loaded.",
    "The live update connection failed due to the game already being connected.",
    "The live update connection failed due to the game data being out of sync with the tool.",
    "The live update connection timed out.",
    "The requested event, parameter, bus or vca could not be found.",
    "The Studio::System object is not yet initialized.",
    "The specified resource is not loaded, so it can't be unloaded.",
    "An invalid string was passed to this function.",
    "The specified resource is already locked.",
    "The specified resource is not locked, so it can't be unlocked.",
    "The specified recording driver has been disconnected.",
    "The length provided exceeds the allowable limit.",
};

}  // namespace

// Codes 0 to 81 index the 82 strings; -1 and 82 both give the fallback text. The sign is tested
// first because the cast would turn a negative code into a huge index.
std::string_view error_string(int32_t code) {
  if (code < 0 || static_cast<size_t>(code) >= error_strings.size()) return "Unknown error code";
  return error_strings[static_cast<size_t>(code)];
}

// [Studio] ----------------------------------------------------------------------

namespace {

// `initialize` accepts 1 up to and including this many channels.
constexpr int max_channels_limit = 4095;
// Instances created and never released would pile up; FMOD runs out of memory
// the same way.
constexpr size_t max_live_instances = 4096;

// Bank ids of all four kinds share one map in Studio, so the kind stored beside each id is what
// keeps a bus handle from passing as an event or a VCA.
enum class Kind { Event, Bus, Vca, Parameter };

// One change waiting for `update`. `index` is a position in the content bank's list for that kind,
// not a bank id, so applying it needs no lookup. `value` matters only for SetVca and SetParameter;
// the stop mode of a bus is carried by the op itself.
struct Command {
  enum class Op { Start, StopBus, StopBusImmediate, SetVca, SetParameter } op;
  uint32_t index = 0;
  float value = 0.0f;
};

// One bank file read and decoded, or why not: the result load_bank_file
// returns for it and the line it logs (empty for none).
struct BankFile {
  Result result = Result::Ok;
  std::string problem;
  // Set exactly when `result` is Ok; `load_bank_file` dereferences it on the strength of that, so
  // a new return path in `read_bank_file` must keep the pairing.
  std::optional<sound_bank::AnyBank> bank;
};

// Reads and checks the file; needs no system, so it may run on any thread.
BankFile read_bank_file(const char* filename) {
  std::error_code ec;
  std::filesystem::path path(filename);
  // With an error code passed in, a failed check does not throw; it counts as a missing file. A
  // missing file carries no problem text, so the loader returns the code without logging.
  if (!std::filesystem::exists(path, ec)) return {Result::ErrFileNotFound, {}, {}};
  // The size limit goes to the reader, so an oversized file is reported as unreadable and does not
  // reach the decoder.
  tk::Result<std::vector<uint8_t>> bytes = atomic_file::read(path, sound_bank::max_file_bytes);
  if (!bytes) return {Result::ErrFileBad, fmt::format("Bank file {} unreadable: {}", filename, bytes.error()), {}};
  tk::Result<sound_bank::AnyBank> bank = sound_bank::decode(bytes.value());
  if (!bank) {
    // The decoder's wording picks the code: a message beginning with "truncated" becomes
    // ErrFileEof, anything else ErrFormat. Rewording that message in the decoder changes what
    // callers get back.
    return {bank.error().starts_with("truncated") ? Result::ErrFileEof : Result::ErrFormat,
            fmt::format("Bank file {} rejected: {}", filename, bank.error()), {}};
  }
  return {Result::Ok, {}, std::move(bank).value()};
}

}  // namespace

// The results of a read-ahead, in two stages: `reading` holds them until the first `take`, which
// moves them into `read`; from then on entries are handed out and removed from there.
struct BankReadAhead::Files {
  std::future<std::vector<std::pair<std::string, BankFile>>> reading;
  std::vector<std::pair<std::string, BankFile>> read;

  // The file read ahead under exactly this path, once; waits for the worker.
  std::optional<BankFile> take(std::string_view filename) {
    // `get` blocks until the worker has finished every file, not just the one asked for, and
    // leaves the future invalid. Later calls therefore skip this line and search `read` directly.
    if (reading.valid()) read = reading.get();
    for (auto it = read.begin(); it != read.end(); ++it) {
      if (it->first != filename) continue;
      // Moved out before `erase` destroys the entry. The loop cannot go on after the erase, since
      // `it` is no longer valid; returning at once takes care of that. If a name was listed twice,
      // the second entry stays for another `take`.
      BankFile file = std::move(it->second);
      read.erase(it);
      return file;
    }
    // Not an error: the caller then reads the file itself.
    return std::nullopt;
  }
};

namespace {

// The system behind the sound layer. Loading banks fills two tables: strings banks map a path to a
// bank id, and the content bank maps a bank id to a kind and an index. Getters go from path to id
// through `resolve`; later calls go from id to index through `handle` or the instance table, and
// queue a Command. Nothing queued reaches the mixer until `update`. The expected order is
// `set_software_format`, `initialize`, `load_bank_file`, then lookups. The tables and the queue
// have no lock, so calls on one system must not overlap.
class Studio final : public StudioSystem {
 public:
  // Both arguments may be null: without a device `initialize` reports ErrOutputNoDrivers, and
  // without a read-ahead each bank is read when it is loaded.
  Studio(std::unique_ptr<AudioOutput> device, std::shared_ptr<BankReadAhead> read_ahead)
      : device_(std::move(device)), read_ahead_(std::move(read_ahead)) {}

  // `device_open_` is set only after a successful open, so a system that was never initialized
  // does not close its device.
  ~Studio() override {
    // The device's thread reads the mixer: stop it before anything goes.
    if (device_open_) device_->close();
  }

  Result get_core_system(CoreSystem* out) override {
    if (!out) return Result::ErrInvalidParam;
    out->owner = this;
    return Result::Ok;
  }

  // Chooses the mixing rate, which must match the content bank loaded later. A rate of 0 means the
  // default; otherwise 8000 to 192000 inclusive is accepted, so 7999 is refused.
  Result set_software_format(CoreSystem core, int sample_rate, SpeakerMode mode, int num_raw_speakers) override {
    if (core.owner != this) return Result::ErrInvalidHandle;
    // The device is opened at `sample_rate_`, so the rate must not change once that has happened.
    if (initialized_) return Result::ErrInitialized;
    if (sample_rate != 0 && (sample_rate < 8000 || sample_rate > 192000)) return Result::ErrInvalidParam;
    if (num_raw_speakers != 0) return Result::ErrInvalidParam;
    // Only these two modes fit, because `initialize` opens the device with two channels.
    if (mode != SpeakerMode::Default && mode != SpeakerMode::Stereo) return Result::ErrUnsupported;
    sample_rate_ = sample_rate == 0 ? default_sample_rate : sample_rate;
    return Result::Ok;
  }

  // Builds the mixer, then opens the device that pulls samples from it. The state flags are set
  // last, so a failure leaves the system uninitialized and the call may be made again.
  Result initialize(int max_channels, uint32_t, uint32_t, void*) override {
    if (initialized_) return Result::ErrInitialized;
    if (max_channels < 1 || max_channels > max_channels_limit) return Result::ErrInvalidParam;
    if (!device_) return Result::ErrOutputNoDrivers;
    mixer_ = std::make_unique<sound_mixer::Mixer>(max_channels);
    // The callback holds this raw pointer and not `this`, so it touches only the mixer. It stays
    // valid because the destructor closes the device before the mixer is destroyed.
    sound_mixer::Mixer* mixer = mixer_.get();
    Result r = device_->open(sample_rate_, 2, [mixer](std::span<int16_t> out) { mixer->render(out); });
    if (r != Result::Ok) {
      mixer_.reset();
      return r;
    }
    device_open_ = true;
    initialized_ = true;
    return Result::Ok;
  }

  // Takes a bank from the read-ahead or from disk, then merges it into the tables. The checks run
  // from cheap to costly, and a file counts as loaded only after its content has been accepted.
  Result load_bank_file(const char* filename, uint32_t, Bank* out) override {
    // Needed first: the mixer must exist to receive content, and the sample rate must be settled
    // for the comparison below.
    if (!initialized_) return Result::ErrStudioUninitialized;
    if (!filename || !out) return Result::ErrInvalidParam;
    std::error_code ec;
    std::filesystem::path path(filename);
    // Resolving the path makes different spellings of one file compare equal, so "banks/../a.bank"
    // and "a.bank" are the same bank. If it cannot be resolved, the path is compared as given.
    std::filesystem::path key = std::filesystem::weakly_canonical(path, ec);
    if (ec) key = path;
    for (const auto& loaded : loaded_files_) {
      if (loaded == key) return Result::ErrEventAlreadyLoaded;
    }
    // Comes after the duplicate check, so a repeated load neither waits for the worker nor uses up
    // its entry. The match is on `filename` exactly as spelled, not on `key`; another spelling
    // misses and the file is read here.
    std::optional<BankFile> ahead = read_ahead_ ? read_ahead_->files->take(filename) : std::nullopt;
    BankFile file = ahead ? std::move(*ahead) : read_bank_file(filename);
    // The text is produced by whichever thread read the file but logged here, so the lines appear
    // in load order and only for banks that are really asked for.
    if (!file.problem.empty()) TK_LOG("{}", file.problem);
    if (file.result != Result::Ok) return file.result;
    std::optional<sound_bank::AnyBank>& bank = file.bank;
    if (auto* content = std::get_if<sound_bank::ContentBank>(&*bank)) {
      if (content_) return Result::ErrUnsupported;  // one content bank per system
      // Sounds are not converted to another rate at load, so a 44100 Hz bank is refused when the
      // mixer runs at 48000 Hz.
      if (static_cast<int>(content->sample_rate) != sample_rate_) {
        TK_LOG("Bank file {} rejected: sounds at {} Hz, the mixer runs at {} Hz", filename, content->sample_rate,
               sample_rate_);
        return Result::ErrFormat;
      }
      // Made const as it is shared: the indices in `objects_` and in queued commands stay right
      // only while the bank's lists do not change.
      content_ = std::make_shared<const sound_bank::ContentBank>(std::move(*content));
      // Must follow the assignment above, since it reads `content_`.
      index_content();
      mixer_->set_content(content_);
    } else {
      // Entries of several strings banks add up, and a path seen again takes the later id. The ids
      // are not checked against the content here, so strings and content banks may load in either
      // order.
      for (auto& e : std::get<sound_bank::StringsBank>(*bank).entries) paths_[e.path] = e.id;
    }
    // Reached only on success, so a bank that was refused can be tried again without
    // ErrEventAlreadyLoaded.
    loaded_files_.push_back(key);
    // The handle is the position counted from 1: the first bank gets 1, and 0 is never given out.
    out->id = static_cast<uint32_t>(loaded_files_.size());
    return Result::Ok;
  }

  // Returns the event's bank id as the description handle. `out` is written only on success, and a
  // bad path is reported ahead of a null `out`.
  Result get_event(const char* path, EventDescription* out) override {
    uint32_t id = 0;
    if (Result r = resolve(path, Kind::Event, &id); r != Result::Ok) return r;
    if (!out) return Result::ErrInvalidParam;
    out->id = id;
    return Result::Ok;
  }

  Result event_description_create_instance(EventDescription description, EventInstance* out) override {
    if (!initialized_) return Result::ErrStudioUninitialized;
    auto it = objects_.find(description.id);
    // Zero is refused even if a bank should hold an object with that id, so a default handle never
    // works by accident.
    if (description.id == 0 || it == objects_.end() || it->second.kind != Kind::Event) {
      return Result::ErrInvalidHandle;
    }
    if (!out) return Result::ErrInvalidParam;
    // With 4096 instances alive the next one gets ErrMemory; releasing one makes room again.
    if (instances_.size() >= max_live_instances) return Result::ErrMemory;
    uint32_t id = ++next_instance_;
    // The counter wraps: after 4294967295 it becomes 0, which is skipped, and the next id is 1.
    if (id == 0) id = ++next_instance_;
    // The event index is stored in place of the bank id, so starting the instance needs no second
    // search in `objects_`.
    instances_[id] = it->second.index;
    out->id = id;
    return Result::Ok;
  }

  // Only queues the start; the mixer hears of it at the next `update`. Starting the same instance
  // twice queues two starts.
  Result event_instance_start(EventInstance instance) override {
    auto it = instances_.find(instance.id);
    if (it == instances_.end()) return Result::ErrInvalidHandle;
    queue_.push_back(Command{Command::Op::Start, it->second, 0.0f});
    return Result::Ok;
  }

  // Safe to call right after a start and before `update`, because the queued command holds the
  // event index and not the instance id.
  Result event_instance_release(EventInstance instance) override {
    // The mixer's voice is the playing sound; the handle is done with here.
    if (instances_.erase(instance.id) == 0) return Result::ErrInvalidHandle;
    return Result::Ok;
  }

  // Applies the queue in the order the calls were made, which matters within one update: stopping
  // a bus and then starting an event on it reaches the mixer as stop, start. Without regular calls
  // the queue grows and nothing new is heard.
  Result update() override {
    if (!initialized_) return Result::ErrStudioUninitialized;
    for (const Command& c : queue_) {
      switch (c.op) {
        case Command::Op::Start: mixer_->start(c.index); break;
        case Command::Op::StopBus: mixer_->stop_bus(c.index, false); break;
        case Command::Op::StopBusImmediate: mixer_->stop_bus(c.index, true); break;
        case Command::Op::SetVca: mixer_->set_vca_volume(c.index, c.value); break;
        case Command::Op::SetParameter: parameter_values_[c.index] = c.value; break;
      }
    }
    // Each command is applied once; the next update sees only what was queued since.
    queue_.clear();
    return Result::Ok;
  }

  Result get_bus(const char* path, Bus* out) override {
    uint32_t id = 0;
    if (Result r = resolve(path, Kind::Bus, &id); r != Result::Ok) return r;
    if (!out) return Result::ErrInvalidParam;
    out->id = id;
    return Result::Ok;
  }

  // The handle is checked now, so the caller learns of a bad one at once, while the stop itself
  // waits for `update`.
  Result bus_stop_all_events(Bus bus, StopMode mode) override {
    uint32_t index = 0;
    if (Result r = handle(bus.id, Kind::Bus, &index); r != Result::Ok) return r;
    queue_.push_back(Command{mode == StopMode::Immediate ? Command::Op::StopBusImmediate : Command::Op::StopBus,
                             index, 0.0f});
    return Result::Ok;
  }

  // Looks the parameter up by path on every call, as there is no handle for it, and queues the
  // value limited to its range: with a range of 0 to 1, a value of 3 is queued as 1.
  Result set_parameter_by_name(const char* name, float value, bool) override {
    uint32_t id = 0;
    if (Result r = resolve(name, Kind::Parameter, &id); r != Result::Ok) return r;
    // Must come before the clamp, which would let a NaN through and turn an infinity into a range
    // limit.
    if (!std::isfinite(value)) return Result::ErrInvalidFloat;
    // `at` cannot throw here: `resolve` has just found this id in `objects_`.
    uint32_t index = objects_.at(id).index;
    const sound_bank::ParameterDef& p = content_->parameters[index];
    queue_.push_back(Command{Command::Op::SetParameter, index, std::clamp(value, p.minimum, p.maximum)});
    return Result::Ok;
  }

  Result get_vca(const char* path, Vca* out) override {
    uint32_t id = 0;
    if (Result r = resolve(path, Kind::Vca, &id); r != Result::Ok) return r;
    if (!out) return Result::ErrInvalidParam;
    out->id = id;
    return Result::Ok;
  }

  Result vca_set_volume(Vca vca, float volume) override {
    uint32_t index = 0;
    if (Result r = handle(vca.id, Kind::Vca, &index); r != Result::Ok) return r;
    if (!std::isfinite(volume)) return Result::ErrInvalidFloat;
    // Zero is allowed and there is no upper limit here, so 1.5 is queued unchanged while -0.1 is
    // refused.
    if (volume < 0.0f) return Result::ErrInvalidParam;
    queue_.push_back(Command{Command::Op::SetVca, index, volume});
    return Result::Ok;
  }

 private:
  struct Object {
    Kind kind;
    // Position in the content bank's list for `kind`; the same number in another kind's list is a
    // different object.
    uint32_t index;
  };

  // Rebuilds the id table from `content_` and gives each parameter its default value. All kinds go
  // into one map, so if two objects shared an id the one filled in later would win, events being
  // last.
  void index_content() {
    objects_.clear();
    for (uint32_t i = 0; i < content_->buses.size(); ++i) objects_[content_->buses[i].id] = {Kind::Bus, i};
    for (uint32_t i = 0; i < content_->vcas.size(); ++i) objects_[content_->vcas[i].id] = {Kind::Vca, i};
    for (uint32_t i = 0; i < content_->parameters.size(); ++i) {
      objects_[content_->parameters[i].id] = {Kind::Parameter, i};
      parameter_values_[i] = content_->parameters[i].default_value;
    }
    for (uint32_t i = 0; i < content_->events.size(); ++i) objects_[content_->events[i].id] = {Kind::Event, i};
  }

  // A path through the strings banks to a loaded object of the kind.
  Result resolve(const char* path, Kind kind, uint32_t* id) {
    if (!initialized_) return Result::ErrStudioUninitialized;
    if (!path) return Result::ErrInvalidParam;
    auto p = paths_.find(path);
    // Two steps with one error: an unknown path, a path whose content bank is not loaded yet, and
    // a path to another kind of object all give ErrEventNotFound.
    if (p == paths_.end()) return Result::ErrEventNotFound;
    auto o = objects_.find(p->second);
    if (o == objects_.end() || o->second.kind != kind) return Result::ErrEventNotFound;
    *id = p->second;
    return Result::Ok;
  }

  // The counterpart of `resolve` for handles given out earlier: it checks the bank id again and
  // returns the index that commands use. A wrong kind is ErrInvalidHandle here, not
  // ErrEventNotFound.
  Result handle(uint32_t id, Kind kind, uint32_t* index) {
    if (!initialized_) return Result::ErrStudioUninitialized;
    auto o = objects_.find(id);
    if (id == 0 || o == objects_.end() || o->second.kind != kind) return Result::ErrInvalidHandle;
    *index = o->second.index;
    return Result::Ok;
  }

  // The mixer is made before the device opens and outlives its closing.
  std::unique_ptr<sound_mixer::Mixer> mixer_;
  // Members are destroyed in reverse order, so keeping this below `mixer_` makes the device, whose
  // callback points at the mixer, go first.
  std::unique_ptr<AudioOutput> device_;
  std::shared_ptr<BankReadAhead> read_ahead_;
  bool device_open_ = false;
  bool initialized_ = false;
  int sample_rate_ = default_sample_rate;

  // Resolved paths of accepted banks. Entries are only appended, since the size after each load
  // becomes the bank's handle.
  std::vector<std::filesystem::path> loaded_files_;
  // Null until a content bank loads. `objects_` is filled from it, so an id found there implies
  // that this is set.
  std::shared_ptr<const sound_bank::ContentBank> content_;
  std::unordered_map<uint32_t, Object> objects_;         // bank id → object
  std::unordered_map<std::string, uint32_t> paths_;      // path → bank id
  std::unordered_map<uint32_t, float> parameter_values_;  // parameter index → value
  std::unordered_map<uint32_t, uint32_t> instances_;     // live instance → event index
  // Incremented before use, so the first instance is 1.
  uint32_t next_instance_ = 0;
  std::vector<Command> queue_;
};

}  // namespace

// [Creation] ----------------------------------------------------------------------

Result studio_system_create(std::unique_ptr<StudioSystem>* out, uint32_t version,
                            std::unique_ptr<AudioOutput> device, std::shared_ptr<BankReadAhead> read_ahead) {
  if (!out) return Result::ErrInvalidParam;
  // Tested before anything is built. The device is passed by value, so on either error it is
  // destroyed with the call and not returned to the caller.
  if (version != header_version) return Result::ErrHeaderMismatch;
  *out = std::make_unique<Studio>(std::move(device), std::move(read_ahead));
  return Result::Ok;
}

// Both are defined here because `Files` is complete only in this file, and destroying the member
// that owns it needs the full type.
BankReadAhead::BankReadAhead() = default;
// If no `take` has collected the results, destroying the future blocks until the worker has read
// all its files.
BankReadAhead::~BankReadAhead() = default;

void BankReadAhead::wait() const {
  // Leaves the results in place for `take`. Once they have been collected the future is invalid,
  // and waiting on it would be an error, hence the test.
  if (files->reading.valid()) files->reading.wait();
}

std::shared_ptr<BankReadAhead> BankReadAhead::start(std::vector<std::string> filenames) {
  std::shared_ptr<BankReadAhead> ahead(new BankReadAhead());
  ahead->files = std::make_unique<Files>();
  // The async policy makes the reading begin on another thread now; the default policy could put
  // it off until `take` asks. The names are moved into the task, so it does not depend on the
  // caller's list.
  ahead->files->reading = std::async(std::launch::async, [filenames = std::move(filenames)] {
    std::vector<std::pair<std::string, BankFile>> read;
    // Files are read one after another. Failures are kept like successes, with their code and
    // text, and come out when the bank is loaded. The name is stored unchanged because `take`
    // compares it literally.
    for (const std::string& f : filenames) read.emplace_back(f, read_bank_file(f.c_str()));
    return read;
  });
  return ahead;
}

}  // namespace tk::fmod
