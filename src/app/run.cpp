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
    // The way out reads from the stamps of this line and the next: between
    // them the path worker is joined (after the search under way), the run's
    // memory freed, the atlas worker joined, the window closed, the queued
    // saves written, SDL shut down.
    TK_LOG("Ending the game");
  }  // the game object is destroyed first (joining the path worker), then SDL shuts down
  TK_LOG("The game and SDL are shut down");
  return 0;
}

}  // namespace tk::lib
