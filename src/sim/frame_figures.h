// The figures the view keeps between frames so that a frame need not walk the
// map: the top bar's income, what the tumkins last turned by and which of them
// are still cooling down. Each keeps what it was worked out for (the world and
// its change count, and the relics where they count); a figure whose world,
// count or relics differ is worked out again. `LevelStale` holds them, and
// dropping them when the level goes stale is the other way they are renewed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/relic.h"
#include "core/ivec2.h"

namespace tk {

struct PathPreview;
struct World;

// The income the top bar shows (every cell's and every relic's), with the
// world and relics it was added up for.
struct ShownIncome {
  const World* world = nullptr;
  uint64_t revision = 0;
  std::vector<Relic> relics;
  float value = 0.0f;
};

// What the tumkins last turned by: every tumkin has turned to its best target
// for this world, route preview and relics, and the `engaged` ones (in reach
// of an enemy then) for the enemies of that fake tick. Any other tumkin would
// score the same again and keep its facing.
struct FacingWatch {
  const World* world = nullptr;
  uint64_t revision = 0;
  const PathPreview* preview = nullptr;
  uint64_t preview_number = 0;  // the preview's maps, the level's changes and its routes' cells
  uint64_t clear_number = 0;
  size_t preview_cells = 0;
  std::vector<Relic> relics;
  std::vector<IVec2> engaged;  // in world order
};

// The tumkins still waiting to strike again: every tumkin with a cooldown
// above 0 stands on one of `cells`, as long as the world is the one counted.
// Only a strike sets a cooldown during a raid; any change of the map sends
// the next tick back to counting every tumkin down.
struct CoolingWatch {
  const World* world = nullptr;
  uint64_t revision = 0;
  std::vector<IVec2> cells;
};

}  // namespace tk
