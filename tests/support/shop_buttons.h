// Where the open shop's buttons sit once the panel has slid in, as the shop
// gives them, and a click on one through the pointer, as a player makes it.
#pragma once

#include <cstddef>

#include "core/vec2.h"
#include "support/headless_game.h"
#include "ui/shop.h"

namespace tk::test {

// A whole click: pressed in one frame, released after it.
inline void click(HeadlessGame& h, Vec2 at) {
  h.move_to(at);
  h.press_left();
  h.frame();
  h.release_left();
}

// The shop opened on the level as it stands, its panel in place and the
// pointer away from every button.
inline void open_shop_as_it_stands(HeadlessGame& h) {
  h.setup().phase(GameState::ShopOpen).tutorial(false);
  h->phase_started = h.seconds();
  h.move_to({600.0f, 200.0f});
  h.frame();
}

// Offer slot i of four: its Buy, Banish and Lock buttons, where the shop
// draws them.
inline Vec2 buy_button(size_t i) { return shop::offer_buttons(shop::offer_centre(4, i, {})).buy; }
inline Vec2 banish_button(size_t i) { return shop::offer_buttons(shop::offer_centre(4, i, {})).banish; }
inline Vec2 lock_button(size_t i) { return shop::offer_buttons(shop::offer_centre(4, i, {})).lock; }
inline const Vec2 reroll_button = shop::reroll_button({});
// The banish button over relic j of the relic row, and under kind i of the build bar.
inline Vec2 relic_banish_button(size_t j) { return shop::relic_banish_button(j); }
inline Vec2 build_bar_banish_button(size_t i) { return shop::build_bar_banish_button(i); }

}  // namespace tk::test
