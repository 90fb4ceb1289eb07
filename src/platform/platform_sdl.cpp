#include "platform/platform_sdl.h"

#include <chrono>
#include <csignal>
#include <mutex>
#include <optional>
#include <iterator>
#include <thread>

#include <SDL.h>
#include <signal.h>

#include "lib/lib.h"
#include "util/log.h"
#include "util/stop_check.h"

namespace tk {
namespace platform_sdl {
namespace {

// The only buttons the game knows: 0 left, 2 right.
std::optional<uint8_t> game_button(uint8_t sdl_button) {
  if (sdl_button == SDL_BUTTON_LEFT) return 0;
  if (sdl_button == SDL_BUTTON_RIGHT) return 2;
  return std::nullopt;
}

// The flag of a left modifier key, or null for every other key.
bool* left_modifier_flag(SDL_Keycode key, KeyMods& mods) {
  switch (key) {
    case SDLK_LSHIFT: return &mods.shift;
    case SDLK_LCTRL: return &mods.ctrl;
    case SDLK_LALT: return &mods.alt;
    case SDLK_LGUI: return &mods.logo;
    default: return nullptr;
  }
}

}  // namespace

KeyMods left_mods(uint16_t sdl_keymod) {
  return KeyMods{(sdl_keymod & KMOD_LSHIFT) != 0, (sdl_keymod & KMOD_LCTRL) != 0, (sdl_keymod & KMOD_LALT) != 0,
                 (sdl_keymod & KMOD_LGUI) != 0};
}

EventOutcome dispatch_event(const SDL_Event& event, KeyMods& mods, EventHandler& handler) {
  switch (event.type) {
    case SDL_QUIT:
      return EventOutcome::Quit;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        // SIZE_CHANGED comes for every size change, by the user or by a call;
        // RESIZED would follow it for the user's changes only and is not
        // passed on, so one change is one on_resize.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          handler.on_resize(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2));
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          mods = left_mods(static_cast<uint16_t>(SDL_GetModState()));
          handler.on_focus_gained();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST: handler.on_focus_lost(); break;
        // SDL's quit event follows (the game has one window).
        case SDL_WINDOWEVENT_CLOSE: TK_LOG_ALWAYS("Window closed, quitting"); break;
        default: break;
      }
      return EventOutcome::Continue;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      SDL_Keycode key = event.key.keysym.sym;
      if (key == SDLK_UNKNOWN) return EventOutcome::Continue;
      bool down = event.type == SDL_KEYDOWN;
      if (bool* flag = left_modifier_flag(key, mods)) *flag = down;
      if (down) {
        handler.on_key_down(static_cast<uint32_t>(key), mods);
      } else {
        handler.on_key_up(static_cast<uint32_t>(key), mods);
      }
      return EventOutcome::Continue;
    }
    case SDL_MOUSEMOTION:
      handler.on_mouse_motion(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      return EventOutcome::Continue;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The position is not passed: the game keeps the last motion's.
      if (std::optional<uint8_t> button = game_button(event.button.button)) {
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          handler.on_mouse_down(*button);
        } else {
          handler.on_mouse_up(*button);
        }
      }
      return EventOutcome::Continue;
    case SDL_MOUSEWHEEL:
      handler.on_mouse_wheel(0.0f, event.wheel.preciseY);
      return EventOutcome::Continue;
    // SDL hands these texts to the application to free.
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
      SDL_free(event.drop.file);
      return EventOutcome::Continue;
    case SDL_TEXTEDITING_EXT:
      SDL_free(event.editExt.text);
      return EventOutcome::Continue;
    default:
      return EventOutcome::Continue;  // text input and everything else
  }
}


void request_quit() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

}  // namespace platform_sdl

namespace {

// SDL is bound to the first thread that initialises it.
std::mutex sdl_thread_lock;
std::optional<std::thread::id> sdl_thread;

// The signals that ask the game to stop: a closed terminal or a logout
// (SIGHUP), Ctrl+C (SIGINT) and SIGTERM. SDL would turn the last two into its
// quit event without a word and leave SIGHUP to kill the process without the
// clean path; the handler instead only notes the stop in the one stop check
// (which long work inside a frame consults), and the event loop logs it and
// turns it into the same quit event as closing the window.
constexpr int stop_signals[] = {SIGHUP, SIGINT, SIGTERM};

void on_stop_signal(int signal) { stop_check::request_from_signal(signal); }

// Long work inside a frame sees the window's close through the stop check: a
// quit event waiting in the queue, looked at without taking it, so the loop
// still finds it and ends the way it always does.
bool quit_waiting(void* /*arg*/) {
  SDL_PumpEvents();
  SDL_Event quit;
  return SDL_PeepEvents(&quit, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

// What each was before, for the ones caught.
std::optional<struct sigaction> previous_stop_actions[std::size(stop_signals)];

// From start-up on, so a stop asked for while the game object is built waits
// for the loop too. Like SDL, a signal whose handling is not the default is
// left alone (SIGHUP ignored under nohup, SIGINT in a background job). SDL
// then finds ours in place and installs none of its own.
void catch_stop_signals() {
  for (size_t i = 0; i < std::size(stop_signals); ++i) {
    struct sigaction old {};
    if (::sigaction(stop_signals[i], nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(stop_signals[i], &action, nullptr) == 0) previous_stop_actions[i] = old;
  }
}

void release_stop_signals() {
  for (size_t i = 0; i < std::size(stop_signals); ++i) {
    if (previous_stop_actions[i]) ::sigaction(stop_signals[i], &*previous_stop_actions[i], nullptr);
    previous_stop_actions[i].reset();
  }
}

const char* stop_signal_name(int signal) {
  switch (signal) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT (Ctrl+C)";
    default: return "SIGTERM";
  }
}

}  // namespace

PlatformSdl::SdlContext::SdlContext() {
  {
    std::lock_guard guard(sdl_thread_lock);
    if (!sdl_thread) sdl_thread = std::this_thread::get_id();
    if (*sdl_thread != std::this_thread::get_id()) {
      TK_FATAL("SDL can only be initialised on the thread that first initialised it");
    }
  }
  if (SDL_Init(0) != 0) TK_FATAL_EXPLAINED("could not start SDL: {}", SDL_GetError());
  catch_stop_signals();
  // From start-up on too: the game object's start-up read may be long.
  stop_check::set_poller(&quit_waiting, nullptr);
}

PlatformSdl::SdlContext::~SdlContext() {
  stop_check::clear_poller(&quit_waiting, nullptr);
  release_stop_signals();
  stop_check::reset();
  SDL_Quit();
}

PlatformSdl::PlatformSdl(const MakeHandler& make_handler) : handler_(make_handler()) {}

void PlatformSdl::run() {
  TK_LOG("Running game...");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) TK_FATAL_EXPLAINED("could not start SDL's events: {}", SDL_GetError());
  SDL_Event event;
  bool signal_seen = false;
  for (;;) {
    if (const int signal = stop_check::signal(); signal != 0 && !signal_seen) {
      signal_seen = true;
      TK_LOG_ALWAYS("{} received, quitting", stop_signal_name(signal));
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    if (!SDL_PollEvent(&event)) {
      handler_->frame();
      continue;
    }
    if (platform_sdl::dispatch_event(event, mods_, *handler_) == platform_sdl::EventOutcome::Quit) break;
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace tk
