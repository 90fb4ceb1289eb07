// The end of a day: the entry action of EndOfDay, run once before the phase
// is written and "level_endturn.dat" saved. It closes the day's path data,
// counts the day (final round, victory), records progress, resets the
// tumkins' day, runs the relics of the evening, pays the day, lets animals and
// plants act, feeds tumkins from Foxglove and drops in the next wave.
//
// The world queries below each return a complete list in world order (chunks
// ascending y then x, cells 0..24) before the step that uses it acts, so
// nothing a step creates is handled by the same step on the same day.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/ivec2.h"
#include "core/vec2.h"
#include "state/world.h"

namespace tk {

struct SimContext;

namespace logic {

// Runs the end of a day, all its steps in their fixed order.
void end_day(SimContext& ctx);

// [Queries]
// Cells holding a tumkin of any kind (also what the tumkins' facing visits).
std::vector<IVec2> positions_of_tumkins(const World& world);
std::vector<IVec2> positions_of_bamboo(const World& world);
std::vector<IVec2> positions_of_wild_bamboo(const World& world);
std::vector<IVec2> positions_of_daisies(const World& world);
std::vector<IVec2> positions_of_beans(const World& world);
std::vector<IVec2> positions_of_pumpkins(const World& world);
std::vector<IVec2> positions_of_yams(const World& world);
std::vector<IVec2> positions_of_lotus(const World& world);
std::vector<IVec2> positions_of_lantana(const World& world);
// Crops standing on toxic waste.
std::vector<IVec2> crops_on_waste_tiles(const World& world);
// For each Foxglove and each offset in order, the cell Foxglove + offset when it
// holds a tumkin; a tumkin next to two Foxglove comes twice.
std::vector<IVec2> tumkins_next_to_foxglove(const World& world, std::span<const IVec2> offsets);
uint64_t count_foxglove(const World& world);
// Every tumkin's kills of the day back to 0.
void reset_tumkin_day_kills(World& world);
// Every entity may pay its kill coin again.
void clear_kill_coin_flags(World& world);
bool in_any_position_set(IVec2 cell, const CellSet& a, const CellSet& b, const CellSet& c);

// The cells Foxglove feeds: the eight neighbours, or with Pollinators the
// 5 × 5 square, in the order the tumkins are fed.
inline constexpr IVec2 foxglove_neighbours[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1},
                                                {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
inline constexpr IVec2 foxglove_square[] = {
    {1, 1},   {1, 0},   {1, -1},  {0, 1},   {0, -1},  {-1, 1},  {-1, 0}, {-1, -1},
    {2, 2},   {2, 1},   {2, 0},   {2, -1},  {2, -2},  {1, -2},  {0, -2}, {-1, -2},
    {-2, -2}, {-2, -1}, {-2, 0},  {-2, 1},  {-2, 2},  {-1, 2},  {0, 2},  {1, 2}};

// Where a coin earned on map cell `cell` starts in the view.
Vec2 cell_coin_origin(const SimContext& ctx, IVec2 cell);

}  // namespace logic
}  // namespace tk
