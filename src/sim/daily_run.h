// The set-up of a daily run: every player gets the same run for one calendar
// date. The rules changed once, on 2025-08-06; earlier dates keep the earlier
// rules so that each still gives the run it always gave.
//
// Sections:
//   [Dates]   the day number, the date seed and the cut-over
//   [Biomes]  the 8- and 12-day cycles, each showing every biome of its table once
//   [Tables]  the item tables of both rule sets, built from the random run's
//   [Set-up]  `daily_run::generate` and `daily_run_update1::generate`
//
// The draws, the list steps and the gold values are the random run's
// (sim/random_run.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "content/biome.h"
#include "content/mode.h"
#include "content/upgrade.h"

namespace tk::daily_run {

// ---------------------------------------------------------------------------
// [Dates]

inline constexpr std::chrono::year_month_day first_date{std::chrono::year(2025), std::chrono::April,
                                                        std::chrono::day(4)};
inline constexpr std::chrono::year_month_day update1_date{std::chrono::year(2025), std::chrono::August,
                                                          std::chrono::day(6)};

// Days from 2025-04-04 (which is 0). Negative for an earlier date, which only
// a clock set back or an edited save can bring.
int64_t day_number(std::chrono::year_month_day date);
// H(year) · H(month) + H(day), wrapping.
uint32_t date_seed(std::chrono::year_month_day date);
// Whether the date falls under the rules from 2025-08-06.
bool uses_update1(std::chrono::year_month_day date);

// ---------------------------------------------------------------------------
// [Biomes]

// Table B8 (Forest … Portal) and Table B12 (B8 then Steppe, Sewers,
// EnchantedForest, Underworld).
std::span<const Biome> table_b8();
std::span<const Biome> table_b12();

// The biomes of one cycle in day order: a first day from the table's first
// half, a last day from its second half, and every biome once. The cycle
// number may be negative (dates before the first daily date).
std::vector<Biome> cycle_order(int64_t cycle, std::span<const Biome> table);
// The biome of day number d in cycles over the table: floor division, so the
// position in the cycle is never negative.
Biome biome_of_day(int64_t d, std::span<const Biome> table);

// ---------------------------------------------------------------------------
// [Tables]

// Housing: H7 (Tent, House, Caravan twice, relic GoldTop); H8 adds relic Shackles.
std::span<const Upgrade> table_h7();
std::span<const Upgrade> table_h8();
// Crops and money: C26 (no Tavern, ends with Coal); C27 adds relic AncientSeal.
// Both gain the random run's four money relics once a tumkin is chosen.
std::span<const Upgrade> table_c26(bool with_tumkin);
std::span<const Upgrade> table_c27(bool with_tumkin);
// Utility: U64 (the random run's first 57 and seven more); U78 (its first 54
// and 24 more).
std::span<const Upgrade> table_u64();
std::span<const Upgrade> table_u78();
// The extra item that needs a partner: X55; X58 adds BriarHeart, PepperX, Church.
std::span<const Upgrade> table_x55();
std::span<const Upgrade> table_x58();

// Gold a biome adds to the start.
int32_t biome_gold_bonus(Biome b);

inline constexpr int32_t base_gold = 36;
// The later rules' item state starts this far past the date seed.
inline constexpr uint32_t update1_state_offset = 69;

// ---------------------------------------------------------------------------
// [Set-up]

// `daily_run::generate`: the set-up of the date; dates from 2025-08-06 on are
// handed to daily_run_update1::generate. No effect besides the result.
RunSetup generate(std::chrono::year_month_day date);

}  // namespace tk::daily_run

namespace tk::daily_run_update1 {
// The rules from 2025-08-06: 12-day biome cycle, tables H8, C27, U78 and X58,
// one utility chance less, and a random reduction of 0 to 3 gold. Reached
// through daily_run::generate.
RunSetup generate(std::chrono::year_month_day date);
}  // namespace tk::daily_run_update1
