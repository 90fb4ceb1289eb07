/*
 * Converts biomes to and from numeric codes and names, and fetches their localised titles. A name
 * lookup passes the code it finds through from_code, so one range check covers both routes in.
 */
#include "game/def_private/biome.h"

#include "lib/lib.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk::biome {

std::optional<Biome> from_code(uint32_t code) {
  if (code >= count) return std::nullopt;
  return static_cast<Biome>(code);
}

std::optional<Biome> from_name(std::string_view name) {
  auto c = name_table::code_of(names, name);
  return c ? from_code(*c) : std::nullopt;
}

std::string_view fmt_name(Biome b) {
  TK_ASSERT(code(b) < count, "biome code {} out of range", code(b));
  return names[code(b)];
}

std::string title(Biome value, const Locale& locale) {
  return locale::text(locale, std::string("Biome_") + std::string(fmt_name(value)), "title");
}

}  // namespace tk::biome
