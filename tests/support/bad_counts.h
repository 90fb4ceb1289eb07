// Level and progress files whose one list claims more entries than the reader
// takes: a valid file with that list's count replaced, and little else.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "state/level.h"
#include "state/progress.h"

namespace tk::test {

// The encoding of `fill(level, 0)` (a level whose list is empty) with the
// list's count set to `count` and no entries after it. The count's place is
// where the encodings of the level with no entry and with one entry first
// differ.
std::vector<uint8_t> level_with_count(const std::function<void(Level&, size_t)>& fill, uint64_t count);
// The same for a progress file.
std::vector<uint8_t> progress_with_count(const std::function<void(Progress&, size_t)>& fill, uint64_t count);

}  // namespace tk::test
