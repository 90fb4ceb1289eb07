// Sound banks: "bank/Master.bank" and "bank/Master.strings.bank" in the run
// folder, in the sound layer's bank format (util/sound_layer_bank.h). Every
// sound is synthesised here from the tables below: one-shot effects as a few
// enveloped tones and noise bursts, biome music as a short generated tune over
// a bass line, ambience as slowly filtered noise with the odd chirp or drip.
// All mono 16-bit PCM at the mixer's rate.
//
// Sections: [Synthesis] [One-shot effects] [Music] [Ambience] [Bank layout]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "util/hash_rng.h"
#include "util/sound_layer.h"
#include "util/sound_layer_bank.h"

namespace tk::gen {
namespace {

// Converts seconds to frames throughout the synthesis. write_banks stores the same mixer constant
// as the bank's sample rate, and the two must stay equal or every sound would play at the wrong
// pitch and length.
constexpr float rate = static_cast<float>(fmod::default_sample_rate);
constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

// [Synthesis] -------------------------------------------------------------------

enum class Wave { Sine, Square, Triangle, Saw, Noise };
// Pluck: fast attack, exponential decay. Hold: flat with short ramps.
// Swell: rises and falls over the whole length.
enum class Env { Pluck, Hold, Swell };

// One voice of a sound: a wave whose frequency glides from f0 to f1 over its
// length (for noise, the cut-off of a low-pass filter).
struct Tone {
  // The tables fill these fields by position, so reordering them would silently change what the
  // numbers in every row mean.
  float at;      // start, seconds
  float length;  // seconds
  Wave wave;
  // Must not be zero: add_tone divides f1 by f0 to find the glide.
  float f0;
  float f1;
  // Only the balance between the voices of one sound, because to_pcm scales the finished mix to
  // its peak. For a sound with a single tone the gain makes no audible difference.
  float gain;
  Env env = Env::Pluck;
};

// Expects t from 0 up to but not including length. All three shapes start at 0, so a wave that
// begins away from zero, such as the square or the triangle, does not click at its start.
float envelope(Env env, float t, float length) {
  const float attack = 0.004f;
  switch (env) {
    // At the end of the tone the decay has reached exp(-5), about 0.007, so no release ramp is
    // needed. On very short tones the decay already bites during the attack: at 0.04 s long, the
    // level at the end of the attack is exp(-0.5), about 0.61.
    case Env::Pluck: return std::min(1.0f, t / attack) * std::exp(-5.0f * t / length);
    case Env::Hold: {
      // The release is 20 ms, but never more than a quarter of the tone, so a short tone keeps a
      // flat middle: one of 0.06 s gets 15 ms.
      const float release = std::min(0.02f, length * 0.25f);
      // The smallest of full level, rising ramp and falling ramp, so each ramp takes over only
      // near its own end of the tone.
      return std::min({1.0f, t / attack, (length - t) / release});
    }
    case Env::Swell: return std::sin(std::numbers::pi_v<float> * t / length);
  }
  // Reached only by a value outside the enum, which then sounds as silence.
  return 0.0f;
}

// Adds the tone into `out` (mono, at `rate`). `noise` is the noise state.
void add_tone(std::vector<float>& out, const Tone& tone, uint32_t& noise) {
  const size_t start = static_cast<size_t>(tone.at * rate);
  const size_t frames = static_cast<size_t>(tone.length * rate);
  // The buffer only ever grows, and samples are added rather than stored, so tones may overlap and
  // be given in any order of start time.
  if (out.size() < start + frames) out.resize(start + frames, 0.0f);
  // Position within the current cycle, from 0 up to 1, not an angle; only the sine multiplies it
  // by two pi.
  float phase = 0.0f;
  // Memory of the low-pass filter. It belongs to this tone alone, so overlapping noise bursts do
  // not disturb each other's filtering.
  float low = 0.0f;
  for (size_t i = 0; i < frames; ++i) {
    const float t = static_cast<float>(i) / rate;
    const float u = t / tone.length;
    // Equal times give equal frequency ratios. Gliding from 400 to 900 Hz, the halfway point is
    // 400 * sqrt(2.25) = 600 Hz, where a straight line would give 650.
    const float f = tone.f0 * std::pow(tone.f1 / tone.f0, u);  // an even glide to the ear
    float s = 0.0f;
    switch (tone.wave) {
      case Wave::Sine: s = std::sin(two_pi * phase); break;
      // Held to 0.6 because a square wave at full height carries much more energy than a sine of
      // the same height.
      case Wave::Square: s = phase < 0.5f ? 0.6f : -0.6f; break;
      // Runs from 1 at phase 0 down to -1 at phase 0.5 and back up to 1, so it starts at its top
      // and relies on the envelope to begin silently.
      case Wave::Triangle: s = 4.0f * std::abs(phase - 0.5f) - 1.0f; break;
      case Wave::Saw: s = 0.7f * (2.0f * phase - 1.0f); break;
      case Wave::Noise: {
        const float white = HashRng::unit(noise) * 2.0f - 1.0f;
        // One-pole low-pass: each frame moves a fraction of the way towards the new white sample.
        // A lower cut-off gives a smaller fraction, so the result is duller and also quieter;
        // to_pcm makes up the level only for the mix as a whole.
        low += (1.0f - std::exp(-two_pi * f / rate)) * (white - low);
        s = low;
        break;
      }
    }
    // The phase is summed frame by frame because the frequency changes during a glide; working it
    // out from t times the current frequency would bend the pitch wrongly.
    phase += f / rate;
    // Keeps the phase below 1, which the square, triangle and saw formulas depend on, and keeps
    // float precision steady through long tones.
    phase -= std::floor(phase);
    // Nothing is clipped here. The sum of several voices may pass 1, and to_pcm brings it back
    // into range.
    out[start + i] += s * tone.gain * envelope(tone.env, t, tone.length);
  }
}

// Scales the sound to the given peak and converts it to 16 bits.
sound_bank::SoundData to_pcm(const std::vector<float>& mix, float peak) {
  // The largest absolute sample, so a mix that leans to the negative side is measured correctly
  // too.
  float top = 0.0f;
  for (float s : mix) top = std::max(top, std::abs(s));
  // An empty or silent mix gets scale 0 instead of a division by zero, and stays silent.
  const float scale = top > 0.0f ? peak / top : 0.0f;
  sound_bank::SoundData out;
  out.channels = 1;
  out.samples.reserve(mix.size());
  // The loudest sample lands on peak * 32767, so 0.8 gives 26214. A peak above 1 would not fit in
  // 16 bits.
  for (float s : mix) out.samples.push_back(static_cast<int16_t>(std::lround(s * scale * 32767.0f)));
  return out;
}

// [One-shot effects] ------------------------------------------------------------

using W = Wave;

// Rows that leave out the last value get a peak of 0.8. Since each effect is scaled on its own,
// this peak, and not the gains of its tones, sets how loud its samples are.
struct Effect {
  const char* name;  // after "event:/Events/"
  // Start times count from the start of the effect, and the tone that ends last sets its length.
  std::vector<Tone> tones;
  float peak = 0.8f;  // loudness: interface ticks sit below the action
};

// Notes used below, in Hz.
constexpr float C4 = 261.63f, G4 = 392.0f, A4 = 440.0f, C5 = 523.25f, D5 = 587.33f,
                E5 = 659.25f, G5 = 783.99f, A5 = 880.0f, B5 = 987.77f, C6 = 1046.5f, E6 = 1318.5f,
                G6 = 1568.0f;

// The order of the rows decides the ids and sound indices that Builder hands out. Buses, VCAs and
// parameters take ids 1 to 11, so the first row gets 12, and a row inserted in the middle shifts
// all that follow.
std::vector<Effect> effects() {
  return {
      {"SanityCheck", {{0.0f, 0.3f, W::Sine, A4, A4, 1.0f}, {0.0f, 0.3f, W::Sine, A5, A5, 0.4f}}},
      // Interface
      {"UiHover", {{0.0f, 0.04f, W::Sine, 1200, 1300, 1.0f}}, 0.35f},
      {"UiPress", {{0.0f, 0.07f, W::Square, 620, 480, 1.0f}}, 0.5f},
      {"UiInvalid", {{0.0f, 0.09f, W::Square, 180, 170, 1.0f, Env::Hold}, {0.12f, 0.12f, W::Square, 150, 140, 1.0f, Env::Hold}}},
      {"BigButton", {{0.0f, 0.35f, W::Triangle, C5, C5, 1.0f}, {0.0f, 0.35f, W::Triangle, E5, E5, 0.8f}, {0.0f, 0.35f, W::Triangle, G5, G5, 0.7f}}},
      {"UiBuildMenuAppear", {{0.0f, 0.15f, W::Sine, 400, 900, 1.0f, Env::Swell}}},
      {"PickupObject", {{0.0f, 0.08f, W::Sine, 500, 800, 1.0f}}, 0.5f},
      {"PlaceObject", {{0.0f, 0.12f, W::Noise, 500, 300, 1.0f}, {0.0f, 0.12f, W::Sine, 130, 60, 1.0f}}},
      {"DragObject", {{0.0f, 0.06f, W::Noise, 2500, 1500, 1.0f}}, 0.4f},
      {"TumkinHover", {{0.0f, 0.05f, W::Triangle, 700, 760, 1.0f}}, 0.35f},
      {"TumkinRotate", {{0.0f, 0.06f, W::Square, 400, 600, 1.0f}}, 0.5f},
      {"GoblinTentHover", {{0.0f, 0.1f, W::Saw, 150, 130, 1.0f}}, 0.4f},
      {"Screenshot", {{0.0f, 0.03f, W::Noise, 8000, 8000, 1.0f}, {0.08f, 0.1f, W::Noise, 5000, 3000, 0.8f}}},
      // Shop and run
      {"Buy", {{0.0f, 0.07f, W::Square, B5, B5, 1.0f, Env::Hold}, {0.07f, 0.3f, W::Square, E6, E6, 1.0f}}},
      {"BuyRelicSlot", {{0.0f, 0.15f, W::Square, C5, C5, 1.0f}, {0.08f, 0.15f, W::Square, E5, E5, 1.0f}, {0.16f, 0.15f, W::Square, G5, G5, 1.0f}, {0.24f, 0.3f, W::Square, C6, C6, 1.0f}}},
      {"LockItem", {{0.0f, 0.03f, W::Noise, 6000, 6000, 1.0f}, {0.02f, 0.08f, W::Square, 300, 280, 0.8f}}},
      {"UnlockItem", {{0.0f, 0.12f, W::Triangle, G4, G4, 1.0f}, {0.1f, 0.12f, W::Triangle, C5, C5, 1.0f}, {0.2f, 0.4f, W::Triangle, G5, G5, 1.0f}}},
      {"UpgradeBanish", {{0.0f, 0.35f, W::Saw, 800, 200, 1.0f}, {0.0f, 0.35f, W::Noise, 3000, 500, 0.6f}}},
      {"UpgradeReroll", {{0.0f, 0.06f, W::Triangle, E5, E5, 1.0f}, {0.06f, 0.06f, W::Triangle, A5, A5, 1.0f}, {0.12f, 0.1f, W::Triangle, E5, E5, 1.0f}}},
      {"BanishBell", {{0.0f, 1.2f, W::Sine, A5, A5, 1.0f}, {0.0f, 1.0f, W::Sine, 1760, 1760, 0.35f}, {0.0f, 0.6f, W::Sine, 2640, 2640, 0.2f}}},
      {"ShopEnter", {{0.0f, 0.25f, W::Triangle, 300, 700, 1.0f, Env::Swell}, {0.0f, 0.25f, W::Noise, 1500, 4000, 0.5f, Env::Swell}}},
      {"ShopExit", {{0.0f, 0.25f, W::Triangle, 700, 300, 1.0f, Env::Swell}, {0.0f, 0.25f, W::Noise, 4000, 1500, 0.5f, Env::Swell}}},
      {"QuestComplete", {{0.0f, 0.15f, W::Triangle, C5, C5, 1.0f}, {0.1f, 0.15f, W::Triangle, E5, E5, 1.0f}, {0.2f, 0.15f, W::Triangle, G5, G5, 1.0f}, {0.3f, 0.5f, W::Triangle, C6, C6, 1.0f}}},
      {"FinalRound", {{0.0f, 0.3f, W::Square, 110, 110, 1.0f, Env::Hold}, {0.35f, 0.3f, W::Square, 104, 104, 1.0f, Env::Hold}, {0.7f, 0.8f, W::Square, 98, 98, 1.0f}}},
      {"GameOverWin", {{0.0f, 0.2f, W::Square, C5, C5, 1.0f}, {0.2f, 0.2f, W::Square, E5, E5, 1.0f}, {0.4f, 0.2f, W::Square, G5, G5, 1.0f}, {0.6f, 1.0f, W::Square, C6, C6, 1.0f}, {0.6f, 1.0f, W::Triangle, C4, C4, 0.8f}}},
      {"GameOverLoss", {{0.0f, 0.35f, W::Saw, G4, G4, 1.0f}, {0.35f, 0.35f, W::Saw, 370, 370, 1.0f}, {0.7f, 0.35f, W::Saw, 349, 349, 1.0f}, {1.05f, 1.0f, W::Saw, 330, 300, 1.0f}}},
      {"FluteMotif", {{0.0f, 0.25f, W::Sine, D5, D5, 1.0f, Env::Swell}, {0.22f, 0.25f, W::Sine, E5, E5, 1.0f, Env::Swell}, {0.44f, 0.25f, W::Sine, G5, G5, 1.0f, Env::Swell}, {0.66f, 0.6f, W::Sine, A5, A5, 1.0f, Env::Swell}}},
      {"GoldCoins", {{0.0f, 0.06f, W::Square, E6, E6, 1.0f, Env::Hold}, {0.06f, 0.2f, W::Square, G6, G6, 1.0f}}},
      {"Healing", {{0.0f, 0.45f, W::Sine, 600, 1200, 1.0f, Env::Swell}, {0.05f, 0.4f, W::Triangle, 900, 1800, 0.4f, Env::Swell}}},
      {"LoseHitPoints", {{0.0f, 0.3f, W::Square, 300, 100, 1.0f}}},
      {"ChunkPlace", {{0.0f, 0.45f, W::Sine, 80, 40, 1.0f}, {0.0f, 0.3f, W::Noise, 400, 150, 0.8f}}},
      // Tumkins
      {"TumkinKnife", {{0.0f, 0.07f, W::Noise, 8000, 3000, 1.0f, Env::Swell}}},
      {"TumkinSpear", {{0.0f, 0.1f, W::Noise, 5000, 2000, 1.0f, Env::Swell}}},
      {"TumkinArcher", {{0.0f, 0.09f, W::Triangle, 320, 150, 1.0f}, {0.0f, 0.05f, W::Noise, 4000, 4000, 0.4f}}},
      {"TumkinAxe", {{0.0f, 0.1f, W::Noise, 3000, 1500, 1.0f}, {0.02f, 0.1f, W::Sine, 200, 100, 0.8f}}},
      {"TumkinFlail", {{0.0f, 0.2f, W::Noise, 1500, 2500, 1.0f, Env::Swell}, {0.18f, 0.06f, W::Noise, 4000, 4000, 0.6f}}},
      {"TumkinBlunderbuss", {{0.0f, 0.4f, W::Noise, 2500, 300, 1.0f}, {0.0f, 0.3f, W::Sine, 90, 40, 1.0f}}},
      {"TumkinWizard", {{0.0f, 0.25f, W::Sine, 800, 1600, 1.0f, Env::Swell}, {0.05f, 0.2f, W::Triangle, 1200, 2400, 0.5f, Env::Swell}}},
      {"TumkinDeath", {{0.0f, 0.35f, W::Square, 400, 100, 1.0f}}},
      {"TumkinLevelUp", {{0.0f, 0.1f, W::Square, C5, C5, 1.0f}, {0.08f, 0.1f, W::Square, E5, E5, 1.0f}, {0.16f, 0.1f, W::Square, G5, G5, 1.0f}, {0.24f, 0.25f, W::Square, C6, C6, 1.0f}}},
      {"CriticalHit", {{0.0f, 0.05f, W::Noise, 6000, 6000, 1.0f}, {0.0f, 0.12f, W::Square, 1500, 800, 0.7f}}},
      // Enemies
      {"GoblinDeath", {{0.0f, 0.25f, W::Saw, 300, 80, 1.0f}}},
      {"GoblinLevelUp", {{0.0f, 0.1f, W::Saw, 150, 150, 1.0f}, {0.09f, 0.1f, W::Saw, 190, 190, 1.0f}, {0.18f, 0.2f, W::Saw, 225, 225, 1.0f}}},
      {"GoblinSpawn", {{0.0f, 0.05f, W::Noise, 1000, 1000, 1.0f}, {0.03f, 0.15f, W::Saw, 200, 300, 0.8f}}},
      {"GoblinBlock", {{0.0f, 0.1f, W::Square, 150, 140, 1.0f}, {0.0f, 0.08f, W::Noise, 4000, 4000, 0.8f}}},
      {"GoblinBerserker", {{0.0f, 0.45f, W::Saw, 120, 180, 1.0f, Env::Swell}, {0.0f, 0.45f, W::Saw, 123, 184, 0.8f, Env::Swell}}},
      {"BikerNoises", {{0.0f, 0.6f, W::Saw, 70, 75, 1.0f, Env::Hold}, {0.0f, 0.6f, W::Square, 72, 78, 0.6f, Env::Hold}}},
      {"HotRodNoises", {{0.0f, 0.6f, W::Saw, 90, 140, 1.0f, Env::Hold}, {0.0f, 0.6f, W::Noise, 600, 900, 0.4f, Env::Hold}}},
      {"MechSpawn", {{0.0f, 0.4f, W::Square, 100, 100, 1.0f}, {0.1f, 0.3f, W::Square, 150, 150, 0.8f}, {0.0f, 0.2f, W::Noise, 2000, 500, 0.6f}}},
      {"RatRider", {{0.0f, 0.08f, W::Square, 1800, 2200, 1.0f}, {0.12f, 0.08f, W::Square, 1900, 2400, 1.0f}}},
      {"RaiseSkeleton", {{0.0f, 0.04f, W::Noise, 3000, 3000, 1.0f}, {0.08f, 0.04f, W::Noise, 3500, 3500, 1.0f}, {0.16f, 0.04f, W::Noise, 2800, 2800, 1.0f}, {0.0f, 0.3f, W::Triangle, 200, 160, 0.6f}}},
      {"ShamanHeal", {{0.0f, 0.5f, W::Sine, 500, 700, 1.0f, Env::Swell}, {0.0f, 0.5f, W::Sine, 750, 1050, 0.5f, Env::Swell}}},
      {"SlimeSquish", {{0.0f, 0.15f, W::Sine, 300, 100, 1.0f}, {0.0f, 0.12f, W::Noise, 800, 400, 0.6f}}},
      {"Summon", {{0.0f, 0.5f, W::Sine, 200, 800, 1.0f, Env::Swell}, {0.0f, 0.5f, W::Triangle, 300, 1200, 0.5f, Env::Swell}}},
      {"GoatCall", {{0.0f, 0.4f, W::Saw, 400, 350, 1.0f, Env::Swell}}},
      {"UnicornCall", {{0.0f, 0.12f, W::Sine, G6, G6, 1.0f}, {0.1f, 0.12f, W::Sine, 2093, 2093, 1.0f}, {0.2f, 0.3f, W::Sine, 2637, 2637, 1.0f}}},
      {"YakCall", {{0.0f, 0.6f, W::Saw, 130, 110, 1.0f, Env::Swell}}},
      // Explosions and destruction
      {"Shrapnel", {{0.0f, 0.04f, W::Noise, 5000, 5000, 1.0f}, {0.06f, 0.04f, W::Noise, 6000, 6000, 0.8f}, {0.11f, 0.04f, W::Noise, 4500, 4500, 0.7f}}},
      {"LoudExplosion", {{0.0f, 1.0f, W::Noise, 3000, 200, 1.0f}, {0.0f, 0.8f, W::Sine, 60, 30, 1.0f}}, 0.95f},
      {"NukeExplosion", {{0.0f, 2.0f, W::Noise, 2000, 100, 1.0f}, {0.0f, 2.0f, W::Sine, 40, 25, 1.0f}}, 0.95f},
      {"SmokePoof", {{0.0f, 0.3f, W::Noise, 1500, 500, 1.0f, Env::Swell}}},
      {"BombBeep", {{0.0f, 0.06f, W::Square, 1500, 1500, 1.0f, Env::Hold}}, 0.5f},
      {"DestroyBuilding", {{0.0f, 0.6f, W::Noise, 1500, 200, 1.0f}, {0.0f, 0.5f, W::Sine, 80, 40, 1.0f}}},
      {"DestroyCrop", {{0.0f, 0.15f, W::Noise, 4000, 2000, 1.0f, Env::Swell}}},
      {"DestroyRock", {{0.0f, 0.3f, W::Noise, 800, 300, 1.0f}, {0.0f, 0.2f, W::Square, 100, 80, 0.6f}}},
      {"DestroyTree", {{0.0f, 0.4f, W::Noise, 1200, 600, 1.0f}, {0.0f, 0.4f, W::Saw, 110, 70, 0.6f, Env::Swell}}},
      // Buildings and tools
      {"BuildDynamite", {{0.0f, 0.4f, W::Noise, 3000, 3500, 1.0f, Env::Hold}}},
      {"BuildGardenHose", {{0.0f, 0.3f, W::Noise, 6000, 6000, 1.0f, Env::Swell}}},
      {"BuildManure", {{0.0f, 0.2f, W::Noise, 400, 300, 1.0f}, {0.0f, 0.2f, W::Sine, 150, 80, 0.8f}}},
      {"CactusHit", {{0.0f, 0.05f, W::Noise, 3000, 3000, 1.0f}, {0.0f, 0.1f, W::Triangle, 900, 600, 0.7f}}},
      {"DirtWand", {{0.0f, 0.2f, W::Noise, 600, 400, 1.0f}, {0.0f, 0.2f, W::Sine, 300, 200, 0.6f}}},
      {"IceWand", {{0.0f, 0.3f, W::Sine, 2000, 3000, 1.0f, Env::Swell}, {0.05f, 0.25f, W::Triangle, 2637, 2637, 0.4f}}},
      {"NuclearWaste", {{0.0f, 0.5f, W::Saw, 60, 60, 0.6f, Env::Swell}, {0.05f, 0.08f, W::Sine, 300, 600, 1.0f}, {0.2f, 0.08f, W::Sine, 350, 700, 1.0f}, {0.35f, 0.08f, W::Sine, 280, 560, 1.0f}}},
      {"Jackhammer", {{0.0f, 0.05f, W::Noise, 2000, 2000, 1.0f}, {0.07f, 0.05f, W::Noise, 2000, 2000, 1.0f}, {0.14f, 0.05f, W::Noise, 2000, 2000, 1.0f}, {0.21f, 0.05f, W::Noise, 2000, 2000, 1.0f}, {0.28f, 0.05f, W::Noise, 2000, 2000, 1.0f}}},
      {"RepairHammer", {{0.0f, 0.08f, W::Square, 1000, 900, 1.0f}, {0.0f, 0.04f, W::Noise, 5000, 5000, 0.6f}, {0.15f, 0.08f, W::Square, 1000, 900, 1.0f}, {0.15f, 0.04f, W::Noise, 5000, 5000, 0.6f}}},
      {"BloodWhip", {{0.0f, 0.12f, W::Noise, 6000, 2000, 1.0f}}},
      {"Sawmill", {{0.0f, 0.5f, W::Saw, 220, 230, 1.0f, Env::Hold}, {0.0f, 0.5f, W::Noise, 3000, 3000, 0.4f, Env::Hold}}},
      {"SewerPipe", {{0.0f, 0.3f, W::Sine, 150, 90, 1.0f}, {0.0f, 0.3f, W::Noise, 500, 300, 0.6f, Env::Swell}}},
      {"SlowTile", {{0.0f, 0.3f, W::Sine, 300, 150, 1.0f, Env::Swell}}},
      {"SprinklerActive", {{0.0f, 0.06f, W::Noise, 7000, 7000, 1.0f}, {0.1f, 0.06f, W::Noise, 7000, 7000, 1.0f}, {0.2f, 0.06f, W::Noise, 7000, 7000, 1.0f}, {0.3f, 0.06f, W::Noise, 7000, 7000, 1.0f}}, 0.5f},
  };
}

// [Music] ------------------------------------------------------------------------

constexpr float step_seconds = 0.25f;
// render_music picks the bass note with s / 4 from a table of four, so more than 16 steps would
// read past its end.
constexpr int steps = 16;  // one loop: four seconds
constexpr float loop_seconds = step_seconds * steps;

// Semitones above the root, rising, within one octave. The number of entries is the number of
// degrees per octave, and note() needs at least one.
struct Scale {
  std::vector<int> semitones;
};
// Also used for the bass of every tune, whatever scale its lead uses, so a change here is heard in
// all the music.
const Scale major{{0, 2, 4, 5, 7, 9, 11}};
const Scale minor{{0, 2, 3, 5, 7, 8, 10}};
const Scale pentatonic{{0, 2, 4, 7, 9}};
const Scale minor_pentatonic{{0, 3, 5, 7, 10}};
const Scale phrygian{{0, 1, 3, 5, 7, 8, 10}};
const Scale harmonic_minor{{0, 2, 3, 5, 7, 8, 11}};

struct Music {
  const char* name;  // after "event:/Loops/"
  // Pitch of degree 0 for the lead; the bass plays from two octaves below it.
  float root;        // Hz
  // Not owned: points at one of the scale constants above, which live as long as the program.
  const Scale* scale;
  Wave lead;
  // The same seed gives the same tune on every run, so the bank can be rebuilt unchanged.
  uint32_t seed;  // the tune's notes
};

// Each row yields one loop. Changing a root or scale keeps the rhythm and the walk of degrees and
// alters only the pitches, because the random draws depend on the seed alone.
std::vector<Music> music() {
  return {
      {"MenuMusic", 261.63f, &major, W::Triangle, 11},
      {"SwampMusic", 196.0f, &minor, W::Triangle, 12},
      {"ForestMusic", 293.66f, &pentatonic, W::Triangle, 13},
      {"JungleMusic", 220.0f, &minor_pentatonic, W::Square, 14},
      {"DesertMusic", 246.94f, &phrygian, W::Saw, 15},
      {"GraveyardMusic", 174.61f, &harmonic_minor, W::Saw, 16},
      {"WastelandMusic", 207.65f, &minor_pentatonic, W::Saw, 17},
      {"PortalMusic", 311.13f, &harmonic_minor, W::Sine, 18},
      {"TundraMusic", 329.63f, &pentatonic, W::Sine, 19},
      {"UnderworldMusic", 164.81f, &phrygian, W::Square, 20},
      {"EnchantedMusic", 349.23f, &major, W::Sine, 21},
      {"SewerMusic", 185.0f, &minor, W::Square, 22},
      {"SteppeMusic", 233.08f, &pentatonic, W::Square, 23},
  };
}

// Degrees count scale notes from the root and may be negative or pass the octave. In major, degree
// 7 is the root 12 semitones up, and degree -2 is octave -1, entry 5: 9 - 12 = -3 semitones, so a
// root of 261.63 Hz gives 220 Hz.
float note(float root, const Scale& scale, int degree) {
  const int n = static_cast<int>(scale.semitones.size());
  // Rounds down for negative degrees, where plain integer division rounds towards zero. With seven
  // notes, -2 / 7 would give octave 0 and a negative index on the next line; this gives -1.
  const int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
  const int semis = scale.semitones[static_cast<size_t>(degree - octave * n)] + 12 * octave;
  return root * std::pow(2.0f, static_cast<float>(semis) / 12.0f);
}

// The tune wraps round: notes ringing past the loop's end are added back at
// its start, so the repeat has no seam.
std::vector<float> render_music(const Music& m) {
  uint32_t noise = m.seed;
  // The melody draws from its own state, apart from the noise state handed to add_tone, so the
  // choice of wave cannot change which notes are played.
  uint32_t tune = m.seed * 7919u;
  std::vector<float> mix;
  std::vector<Tone> tones;
  // Carried from note to note, so the tune wanders in small steps instead of leaping about the
  // scale.
  int degree = 0;
  for (int s = 0; s < steps; ++s) {
    const float at = step_seconds * static_cast<float>(s);
    if (s % 4 == 0) {  // bass: root, root, fifth, fourth
      static constexpr int bass_degrees[4] = {0, 0, 4, 3};
      // Taken from major so that degrees 4 and 3 are a true fifth and fourth, 7 and 5 semitones.
      // In a five-note scale the same degrees would be other intervals: pentatonic would give 9
      // and 7.
      const float f = note(m.root / 4.0f, major, bass_degrees[s / 4]);
      // Each bass note lasts exactly until the next one, and the last runs from 3 s to 4 s, ending
      // with the loop.
      tones.push_back({at, step_seconds * 4.0f, W::Triangle, f, f, 0.7f});
    }
    // The first step always has a note; on later steps a failed chance leaves a rest. The order of
    // the draws in this block is part of the tune: adding or moving one changes the notes that
    // follow.
    if (s == 0 || HashRng::chance(tune, 0.7f)) {
      degree += static_cast<int>(HashRng::pick(tune, 5)) - 2;
      // Limits the walk to about an octave and a half. In pentatonic, -2 is 5 semitones below the
      // root and 7 is 16 above it.
      degree = std::clamp(degree, -2, 7);
      const float f = note(m.root, *m.scale, degree);
      // One step or two. A two-step note on the last step starts at 3.75 s and ends at 4.25 s,
      // which is the overhang folded back below.
      const float length = step_seconds * (HashRng::chance(tune, 0.3f) ? 2.0f : 1.0f);
      tones.push_back({at, length, m.lead, f, f, 0.5f});
    }
  }
  for (const Tone& t : tones) add_tone(mix, t, noise);
  const size_t loop = static_cast<size_t>(loop_seconds * rate);
  if (mix.size() < loop) mix.resize(loop, 0.0f);
  // The overhang is at most one step, far shorter than the loop, so i - loop stays within the part
  // that is kept. This must come before the resize, which drops the tail.
  for (size_t i = loop; i < mix.size(); ++i) mix[i - loop] += mix[i];
  mix.resize(loop);
  return mix;
}

// [Ambience] --------------------------------------------------------------------

struct Ambience {
  const char* name;  // after "event:/Loops/"
  // The lowest cut-off, used at the start and end of the loop; the highest is reached in the
  // middle.
  float cutoff_low;  // the noise's low-pass swings between these (Hz)
  float cutoff_high;
  float chirp_hz;  // 0: no chirps (birds, insects, creaks)
  // The count is what turns chirps on or off. With a count above 0 the frequency must not be 0,
  // since add_tone divides by it; the same holds for drips.
  int chirps;
  float drip_hz;  // 0: no drips
  int drips;
  // Drives both the noise bed and, through a second state, the places of chirps and drips.
  uint32_t seed;
};

std::vector<Ambience> ambience() {
  return {
      {"SwampAmbience", 300, 900, 500, 3, 700, 3, 31},
      {"ForestAmbience", 600, 1800, 2800, 6, 0, 0, 32},
      {"JungleAmbience", 800, 2500, 3500, 10, 0, 0, 33},
      {"DesertAmbience", 1200, 4000, 0, 0, 0, 0, 34},
      {"CaveAmbience", 150, 400, 0, 0, 1200, 5, 35},
      {"GraveyardAmbience", 250, 700, 900, 2, 0, 0, 36},
      {"WastelandAmbience", 900, 3000, 0, 0, 0, 0, 37},
      {"TundraAmbience", 1500, 5000, 0, 0, 0, 0, 38},
      {"UnderworldAmbience", 100, 300, 120, 3, 0, 0, 39},
      {"EnchantedAmbience", 500, 1500, 4200, 5, 2500, 2, 40},
      {"SewerAmbience", 200, 600, 0, 0, 900, 6, 41},
      {"SteppeAmbience", 700, 2200, 3000, 3, 0, 0, 42},
  };
}

// Wind-like noise over the loop and half a second more; that extra half
// second is cross-faded into the start, so the repeat has no seam.
std::vector<float> render_ambience(const Ambience& a) {
  const float fade_seconds = 0.5f;
  const size_t loop = static_cast<size_t>(loop_seconds * rate);
  const size_t fade = static_cast<size_t>(fade_seconds * rate);
  // The extra half second is real continuing noise, made by the same filter without a break, which
  // is what lets it join on to the loop's last sample.
  std::vector<float> mix(loop + fade, 0.0f);
  uint32_t noise = a.seed;
  float low = 0.0f;
  for (size_t i = 0; i < mix.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    // One full swing per loop: 0 at the start, 1 at 2 s and 0 again at 4 s, so brightness and
    // loudness match where the loop repeats.
    const float swing = 0.5f - 0.5f * std::cos(two_pi * t / loop_seconds);
    // With limits of 600 and 1800 Hz this gives 600 at the start, 1200 after 1 s and 1800 after 2
    // s.
    const float cutoff = a.cutoff_low + (a.cutoff_high - a.cutoff_low) * swing;
    const float white = HashRng::unit(noise) * 2.0f - 1.0f;
    low += (1.0f - std::exp(-two_pi * cutoff / rate)) * (white - low);
    // The bed gets louder as it brightens, from 0.6 to full level, like a gust.
    mix[i] = low * (0.6f + 0.4f * swing);
  }
  // A state of its own for the places, so they do not depend on how many noise samples the bed has
  // drawn.
  uint32_t place = a.seed * 104729u;
  // Starts no later than 3.6 s. The longest sound placed here lasts 0.09 s, so none runs over the
  // loop's end into the tail that is faded in at the start.
  auto at = [&] { return HashRng::unit(place) * (loop_seconds - 0.4f); };
  std::vector<float> extra;
  for (int c = 0; c < a.chirps; ++c) {
    add_tone(extra, {at(), 0.09f, W::Sine, a.chirp_hz, a.chirp_hz * 1.3f, 0.25f, Env::Swell}, noise);
  }
  for (int d = 0; d < a.drips; ++d) add_tone(extra, {at(), 0.06f, W::Sine, a.drip_hz, a.drip_hz * 2.0f, 0.3f}, noise);
  // Added before the cross-fade, so a chirp or drip in the first half second is faded in along
  // with the bed.
  for (size_t i = 0; i < extra.size() && i < mix.size(); ++i) mix[i] += extra[i];
  for (size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    // At i = 0 the sample comes wholly from mix[loop], the one that directly follows the loop's
    // last sample, so the repeat runs on smoothly. Halfway the two parts are equal, and by the end
    // of the fade the loop's own start has taken over.
    mix[i] = mix[i] * w + mix[loop + i] * (1.0f - w);
  }
  // Only after the cross-fade, which still reads the tail.
  mix.resize(loop);
  return mix;
}

// [Bank layout] -----------------------------------------------------------------

// Bus indices in the content bank.
enum BusIndex : uint32_t { MasterBus = 0, SfxBus = 1, MusicBus = 2, AmbienceBus = 3 };

// Collects both banks together. The shared id counter ties them: every object in the content bank
// has its path under the same id in the strings bank, so the two files belong together.
struct Builder {
  sound_bank::ContentBank content;
  sound_bank::StringsBank strings;
  uint32_t next_id = 1;

