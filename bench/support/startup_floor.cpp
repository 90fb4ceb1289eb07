// The least a start-up of this game can be: SDL's window with an OpenGL 3.3
// core context, one shader program linked, one buffer swap. Prints "ready"
// when the swap is done and leaves at once. bench_startup times the game's
// start-up against this program's, both as whole processes.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#include "platform/gl.h"
#include "platform/gl_window.h"
#include "render/render_context.h"

int main() {
  using namespace tk;
  if (SDL_Init(0) != 0) return 1;
  GlWindow window = GlWindow::create("floor", IVec2{640, 360});
  Result<GlFunctions> gl = gl::load(&GlWindow::proc_address);
  if (!gl) return 1;
  window.show();
  build_gl_program(gl.value(), R"(#version 330 core
layout(location = 0) in vec2 in_pos;
void main() { gl_Position = vec4(in_pos, 0.0, 1.0); }
)",
                   R"(#version 330 core
out vec4 frag;
void main() { frag = vec4(1.0); }
)");
  gl.value().ClearColor(0, 0, 0, 1);
  gl.value().Clear(GL_COLOR_BUFFER_BIT);
  window.swap();
  std::puts("ready");
  std::fflush(stdout);
  ::_exit(0);
}
