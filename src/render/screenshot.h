// Screenshots: pictures of the game written as PNG files into the folder
// "screenshots". This module takes the window screenshot (what the window
// shows, read back from OpenGL after the frame was drawn) and holds what the
// three kinds of picture share: the folder, the file names by local time, the
// saving, and opening the folder in the file manager afterwards. The full-map
// picture is view/full_map_screenshot, the atlas dump render/vram_dump; taking
// them on the game (pause, sound, Steam) is app/screenshots.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/ivec2.h"
#include "platform/gl.h"
#include "platform/open_url.h"
#include "render/render_context.h"
#include "util/image.h"
#include "util/result.h"

namespace tk {

namespace screenshot {

inline constexpr std::string_view folder_name = "screenshots";
inline constexpr std::string_view sound_event = "event:/Events/Screenshot";

// The local date and time as "2025-03-07_21-05-09".
std::string time_stamp(std::chrono::system_clock::time_point t);

// Creates the folder (with any missing parents) when it does not exist.
// Nothing when it is there, else why it cannot be made (a file in the way, a
// read-only folder, a full disk) as the system's text ending in
// "(os error N)", as a failed file write reports it.
std::optional<std::string> ensure_folder();

// The folder joined with `name` + ".png". Two pictures of one kind within the
// same second would get the same name; the first keeps it and later ones get
// a counter, `name` + "_2.png", "_3.png" …, so none overwrites another.
std::filesystem::path free_path(std::string_view name);

// Makes sure the folder exists and writes the image under the first free name
// (crash-safe: a temporary file renamed over the name). The path written, or
// the system's text of why nothing was (the folder could not be made, the PNG
// could not be written), which is also logged with the path:
// "Error saving screenshot <path>: <reason>". The player's machine causes
// these, so they are the caller's to report, never the end of the game.
Result<std::filesystem::path> save(const Image& image, std::string_view name);

// Asks the file manager to open the folder (its absolute path; the plain name
// when that cannot be resolved) through `openers`. Logs "Error opening
// screenshots folder: " + the error at once when the opener cannot start;
// else, when `openers` reaps it, "Opened screenshots folder" after a clean
// exit or the same error line after a failed one.
void open_folder(open_url::Openers& openers);

// Exchanges row y with row h - 1 - y for the upper half (an odd middle row
// stays): OpenGL hands the bottom row over first.
void flip_vertically(Image& image);

// The window's framebuffer, rows from the top: w x h RGBA bytes read back from
// (0, 0) and flipped.
Image read_window_pixels(const GlFunctions& gl, IVec2 size);

// The window's picture, rows from the top, through the render context's
// OpenGL functions. None without a window (a headless game), which is logged:
// "No window to take a screenshot of".
std::optional<Image> read_window(const RenderContext& rc);

}  // namespace screenshot
}  // namespace tk
