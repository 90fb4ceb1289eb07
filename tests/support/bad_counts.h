// Level and progress files whose one list claims more entries than the reader
// takes: a valid file with that list's count replaced, and little else; or a
// whole file of such a level, every element present, as a writer without the
// limits would write it.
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
// What a reader without the list limits (but every other check) reads.
Result<Level> decode_without_limits(std::span<const uint8_t> bytes);

}  // namespace tk::test
