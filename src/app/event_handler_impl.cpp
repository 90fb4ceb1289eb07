#include "app/event_handler_impl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "core/saturate.h"
#include "app/game.h"
#include "util/stop_check.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif


namespace tk::event_handler_impl {

// ---------------------------------------------------------------------------
// [Steps]

float seconds_f32(Duration d) {
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(d);
  auto nanos = d - secs;
  return static_cast<float>(secs.count()) + static_cast<float>(nanos.count()) / 1e9f;
}

Duration duration_from_seconds(float seconds) {
  return Duration(saturating_cast<int64_t>(std::round(static_cast<double>(seconds) * 1e9)));
}

namespace {

// 2^n for a whole n >= 0, in single precision.
float power_of_two(int32_t n) { return std::ldexp(1.0f, n); }

}  // namespace

float step_interval(int32_t phase, int32_t speed, MenuState top, double now, double phase_started) {
  float interval = base_step_seconds;
  // Only the raid phases (delay before the raid, raid, raid over, tents
  // retiring) run at the player's speed; shop and build do not.
  if (phase >= 4 && phase <= 7) {
    float a = speed > 4 ? power_of_two(speed - 4) : 1.0f;
    float b = speed < 4 ? power_of_two(4 - speed) : 1.0f;
    interval = (1.0f / (a / b)) * base_step_seconds;
  }
  if (top == MenuState::DefeatScreen) return std::numeric_limits<float>::infinity();
  if (top == MenuState::BeingDefeated) {
    double p = std::clamp((now - phase_started) / static_cast<double>(defeat_slowdown_seconds), 0.0, 1.0);
    float r = std::max(static_cast<float>(1.0 - p), 0.000001f);
    interval /= r;
  }
  return interval;
}

int run_steps(Duration& accumulator, float interval, lib::Instant deadline, const std::function<void()>& step) {
  // A zero or NaN interval would never use up the accumulator.
  if (!(interval > 0.0f)) return 0;
  const Duration one = duration_from_seconds(interval);
  int steps = 0;
  while (seconds_f32(accumulator) >= interval && !stop_check::requested()) {
    step();
    ++steps;
    // The accumulator may read as a whole interval in single precision while
    // holding a few nanoseconds less: it stops at zero rather than going negative.
    accumulator = accumulator > one ? accumulator - one : Duration::zero();
    if (accumulator > backlog_limit) accumulator = Duration::zero();
    // What is still owed waits for the next frame.
    if (lib::now() >= deadline) break;
  }
  return steps;
}

void run_frame_steps(Duration& tick_accumulator, Duration& fake_tick_accumulator,
                     const std::function<float()>& interval, const std::function<void()>& tick,
                     const std::function<void()>& fake_tick) {
  const lib::Instant deadline = lib::now() + step_budget;
  run_steps(tick_accumulator, interval(), deadline, tick);
  run_steps(fake_tick_accumulator, interval(), deadline, fake_tick);
}

// ---------------------------------------------------------------------------
// [Pacing]

Duration frame_interval(bool vsync, int32_t fps_cap) {
  if (vsync) return duration_from_seconds(0.016666668f);
  if (fps_cap <= 0) return Duration::zero();
  return duration_from_seconds(1.0f / static_cast<float>(fps_cap));
}

lib::Instant next_frame_target(lib::Instant previous_target, lib::Instant now, Duration interval) {
  lib::Instant target = previous_target + interval;
  return now - target > interval ? now : target;
}

void sleep_until(lib::Instant target) {
  using namespace std::chrono_literals;
  lib::Instant now = lib::now();
  Duration remaining = target > now ? std::chrono::duration_cast<Duration>(target - now) : Duration::zero();
  if (remaining > 1ms) std::this_thread::sleep_for(remaining - 500us);
  for (;;) {
    now = lib::now();
    if (target <= now || target - now <= 100us) return;
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
  }
}

// ---------------------------------------------------------------------------
// [Input]

Vec2 window_to_view(float x, float y, int32_t window_width, int32_t window_height) {
  float w = static_cast<float>(window_width);
  float h = static_cast<float>(window_height);
  float aspect = w / h;
  float nx = 2.0f * x / w - 1.0f;
  float ny = 2.0f * y / h - 1.0f;
  constexpr float wide = 1.7777778f;
  float sx = std::max(1.0f, aspect / wide);
  float sy = std::max(1.0f, wide / aspect);
  if (std::isnan(sx)) sx = 1.0f;
  if (std::isnan(sy)) sy = 1.0f;
  return {(sx * nx + 1.0f) * 0.5f * 640.0f, (sy * ny + 1.0f) * 0.5f * 360.0f};
}

void end_frame_input(FrameInput& input) {
  input.actions_pressed.clear();
  input.actions_released.clear();
  input.left_pressed = false;
  input.right_pressed = false;
  input.left_released = false;
  input.right_released = false;
  input.left_release_first = false;
  input.right_release_first = false;
  input.wheel = 0;
  input.mouse_prev = input.mouse;
  input.mouse_delta = {};
}

bool left_press_here(const FrameInput& input, const std::vector<MenuState>& stack) {
  return input.left_press_screen == menu_state::top(stack).kind;
}

bool left_held_here(const FrameInput& input, const std::vector<MenuState>& stack) {
  return input.left_held && left_press_here(input, stack);
}

bool left_down_here(const FrameInput& input, const std::vector<MenuState>& stack) {
  return (input.left_held || input.left_pressed) && left_press_here(input, stack);
}

namespace {

ButtonEdges edges_of(bool pressed, bool released, bool held, bool release_first) {
  using E = ButtonEdge;
  if (pressed && released) {
    // The state at the end tells whether a third event followed the first two.
    if (release_first) {
      return held ? ButtonEdges{{E::Release, E::Press}, 2} : ButtonEdges{{E::Release, E::Press, E::Release}, 3};
    }
    return held ? ButtonEdges{{E::Press, E::Release, E::Press}, 3} : ButtonEdges{{E::Press, E::Release}, 2};
  }
  if (pressed) return {{E::Press}, 1};
  if (released) return {{E::Release}, 1};
  return {};
}

}  // namespace

ButtonEdges left_edges(const FrameInput& input) {
  return edges_of(input.left_pressed, input.left_released, input.left_held, input.left_release_first);
}

ButtonEdges right_edges(const FrameInput& input) {
  return edges_of(input.right_pressed, input.right_released, input.right_held, input.right_release_first);
}

bool left_pressed_after_release(const FrameInput& input) {
  return input.left_pressed && input.left_released && input.left_release_first;
}

void focus_gained(FrameInput& input) { input.unfocused = false; }

void focus_lost(FrameInput& input) {
  input.unfocused = true;
  // A fixed order, whatever the set's: declaration order, then payload.
  std::vector<Action> held(input.actions_held.begin(), input.actions_held.end());
  std::sort(held.begin(), held.end(), [](const Action& a, const Action& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind == Action::Kind::BuildMenu) return a.index < b.index;
    return a.direction < b.direction;
  });
  input.actions_released.insert(input.actions_released.end(), held.begin(), held.end());
  input.actions_held.clear();
}

