#include "sim/pathfinding.h"

namespace tk::pathfinding {

PathMaps compute_path_maps(PathRequest request) {
  // The path search fills the maps; for now the answer carries only the number.
  return PathMaps{request.number};
}

}  // namespace tk::pathfinding
