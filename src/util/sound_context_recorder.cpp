/*
 * Records sound calls in a shared SoundRecord and answers them with small made-up handles. Each
 * override of the Studio interface first goes through `call`, directly or by way of `lookup`, so
 * the call is written down before a planned failure or a bad handle can stop it. `lookup` gives
 * paths their ids, an instance copies the path of its event, and later calls turn the handle back
 * into that path for the record. Effects are recorded at once, without waiting for `update`. The
 * record is shared with the test, which can read it while the studio lives and after.
 */
#include "util/sound_context_recorder.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

namespace tk {

// Counts entries that are the bare function name or the name followed by a space and a path. The
// space test keeps a longer name out: counting "FMOD_Studio_System_Get" does not pick up
// "FMOD_Studio_System_GetBus bus:/x". Calls that returned an error count too.
size_t SoundRecord::count(std::string_view function) const {
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
    return c == function || (c.size() > function.size() && c.starts_with(function) && c[function.size()] == ' ');
  }));
}

namespace {

using fmod::Result;

class RecordingStudio final : public fmod::StudioSystem {
 public:
  explicit RecordingStudio(std::shared_ptr<SoundRecord> record) : rec_(std::move(record)) {}

  Result get_core_system(fmod::CoreSystem* out) override {
    if (Result r = call("FMOD_Studio_System_GetCoreSystem"); r != Result::Ok) return r;
    // The owner pointer is the whole handle; `set_software_format` compares it with `this` to
    // refuse a core system from another studio.
    out->owner = this;
    return Result::Ok;
  }
  Result set_software_format(fmod::CoreSystem core, int, fmod::SpeakerMode, int) override {
    if (Result r = call("FMOD_System_SetSoftwareFormat"); r != Result::Ok) return r;
    return core.owner == this ? Result::Ok : Result::ErrInvalidHandle;
  }
  Result initialize(int, uint32_t, uint32_t, void*) override { return call("FMOD_Studio_System_Initialize"); }
  Result load_bank_file(const char* filename, uint32_t, fmod::Bank* out) override {
    if (Result r = call("FMOD_Studio_System_LoadBankFile", filename); r != Result::Ok) return r;
    out->id = ++next_id_;
    return Result::Ok;
  }
  Result get_event(const char* path, fmod::EventDescription* out) override {
    return lookup("FMOD_Studio_System_GetEvent", path, "event:/", &out->id);
  }
  Result event_description_create_instance(fmod::EventDescription d, fmod::EventInstance* out) override {
    if (Result r = call("FMOD_Studio_EventDescription_CreateInstance"); r != Result::Ok) return r;
    auto it = names_.find(d.id);
    if (it == names_.end()) return Result::ErrInvalidHandle;
    out->id = ++next_id_;
    // The path is copied under the instance's own id, so `event_instance_start` can record it
    // without the description, and a release drops only this instance.
    instances_[out->id] = it->second;
    return Result::Ok;
  }
  Result event_instance_start(fmod::EventInstance instance) override {
    if (Result r = call("FMOD_Studio_EventInstance_Start"); r != Result::Ok) return r;
    auto it = instances_.find(instance.id);
    if (it == instances_.end()) return Result::ErrInvalidHandle;
    rec_->events.push_back(it->second);
    return Result::Ok;
  }
  Result event_instance_release(fmod::EventInstance instance) override {
    if (Result r = call("FMOD_Studio_EventInstance_Release"); r != Result::Ok) return r;
    return instances_.erase(instance.id) ? Result::Ok : Result::ErrInvalidHandle;
  }
  Result update() override { return call("FMOD_Studio_System_Update"); }
  Result get_bus(const char* path, fmod::Bus* out) override {
    return lookup("FMOD_Studio_System_GetBus", path, "bus:/", &out->id);
  }
  Result bus_stop_all_events(fmod::Bus bus, fmod::StopMode) override {
    if (Result r = call("FMOD_Studio_Bus_StopAllEvents"); r != Result::Ok) return r;
    auto it = names_.find(bus.id);
    if (it == names_.end()) return Result::ErrInvalidHandle;
    rec_->bus_stops.push_back(it->second);
    return Result::Ok;
  }
  Result set_parameter_by_name(const char* name, float value, bool) override {
    uint32_t id = 0;
    // The id is not needed here; `lookup` is used to record the call with its path, apply planned
    // failures and check the prefix.
    if (Result r = lookup("FMOD_Studio_System_SetParameterByName", name, "parameter:/", &id); r != Result::Ok) {
      return r;
    }
    if (!std::isfinite(value)) return Result::ErrInvalidFloat;
    rec_->parameters.emplace_back(name, value);
    return Result::Ok;
  }
  Result get_vca(const char* path, fmod::Vca* out) override {
    return lookup("FMOD_Studio_System_GetVCA", path, "vca:/", &out->id);
  }
  Result vca_set_volume(fmod::Vca vca, float volume) override {
    if (Result r = call("FMOD_Studio_VCA_SetVolume"); r != Result::Ok) return r;
    auto it = names_.find(vca.id);
    if (it == names_.end()) return Result::ErrInvalidHandle;
    if (!std::isfinite(volume)) return Result::ErrInvalidFloat;
    rec_->volumes.emplace_back(it->second, volume);
    return Result::Ok;
  }

