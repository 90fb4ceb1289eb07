// Feeds arbitrary bytes to the bindings reader. Whatever it accepts must write
// back to a text that reads as the very same bindings, in the same order, and
// that second text must write back to itself: a rebinding saves the whole list,
// so a binding that does not survive one save would be lost at the next start.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lib/lib.h"
#include "state/keybinds.h"

namespace {

bool same_bindings(const tk::Keybinds& a, const tk::Keybinds& b) {
  if (a.keybinds.size() != b.keybinds.size()) return false;
  for (size_t i = 0; i < a.keybinds.size(); ++i) {
    if (a.keybinds[i].key != b.keybinds[i].key || !(a.keybinds[i].action == b.keybinds[i].action)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tk::Result<tk::Keybinds> binds = tk::keybinds::from_text(text);
  if (!binds) {
    TK_ASSERT(!binds.error().empty(), "a rejection without a reason");
    return 0;
  }
  std::string written = tk::keybinds::to_text(binds.value());
  tk::Result<tk::Keybinds> again = tk::keybinds::from_text(written);
  TK_ASSERT(again.has_value(), "bindings the game wrote do not read: {}\n{}", again.error(), written);
  TK_ASSERT(same_bindings(binds.value(), again.value()), "a save changed the bindings:\n{}", written);
  TK_ASSERT(tk::keybinds::to_text(again.value()) == written, "a second save wrote another text");
  return 0;
}
