#include "content/biome.h"

#include "lib/lib.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk::biome {

std::optional<Biome> from_code(uint32_t code) { return name_table::from_code<Biome, count>(code); }
std::optional<Biome> from_name(std::string_view name) { return name_table::from_name<Biome>(names, name); }
std::string_view fmt_name(Biome b) { return name_table::entry(names, b, "biome code"); }

std::string title(Biome value, const Locale& locale) {
  return locale::text(locale, std::string("Biome_") + std::string(fmt_name(value)), "title");
}

std::vector<uint8_t> spawner_archetypes(Biome /*b*/) {
  // Until the biome lists land: the plain recipe.
  return {0};
}

}  // namespace tk::biome
