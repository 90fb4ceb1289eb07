#include "support/gl_test_window.h"

#include <SDL.h>

#include <string_view>

namespace tk::test {

X11Video::X11Video() {
  // A hint, not the variable: a test that names another driver in
  // SDL_VIDEODRIVER keeps it (and fails below, as it should).
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  for (int attempt = 0; attempt < 2 && !started_; ++attempt) {
    if (attempt > 0) SDL_Delay(200);
    started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!started_) error_ = std::string("SDL's X11 video driver did not start: ") + SDL_GetError();
  }
  if (!started_) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  error_ = driver && std::string_view(driver) == "x11"
               ? std::string()
               : std::string("SDL took the video driver ") + (driver ? driver : "(none)") + ", not x11";
}

X11Video::~X11Video() {
  if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

}  // namespace tk::test
