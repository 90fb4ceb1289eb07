// Feeds arbitrary bytes to the previous-format level decoder and converts
// whatever it accepts.
#include <cstddef>
#include <cstdint>
#include <span>

#include "state/level.h"
#include "state/level_prev.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tk::Result<tk::LevelPrev> old = tk::LevelPrev::decode(std::span(data, size));
  if (!old) return 0;
  tk::Level level = tk::Level::to_level(std::move(old).value());
  (void)level.encoded_size();
  return 0;
}
