#include "sim/coming_chunks.h"

#include "sim/sim_context.h"

namespace tk::coming_chunk {

void create_coming_chunks(SimContext& /*ctx*/) {
  // The day's wave groups and their chunks come with the map generation.
}

}  // namespace tk::coming_chunk
