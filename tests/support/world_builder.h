// Worlds drawn as ASCII pictures, for tests of the rules that read the map.
// Each character is one cell; the picture is cut into 5×5 chunks, and a block
// of spaces is a missing chunk. The first row is map row 5·origin.y, the first
// column map column 5·origin.x.
//
//   .  grass, empty        i  ice, empty          S  garden shed
//   #  rock                T  enemy tent (Regular) t  tree
//   H  house               b  bamboo              m  manure
//   c  coffee              p  peppers             k  tumkin (KnifeTumkin)
//
// A cell outside a missing chunk must be a space; any other character is an
// error.
#pragma once

#include <string_view>
#include <vector>

#include "core/ivec2.h"
#include "state/world.h"

namespace tk::test {

World world_from_picture(const std::vector<std::string_view>& rows, IVec2 origin_chunk = {0, 0});

}  // namespace tk::test
