// Taking the three kinds of picture on the game: the window screenshot, the
// full-map screenshot and the atlas dump. The pictures and their files are
// made below (render/screenshot, view/full_map_screenshot, render/vram_dump);
// here the game pauses, plays the sound, hands the file to Steam and opens the
// folder. A picture that could not be saved (the folder cannot be made, the
// disk is full, the folder is read-only) is told on screen as a failed save
// is, "Screenshot not saved: <reason>", after the log line of why; the folder
// is then not opened, the sound not played and nothing handed to Steam, as
// nothing was kept. The game goes on.
#pragma once

#include <string>

namespace tk {

struct Game;

namespace screenshot {

// The steps every kind of picture ends with: open the folder, then play the
// screenshot sound under the frame's sound budget.
void finish(Game& game);

// Queues the warning of a picture that was not saved, `error` being the
// system's text of why (render/screenshot's save).
void warn_not_saved(Game& game, const std::string& error);

// The window screenshot, taken by the frame after its drawing and before the
// buffer swap: read the window, save as "screenshot_" + time stamp, hand the
// file to Steam, pause the game, open the folder and play the sound (a picture
// not saved pauses and warns only). Without a window nothing happens but the
// log line.
void take_screenshot(Game& game);

}  // namespace screenshot

namespace full_map_screenshot {

// Composes the picture at this frame's view offset and saves it as
// "screenshot_" + time stamp + "_fullmap", logs "Full map screenshot saved to "
// + the path, opens the folder, plays the sound and hands the file to Steam.
void take_full_map_screenshot(Game& game);

}  // namespace full_map_screenshot

namespace vram_dump {

// Dumps the atlas as "vram_dump_" + time stamp, logs "VRAM dump saved to " +
// the path, opens the folder and plays the sound. Without an OpenGL context
// (a headless game) there is no texture to read: that is logged and nothing
// is written.
void dump_vram(Game& game);

}  // namespace vram_dump
}  // namespace tk
