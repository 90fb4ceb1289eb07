#include "platform/platform_sdl.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "util/log.h"
#include "util/stop_check.h"

namespace tk {
namespace {

std::string mods_text(KeyMods m) {
  return fmt::format("{}{}{}{}", m.shift ? 'S' : '-', m.ctrl ? 'C' : '-', m.alt ? 'A' : '-', m.logo ? 'L' : '-');
}

// Records every operation the platform calls, in order.
class RecordingHandler : public EventHandler {
 public:
  std::vector<std::string> calls;

  void init() override { calls.push_back("init"); }
  void frame() override { calls.push_back("frame"); }
  void on_resize(float w, float h) override { calls.push_back(fmt::format("resize {} {}", w, h)); }
  void on_mouse_motion(float x, float y) override { calls.push_back(fmt::format("motion {} {}", x, y)); }
  void on_mouse_wheel(float x, float y) override { calls.push_back(fmt::format("wheel {} {}", x, y)); }
  void on_mouse_down(uint8_t b) override { calls.push_back(fmt::format("down {}", b)); }
  void on_mouse_up(uint8_t b) override { calls.push_back(fmt::format("up {}", b)); }
  void on_key_down(uint32_t k, KeyMods m) override {
    calls.push_back(fmt::format("key_down {} {}", k, mods_text(m)));
  }
  void on_key_up(uint32_t k, KeyMods m) override { calls.push_back(fmt::format("key_up {} {}", k, mods_text(m))); }
  void on_focus_gained() override { calls.push_back("focus_gained"); }
  void on_focus_lost() override { calls.push_back("focus_lost"); }
  void on_touch(uint8_t kind, float x, float y) override { calls.push_back(fmt::format("touch {} {} {}", kind, x, y)); }
};

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event button(Uint32 type, Uint8 b) {
  SDL_Event e{};
  e.type = type;
  e.button.button = b;
  e.button.x = 99;
  e.button.y = 98;
  return e;
}

SDL_Event motion(Sint32 x, Sint32 y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

SDL_Event wheel(float y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.x = 3;
  e.wheel.preciseX = 3.0f;
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.preciseY = y;
  return e;
}

SDL_Event window(Uint8 kind, Sint32 a = 0, Sint32 b = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  e.window.data1 = a;
  e.window.data2 = b;
  return e;
}

SDL_Event of_type(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

TEST(PlatformSdl, EventsReachTheirOperations) {
  const std::string lshift = std::to_string(SDLK_LSHIFT);
  const std::string rshift = std::to_string(SDLK_RSHIFT);
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<std::string> calls;
  };
  std::vector<Case> cases = {
      {"left shift is already held on its own press and released on its own release",
       {key(SDL_KEYDOWN, SDLK_LSHIFT), key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYUP, SDLK_LSHIFT), key(SDL_KEYUP, SDLK_a)},
       {"key_down " + lshift + " S---", "key_down 97 S---", "key_up " + lshift + " ----", "key_up 97 ----"}},
      {"each left modifier sets its own flag",
       {key(SDL_KEYDOWN, SDLK_LCTRL), key(SDL_KEYDOWN, SDLK_LALT), key(SDL_KEYDOWN, SDLK_LGUI)},
       {fmt::format("key_down {} -C--", SDLK_LCTRL), fmt::format("key_down {} -CA-", SDLK_LALT),
        fmt::format("key_down {} -CAL", SDLK_LGUI)}},
      {"right-side modifiers are ordinary keys",
       {key(SDL_KEYDOWN, SDLK_RSHIFT), key(SDL_KEYDOWN, SDLK_RCTRL), key(SDL_KEYDOWN, SDLK_z)},
       {"key_down " + rshift + " ----", fmt::format("key_down {} ----", SDLK_RCTRL), "key_down 122 ----"}},
      {"auto-repeats arrive as further presses",
       {key(SDL_KEYDOWN, SDLK_F11), key(SDL_KEYDOWN, SDLK_F11, 1), key(SDL_KEYDOWN, SDLK_F11, 1)},
       {fmt::format("key_down {} ----", SDLK_F11), fmt::format("key_down {} ----", SDLK_F11),
        fmt::format("key_down {} ----", SDLK_F11)}},
      {"a key without a key code is ignored", {key(SDL_KEYDOWN, SDLK_UNKNOWN), key(SDL_KEYUP, SDLK_UNKNOWN)}, {}},
      {"left and right buttons only, as 0 and 2",
       {button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE),
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1)},
       {"down 0", "up 0", "down 2", "up 2"}},
      {"motion in window pixels, the wheel vertical only",
       {motion(320, 181), wheel(1.0f), wheel(-2.5f)},
       {"motion 320 181", "wheel 0 1", "wheel 0 -2.5"}},
      {"window size, focus; the rest of the window events are ignored",
       {window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720), window(SDL_WINDOWEVENT_FOCUS_LOST),
        window(SDL_WINDOWEVENT_FOCUS_GAINED), window(SDL_WINDOWEVENT_MOVED, 5, 5), window(SDL_WINDOWEVENT_EXPOSED),
        window(SDL_WINDOWEVENT_CLOSE), window(SDL_WINDOWEVENT_MINIMIZED)},
       {"resize 1280 720", "focus_lost", "focus_gained"}},
      {"text input and everything else is discarded",
       {of_type(SDL_TEXTINPUT), of_type(SDL_TEXTEDITING), of_type(SDL_FINGERDOWN), of_type(SDL_CONTROLLERBUTTONDOWN),
        of_type(SDL_KEYMAPCHANGED)},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHandler handler;
    KeyMods mods;
    for (const SDL_Event& e : c.events) {
      EXPECT_EQ(platform_sdl::dispatch_event(e, mods, handler), platform_sdl::EventOutcome::Continue);
    }
    EXPECT_EQ(handler.calls, c.calls);
  }
}

