#include "app/game.h"
#include "platform/platform_sdl.h"
#include "lib/lib.h"
#include "util/log.h"

namespace tk::lib {

int run() {
  // Backtraces come from glibc's backtrace(), which needs no switch in the
  // environment to work.
  TK_LOG_ALWAYS("Starting game version {}", game_version);
  install_fatal_error_handler();
  store_start_instant();
  {
    GameConfig config;
    config.needs_screen = true;
    PlatformSdl platform([&config] { return std::unique_ptr<EventHandler>(Game::create(config)); });
    platform.run();
  }  // the game object is destroyed first (joining the path worker), then SDL shuts down
  return 0;
}

}  // namespace tk::lib
