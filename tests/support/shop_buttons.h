// Where the open shop's buttons sit once the panel has slid in, and a click on
// one through the pointer, as a player makes it.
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

// Offer slot i of four: its Buy, Banish and Lock buttons.
inline Vec2 buy_button(size_t i) { return {shop::offer_slot_x(4, i, 0.0f), 80.0f + 32.0f + 9.0f}; }
inline Vec2 banish_button(size_t i) { return {shop::offer_slot_x(4, i, 0.0f), 80.0f + 54.0f + 9.0f}; }
inline Vec2 lock_button(size_t i) { return {shop::offer_slot_x(4, i, 0.0f) + 0.5f, 80.0f + 22.0f}; }
inline constexpr Vec2 reroll_button{320.0f, 279.0f + 9.0f};
// The banish button over relic j of the relic row, and over kind i of the build bar.
inline Vec2 relic_banish_button(size_t j) { return {24.0f * float(j) + 15.0f, 44.0f}; }
inline Vec2 build_bar_banish_button(size_t i) { return {131.0f + 42.0f * float(i), 352.0f}; }

}  // namespace tk::test
