/*
 * Converts tumkin kinds to and from codes and names, with the code as the index into the header's
 * arrays; unknown input yields nullopt.
 */
#include "game/tumkin.h"

#include "lib/lib.h"
#include "util/name_table.h"

namespace tk::tumkin {

std::optional<TumkinKind> kind_from_code(uint32_t code) {
  if (code >= kind_count) return std::nullopt;
  return static_cast<TumkinKind>(code);
}

std::optional<TumkinKind> kind_from_name(std::string_view name) {
  auto c = name_table::code_of(kind_names, name);
  return c ? kind_from_code(*c) : std::nullopt;
}

std::string_view fmt_name(TumkinKind k) {
  // A cast can put 7 to 255 in the enum's uint8_t, which would index past the array.
  TK_ASSERT(code(k) < kind_count, "tumkin kind {} out of range", code(k));
  return kind_names[code(k)];
}

std::string_view asset_name(TumkinKind k) {
  TK_ASSERT(code(k) < kind_count, "tumkin kind {} out of range", code(k));
  return asset_names[code(k)];
}

}  // namespace tk::tumkin
