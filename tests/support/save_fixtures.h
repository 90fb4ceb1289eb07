// Records for save-file tests: little-endian byte helpers, entities, enemies
// and a level that holds every saved variant at least once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/level.h"

namespace tk::test {

std::vector<uint8_t> le32(uint32_t v);
std::vector<uint8_t> le64(uint64_t v);

// An entity of the kind with distinct values in every field.
Entity entity(EntityType ty, std::string name = "");
// An enemy of the kind with distinct values in every field.
Enemy enemy(EnemyType ty);
// Every variant of every saved enumeration, every optional both ways, several
// map entries; its world's first entity in world order is a named tumkin.
Level rich_level();

}  // namespace tk::test
