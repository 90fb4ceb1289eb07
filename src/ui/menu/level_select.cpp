#include "ui/menu/level_select.h"

namespace tk {

void level_select::show_level_select(Game& /*game*/, SpriteList& /*list*/, uint64_t /*page*/) {}
void guild_select::show_guild_select(Game& /*game*/, SpriteList& /*list*/, uint64_t /*page*/) {}

}  // namespace tk
