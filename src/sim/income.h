// Day income: what each occupied map cell earns from the kind on it and its
// neighbours, what each owned relic earns, and the payment at the end of a
// day as flying gold coins: the whole part of each amount for certain, the
// fraction as one more coin with that chance.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tk {

struct SimContext;
struct Level;

namespace income {

// The day gold of the entity on cell (x, y); 0 for an empty cell.
float tile_income(const Level& level, int32_t x, int32_t y);
// The day gold of the relic at index i of the owned list; 0 past its end.
float relic_income(const Level& level, size_t i);
// start + the tile income of every occupied cell, in the world's order.
float total_income(const Level& level, float start);
// Distinct cells next to tumkins that hold a tree, a stone or a weed.
int32_t count_cells_near_tumkins(const Level& level);
int32_t count_crops(const Level& level);

// What a cell earning g keeps under IncomeTax: 10 whole, then 84 %, 70 % and
// 63 % of the next bands of 10 and 55 % above 40.
float income_tax(float g);

// Pays the day: coins from every earning cell (not Daisies) and from the relic
// slots (not Jackhammer and Sundial, paid by their own rules), drawing the
// fractions from the level's rng_other; earning cells pop; one sound.
void pay_day_income(SimContext& ctx);

}  // namespace income
}  // namespace tk
