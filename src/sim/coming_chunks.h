// Coming chunks: the next day's wave arriving as new ground. At the end of a
// day each wave group becomes one chunk carrying its tents, placed on a free
// spot beside the map; the chunks fall in from above while the level is in
// EndOfDay and are copied into the world when the day completes (sim/level_phase).
// Their drawing is view/coming_chunk_draw.
#pragma once

#include <cstdint>
#include <vector>

#include "content/wave_table.h"
#include "state/coming_chunk.h"

namespace tk {

struct SimContext;

namespace coming_chunk {

// Drop speed in view pixels per second, and the highest start of a drop.
inline constexpr float drop_speed = 2000.0f;
inline constexpr float max_drop = 700.0f;

// Appends the coming day's chunks to the level's coming chunks; called once by
// the end of day after the day counter has moved to the coming day. The
// groups are the day's wave, then the curses' and relics' extra groups; each
// takes a landing place, a drop height and its chunk from `rng_world`, in that
// order. A group with no free place is dropped, and so is every group once the
// coming chunks number the most a save may hold (save_encoding's
// `limit::coming_chunks`). `ctx.locale` names the tumkins a chunk brings.
void create_coming_chunks(SimContext& ctx);

// The extra group of the VikingRaid curse and of WolfDefense for a day: one
// group each, no draw.
std::vector<WaveGroup> viking_raid_group(int32_t day);
std::vector<WaveGroup> wolf_defense_group(int32_t day);

// How far the chunk still has to fall at clock time `now`, in view pixels;
// 0 once it has landed (also for a value that is not a number). A drop never
// starts above `max_drop`, so a chunk lands at most 0.35 s after its start
// whatever its saved height says.
float drop_offset(const ComingChunk& coming, double now);

// Once a frame while the level is in EndOfDay: every chunk whose drop has just
// reached 0 gives its landing sound and, with the screen-shake setting on, a
// kick of the camera shake; each chunk does so once.
void give_landing_effects(SimContext& ctx);

}  // namespace coming_chunk
}  // namespace tk
