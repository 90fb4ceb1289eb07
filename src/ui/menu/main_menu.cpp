/*
 * Draws the main menu and the drifting backdrop of map chunks. show_main_menu puts four icon
 * buttons, the animated logo and the list of rows on screen, and a clicked icon opens a page or
 * pushes the language menu within the same call. The backdrop is drawn apart, by
 * scroll_and_draw_background, which moves the game's camera and generates the chunks in view again
 * from their coordinates and a seed, so no chunk is kept between frames.
 */
#include "ui/menu/main_menu.h"

#include <chrono>
#include <cmath>
#include <vector>

#include "app/game.h"
#include "core/saturate.h"
#include "sim/chunk_archetype.h"
#include "state/chunk.h"
#include "ui/browser.h"
#include "ui/camera.h"
#include "ui/menu/list_menu.h"
#include "ui/ui_component.h"
#include "ui/warning.h"
#include "util/hash_rng.h"

namespace tk::ui_main_menu {
namespace {

constexpr float chunk_pixels = 80.0f;  // 5 cells of 16 view pixels

// The chunk coordinate holding view pixel v, moved by `step`; the floor
// saturates and a NaN counts as 0.
int32_t chunk_index(float v, int32_t step) { return saturating_cast<int32_t>(std::floor(v / chunk_pixels)) + step; }

// hit_size is the area that reacts to the pointer, given apart from the sprite's own size.
// hover_brightness replaces the resting tint of 0.9 while the pointer is over it.
struct IconButton {
  Vec2 position;
  Vec2 hit_size;
  float hover_brightness;
};

// A click plays the big-button sound; the caller then runs the action.
bool icon_button(Game& game, SpriteList& list, const IconButton& b, std::string_view sprite_name) {
  Interaction in = ui_component::interact_rect(b.position, game, std::nullopt, true, b.hit_size);
  const float v = in.hovered ? b.hover_brightness : 0.9f;
  list.push_back(sprite::natural(sprite_name, b.position, -0.99f, true, true, Colour{v, v, v, 1.0f}));
  if (in.clicked) game.play_sound("event:/Events/BigButton");
  return in.clicked;
}

// The Simplified Chinese community meets on a second service; only this exact
// locale code sends the player there.
bool chat_group_locale(const Game& game) { return game.settings.locale == "zho-hans"; }

}  // namespace

BackgroundChunk background_chunk_start(int32_t cx, int32_t cy, int32_t seed, std::span<const uint8_t> archetypes) {
  // Wrapping 32-bit arithmetic throughout.
  const uint32_t c = ((static_cast<uint32_t>(cx) * 31123717u + 123141171u) ^ static_cast<uint32_t>(seed)) * 12312377u;
  // The row is mixed in after the column and the seed. Picking the archetype advances s, and the
  // advanced state is returned so that generation carries on from there. archetypes must not be
  // empty, as its size is the divisor; draw_background returns before that can happen.
  uint32_t s = c * static_cast<uint32_t>(cy);
  const uint8_t id = archetypes[HashRng::next(s) % archetypes.size()];
  return {id, s};
}

void draw_background(Vec2 camera, float depth, SpriteList& list, int32_t seed, uint32_t anim_tick, Biome biome,
                     const ArenaShelf16& atlas, const Locale& locale) {
  const std::vector<uint8_t> archetypes = biome::spawner_archetypes(biome);
  if (archetypes.empty()) return;
  const float x0 = camera.x - 8.0f;
  // The first index lies one chunk before the left edge; the end is exclusive, so its + 1 takes in
  // the chunk at the right edge. With camera.x at 8, x0 is 0 and the columns run from -1 to 8.
  const int32_t cx_first = chunk_index(x0, -1);
  const int32_t cx_end = chunk_index(x0 + 640.0f, 1);
  const int32_t cy_first = chunk_index(camera.y, -1);
  const int32_t cy_end = chunk_index(camera.y + 360.0f, 1);
  for (int32_t cx = cx_first; cx < cx_end; ++cx) {
    for (int32_t cy = cy_first; cy < cy_end; ++cy) {
      BackgroundChunk start = background_chunk_start(cx, cy, seed, archetypes);
      const Chunk chunk = ChunkArchetype{start.archetype}.generate({cx, cy}, start.state, {}, 1, {}, locale);
      const Vec2 origin{float(cx) * chunk_pixels - x0, float(cy) * chunk_pixels - camera.y};
      chunk.draw(origin, depth, list, anim_tick, biome, false, {}, atlas);
    }
  }
}

void draw_dim_overlay(SpriteList& list) {
  // The square reaches from -1000 to 1000 both ways, well past the 640 x 360 view. Its depth lies
  // between the backdrop at 0 and the logo and rows at -0.95 and -0.96, so it darkens only what is
  // behind them.
  list.push_back(Sprite{.name = SpriteName("debug_square"),
                        .colour = Colour{0.0f, 0.0f, 0.0f, 0.5f},
                        .size = {2000.0f, 2000.0f},
                        .grid = {1, 1},
                        .cell = {0, 0},
                        .position = {-1000.0f, -1000.0f},
                        .depth = -0.91f,
                        .centre_x = false,
                        .centre_y = false});
}

void scroll_and_draw_background(Game& game, SpriteList& list, float dt) {
  // Turning the setting off stops just the drift; the backdrop is still drawn where the camera
  // stands. Scaling by dt keeps the speed independent of the frame rate.
  if (game.settings.scroll_background) game.camera.y += scroll_speed * dt;
  draw_background(tooltip::camera_offset(game), 0.0f, list, background_seed, game.level.fake_tick, game.level.biome,
                  game.render_context.atlas, game.locale);
}

void show_chat_button(Game& game, SpriteList& list) {
  // Decided once, so the icon shown and the page opened agree.
  const bool group = chat_group_locale(game);
  if (icon_button(game, list, {{72.0f, 328.0f}, {32.0f, 32.0f}, 1.1f}, group ? "qq" : "discord")) {
    if (group) {
      browser::open_chat_group(game);
    } else {
      browser::open_chat_invite(game);
    }
  }
}

void show_language_button(Game& game, SpriteList& list) {
  if (icon_button(game, list, {{32.0f, 328.0f}, {32.0f, 32.0f}, 1.1f}, "globe")) {
    game.menu_stack.push_back(MenuState::Locale);
  }
}

void show_forum_button(Game& game, SpriteList& list) {
  if (icon_button(game, list, {{112.0f, 328.0f}, {32.0f, 32.0f}, 1.1f}, "reddit")) browser::open_forum(game);
}

void show_wiki_button(Game& game, SpriteList& list) {
  if (icon_button(game, list, {{552.0f, 336.0f}, {148.0f, 40.0f}, 1.2f}, "wiki")) browser::open_wiki(game);
}

void draw_logo(Game& game, SpriteList& list, Vec2 position, float depth) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(lib::now() - game.anim_start).count();
  // A clock set back before the game's start shows the first frame.
  const int32_t f = ms > 0 ? static_cast<int32_t>((ms / 80) % 16) : 0;
  Sprite logo = sprite::natural("start_screen_logo", position, depth, true, true);
  logo.grid = {1, 16};
  logo.cell = {0, f};
  list.push_back(logo);
}

void show_main_menu(Game& game, SpriteList& list) {
  show_chat_button(game, list);
  show_language_button(game, list);
  show_forum_button(game, list);
  show_wiki_button(game, list);
  draw_logo(game, list, {320.0f, 120.0f}, -0.95f);
  list_menu::show_list_menu(ListMenu::Main, game, list, {320.0f, 216.0f}, -0.96f);
}

}  // namespace tk::ui_main_menu
