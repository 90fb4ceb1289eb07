// Feeds arbitrary bytes to the sound bank reader; whatever it accepts must
// write back to exactly the same bytes (the format has one spelling per bank).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "lib/lib.h"
#include "util/sound_layer_bank.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  tk::Result<tk::sound_bank::AnyBank> bank = tk::sound_bank::decode(in);
  if (!bank) return 0;
  std::vector<uint8_t> out = std::visit([](const auto& b) { return tk::sound_bank::encode(b); }, bank.value());
  TK_ASSERT(out.size() == size && std::equal(out.begin(), out.end(), in.begin()), "bank does not write back the same");
  return 0;
}
