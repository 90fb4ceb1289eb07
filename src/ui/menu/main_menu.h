// The main menu over the drifting map backdrop, and the dim that lies under
// every menu screen.
//
// The backdrop keeps nothing between frames: each frame regenerates the chunks
// around the camera from a fixed seed, so one camera position always shows the
// same landscape and moving the camera uncovers new chunks without seams.
#pragma once

#include <cstdint>
#include <span>

#include "content/biome.h"
#include "core/vec2.h"
#include "render/sprite.h"
#include "util/arena2d.h"

namespace tk {

struct Game;
struct Locale;

namespace ui_main_menu {

// The backdrop's fixed seed and drift speed (view pixels a second).
inline constexpr int32_t background_seed = 69;
inline constexpr float scroll_speed = 18.0f;

// Where the backdrop's chunk (cx, cy) starts: its recipe, picked from the
// biome's tent-chunk recipes, and the random state its generation continues
// from. Follows from the seed and the coordinate alone; every chunk of row 0
// starts from state 0.
struct BackgroundChunk {
  uint8_t archetype = 0;
  uint32_t state = 0;
};
BackgroundChunk background_chunk_start(int32_t cx, int32_t cy, int32_t seed, std::span<const uint8_t> archetypes);

// Pushes the backdrop's chunks for the camera's drawn position `camera`, from
// base depth `depth`: every chunk that touches the view plus one spare on each
// side, generated from (seed, chunk coordinate, biome) without tents.
void draw_background(Vec2 camera, float depth, SpriteList& list, int32_t seed, uint32_t anim_tick, Biome biome,
                     const ArenaShelf16& atlas, const Locale& locale);
// Half-transparent black over everything behind an open menu.
void draw_dim_overlay(SpriteList& list);

// The frame's backdrop step: drifts the camera upwards while the setting is
// on, then draws the backdrop at the camera's drawn position.
void scroll_and_draw_background(Game& game, SpriteList& list, float dt);

// One frame of the main menu: the icon buttons, the logo and the main list.
void show_main_menu(Game& game, SpriteList& list);
void show_chat_button(Game& game, SpriteList& list);
void show_language_button(Game& game, SpriteList& list);
void show_forum_button(Game& game, SpriteList& list);
void show_wiki_button(Game& game, SpriteList& list);

// The animated title logo, as the main menu and the credits draw it: the
// frame follows the time since the game object was built.
void draw_logo(Game& game, SpriteList& list, Vec2 position, float depth);

}  // namespace ui_main_menu
}  // namespace tk
