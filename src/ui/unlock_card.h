// Unlock cards: the square or wide card a menu draws for a biome, a guild or
// a mode, locked or open; the best-day medal under a card; and a guild's
// picture of its four starting items. Each call draws, hit-tests the pointer
// and queues its tooltip this frame; nothing is kept between frames, so an
// unlock shows from the first frame after the progress record changes.
#pragma once

#include <cstdint>
#include <string_view>

#include "content/guild.h"
#include "content/mode.h"
#include "content/requirement.h"
#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace guild {
// `Guild::draw_starting_upgrades`: the starting items as a 2 × 2 block of
// 16-px icons centred on the anchor, and a tooltip (priority 128) for the
// icon under the pointer. Custom draws nothing.
void draw_starting_upgrades(Guild g, SpriteList& sprites, DrawAnchor centre, Game& game);
}  // namespace guild

namespace requirement {

inline constexpr Vec2 small_card_size{96.0f, 96.0f};
inline constexpr Vec2 wide_card_size{432.0f, 96.0f};
// A wide card's picture sits at its left end, 174 px left of its centre.
inline constexpr float wide_content_offset = -216.0f + 42.0f;

// The card's frame: "chunk_dirt" for a biome, "frames_info" for a wide mode
// card, "ui_gcontainer_guild" otherwise.
std::string_view frame_sprite(const Unlockable& u, bool wide);

// The medal of a best day: wood 1–14, bronze 15–19, silver 20–24, gold 25–29,
// diamond from 30; none for 0 and below.
std::string_view medal_sprite(int64_t best_day);

// `requirement::draw_unlock_card`: one card centred on `centre`. Returns true
// only in a frame in which an unlocked card with the clickable flag is clicked.
bool draw_unlock_card(const Unlockable& u, bool clickable, bool wide, Vec2 centre, SpriteList& sprites, Game& game);

// `requirement::draw_best_day_medal`: the number and its medal under a card
// centred on `centre`; nothing for a day of 0 or less.
void draw_best_day_medal(SpriteList& sprites, Vec2 centre, Game& game, int64_t day);

}  // namespace requirement
}  // namespace tk
