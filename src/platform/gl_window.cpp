#include "platform/gl_window.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <utility>

#include "lib/lib.h"

// Last: Xlib defines macros (None, Status, Bool) that nothing above may see.
#include <SDL_syswm.h>
#if defined(TK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace tk {
namespace {

// SDL records the size it asked the window to take. On X11 a fullscreen switch
// with no window manager to carry it out leaves the window as it was while SDL
// reports the desktop's size (for the window and the drawable alike), so the
// X server's geometry is asked instead. X11 has no scaling: window size and
// drawable size are the same pixels there. Null on every other system.
std::optional<IVec2> x11_geometry([[maybe_unused]] SDL_Window* window) {
#if defined(TK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return std::nullopt;
  return IVec2{attributes.width, attributes.height};
#else
  return std::nullopt;
#endif
}

#if defined(TK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
// A window manager that follows the desktop conventions names its check
// window on the root window; it is the one that carries out a fullscreen
// switch. Without it (a bare X server) nobody does.
bool x11_has_window_manager(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &items, &left, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type == XA_WINDOW && items == 1;
}
#endif

// A fullscreen switch on X11 with no window manager leaves the window as it
// was (small, in the middle of the screen) while SDL records the desktop's
// size. The window then covers its display by itself: with no manager in the
// way the X server gives it that place and size at once.
void x11_cover_display_without_manager([[maybe_unused]] SDL_Window* window) {
#if defined(TK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  if (x11_has_window_manager(display)) return;
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return;
  XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                    static_cast<unsigned>(bounds.h));
  XSync(display, False);
#endif
}

void set_attribute(SDL_GLattr attr, int value, const char* name) {
  if (SDL_GL_SetAttribute(attr, value) != 0) {
    TK_FATAL_EXPLAINED("no OpenGL for the window: couldn't set attribute {}: {}", name, SDL_GetError());
  }
}

}  // namespace

GlWindow GlWindow::create(std::string_view title, IVec2 size, bool on_screen_only) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) TK_FATAL_EXPLAINED("could not start SDL's video: {}", SDL_GetError());
  if (on_screen_only) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver_shows_windows(driver ? driver : "")) {
      TK_FATAL_EXPLAINED("no display to show the window on (SDL's video driver is \"{}\"): set DISPLAY to a running X "
               "server, e.g. DISPLAY=:0",
               driver ? driver : "");
    }
  }
  set_attribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE, "CONTEXT_PROFILE_MASK");
  set_attribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3, "CONTEXT_MAJOR_VERSION");
  set_attribute(SDL_GL_CONTEXT_MINOR_VERSION, 3, "CONTEXT_MINOR_VERSION");
  // Sprites arrive sorted far to near, so the depth test never rejects one and a
  // depth buffer would only cost fill rate (the off-screen CRT target has none
  // either). Depths outside -1..1 are still clipped away by the clip volume.
  set_attribute(SDL_GL_DEPTH_SIZE, 0, "DEPTH_SIZE");
  std::string title_text(title);
  SDL_Window* window = SDL_CreateWindow(title_text.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        size.x, size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window) TK_FATAL_EXPLAINED("could not create the window: {}", SDL_GetError());
  // SDL2 starts with text input on, which routes key presses through the
  // system's input method, and an active one may swallow them before they
  // become key events. The game reads keys only and discards text events.
  SDL_StopTextInput();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) TK_FATAL_EXPLAINED("no OpenGL 3.3 core context for the window: {}", SDL_GetError());
  if (SDL_GL_MakeCurrent(window, context) != 0) {
    TK_FATAL_EXPLAINED("could not make the window's OpenGL context current: {}", SDL_GetError());
  }
  return GlWindow(window, context);
}

GlWindow::GlWindow(GlWindow&& o) noexcept
    : window_(o.window_), context_(o.context_), refused_intervals_(std::move(o.refused_intervals_)) {
  o.window_ = nullptr;
  o.context_ = nullptr;
}

GlWindow& GlWindow::operator=(GlWindow&& o) noexcept {
  if (this != &o) {
    destroy();
    window_ = o.window_;
    context_ = o.context_;
    refused_intervals_ = std::move(o.refused_intervals_);
    o.window_ = nullptr;
    o.context_ = nullptr;
  }
  return *this;
}

GlWindow::~GlWindow() { destroy(); }

void GlWindow::destroy() {
  if (!window_) return;
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  window_ = nullptr;
  context_ = nullptr;
}

void GlWindow::make_current() {
  if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
    TK_FATAL_EXPLAINED("could not make the window's OpenGL context current: {}", SDL_GetError());
  }
}

Result<GlWindow::SharedContext> GlWindow::create_shared_context() {
  // SDL_GL_CreateContext makes the new context current: this one is made
  // current again below, whatever happened.
  std::optional<std::string> refused;
  if (SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1) != 0) refused = SDL_GetError();
  SDL_GLContext shared = refused ? nullptr : SDL_GL_CreateContext(window_);
  if (!refused && !shared) refused = SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  make_current();
  if (refused) return Result<SharedContext>::err(std::move(*refused));
  return Result<SharedContext>::ok(SharedContext(window_, shared));
}

GlWindow::SharedContext::SharedContext(SharedContext&& o) noexcept : window_(o.window_), context_(o.context_) {
  o.window_ = nullptr;
  o.context_ = nullptr;
}

GlWindow::SharedContext::~SharedContext() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

std::optional<std::string> GlWindow::SharedContext::make_current() {
  if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) return std::string(SDL_GetError());
  return std::nullopt;
}

void GlWindow::SharedContext::release() {
  SDL_GL_MakeCurrent(window_, nullptr);
  // SDL frees a thread's own storage only for threads it started.
  SDL_TLSCleanup();
}

void GlWindow::show() { SDL_ShowWindow(window_); }

void GlWindow::swap() { SDL_GL_SwapWindow(window_); }

std::optional<std::string> GlWindow::set_swap_interval(int interval) {
  if (SDL_GL_SetSwapInterval(interval) == 0) return std::nullopt;
  if (!refused_intervals_.insert(interval).second) return std::nullopt;
  return std::string(SDL_GetError());
}

std::optional<std::string> GlWindow::set_fullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return std::string(SDL_GetError());
  if (on) x11_cover_display_without_manager(window_);
  return std::nullopt;
}

IVec2 GlWindow::size() const {
  if (!x11_size_) x11_size_ = x11_geometry(window_);
  if (x11_size_) return *x11_size_;
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

IVec2 GlWindow::drawable_size() const {
  x11_size_ = x11_geometry(window_);
  if (x11_size_) return *x11_size_;
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void GlWindow::set_size(IVec2 size) { SDL_SetWindowSize(window_, size.x, size.y); }

void GlWindow::centre() { SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED); }

void GlWindow::hide_cursor() { SDL_ShowCursor(SDL_DISABLE); }

void* GlWindow::proc_address(const char* name) { return SDL_GL_GetProcAddress(name); }

bool GlWindow::driver_shows_windows(std::string_view driver) {
  // "evdev" is the dummy driver with keyboard input.
  return !driver.empty() && driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

uint32_t GlWindow::id() const { return SDL_GetWindowID(window_); }

}  // namespace tk
