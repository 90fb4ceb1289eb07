// The game's side of the EventHandler operations: the frame's fixed-step
// schedule, the frame-rate limiter and the mouse half of the input events.
//
// Sections:
//   [Steps]   the shared step interval of ticks and fake ticks and the
//             accumulator loop that runs them within the frame's step budget
//             (pure: tested over a fake clock)
//   [Pacing]  the frame interval, the frame's target and sleep_until
//   [Input]   per-frame input state and the mouse, wheel, focus and touch events
//   [Keys]    bound actions pressed, held and released; rebinding a key
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

#include "core/vec2.h"
#include "core_ui/key.h"
#include "state/keybinds.h"
#include "ui/action.h"
#include "ui/menu/menu_state.h"
#include "lib/lib.h"

namespace tk {

struct Game;

namespace event_handler_impl {

using Duration = std::chrono::nanoseconds;

// ---------------------------------------------------------------------------
// [Steps]

// 1/30 s as the single-precision value the schedule has always used.
inline constexpr float base_step_seconds = 0.033333335f;
// Before the first frame has been measured the frame time counts as 1/60 s.
inline constexpr Duration first_frame_dt{16'666'001};
// The time a frame's steps (its ticks, then its fake ticks) may take: the
// interval of the lowest frame cap. A frame runs every step it owes while they
// fit in it; what is still owed when the steps have taken it is carried to the
// next frames, which pay a late frame's debt the same way. Steps that cost
// less than the time they stand for are caught up at some frame rate; only
// dearer ones (a map with its lists at their limits) let the debt grow to
// backlog_limit and lose time. It also keeps each frame short enough for the
// interface to answer, whatever the steps cost.
inline constexpr Duration step_budget{33'333'333};
// A debt above this is dropped: a stall costs one step, not a burst of them,
// and steps dearer than their time lose time here rather than slowing every
// frame down further.
inline constexpr Duration backlog_limit{500'000'000};
// The defeat slow-down brings the simulation to a stop over this many seconds.
inline constexpr float defeat_slowdown_seconds = 1.9f;

// A duration as single-precision seconds: whole seconds plus nanoseconds / 1e9.
float seconds_f32(Duration d);
// Single-precision seconds as a duration, to the nearest nanosecond, saturating.
Duration duration_from_seconds(float seconds);

// The step interval of both clocks, in seconds. `phase` is the level phase
// 0..8, `top` the top of the menu stack, `now` and `phase_started` seconds
// since start. +infinity while the defeat screen is on top (no step runs).
float step_interval(int32_t phase, int32_t speed, MenuState top, double now, double phase_started);

// Runs `step` while the accumulator holds at least one interval, taking one
// interval off each time. The step that ends at or after `deadline` (read from
// lib::now()) is the last: what is still owed stays in the accumulator for the
// next frame, so a clock that is owed a step runs at least one a frame. When
// more than backlog_limit would remain after a step, that step is the last and
// the rest is dropped. A stop asked for (stop_check) ends the run before the
// next step. Returns the steps run.
int run_steps(Duration& accumulator, float interval, lib::Instant deadline, const std::function<void()>& step);

// A frame's steps: all its ticks, then all its fake ticks, both within one
// step_budget from now. `interval` is asked again before the fake ticks, since
// a tick may change the phase or the screen.
void run_frame_steps(Duration& tick_accumulator, Duration& fake_tick_accumulator,
                     const std::function<float()>& interval, const std::function<void()>& tick,
                     const std::function<void()>& fake_tick);

// ---------------------------------------------------------------------------
// [Pacing]

// The shortest time between the ends of two frames: 1/60 s with vsync (the
// swap waits anyway), else 1 / fps_cap. A cap of 0 or less means no cap.
Duration frame_interval(bool vsync, int32_t fps_cap);

// The instant the current frame may swap, set before its sleep: one interval
// after the previous frame's, so the work, the sleep and the swap all fall
// inside the interval (a target taken from the end of the swap would add the
// swap to every frame). A frame that reaches this point more than an interval
// past that instant starts the schedule again from `now` rather than running
// the frames it missed back to back. With no cap (a zero interval) it is `now`.
lib::Instant next_frame_target(lib::Instant previous_target, lib::Instant now, Duration interval);

// Blocks until `target`: sleeps for all but the last half millisecond, then
// spins (with the processor's pause hint) until within 0.1 ms of it, so frames
// end on time whatever the system timer's resolution. Returns at once when the
// target has passed.
void sleep_until(lib::Instant target);

// ---------------------------------------------------------------------------
// [Input]

// What the events of one frame left for the next interface pass.
struct FrameInput {
  // Bound actions whose key went down / up this frame, in event order (an
  // action pressed twice is listed twice), and those whose key is down.
  std::vector<Action> actions_pressed;
  std::vector<Action> actions_released;
  std::unordered_set<Action> actions_held;
  Vec2 mouse{};
  Vec2 mouse_prev{};
  Vec2 mouse_delta{};
  int32_t wheel = 0;
  bool left_held = false;
  bool right_held = false;
  bool left_pressed = false;
  bool right_pressed = false;
  bool left_released = false;
  bool right_released = false;
  std::optional<Vec2> left_press_pos;
  std::optional<Vec2> right_press_pos;
  // The screen on top when the left button went down. A press belongs to that
  // screen: the one that opened or closed it must not act on the press.
  std::optional<MenuState::Kind> left_press_screen;
  // The button's first event of the frame was a release: with both flags
  // set, the button went up and then down again, not down and then up.
  bool left_release_first = false;
  bool right_release_first = false;
  bool unfocused = false;
};

// One button's events of a frame in the order they came. Repeats within the
// frame fold into what the flags can tell: at most press, release, press (the
// button was up when the frame began) or release, press, release (it was
// down). A double click inside one frame is one click.
enum class ButtonEdge : uint8_t { Press, Release };
struct ButtonEdges {
  std::array<ButtonEdge, 3> edges{};
  size_t count = 0;
  const ButtonEdge* begin() const { return edges.data(); }
  const ButtonEdge* end() const { return edges.data() + count; }
};
ButtonEdges left_edges(const FrameInput& input);
ButtonEdges right_edges(const FrameInput& input);
// The left button was pressed this frame after a release of the same frame.
bool left_pressed_after_release(const FrameInput& input);

// Whether the left button's last press began while the screen now on top of
// `stack` was on top. A control that acts on a held button or its release (a
// track drag, an arrow's repeat, a drag from the build bar, building on the
// map) asks this, so a press carried over from another screen acts on nothing.
bool left_press_here(const FrameInput& input, const std::vector<MenuState>& stack);
// The left button is down from a press that began on the screen now on top.
bool left_held_here(const FrameInput& input, const std::vector<MenuState>& stack);
// The left button was down at some time this frame (held now, or pressed this
// frame and perhaps released again) from a press that began on the screen now
// on top. A press and release within one frame acts as a held press would.
bool left_down_here(const FrameInput& input, const std::vector<MenuState>& stack);

// A window position as a position in the 640x360 view: the inverse of the
// renderer's letterbox; on the black bars it falls outside 0..640 x 0..360.
Vec2 window_to_view(float x, float y, int32_t window_width, int32_t window_height);

// The end of the frame's input: per-frame flags and lists cleared, the wheel
// zeroed, the mouse remembered as the previous frame's. Held state stays.
void end_frame_input(FrameInput& input);

// Focus: `unfocused` follows the window. Key releases that happen while the
// window is unfocused never reach the game, so losing focus releases every
// held action (listed in `actions_released`, in declaration order) instead
// of leaving them held, e.g. a camera that keeps scrolling after Alt+Tab.
void focus_gained(FrameInput& input);
void focus_lost(FrameInput& input);

// ---------------------------------------------------------------------------
// [Keys]

// The actions of every binding whose key equals `key` exactly (same input,
// all four modifier flags equal), in binding order. Unbound bindings never match.
std::vector<Action> actions_for_key(const Keybinds& bindings, const Key& key);

// A key went down. While the controls menu waits for a key (`pending_rebind`
// holds an action) the key becomes that action's binding and triggers
// nothing; otherwise every bound action that `is_enabled` allows now is
// pressed and held. A key code without a name is ignored while rebinding, so
// no binding ever holds a key that cannot be shown or written.
void key_down(FrameInput& input, Keybinds& keybinds, SaveWriter& saves, std::optional<Action>& pending_rebind,
              uint32_t key_code, KeyMods mods, const std::function<bool(const Action&)>& is_enabled);

// A key went up. Looked up without modifiers whatever is held, so an action
// bound with a modifier is never released here (focus loss releases it).
void key_up(FrameInput& input, const Keybinds& keybinds, uint32_t key_code);

// Rebinds the first binding of `action` to the plain key (no modifiers); its
// partner (Resume for Pause, CloseShop for OpenShop) gets the same key, so
// each pair stays on one key. Saves the bindings.
void rebind(Keybinds& keybinds, SaveWriter& saves, const Action& action, KeyCode code);
// The game's input operations. Only a resize acts at once (it saves the
// settings); the others leave state for the next frame's interface pass.
void on_resize(Game& game, float width, float height);
void on_mouse_motion(Game& game, float x, float y);
void on_mouse_wheel(Game& game, float x, float y);
// 0 left, 2 right; other buttons are ignored.
void on_mouse_down(Game& game, uint8_t button);
void on_mouse_up(Game& game, uint8_t button);
// Not wired by the platform: 1 moves, 2 releases, 3 is ignored, anything
// else presses, all as the left button.
void on_touch(Game& game, uint8_t kind, float x, float y);

}  // namespace event_handler_impl
}  // namespace tk