  // Hands out a new id on every call, even for a path already named, so it must be called once per
  // object.
  uint32_t name(const std::string& path) {
    uint32_t id = next_id++;
    strings.entries.push_back({id, path});
    return id;
  }
  // The parent is a position in content.buses, not an id. The VCAs and events refer to buses in
  // the same way.
  void bus(const std::string& path, uint32_t parent) { content.buses.push_back({name(path), parent}); }
  void vca(const std::string& path, uint32_t bus) { content.vcas.push_back({name(path), {bus}}); }
  // All parameters range from 0 to 1; only the starting value differs.
  void parameter(const std::string& path, float def) { content.parameters.push_back({name(path), 0.0f, 1.0f, def}); }
  // The peak is worked into the samples, while the volume is stored beside them in the event, so
  // changing the volume leaves the PCM data as it is.
  void event(const std::string& path, const std::vector<float>& mix, uint32_t bus, bool looping, float peak,
             float volume, float fade_seconds) {
    // Must come before the event is added, which takes the last index in content.sounds as its
    // sound.
    content.sounds.push_back(to_pcm(mix, peak));
    // The fade is given in seconds but stored in frames at the bank's rate.
    content.events.push_back({name(path), static_cast<uint32_t>(content.sounds.size() - 1), bus, looping, volume,
                              static_cast<uint32_t>(fade_seconds * rate)});
  }
};

// A failure ends the generator: a half-written bank must not pass as built.
void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check because buffered bytes may be written only now; a full disk could
  // otherwise go unnoticed.
  out.close();
  if (!out) {
    std::fprintf(stderr, "gen_data: cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
}

}  // namespace

// Writes <folder>/Master.bank and <folder>/Master.strings.bank.
void write_banks(const std::filesystem::path& folder) {
  Builder b;
  b.content.sample_rate = fmod::default_sample_rate;
  // The four buses must be added in the order of BusIndex, since the enum values are used as
  // positions in the list. The master comes first and is the parent of the others.
  b.bus("bus:/", sound_bank::no_parent);
  b.bus("bus:/SFX", MasterBus);
  b.bus("bus:/Music", MasterBus);
  b.bus("bus:/Ambience", MasterBus);
  b.vca("vca:/Master", MasterBus);
  b.vca("vca:/SFX", SfxBus);
  b.vca("vca:/Music", MusicBus);
  b.vca("vca:/Ambience", AmbienceBus);
  b.parameter("parameter:/DeathSlowdown", 1.0f);
  b.parameter("parameter:/HealthRemaining", 1.0f);
  b.parameter("parameter:/Raid", 0.0f);

  for (const Effect& e : effects()) {
    std::vector<float> mix;
    // Every effect starts from the same noise state, so editing or adding one does not change the
    // noise in the others. Within an effect the state runs on from tone to tone, so two bursts
    // differ.
    uint32_t noise = 0x5EED;
    for (const Tone& t : e.tones) add_tone(mix, t, noise);
    b.event(std::string("event:/Events/") + e.name, mix, SfxBus, false, e.peak, 0.8f, 0.05f);
  }
  for (const Music& m : music()) {
    // Loops fade over a second or more, against 0.05 s for the effects, and their stored volumes
    // are lower than the effects' 0.8.
    b.event(std::string("event:/Loops/") + m.name, render_music(m), MusicBus, true, 0.7f, 0.5f, 1.0f);
  }
  for (const Ambience& a : ambience()) {
    b.event(std::string("event:/Loops/") + a.name, render_ambience(a), AmbienceBus, true, 0.6f, 0.4f, 1.5f);
  }

  // Opening a file for writing does not create missing folders, so this must come first.
  std::filesystem::create_directories(folder);
  // Encoded only now that every bus, event and name has been added; anything added to the builder
  // later would be missing from the files.
  write_file(folder / "Master.bank", sound_bank::encode(b.content));
  write_file(folder / "Master.strings.bank", sound_bank::encode(b.strings));
}

}  // namespace tk::gen