TEST(PlatformSdl, LeftModifiersOfSdlState) {
  EXPECT_EQ(platform_sdl::left_mods(KMOD_NONE), KeyMods{});
  EXPECT_EQ(platform_sdl::left_mods(KMOD_LSHIFT), (KeyMods{.shift = true}));
  EXPECT_EQ(platform_sdl::left_mods(KMOD_LCTRL | KMOD_LALT | KMOD_LGUI),
            (KeyMods{.ctrl = true, .alt = true, .logo = true}));
  EXPECT_EQ(platform_sdl::left_mods(KMOD_RSHIFT | KMOD_RCTRL | KMOD_RALT | KMOD_RGUI | KMOD_CAPS | KMOD_NUM),
            KeyMods{});
}

// Left shift pressed, then the window loses focus, and shift is released in
// another window: its release never arrives. On regaining focus the flags
// come from SDL's current state, so plain keys work again at once.
TEST(PlatformSdl, FocusGainedTakesTheModifiersAfresh) {
  RecordingHandler handler;
  KeyMods mods;
  platform_sdl::dispatch_event(key(SDL_KEYDOWN, SDLK_LSHIFT), mods, handler);
  platform_sdl::dispatch_event(window(SDL_WINDOWEVENT_FOCUS_LOST), mods, handler);
  EXPECT_TRUE(mods.shift);

  SDL_SetModState(KMOD_LCTRL);  // what is held when the window comes back
  platform_sdl::dispatch_event(window(SDL_WINDOWEVENT_FOCUS_GAINED), mods, handler);
  platform_sdl::dispatch_event(key(SDL_KEYDOWN, SDLK_a), mods, handler);
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(mods, (KeyMods{.ctrl = true}));
  EXPECT_EQ(handler.calls.back(), "key_down 97 -C--");
}

TEST(PlatformSdl, DroppedFilesAreReleasedAndQuitEndsTheLoop) {
  RecordingHandler handler;
  KeyMods mods;
  SDL_Event drop = of_type(SDL_DROPFILE);
  drop.drop.file = SDL_strdup("/home/player/level.dat");  // the dispatch frees it
  EXPECT_EQ(platform_sdl::dispatch_event(drop, mods, handler), platform_sdl::EventOutcome::Continue);
  EXPECT_EQ(platform_sdl::dispatch_event(of_type(SDL_QUIT), mods, handler), platform_sdl::EventOutcome::Quit);
  EXPECT_TRUE(handler.calls.empty());
}

// A handler that, in its first frame, fills the queue with a storm of events
// and in its second asks to quit.
class StormHandler : public RecordingHandler {
 public:
  void frame() override {
    RecordingHandler::frame();
    if (++frames == 1) {
      for (int i = 0; i < 200; ++i) {
        SDL_Event m = motion(i, 0);
        SDL_PushEvent(&m);
      }
      SDL_Event down = key(SDL_KEYDOWN, SDLK_LSHIFT);
      SDL_PushEvent(&down);
    } else {
      SDL_Event quit = of_type(SDL_QUIT);
      SDL_PushEvent(&quit);
    }
  }
  int frames = 0;
};

TEST(PlatformSdl, LoopDrainsTheQueueBeforeEachFrameAndReturnsOnQuit) {
  test::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  StormHandler* storm = nullptr;
  std::vector<std::string> calls;
  {
    PlatformSdl platform([&] {
      auto handler = std::make_unique<StormHandler>();
      storm = handler.get();
      return handler;
    });
    platform.run();
    calls = storm->calls;
    EXPECT_TRUE(platform.mods().shift);  // the flags outlive the loop's events
  }
  ASSERT_EQ(calls.size(), 203u);
  EXPECT_EQ(calls.front(), "frame");
  EXPECT_EQ(calls[1], "motion 0 0");
  EXPECT_EQ(calls[200], "motion 199 0");
  EXPECT_EQ(calls[201], fmt::format("key_down {} S---", SDLK_LSHIFT));
  EXPECT_EQ(calls.back(), "frame");
}

// A quit asked for from inside a frame ends the loop the way closing the window does.
class QuittingHandler : public RecordingHandler {
 public:
  void frame() override {
    RecordingHandler::frame();
    if (calls.size() == 2) platform_sdl::request_quit();
  }
};

