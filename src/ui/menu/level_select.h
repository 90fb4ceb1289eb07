// The campaign's map and guild selection pages: a heading, Back, one page of
// eight unlock cards in a 4 x 2 grid and a page stepper. A map click opens the
// guild selection; a guild click fades into the run.
#pragma once

#include <array>
#include <cstdint>

#include "content/biome.h"
#include "content/guild.h"
#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace level_select {
inline constexpr uint64_t page_count = 2;
// The maps of each page in grid order (top row left to right, then bottom row).
extern const std::array<std::array<Biome, 8>, page_count> pages;
// The eight cell centres of the grid, in the same order.
extern const std::array<Vec2, 8> grid_centres;

void show_level_select(Game& game, SpriteList& list, uint64_t page);
void show_page_stepper(Game& game, SpriteList& list, uint64_t page);
}  // namespace level_select

namespace guild_select {
inline constexpr uint64_t page_count = 3;
extern const std::array<std::array<Guild, 8>, page_count> pages;

void show_guild_select(Game& game, SpriteList& list, uint64_t page);
void show_page_stepper(Game& game, SpriteList& list, uint64_t page);
}  // namespace guild_select

}  // namespace tk
