#include "content/upgrade.h"

#include "lib/lib.h"
#include "util/name_table.h"

namespace tk {
namespace rarity {

std::optional<Rarity> from_code(uint32_t code) { return name_table::from_code<Rarity, count>(code); }
std::optional<Rarity> from_name(std::string_view name) { return name_table::from_name<Rarity>(names, name); }
std::string_view fmt_name(Rarity r) { return name_table::entry(names, r, "rarity code"); }

std::string_view locale_key(Rarity r) { return name_table::entry(locale_keys, r, "rarity code"); }

}  // namespace rarity

bool Upgrade::is_in_list(std::span<const Upgrade> list) const {
  for (const Upgrade& u : list) {
    if (u == *this) return true;
  }
  return false;
}

Rarity Upgrade::rarity() const {
  if (const Relic* r = as_relic()) return relic::rarity(*r);
  return as_entity()->rarity().value_or(Rarity::Common);
}

uint32_t Upgrade::sort_rank() const {
  const Relic* r = as_relic();
  if (r == nullptr) return 4;
  switch (relic::rarity(*r)) {
    case Rarity::Curse: return 0;
    case Rarity::Common: return 1;
    case Rarity::Uncommon: return 2;
    case Rarity::Rare: return 3;
  }
  TK_FATAL("relic rarity out of range");
}

}  // namespace tk