TEST(PlatformSdl, RequestedQuitEndsTheLoopAfterTheFrame) {
  test::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  QuittingHandler* handler = nullptr;
  std::vector<std::string> calls;
  {
    PlatformSdl platform([&] {
      auto h = std::make_unique<QuittingHandler>();
      handler = h.get();
      return h;
    });
    platform.run();
    calls = handler->calls;
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"frame", "frame"}));
}

// A handler whose first frame asks the game to stop the way `stop` does.
class StoppingHandler : public RecordingHandler {
 public:
  explicit StoppingHandler(std::function<void()> stop) : stop_(std::move(stop)) {}
  void frame() override {
    RecordingHandler::frame();
    if (calls.size() == 1) stop_();
  }

 private:
  std::function<void()> stop_;
};

// SIGTERM, Ctrl+C and closing the window each end the loop with one log line
// saying why, as a hangup does. The signal is sent to this process, which the
// platform catches while it lives and leaves as it was after.
TEST(PlatformSdl, EachStopIsToldInOneLogLine) {
  test::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  auto send_window_close = [] {
    SDL_Event close = window(SDL_WINDOWEVENT_CLOSE);
    SDL_PushEvent(&close);
    SDL_Event quit = of_type(SDL_QUIT);  // as SDL follows the close of its last window
    SDL_PushEvent(&quit);
  };
  struct Case {
    const char* line;
    int signal;  // 0: the window's close
  };
  for (const Case c : {Case{"SIGTERM received, quitting", SIGTERM}, Case{"SIGINT (Ctrl+C) received, quitting", SIGINT},
                       Case{"SIGHUP received, quitting", SIGHUP}, Case{"Window closed, quitting", 0}}) {
    SCOPED_TRACE(c.line);
    struct sigaction before {};
    if (c.signal != 0) {
      sigaction(c.signal, nullptr, &before);
      // Only a signal at its default is the game's to catch (not one ignored, as SIGHUP under nohup).
      if (before.sa_handler != SIG_DFL) continue;
    }
    log::LogCapture capture;
    std::vector<std::string> calls;
    {
      StoppingHandler* handler = nullptr;
      PlatformSdl platform([&] {
        auto h = std::make_unique<StoppingHandler>([&c, &send_window_close] {
          if (c.signal != 0) {
            std::raise(c.signal);
          } else {
            send_window_close();
          }
        });
        handler = h.get();
        return h;
      });
      platform.run();
      calls = handler->calls;
    }
    EXPECT_EQ(calls, std::vector<std::string>{"frame"}) << "the loop ends before the next frame";
    std::vector<std::string> stops;
    for (const std::string& m : capture.messages()) {
      if (m.find("quitting") != std::string::npos) stops.push_back(m);
    }
    EXPECT_EQ(stops, std::vector<std::string>{c.line});
    if (c.signal != 0) {
      struct sigaction after {};
      sigaction(c.signal, nullptr, &after);
      EXPECT_EQ(after.sa_handler, SIG_DFL) << "left at its default";
    }
  }
}

// A handler built after the events began to flow, as the game object is
// after its window: it ends them as the window's end does.
class HandlerWithEvents : public RecordingHandler {
 public:
  ~HandlerWithEvents() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
};

// The window closed while the game object is still being built: its start-up
// read of a large save looks for a stop between blocks and records, the
// poller finds the quit that follows the close without taking either event,
// and the read ends. The loop then finds the close before any frame and says
// why the game quit, in one line, as it does for a close in play.
TEST(PlatformSdl, AWindowClosedDuringTheStartUpReadIsToldInOneLogLine) {
  test::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  log::LogCapture capture;
  bool read_stopped = false;
  HandlerWithEvents* handler = nullptr;
  std::vector<std::string> calls;
  {
    PlatformSdl platform([&] {
      EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
      SDL_Event close = window(SDL_WINDOWEVENT_CLOSE);
      SDL_PushEvent(&close);
      SDL_Event quit = of_type(SDL_QUIT);  // as SDL follows the close of its last window
      SDL_PushEvent(&quit);
      // The read's calls between its blocks; each is cheap, the loop ends on
      // what the check finds.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!read_stopped && std::chrono::steady_clock::now() < give_up) read_stopped = stop_check::requested();
      auto h = std::make_unique<HandlerWithEvents>();
      handler = h.get();
      return h;
    });
    platform.run();
    calls = handler->calls;
  }
  EXPECT_TRUE(read_stopped);
  EXPECT_TRUE(calls.empty()) << "no frame runs";
  std::vector<std::string> stops;
  for (const std::string& m : capture.messages()) {
    if (m.find("quitting") != std::string::npos) stops.push_back(m);
  }
  EXPECT_EQ(stops, std::vector<std::string>{"Window closed, quitting"});
}

TEST(PlatformSdlDeathTest, SdlBelongsToTheFirstThreadThatInitialisedIt) {
  test::ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  EXPECT_EXIT(
      {
        { PlatformSdl first([] { return std::make_unique<RecordingHandler>(); }); }
        std::thread other([] { PlatformSdl second([] { return std::make_unique<RecordingHandler>(); }); });
        other.join();
      },
      testing::ExitedWithCode(101), "SDL can only be initialised on the thread that first initialised it");
}

}  // namespace
}  // namespace tk
