// The platform layer over SDL: initialises SDL on the main thread, owns the
// event handler (the game object) and drives it from SDL's event loop.
// With platform/gl_window and a few other wrappers, the only code that sees SDL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core_ui/key.h"
#include "platform/event_handler.h"

union SDL_Event;

namespace tk {

namespace platform_sdl {

enum class EventOutcome : uint8_t { Continue, Quit };

// Hands one SDL event to the handler's operation for it. A left modifier key
// sets (down) or clears (up) its flag in `mods` before the call, so its own
// event already includes or excludes it. Modifier keys pressed or released
// while the window had no focus never arrive, so on regaining focus the
// flags are taken afresh from SDL's current modifier state. Texts of
// discarded text and drop events are released here.
EventOutcome dispatch_event(const SDL_Event& event, KeyMods& mods, EventHandler& handler);

// The left-modifier flags of an SDL modifier state (SDL_Keymod bits); the
// right-side modifiers set none.
KeyMods left_mods(uint16_t sdl_keymod);

// Queues SDL's quit event, so the loop ends the way closing the window does.
void request_quit();

}  // namespace platform_sdl

class PlatformSdl {
 public:
  using MakeHandler = std::function<std::unique_ptr<EventHandler>()>;

  // Initialises SDL (on the first thread that ever does; any other thread is a
  // fatal error, and so is SDL failing), then builds the event handler.
  explicit PlatformSdl(const MakeHandler& make_handler);
  PlatformSdl(const PlatformSdl&) = delete;
  PlatformSdl& operator=(const PlatformSdl&) = delete;

  // Logs "Running game...", then polls events until the quit event (the
  // window closed, Quit, or SIGHUP, SIGINT or SIGTERM, which the loop turns
  // into one). A stop other than Quit writes one line saying which. Each time
  // the queue is empty one frame runs.
  void run();

  EventHandler& handler() { return *handler_; }
  KeyMods mods() const { return mods_; }

 private:
  struct SdlContext {
    SdlContext();
    ~SdlContext();
    SdlContext(const SdlContext&) = delete;
    SdlContext& operator=(const SdlContext&) = delete;
  };

  // Declared first so it is destroyed last: the handler (the game object) goes
  // first, then SDL shuts down.
  SdlContext sdl_;
  std::unique_ptr<EventHandler> handler_;
  KeyMods mods_;
};

}  // namespace tk
