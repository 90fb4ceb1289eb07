#include "util/sound_layer_mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tk::sound_mixer {

int16_t to_s16(float sample) {
  if (std::isnan(sample)) return 0;
  const float s = std::clamp(sample * 32768.0f, -32768.0f, 32767.0f);
  return static_cast<int16_t>(std::lround(s));
}

namespace {

// Gains multiply along a voice's path (its event's volume, each VCA on each
// bus up to the master). The product of absurd volumes stops at the largest
// float, and nothing times 0 is 0: an infinite gain would make a silent sample
// NaN (0 × ∞), and a NaN in the sum would silence every voice it meets
// instead of letting them clip at the output.
float gain_product(float a, float b) {
  if (a == 0.0f || b == 0.0f) return 0.0f;
  return std::min(a * b, std::numeric_limits<float>::max());
}

}  // namespace

Mixer::Mixer(int max_voices) : max_voices_(static_cast<size_t>(std::max(1, max_voices))) {}

void Mixer::set_content(std::shared_ptr<const sound_bank::ContentBank> bank) {
  std::lock_guard guard(lock_);
  bank_ = std::move(bank);
  voices_.clear();
  vca_volumes_.assign(bank_ ? bank_->vcas.size() : 0, 1.0f);
  update_bus_gains();
}

void Mixer::update_bus_gains() {
  if (!bank_) {
    bus_gains_.clear();
    return;
  }
  std::vector<float> own(bank_->buses.size(), 1.0f);
  for (size_t v = 0; v < bank_->vcas.size(); ++v) {
    for (uint32_t b : bank_->vcas[v].buses) own[b] = gain_product(own[b], vca_volumes_[v]);
  }
  // Parents come before their children, so one pass down the list suffices.
  bus_gains_.assign(own.size(), 1.0f);
  for (size_t b = 0; b < own.size(); ++b) {
    uint32_t parent = bank_->buses[b].parent;
    bus_gains_[b] = gain_product(own[b], parent == sound_bank::no_parent ? 1.0f : bus_gains_[parent]);
  }
}

void Mixer::start(uint32_t event_index) {
  std::lock_guard guard(lock_);
  if (!bank_ || event_index >= bank_->events.size()) return;
  if (voices_.size() >= max_voices_) {
    auto oldest_one_shot = std::find_if(voices_.begin(), voices_.end(),
                                        [&](const Voice& v) { return !bank_->events[v.event].looping; });
    if (oldest_one_shot == voices_.end()) return;
    voices_.erase(oldest_one_shot);
  }
  voices_.push_back(Voice{event_index, 0, 0, false});
}

void Mixer::stop_bus(uint32_t bus_index, bool immediate) {
  std::lock_guard guard(lock_);
  if (!bank_ || bus_index >= bank_->buses.size()) return;
  auto routed_through = [&](uint32_t bus) {
    // Parents have lower indices, so the walk up always ends at the master.
    while (bus != sound_bank::no_parent) {
      if (bus == bus_index) return true;
      bus = bank_->buses[bus].parent;
    }
    return false;
  };
  std::erase_if(voices_, [&](Voice& v) {
    const sound_bank::EventDef& e = bank_->events[v.event];
    if (!routed_through(e.bus)) return false;
    if (immediate || e.fade_out_frames == 0) return true;
    if (!v.stopping) {
      v.stopping = true;
      v.fade_left = e.fade_out_frames;
    }
    return false;
  });
}

void Mixer::set_vca_volume(uint32_t vca_index, float volume) {
  std::lock_guard guard(lock_);
  if (!bank_ || vca_index >= vca_volumes_.size()) return;
  vca_volumes_[vca_index] = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, std::numeric_limits<float>::max());
  update_bus_gains();
}

size_t Mixer::voice_count() const {
  std::lock_guard guard(lock_);
  return voices_.size();
}

void Mixer::render(std::span<int16_t> out) {
  std::lock_guard guard(lock_);
  const size_t frames = out.size() / 2;
  scratch_.assign(frames * 2, 0.0f);
  if (bank_) {
    for (Voice& v : voices_) {
      const sound_bank::EventDef& e = bank_->events[v.event];
      const sound_bank::SoundData& s = bank_->sounds[e.sound];
      const uint32_t length = s.frames();
      const float gain = gain_product(e.volume, bus_gains_[e.bus]) * (1.0f / 32768.0f);
      for (size_t f = 0; f < frames; ++f) {
        if (v.position >= length) {
          if (!e.looping) break;
          v.position = 0;
        }
        float g = gain;
        if (v.stopping) {
          if (v.fade_left == 0) break;
          g *= static_cast<float>(v.fade_left) / static_cast<float>(e.fade_out_frames);
          --v.fade_left;
        }
        const size_t at = static_cast<size_t>(v.position) * s.channels;
        const float left = s.samples[at];
        const float right = s.channels == 2 ? s.samples[at + 1] : left;
        scratch_[2 * f] += left * g;
        scratch_[2 * f + 1] += right * g;
        ++v.position;
      }
    }
    std::erase_if(voices_, [&](const Voice& v) {
      const sound_bank::EventDef& e = bank_->events[v.event];
      if (v.stopping && v.fade_left == 0) return true;
      return !e.looping && v.position >= bank_->sounds[e.sound].frames();
    });
  }
  for (size_t i = 0; i < frames * 2; ++i) out[i] = to_s16(scratch_[i]);
  if (out.size() % 2) out.back() = 0;
}

}  // namespace tk::sound_mixer
