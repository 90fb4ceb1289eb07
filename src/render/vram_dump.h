// The atlas dump: the whole 4096x4096 sprite atlas texture as it sits in video
// memory, written to "screenshots" as "vram_dump_" + local time + ".png". A
// debugging aid for the packing and the uploads.
#pragma once

#include "platform/gl.h"
#include "util/image.h"

namespace tk {

struct Game;

namespace vram_dump {

// Reads level 0 of the texture (side x side pixels, RGBA) through a
// framebuffer made for the purpose, which is deleted again; the default
// framebuffer is bound afterwards. The rows come in the texture's own order
// (no flip). A framebuffer the driver calls incomplete is fatal.
Image read_texture(const GlFunctions& gl, GLuint texture, int32_t side);

// Dumps the atlas, logs "VRAM dump saved to " + the path, opens the folder and
// plays the sound. Without an OpenGL context (a headless game) there is no
// texture to read: that is logged and nothing is written.
void dump_vram(Game& game);

}  // namespace vram_dump
}  // namespace tk
