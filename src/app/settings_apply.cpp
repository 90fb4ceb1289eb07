#include "app/settings_apply.h"

#include <optional>
#include <string>

#include "lib/lib.h"
#include "platform/gl_window.h"
#include "render/render_context.h"
#include "util/log.h"
#include "util/sound_context.h"

namespace tk::settings {

void apply(const Settings& s, GlWindow* window, RenderContext& render, SoundContext* sound) {
  TK_LOG("Applying settings");
  if (sound && sound->present()) {
    sound->set_vca_volume("vca:/Master", static_cast<float>(s.vol_master) / 100.0f);
    sound->set_vca_volume("vca:/SFX", static_cast<float>(s.vol_sfx) / 100.0f);
    sound->set_vca_volume("vca:/Music", static_cast<float>(s.vol_music) / 100.0f);
    sound->set_vca_volume("vca:/Ambience", static_cast<float>(s.vol_ambient) / 100.0f);
  }
  IVec2 size = s.resolution;
  if (window && s.fullscreen) {
    if (std::optional<std::string> error = window->set_fullscreen(true)) TK_FATAL("{}", *error);
  } else {
    // The file is not range-checked; a hand-edited resolution must not leave
    // the game without a usable window.
    size = s.window_size();
    if (size != s.resolution) TK_LOG("Window size {} is not usable; using 640x360", to_debug_string(s.resolution));
    if (window) {
      if (std::optional<std::string> error = window->set_fullscreen(false)) TK_FATAL("{}", *error);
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
