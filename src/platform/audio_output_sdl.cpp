#include "platform/audio_output_sdl.h"

#include <SDL.h>

#include "util/log.h"

namespace tk::audio_output_sdl {
namespace {

// Frames per device buffer: about 21 ms at 48 kHz.
constexpr Uint16 buffer_frames = 1024;

class SdlAudioOutput final : public fmod::AudioOutput {
 public:
  ~SdlAudioOutput() override { close(); }

  fmod::Result open(int sample_rate, int channels, fmod::PullFrames pull) override {
    if (device_ != 0) return fmod::Result::ErrOutputInit;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      TK_LOG("Audio output: {}", SDL_GetError());
      return fmod::Result::ErrOutputNoDrivers;
    }
    pull_ = std::move(pull);
    SDL_AudioSpec want{};
    want.freq = sample_rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels);
    want.samples = buffer_frames;
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the
    // mixer always runs at the rate it was set up with.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      TK_LOG("Audio output: {}", SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return fmod::Result::ErrOutputInit;
    }
    SDL_PauseAudioDevice(device_, 0);
    return fmod::Result::Ok;
  }

  void close() override {
    if (device_ == 0) return;
    // Returns once the callback has finished and will not run again.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  static void SDLCALL callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioOutput*>(userdata);
    std::span<int16_t> out(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / sizeof(int16_t));
    self->pull_(out);
  }

  SDL_AudioDeviceID device_ = 0;
  fmod::PullFrames pull_;
};

}  // namespace

std::unique_ptr<fmod::AudioOutput> make() { return std::make_unique<SdlAudioOutput>(); }

}  // namespace tk::audio_output_sdl