// ---------------------------------------------------------------------------
// [Keys]

std::vector<Action> actions_for_key(const Keybinds& bindings, const Key& key) {
  return bindings.actions_for_key(key);
}

void rebind(Keybinds& keybinds, SaveWriter& saves, const Action& action, KeyCode code) {
  // Bindings with a modifier are never released by a key-up, so a rebinding
  // always stores the plain key.
  const Key key{InputKey::keyboard(code), KeyMods{}};
  keybinds.set_first_key(action, key);
  if (action.kind == Action::Kind::Pause) keybinds.set_first_key(Action::Kind::Resume, key);
  if (action.kind == Action::Kind::OpenShop) keybinds.set_first_key(Action::Kind::CloseShop, key);
  keybinds.save(saves);
}

void key_down(FrameInput& input, Keybinds& keybinds, SaveWriter& saves, std::optional<Action>& pending_rebind,
              uint32_t key_code, KeyMods mods, const std::function<bool(const Action&)>& is_enabled) {
  std::optional<Key> key = key::from_press(key_code, mods);
  if (pending_rebind) {
    if (!key) return;  // keep waiting for a key that has a name
    Action action = *pending_rebind;
    pending_rebind.reset();
    rebind(keybinds, saves, action, key->key.code);
    return;
  }
  if (!key) return;
  for (const Action& a : actions_for_key(keybinds, *key)) {
    if (!is_enabled(a)) continue;
    input.actions_pressed.push_back(a);
    input.actions_held.insert(a);
  }
}

