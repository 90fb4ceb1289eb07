// Enemy death and healing pulses: the "Process Enemy Effect" and "Check Enemy
// Death" steps of the wave tick.
//
// Neither step's cost per enemy grows with the crowd around it: a pulse looks
// only at the damaged enemies of its 25 cells, filed once per step, and a
// death looks for feeding Kings of Sewers in an index of the kings alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/ivec2.h"
#include "util/multimap.h"

namespace tk {

struct Enemy;
struct SimContext;

namespace enemy {

// Delivers the pending healing pulses of shamans and healing kings. Both
// steps look through indexes unless `Effects::lookup` asks for the scans, and
// return how many enemies their lookups looked at around the pulses or the
// deaths (the filing of an index not counted): what their cost grows with.
uint64_t process_enemy_effect(SimContext& ctx);
// Gives every enemy whose hp has run out its death, last to first.
uint64_t check_enemy_death(SimContext& ctx);

// The enemies filed in `positions` at the cells `offsets` around `centre`:
// offset by offset and, within a cell, in list order. Indices the list no
// longer holds are passed over.
class EnemiesAtOffsets {
 public:
  EnemiesAtOffsets(std::span<const IVec2> offsets, const MultiMap<uint64_t>& positions, size_t enemy_count,
                   IVec2 centre)
      : offsets_(offsets), positions_(&positions), enemy_count_(enemy_count), centre_(centre) {}
  // The next index, or none when every offset is done.
  std::optional<uint64_t> next();

 private:
  std::span<const IVec2> offsets_;
  const MultiMap<uint64_t>* positions_;
  size_t enemy_count_;
  IVec2 centre_;
  size_t offset_ = 0;  // the offset whose cell is being read
  size_t in_cell_ = 0; // the next entry of that cell's list
};
inline EnemiesAtOffsets iter_enemies_at_offsets(std::span<const IVec2> offsets, const MultiMap<uint64_t>& positions,
                                                size_t enemy_count, IVec2 centre) {
  return EnemiesAtOffsets(offsets, positions, enemy_count, centre);
}

// The Kings of Sewers at `offsets` around enemy i, found where the position
// map filed them (where they stood when the tick began): the plain scan of
// every enemy filed on those cells.
std::vector<uint64_t> sewer_kings_around(std::span<const IVec2> offsets, const MultiMap<uint64_t>& positions,
                                         std::span<const Enemy> enemies, uint64_t i);


}  // namespace enemy
}  // namespace tk
