/*
 * Maps guild codes and names to Guild values and back, giving nullopt for codes from count
 * upwards. Titles are looked up by a key built from the name, so renaming a guild changes its key.
 */
#include "game/guild.h"

#include "lib/lib.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk::guild {

std::optional<Guild> from_code(uint32_t code) {
  if (code >= count) return std::nullopt;
  return static_cast<Guild>(code);
}

std::optional<Guild> from_name(std::string_view name) {
  auto c = name_table::code_of(names, name);
  return c ? from_code(*c) : std::nullopt;
}

std::string_view fmt_name(Guild g) {
  TK_ASSERT(code(g) < count, "guild code {} out of range", code(g));
  return names[code(g)];
}

std::string title(Guild value, const Locale& locale) {
  return locale::text(locale, std::string("Guild_") + std::string(fmt_name(value)), "title");
}

}  // namespace tk::guild
