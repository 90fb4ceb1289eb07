// Feeds arbitrary bytes to the settings reader and to the strict JSON reader
// under it: either a value or an error text, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "state/settings.h"
#include "lib/lib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tk::Result<tk::Settings> settings = tk::Settings::parse(text);
  TK_ASSERT(settings.has_value() || !settings.error().empty(), "a rejection without a reason");
  return 0;
}
