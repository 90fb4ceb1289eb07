// The shop panel, drawn by the level's phases while the shop slides in, stays
// open and slides out: the day's offers with their prices and Buy, Banish and
// Lock buttons, the reroll, the banish buttons under the build bar and the
// relic row, and the purchase of one more relic slot. Immediate mode: the
// panel keeps nothing between frames; all it shows and changes is the level's.
//
// Sections: [Layout] places and prices, [Panel] one frame (what each button
// does lies beside it, reached by its click).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace shop {

// [Layout]
// The centre x of offer slot i of n, the row centred on 320 + dx, 96 px apart.
float offer_slot_x(size_t n, size_t i, float dx);
// The centre of offer slot i of n's icon, with the panel displaced by `offset`.
Vec2 offer_centre(size_t n, size_t i, Vec2 offset);
// The centres of an offer's buttons (where a click aims), for the offer whose
// icon is centred at `offer`. The panel draws them there.
struct OfferButtons {
  Vec2 buy;
  Vec2 banish;
  Vec2 lock;
};
OfferButtons offer_buttons(Vec2 offer);
// The centres of the reroll button (with the panel displaced by `offset`), of
// the banish button over relic j of the relic row and of the one under kind i
// of the build bar, which stay in place.
Vec2 reroll_button(Vec2 offset);
Vec2 relic_banish_button(size_t j);
Vec2 build_bar_banish_button(size_t i);
// The price of one more relic slot with `slots` owned: 2^(slots - 5), at
// least 1; none from 22 slots on (the last one sold is the twenty-second).
std::optional<int32_t> relic_slot_price(int32_t slots);
// What the next reroll costs: nothing while a free one is granted.
int32_t reroll_price(bool free_reroll, int32_t reroll_cost);

// [Panel]
// `offset` displaces the panel, its offers and the reroll; `t` is the slide's
// progress (0..1), which dims the map. The banish buttons under the build bar
// and the relic row and the relic-slot button stay in place.
void show_shop(Game& game, SpriteList& list, Vec2 offset, float t);

}  // namespace shop
}  // namespace tk
