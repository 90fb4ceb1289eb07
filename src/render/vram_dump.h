// The atlas dump: the whole 4096x4096 sprite atlas texture as it sits in video
// memory, written to "screenshots" as "vram_dump_" + local time + ".png". A
// debugging aid for the packing and the uploads. Saving it on the game is
// app/screenshots.
#pragma once

#include <optional>

#include "platform/gl.h"
#include "render/render_context.h"
#include "util/image.h"

namespace tk::vram_dump {

// Reads level 0 of the texture (side x side pixels, RGBA) through a
// framebuffer made for the purpose, which is deleted again; the default
// framebuffer is bound afterwards. The rows come in the texture's own order
// (no flip). A framebuffer the driver calls incomplete is fatal.
Image read_texture(const GlFunctions& gl, GLuint texture, int32_t side);

// The render context's whole atlas texture. Without an OpenGL context (a
// headless game) there is no texture to read: none, logged "No atlas texture
// to dump without OpenGL".
std::optional<Image> read_atlas(const RenderContext& rc);

}  // namespace tk::vram_dump
