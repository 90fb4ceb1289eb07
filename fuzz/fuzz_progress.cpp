// Feeds arbitrary bytes to the progress decoder; whatever it accepts must
// encode back to the size the three maps call for.
#include <cstddef>
#include <cstdint>
#include <span>

#include "state/progress.h"
#include "lib/lib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tk::Result<tk::Progress> progress = tk::Progress::decode(std::span(data, size));
  if (!progress) return 0;
  const tk::Progress& p = progress.value();
  std::vector<uint8_t> bytes = p.encode();
  TK_ASSERT(bytes.size() == 24 + 8 * p.maps_day_survived.size() + 8 * p.guilds_day_survived.size() +
                                12 * p.map_guilds_day_survived.size(),
            "progress size");
  TK_ASSERT(tk::Progress::decode(bytes).has_value(), "written progress does not decode");
  return 0;
}
