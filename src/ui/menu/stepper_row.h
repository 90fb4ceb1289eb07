// The stepper row: a label on a slider button between a left and a right
// arrow, with hotkey flags and auto-repeat while an arrow is held. Four rows
// use it (map pages, guild pages, the daily date and the leaderboard page);
// they differ only in what a step does.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace menu_state {

// What the row asks for this frame: the left step is carried out first.
struct StepperSteps {
  bool left = false;
  bool right = false;
};

// Draws the row with `position` its top centre and reports the steps. A click
// on the label steps right. Plays no step sound of its own.
StepperSteps stepper_row(Vec2 position, float depth, Game& game, SpriteList& sprites, bool left_hotkey,
                         bool left_enabled, bool right_hotkey, bool right_enabled, std::string_view label);

// The auto-repeat of a held arrow: which side (if any) repeats this frame.
// `left_hovered`/`right_hovered` are whether the pointer is over each arrow;
// the press must have begun inside an enabled arrow's 18 x 18 square. Keeps
// `slider_repeats` and the repeat instant (`last_click`); waits 0.3 x 0.8^n
// seconds between repeats and plays "event:/Events/DragObject" on each repeat
// that is not the press itself. Also usable by any other held-arrow control.
StepperSteps auto_repeat(Vec2 position, Game& game, bool left_hovered, bool left_enabled, bool right_hovered,
                         bool right_enabled);

// The delay before repeat n + 1: 0.3 x 0.8^n seconds.
double repeat_delay(int32_t repeats);

// The four rows. The page rows replace the top of the menu stack and play
// "event:/Events/BigButton"; the daily rows move the date or the leaderboard
// page and request that range of the date's leaderboard.
void step_map_page(Vec2 position, float depth, Game& game, SpriteList& sprites, bool left_hotkey, bool left_enabled,
                   bool right_hotkey, bool right_enabled, std::string_view label, uint64_t page);
void step_guild_page(Vec2 position, float depth, Game& game, SpriteList& sprites, bool left_hotkey,
                     bool left_enabled, bool right_hotkey, bool right_enabled, std::string_view label, uint64_t page);
void step_daily_date(Vec2 position, float depth, Game& game, SpriteList& sprites, bool left_hotkey,
                     bool left_enabled, bool right_hotkey, bool right_enabled, std::string_view label);
void step_leaderboard_page(Vec2 position, float depth, Game& game, SpriteList& sprites, bool left_hotkey,
                           bool left_enabled, bool right_hotkey, bool right_enabled, std::string_view label);

// Whether the frame's triggered actions move the camera left (or right), with
// either key set.
bool camera_key_pressed(const Game& game, bool right);

}  // namespace menu_state
}  // namespace tk
