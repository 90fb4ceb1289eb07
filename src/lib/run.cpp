#include "game/platform_sdl.h"
#include "lib/lib.h"
#include "util/log.h"

namespace tk::lib {

int run() {
  // Backtraces come from glibc's backtrace(), which needs no switch in the
  // environment to work.
  TK_LOG("Starting game version {}", game_version);
  install_fatal_error_handler();
  store_start_instant();
  {
    // Until the game object exists, the loop drives a frame pacer.
    PlatformSdl platform(platform_sdl::make_frame_pacer);
    platform.run();
  }  // the handler is destroyed first, then SDL shuts down
  return 0;
}

}  // namespace tk::lib
