/*
 * Answers questions about an item that is either a relic or an entity kind: its rarity, price,
 * frame, icon, pattern diagram and sort rank. Most methods look for the relic first and pass the
 * work to the relic functions, else to the entity kind's own methods. The frame is then chosen
 * from the item type together with the result of rarity(), so the two must agree. The rarity
 * helpers at the top are plain lookups in the name and key tables, and no state is kept between
 * calls.
 */
#include "content/upgrade.h"

#include <algorithm>

#include "content/attack_pattern.h"
#include "lib/lib.h"
#include "render/sprite.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk {
namespace rarity {

std::optional<Rarity> from_code(uint32_t code) { return name_table::from_code<Rarity, count>(code); }
std::optional<Rarity> from_name(std::string_view name) { return name_table::from_name<Rarity>(names, name); }
std::string_view fmt_name(Rarity r) { return name_table::entry(names, r, "rarity code"); }

std::string_view locale_key(Rarity r) { return name_table::entry(locale_keys, r, "rarity code"); }

std::string title(Rarity r, const Locale& locale) { return locale::text(locale, locale_key(r), "title"); }

}  // namespace rarity

bool Upgrade::is_in_list(std::span<const Upgrade> list) const {
  for (const Upgrade& u : list) {
    if (u == *this) return true;
  }
  return false;
}

Rarity Upgrade::rarity() const {
  if (const Relic* r = as_relic()) return relic::rarity(*r);
  // The variant has two alternatives, so once as_relic() gives null the entity pointer is
  // dereferenced without a check; price() and push_icon() rely on the same rule.
  return as_entity()->rarity().value_or(Rarity::Common);
}

uint32_t Upgrade::price() const {
  if (const Relic* r = as_relic()) return relic::price(*r);
  // Kinds never sold have price 0; no kind has a negative one.
  return static_cast<uint32_t>(std::max(0, as_entity()->shop_price()));
}

std::string_view Upgrade::frame_sprite() const {
  const Rarity r = rarity();
  if (is_relic()) {
    switch (r) {
      case Rarity::Common: return "frame_relic_common";
      case Rarity::Uncommon: return "frame_relic_uncommon";
      case Rarity::Rare: return "frame_relic_rare";
      case Rarity::Curse: return "frame_curse";
    }
  } else {
    switch (r) {
      case Rarity::Common: return "frame_plant_common";
      case Rarity::Uncommon: return "frame_plant_uncommon";
      case Rarity::Rare: return "frame_plant_rare";
      case Rarity::Curse: break;  // no entity kind is a curse
    }
  }
  // Reached by an entity kind whose rarity is Curse, or by a value outside the enum; the other
  // cases have returned by now.
  TK_FATAL("no frame for rarity {}", rarity::code(r));
}

void Upgrade::push_icon(std::vector<Sprite>& sprites, float x, float y, float depth, const Colour& colour) const {
  if (const Relic* r = as_relic()) {
    relic::push_icon(*r, sprites, x, y, depth, colour);
  } else {
    as_entity()->draw_icon(sprites, x, y, depth, colour);
  }
}

bool Upgrade::has_effect_pattern() const {
  // Both item types yield a pair of cell lists, and one cell in either is enough.
  // draw_effect_pattern() applies the same test before it draws.
  const auto [primary, secondary] = is_relic() ? relic::effect_pattern(*as_relic()) : as_entity()->pattern_cells();
  return !primary.empty() || !secondary.empty();
}

void Upgrade::draw_effect_pattern(std::vector<Sprite>& sprites, float x, float y, float depth) const {
  const auto [primary, secondary] = is_relic() ? relic::effect_pattern(*as_relic()) : as_entity()->pattern_cells();
  if (primary.empty() && secondary.empty()) return;
  // The diagram's bright cells are the secondary list, its dark ones the primary.
  attack_pattern::draw(sprites, Vec2{x, y}, depth, secondary, primary);
}

uint32_t Upgrade::sort_rank() const {
  const Relic* r = as_relic();
  if (r == nullptr) return 4;
  // Ranks are not the rarity codes: Curse has code 3 but rank 0, so the switch spells out the
  // mapping instead of casting.
  switch (relic::rarity(*r)) {
    case Rarity::Curse: return 0;
    case Rarity::Common: return 1;
    case Rarity::Uncommon: return 2;
    case Rarity::Rare: return 3;
  }
  TK_FATAL("relic rarity out of range");
}

}  // namespace tk
