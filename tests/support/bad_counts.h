// Level and progress files whose one list claims more entries than the reader
// takes: a valid file with that list's count replaced, and little else; or a
// whole file of such a level, every element present, as a writer without the
// limits would write it; or a record with a value outside its field's range.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "state/level.h"
#include "state/progress.h"
#include "util/result.h"

namespace tk::test {

// The encoding of `fill(level, 0)` (a level whose list is empty) with the
// list's count set to `count` and no entries after it. The count's place is
// where the encodings of the level with no entry and with one entry first
// differ.
std::vector<uint8_t> level_with_count(const std::function<void(Level&, size_t)>& fill, uint64_t count);
// The same for a progress file.
std::vector<uint8_t> progress_with_count(const std::function<void(Progress&, size_t)>& fill, uint64_t count);

// The level's encoding with no list limit on writing: its lists whole.
std::vector<uint8_t> level_without_limits(const Level& level);
// Every stat key a file can hold: the keys without payload, and those of each
// entity kind (tumkins, tents and ruins by their payload), relic, guild and
// biome. Fewer than the stats' limit.
std::vector<StatKey> every_stat_key();

// A record's encoding with no list or text limit and no range on writing:
// every value as it stands (a Level, Progress, Enemy or Entity).
template <typename T>
std::vector<uint8_t> encode_unchecked(const T& record);
// What a reader without the list limits (but every other check) reads.
Result<Level> decode_without_limits(std::span<const uint8_t> bytes);

}  // namespace tk::test
