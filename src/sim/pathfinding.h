// Path requests and path maps: what the path worker moves between the main
// thread and its thread. The worker reads only the request's number and stamps
// the result with it.
//
// Waiting for the path search: the request's world snapshot, the maps' cost
// and direction grids and the computation itself. Until then a request
// carries only its number and is answered with empty maps.
#pragma once

#include <cstdint>

namespace tk {

struct PathRequest {
  uint64_t number = 0;
};

struct PathMaps {
  uint64_t number = 0;  // the request this answers
};

namespace pathfinding {

// The computation the path worker runs; it consumes the request and touches
// nothing else of the game.
PathMaps compute_path_maps(PathRequest request);

}  // namespace pathfinding
}  // namespace tk
