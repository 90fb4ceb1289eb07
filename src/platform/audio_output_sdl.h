// The audio device of the sound layer, through SDL's audio. The only place
// sound meets SDL.
#pragma once

#include <memory>

#include "util/sound_layer.h"

namespace tk::audio_output_sdl {

// A device not yet opened; the sound layer opens it when it initialises and
// closes it before the layer goes away. Failures to open are logged with
// SDL's text and reported to the layer as FMOD output errors.
std::unique_ptr<fmod::AudioOutput> make();

}  // namespace tk::audio_output_sdl
