// The credits: "./credits.md" read once at start-up into lines. The credits
// screen that rolls them waits for the menus.
#pragma once

#include "render/sprite.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tk {

struct Game;

struct CreditsLine {
  std::string text;
  uint8_t kind = 0;  // 0 plain, 1 "### ", 2 "## ", 3 "# "
};

namespace credits {

// One record per kept line, in file order. A file that cannot be read gives
// an empty list and the log line "could not load credits file: " with the
// path and the reason.
std::vector<CreditsLine> load_credits(const std::filesystem::path& path);

// The rolling credits screen, one frame.
void show_credits(Game& game, SpriteList& list);

}  // namespace credits
}  // namespace tk
