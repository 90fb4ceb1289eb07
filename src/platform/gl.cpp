/*
 * Fills the table by name through the caller's lookup, stopping at the first null result, then
 * checks the current context.
 */
#include "platform/gl.h"

#include <fmt/format.h>

namespace tk {

Result<GlFunctions> gl::load(ProcLookup lookup) {
  GlFunctions f;
#define TK_GL_LOAD(name, ret, params)                                          \
  f.name = reinterpret_cast<ret(APIENTRY*) params>(lookup("gl" #name));        \
  if (!f.name) return Result<GlFunctions>::err("missing OpenGL entry point gl" #name);
  // Loads GetString as well, which the version check below calls.
  TK_GL_FUNCTIONS(TK_GL_LOAD)
#undef TK_GL_LOAD
  if (f.GetString(GL_VERSION) == nullptr) {
    return Result<GlFunctions>::err("the OpenGL context is unusable: its version text cannot be read");
  }
  return Result<GlFunctions>::ok(f);
}

}  // namespace tk
