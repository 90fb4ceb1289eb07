// EventHandler: the operations through which the platform layer drives the
// game. The game object is its one real implementation.
#pragma once

#include <cstdint>

#include "core_ui/key.h"

namespace tk {

class EventHandler {
 public:
  virtual ~EventHandler() = default;

  // Not called by the SDL platform.
  virtual void init() = 0;
  // Runs one frame; called each time the event queue has been drained.
  virtual void frame() = 0;
  // The window's new size.
  virtual void on_resize(float width, float height) = 0;
  // Pointer position in window pixels.
  virtual void on_mouse_motion(float x, float y) = 0;
  // x is always 0; y is the vertical wheel amount.
  virtual void on_mouse_wheel(float x, float y) = 0;
  // button: 0 left, 2 right; other buttons are not passed on.
  virtual void on_mouse_down(uint8_t button) = 0;
  virtual void on_mouse_up(uint8_t button) = 0;
  // key_code: the SDL key code. Auto-repeats arrive as further key downs.
  virtual void on_key_down(uint32_t key_code, KeyMods mods) = 0;
  virtual void on_key_up(uint32_t key_code, KeyMods mods) = 0;
  virtual void on_focus_gained() = 0;
  virtual void on_focus_lost() = 0;
  // Not called by the SDL platform: touch is not wired.
  virtual void on_touch(uint8_t kind, float x, float y) = 0;
};

}  // namespace tk
