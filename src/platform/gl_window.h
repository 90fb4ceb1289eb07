// The application window with its OpenGL 3.3 core context: one of the few
// files that talk to SDL. The window starts hidden (a start-up failure never
// flashes a window) and resizable; the game shows it when it is ready.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/ivec2.h"
#include "util/result.h"

struct SDL_Window;

namespace tk {

class GlWindow {
 public:
  // A second OpenGL context of the window that shares textures and buffers
  // with its own, for a worker thread to make objects on while the main thread
  // goes on. Current on no thread when made; used by one thread at a time.
  class SharedContext {
   public:
    SharedContext(SharedContext&& o) noexcept;
    SharedContext& operator=(SharedContext&&) = delete;
    SharedContext(const SharedContext&) = delete;
    SharedContext& operator=(const SharedContext&) = delete;
    // Deletes the context; it must be current on no thread.
    ~SharedContext();
    // Makes it current on the calling thread; SDL's error text on failure.
    std::optional<std::string> make_current();
    // Leaves the calling thread without a current context and frees what SDL
    // keeps for the thread: for a thread SDL did not start, after its last SDL call.
    void release();

   private:
    friend class GlWindow;
    SharedContext(SDL_Window* window, void* context) : window_(window), context_(context) {}
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
  };

  // Starts SDL's video subsystem (reference-counted by SDL), asks for an OpenGL
  // 3.3 core context, creates the hidden resizable window of the given title and
  // size, creates its context and makes it current. Every failure means the
  // machine cannot run the game: a fatal error of one line, without a
  // backtrace, saying what is missing with SDL's error text ("no OpenGL 3.3
  // core context for the window: ..." and so on).
  // With `on_screen_only`, a driver whose windows appear on no screen is
  // fatal too, before any window is made, naming what to set: the game
  // started to be played asks for it; tests and benchmarks may draw into
  // such windows on purpose.
  static GlWindow create(std::string_view title, IVec2 size, bool on_screen_only = false);

  GlWindow(GlWindow&& o) noexcept;
  GlWindow& operator=(GlWindow&& o) noexcept;
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  // Destroys the context and the window and releases the video subsystem.
  ~GlWindow();

  // Makes this window's context current on the calling thread (it is after create).
  void make_current();
  // Creates a context sharing objects with this window's, which stays current
  // on the calling thread. SDL's error text when the driver refuses one.
  Result<SharedContext> create_shared_context();
  void show();
  void swap();
  // 0 off, 1 vsync. Returns SDL's error text the first time the driver refuses
  // this value (Mesa under Xvfb does); callers log it and carry on. A value
  // refused before gives none: the settings are applied in every frame of a
  // slider drag, and the same refusal each frame would say nothing new.
  std::optional<std::string> set_swap_interval(int interval);
  // Borderless desktop fullscreen on, or back to a window; an error text on
  // failure. On an X server with no window manager to carry the switch out,
  // the window moves and sizes itself to cover its display.
  std::optional<std::string> set_fullscreen(bool on);
  // Window size in the units of mouse positions (screen coordinates, which
  // are points on a high-density display). On X11 this is the size the last
  // drawable_size() read from the X server, so a mouse event costs no round
  // trip; every resize and fullscreen switch reads it afresh.
  IVec2 size() const;
  // The pixels the window's OpenGL drawable really has: what the viewport and
  // screenshots must cover. Differs from size() on a high-density display, and
  // from what SDL records when a fullscreen switch was asked for but never
  // carried out (X11 without a window manager).
  IVec2 drawable_size() const;
  void set_size(IVec2 size);
  // Places the window in the middle of its screen on both axes.
  void centre();
  void hide_cursor();
  // OpenGL entry point by name ("glClear"); null when the driver has none.
  static void* proc_address(const char* name);
  // Whether windows of this driver appear on a screen. SDL's "offscreen" and
  // "dummy" drivers show nothing; SDL takes "offscreen" by itself when no
  // display can be reached.
  static bool driver_shows_windows(std::string_view driver);
  // SDL's id of the window, to match window events to it.
  uint32_t id() const;
  SDL_Window* sdl_window() const { return window_; }

 private:
  GlWindow(SDL_Window* window, void* context) : window_(window), context_(context) {}
  void destroy();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  mutable std::optional<IVec2> x11_size_;  // the X server's last answer, see size()
  std::set<int> refused_intervals_;         // swap intervals whose refusal was reported
};

}  // namespace tk
