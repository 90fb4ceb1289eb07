/*
 * Converts tumkin kinds to and from codes and names through the shared table helpers, and composes
 * random names from four translated parts.
 */
#include "content/tumkin.h"

#include <fmt/format.h>

#include "lib/lib.h"
#include "util/hash_rng.h"
#include "util/locale.h"
#include "util/name_table.h"
#include "util/utf8.h"

namespace tk::tumkin {

std::optional<TumkinKind> kind_from_code(uint32_t code) {
  return name_table::from_code<TumkinKind, kind_count>(code);
}
std::optional<TumkinKind> kind_from_name(std::string_view name) {
  return name_table::from_name<TumkinKind>(kind_names, name);
}
std::string_view fmt_name(TumkinKind k) { return name_table::entry(kind_names, k, "tumkin kind"); }
std::string_view asset_name(TumkinKind k) { return name_table::entry(asset_names, k, "tumkin kind"); }

std::string random_name(uint32_t& state, const Locale& locale) {
  // All four draws come first, then the lookups.
  const uint32_t a = HashRng::next(state) % name_part_counts[0];
  // Drawing inside the sum below would leave the order of the steps unspecified, since + does not
  // fix which operand is evaluated first. The remainder keeps each index inside its list: 33 parts
  // give 0 to 32.
  const uint32_t b = HashRng::next(state) % name_part_counts[1];
  const uint32_t c = HashRng::next(state) % name_part_counts[2];
  const uint32_t d = HashRng::next(state) % name_part_counts[3];
  std::string name = locale::text(locale, "first_name_prefix", fmt::format("{}", a)) +
                     locale::text(locale, "first_name_suffix", fmt::format("{}", b)) + " " +
                     locale::text(locale, "last_name_prefix", fmt::format("{}", c)) +
                     locale::text(locale, "last_name_suffix", fmt::format("{}", d));
  // Only shortens: a 300-byte name ends at 256 bytes, or just below if a character straddles that
  // limit.
  name.resize(utf8::cut(name, max_name_bytes).size());
  return name;
}

}  // namespace tk::tumkin
