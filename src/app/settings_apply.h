// Pushing the player's settings into the running game: the sound mixer's
// volumes, the window and the swap interval. Kept out of the settings record
// so the record knows nothing of the window, the renderer or the sound.
#pragma once

#include <optional>
#include <string>

#include "state/settings.h"

namespace tk {

class GlWindow;
class RenderContext;
struct SoundContext;

namespace settings {

// In this order: logs "Applying settings"; sets the four VCA volumes (field /
// 100, unclamped) when the sound system is up; switches the window to
// fullscreen, or back to a window of `resolution`; stores the window's drawable
// size (the pixels it has now, whatever was asked) as the renderer's window
// size; sets the swap interval (1 with vsync, else 0). A fullscreen switch the
// window system refuses is logged with its error and the window stays as it
// is; a refused swap interval is logged (some drivers refuse it); either way
// the game goes on. A
// resolution the window cannot take gives a 640x360 window instead (see
// Settings::window_size). Without a window (a headless game) the window steps
// are skipped and `resolution` is the size stored.
// `set_fullscreen` stands in for GlWindow::set_fullscreen (tests make the
// switch fail with it).
using SetFullscreen = std::optional<std::string> (*)(GlWindow& window, bool on);
void apply(const Settings& s, GlWindow* window, RenderContext& render, SoundContext* sound,
           SetFullscreen set_fullscreen = nullptr);

}  // namespace settings
}  // namespace tk