void key_up(FrameInput& input, const Keybinds& keybinds, uint32_t key_code) {
  std::optional<Key> key = key::from_release(key_code);
  if (!key) return;
  for (const Action& a : actions_for_key(keybinds, *key)) {
    input.actions_released.push_back(a);
    input.actions_held.erase(a);
  }
}

// ---------------------------------------------------------------------------
// The game's mouse, wheel, resize and touch operations

void on_resize(Game& game, float width, float height) {
  IVec2 size{saturating_cast<int32_t>(width), saturating_cast<int32_t>(height)};
  // The event carries SDL's record of the size, which on X11 can be a size
  // the window never took (fullscreen with no window manager). The window's
  // own answer is what the picture must fill and what a later start opens
  // at: the drawable asked of the X server, in the units of window sizes
  // (the same pixels on X11; points where a display scales).
  IVec2 drawable = size;
  if (game.window) {
    drawable = game.window->drawable_size();
    size = game.window->size();
  }
  // In fullscreen too: the resolution then holds the fullscreen size.
  game.settings.resolution = size;
  game.settings.save(game.saves);
  game.render_context.window_size = drawable;
}

void on_mouse_motion(Game& game, float x, float y) {
  IVec2 size = game.window ? game.window->size() : game.render_context.window_size;
  Vec2 view = window_to_view(x, y, size.x, size.y);
  game.input.mouse_delta = view - game.input.mouse;
  game.input.mouse = view;
}

void on_mouse_wheel(Game& game, float /*x*/, float y) {
  // A later wheel event of the same frame replaces the amount.
  game.input.wheel = saturating_cast<int32_t>(y);
}

void on_mouse_down(Game& game, uint8_t button) {
  FrameInput& in = game.input;
  if (button == 0) {
    in.left_held = true;
    in.left_pressed = true;
    in.left_press_pos = in.mouse;
    in.left_press_screen = menu_state::top(game.menu_stack).kind;
    game.last_click = lib::now();
  } else if (button == 2) {
    in.right_pressed = true;
    in.right_held = true;
    in.right_press_pos = in.mouse;
  }
}

void on_mouse_up(Game& game, uint8_t button) {
  FrameInput& in = game.input;
  if (button == 0) {
    if (!in.left_pressed && !in.left_released) in.left_release_first = true;
    in.left_held = false;
    in.left_released = true;
    game.last_click = lib::now();
  } else if (button == 2) {
    if (!in.right_pressed && !in.right_released) in.right_release_first = true;
    in.right_held = false;
    in.right_released = true;
  }
}

void on_touch(Game& game, uint8_t kind, float x, float y) {
  switch (kind) {
    case 1:
      on_mouse_motion(game, x, y);
      break;
    case 2:
      on_mouse_up(game, 0);
      break;
    case 3:
      break;
    default:
      on_mouse_down(game, 0);
      break;
  }
}

}  // namespace tk::event_handler_impl
