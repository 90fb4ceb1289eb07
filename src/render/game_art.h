// The game's own art: every picture the build draws into the assets folder,
// with its size. The build writes this list while it draws the art, and the
// list is compiled into the program, so it can neither go missing nor fall out
// of step with the pictures. Any other picture under the assets folder is a
// player's; the asset loader places the game's own first.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tk {

struct GameArtPicture {
  std::string_view path;  // relative to the assets folder, '/' between folders
  int32_t width = 0;
  int32_t height = 0;
};

namespace game_art {
// Each path once, in the order the build lists them.
std::span<const GameArtPicture> pictures();
}  // namespace game_art

}  // namespace tk
