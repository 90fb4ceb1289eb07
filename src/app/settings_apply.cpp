#include "app/settings_apply.h"

#include <optional>
#include <string>

#include "platform/gl_window.h"
#include "render/render_context.h"
#include "util/log.h"
#include "util/sound_context.h"

namespace tk::settings {

namespace {

std::optional<std::string> window_set_fullscreen(GlWindow& window, bool on) { return window.set_fullscreen(on); }

// The window system may refuse a mode (no display mode fits, a window manager
// says no): the window keeps the mode it has, and the renderer below reads the
// pixels it really has.
void switch_fullscreen(GlWindow& window, bool on, SetFullscreen set_fullscreen) {
  if (std::optional<std::string> error = set_fullscreen(window, on)) {
    TK_LOG("Switching the window {} fullscreen failed: {}; it stays as it is", on ? "to" : "out of", *error);
  }
}

}  // namespace

void apply(const Settings& s, GlWindow* window, RenderContext& render, SoundContext* sound,
           SetFullscreen set_fullscreen) {
  if (set_fullscreen == nullptr) set_fullscreen = &window_set_fullscreen;
  TK_LOG("Applying settings");
  if (sound && sound->present()) {
    sound->set_vca_volume("vca:/Master", static_cast<float>(s.vol_master) / 100.0f);
    sound->set_vca_volume("vca:/SFX", static_cast<float>(s.vol_sfx) / 100.0f);
    sound->set_vca_volume("vca:/Music", static_cast<float>(s.vol_music) / 100.0f);
    sound->set_vca_volume("vca:/Ambience", static_cast<float>(s.vol_ambient) / 100.0f);
  }
  IVec2 size = s.resolution;
  if (window && s.fullscreen) {
    switch_fullscreen(*window, true, set_fullscreen);
  } else {
    // The file is not range-checked; a hand-edited resolution must not leave
    // the game without a usable window.
    size = s.window_size();
    if (size != s.resolution) TK_LOG("Window size {} is not usable; using 640x360", to_debug_string(s.resolution));
    if (window) {
      switch_fullscreen(*window, false, set_fullscreen);
      window->set_size(size);
    }
  }
  // The renderer draws for the pixels the window has, not for the size asked
  // for: a switch the system has not carried out (or never will, with no
  // window manager) must not leave part of the picture off the window. A
  // later resize event reads it again.
  render.window_size = window ? window->drawable_size() : size;
  if (window) {
    if (std::optional<std::string> error = window->set_swap_interval(s.vsync ? 1 : 0)) {
      TK_LOG("Setting the swap interval to {} failed: {}", s.vsync ? 1 : 0, *error);
    }
  }
}

}  // namespace tk::settings
