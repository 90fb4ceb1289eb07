#include "lib/lib.h"
#include "util/log.h"

namespace tk::lib {

int run() {
  TK_LOG("Starting game version {}", game_version);
  install_fatal_error_handler();
  store_start_instant();
  // The platform layer and the game object come next.
  return 0;
}

}  // namespace tk::lib
