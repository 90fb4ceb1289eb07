/*
 * Copies a texture from video memory into an Image: read_atlas supplies the texture id and side
 * length, or gives up without OpenGL, and read_texture attaches the texture to a temporary
 * framebuffer, because glReadPixels reads from framebuffers and not from textures.
 */
#include "render/vram_dump.h"

#include "lib/lib.h"
#include "util/log.h"

namespace tk::vram_dump {

Image read_texture(const GlFunctions& gl, GLuint texture, int32_t side) {
  GLuint framebuffer = 0;
  gl.GenFramebuffers(1, &framebuffer);
  gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) TK_FATAL("atlas framebuffer incomplete: status {:#x}", status);
  Image image(side, side);
  // Each pixel takes four bytes, so image.bytes must hold side * side * 4 of them: 67,108,864 for
  // a side of 4096.
  gl.ReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes.data());
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.DeleteFramebuffers(1, &framebuffer);
  return image;
}

std::optional<Image> read_atlas(const RenderContext& rc) {
  const GlFunctions* gl = rc.gl();
  if (gl == nullptr) {
    TK_LOG("No atlas texture to dump without OpenGL");
    return std::nullopt;
  }
  TK_ASSERT(!rc.atlas_pending(), "the atlas texture is read before it is finished");
  return read_texture(*gl, rc.atlas_texture, RenderContext::atlas_size);
}

}  // namespace tk::vram_dump
