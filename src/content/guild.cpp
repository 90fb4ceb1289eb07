#include "content/guild.h"

#include "lib/lib.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk::guild {

std::optional<Guild> from_code(uint32_t code) { return name_table::from_code<Guild, count>(code); }
std::optional<Guild> from_name(std::string_view name) { return name_table::from_name<Guild>(names, name); }
std::string_view fmt_name(Guild g) { return name_table::entry(names, g, "guild code"); }

std::string title(Guild value, const Locale& locale) {
  return locale::text(locale, std::string("Guild_") + std::string(fmt_name(value)), "title");
}

}  // namespace tk::guild
