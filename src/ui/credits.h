// The credits: "./credits.md" read once at start-up into lines, and the
// screen that rolls them up under the animated logo as the camera drifts.
//
// The file is a small piece of Markdown: "# ", "## " and "### " headings and
// plain lines. Any other line starting with "#" is left out and logged.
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

// The credits are a few kilobytes; a larger file is not read.
inline constexpr uint64_t max_file_bytes = uint64_t{1} << 20;

// One record per kept line, in file order. A file that cannot be read (also
// one that is not a regular file, never waited on, or one over max_file_bytes)
// gives an empty list and the log line "could not load credits file: " with
// the path and the reason; so does a file that is not UTF-8. Lines end at "\n" (a "\r" before
// it goes with it); heading texts are trimmed of white space, plain lines
// are kept as written.
std::vector<CreditsLine> load_credits(const std::filesystem::path& path);

// The rolling credits screen, one frame: the logo and the lines move up as
// the camera's y grows.
void show_credits(Game& game, SpriteList& list);

}  // namespace credits
}  // namespace tk
