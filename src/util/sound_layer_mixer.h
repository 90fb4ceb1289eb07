// The sound layer's mixer: plays the events of one content bank into
// interleaved stereo frames. Voices, bus routing and gains are mixed in float;
// only the final sum is saturated to 16 bits, so several loud sounds clip at
// the output instead of wrapping around.
//
// A voice's gain is its event's volume times, for every bus from the event's
// bus up to the master bus, the product of the VCA volumes on that bus; a
// product past the largest float stops there, so however absurd the volumes
// the output clips at full scale and a silent sample stays silent. A
// one-shot voice ends with its sound; a looping voice starts its sound again
// until its bus (or a bus above it) is stopped, after which it fades out
// linearly over its event's fade-out.
//
// The main thread calls the commands, the audio device's thread calls
// `render`; one mutex keeps them apart.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "util/sound_layer_bank.h"

namespace tk::sound_mixer {

// Float sample to 16 bits: scaled by 32768, rounded half away from zero and
// saturated to -32768 … 32767 (NaN gives 0).
int16_t to_s16(float sample);

class Mixer {
 public:
  explicit Mixer(int max_voices);

  // The bank whose sounds, events, buses and VCAs the commands index.
  // Drops every playing voice.
  void set_content(std::shared_ptr<const sound_bank::ContentBank> bank);

  // Starts the event (an index into the bank's events). With every voice in
  // use, the oldest one-shot voice makes room; with only loops playing the
  // new voice is dropped.
  void start(uint32_t event_index);
  // Fades out every voice routed through the bus (index) or a bus below it;
  // `immediate` cuts them at once.
  void stop_bus(uint32_t bus_index, bool immediate);
  // Sets the volume of a VCA (index): negative and NaN count as 0, infinity as
  // the largest float.
  void set_vca_volume(uint32_t vca_index, float volume);

  // Mixes the next frames into `out` (stereo, interleaved; size even).
  void render(std::span<int16_t> out);

  size_t voice_count() const;

 private:
  struct Voice {
    uint32_t event = 0;
    uint64_t position = 0;   // frame within the sound
    uint32_t fade_left = 0;  // frames of fade-out still to play, while stopping
    bool stopping = false;
  };

  // Gain of each bus: the product of VCA volumes along its path to the master.
  void update_bus_gains();

  mutable std::mutex lock_;
  std::shared_ptr<const sound_bank::ContentBank> bank_;
  std::vector<Voice> voices_;  // oldest first
  size_t max_voices_;
  std::vector<float> vca_volumes_;
  std::vector<float> bus_gains_;
  std::vector<float> scratch_;  // float mix of one render call
};

}  // namespace tk::sound_mixer
