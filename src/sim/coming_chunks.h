// Coming chunks: the next day's wave, dropped onto the map at the end of a day.
#pragma once

namespace tk {

struct SimContext;

namespace coming_chunk {

// Appends the coming day's chunks to the level's coming chunks; called once by
// the end of day after the day counter has moved to the coming day.
void create_coming_chunks(SimContext& ctx);

}  // namespace coming_chunk
}  // namespace tk
