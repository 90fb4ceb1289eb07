// Feeds arbitrary bytes to the level decoder. A decoded level must encode
// again and decode to a level of the same encoded size.
#include <cstddef>
#include <cstdint>
#include <span>

#include "state/level.h"
#include "lib/lib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tk::Result<tk::Level> level = tk::Level::decode(std::span(data, size));
  if (!level) return 0;
  tk::Result<std::vector<uint8_t>> bytes = level.value().encode();
  if (!bytes) return 0;  // a date the writer refuses, e.g.
  TK_ASSERT(bytes.value().size() == level.value().encoded_size(), "size pass and encoding disagree");
  tk::Result<tk::Level> again = tk::Level::decode(bytes.value());
  TK_ASSERT(again.has_value(), "a level the game wrote does not decode: {}", again.error());
  TK_ASSERT(again.value().encoded_size() == bytes.value().size(), "round trip changed the size");
  return 0;
}