 private:
  Result call(std::string_view function, const char* path = nullptr) {
    std::string entry(function);
    if (path) entry += std::string(" ") + path;
    // Recorded before `failures` is consulted, so a call made to fail still shows up in `calls`
    // and in `count`.
    rec_->calls.push_back(std::move(entry));
    auto f = rec_->failures.find(std::string(function));
    return f == rec_->failures.end() ? Result::Ok : f->second;
  }

  Result lookup(std::string_view function, const char* path, std::string_view prefix, uint32_t* id) {
    if (Result r = call(function, path); r != Result::Ok) return r;
    std::string_view p(path);
    // A bare prefix such as "event:/" names nothing and is refused like a wrong prefix.
    if (!p.starts_with(prefix) || p.size() == prefix.size()) {
      return Result::ErrEventNotFound;
    }
    auto it = ids_.find(std::string(p));
    // The first sight of a path gives it an id and fills both maps; asking again returns the same
    // id.
    if (it == ids_.end()) {
      it = ids_.emplace(std::string(p), ++next_id_).first;
      names_[it->second] = it->first;
    }
    *id = it->second;
    return Result::Ok;
  }

  std::shared_ptr<SoundRecord> rec_;
  // One counter serves banks, paths and instances, so ids of different sorts do not coincide; the
  // first handed out is 1.
  uint32_t next_id_ = 0;
  std::unordered_map<std::string, uint32_t> ids_;
  std::unordered_map<uint32_t, std::string> names_;
  std::unordered_map<uint32_t, std::string> instances_;
};

}  // namespace

std::unique_ptr<fmod::StudioSystem> make_recording_studio(std::shared_ptr<SoundRecord> record) {
  return std::make_unique<RecordingStudio>(std::move(record));
}

SoundContext recording_sound_context(std::shared_ptr<SoundRecord> record) {
  return SoundContext::create([record](std::unique_ptr<fmod::StudioSystem>* out, uint32_t version) {
    // Creation happens before there is a studio to record it, so this lambda does by hand what
    // `call` does: write the entry, then look for a planned failure.
    record->calls.push_back("FMOD_Studio_System_Create");
    auto f = record->failures.find("FMOD_Studio_System_Create");
    if (f != record->failures.end()) return f->second;
    if (version != fmod::header_version) return fmod::Result::ErrHeaderMismatch;
    *out = make_recording_studio(record);
    return fmod::Result::Ok;
  });
}

}  // namespace tk
