// The campaign's map and guild selection pages.
#pragma once

#include <cstdint>

#include "render/sprite.h"

namespace tk {

struct Game;

namespace level_select {
void show_level_select(Game& game, SpriteList& list, uint64_t page);
}  // namespace level_select

namespace guild_select {
void show_guild_select(Game& game, SpriteList& list, uint64_t page);
}  // namespace guild_select

}  // namespace tk
