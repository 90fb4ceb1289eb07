// Shop items and rarities: `Rarity`, `Upgrade` (an entity kind or a relic) and
// `SightingKey` (the key of the level's sightings table), with the equality and
// sort rank the shop and the run set-ups rely on, and how an item is shown:
// rarity, price, frame, icon and pattern diagram. The offer draw lives with
// the shop (sim/shop_offers).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "content/relic.h"
#include "content/type_entity.h"

namespace tk {

struct Locale;  // util/locale
struct Sprite;  // render/sprite
struct Colour;  // util/image

enum class Rarity : uint8_t {
  Common = 0,
  Uncommon = 1,
  Rare = 2,
  Curse = 3,
};

namespace rarity {

inline constexpr uint32_t count = 4;
inline constexpr std::array<std::string_view, count> names = {"Common", "Uncommon", "Rare", "Curse"};
// Entry keys of the rarity titles (field "title").
inline constexpr std::array<std::string_view, count> locale_keys = {"Rarity_Common", "Rarity_Uncommon",
                                                                    "Rarity_Rare", "Rarity_Curse"};

constexpr uint32_t code(Rarity r) { return static_cast<uint32_t>(r); }
std::optional<Rarity> from_code(uint32_t code);
std::optional<Rarity> from_name(std::string_view name);
std::string_view fmt_name(Rarity r);
// "Rarity_" + the name.
std::string_view locale_key(Rarity r);
// `Rarity::title`: the text ("Rarity_" + name, "title").
std::string title(Rarity r, const Locale& locale);

}  // namespace rarity

// A shop item: an entity kind (a tumkin with its kind, a tent with its enemy) or
// a relic. Saved as code 0 (entity kind) or 1 (relic) plus the payload.
struct Upgrade {
  std::variant<EntityType, Relic> item;

  static Upgrade entity(EntityType ty) { return Upgrade{ty}; }
  static Upgrade relic(Relic r) { return Upgrade{r}; }

  bool is_entity() const { return item.index() == 0; }
  bool is_relic() const { return item.index() == 1; }
  // The kind or relic; none for the other variant.
  const EntityType* as_entity() const { return std::get_if<EntityType>(&item); }
  const Relic* as_relic() const { return std::get_if<Relic>(&item); }

  // Relics by id; entity kinds as equal kinds (payload included).
  friend bool operator==(const Upgrade& a, const Upgrade& b) { return a.item == b.item; }

  // Whether an equal item is in the list.
  bool is_in_list(std::span<const Upgrade> list) const;
  // Rank for sorting the random- and daily-run item lists, lowest first: a relic
  // by its rarity (Curse 0, Common 1, Uncommon 2, Rare 3), every entity kind 4.
  uint32_t sort_rank() const;
  // A relic's rarity, or the entity kind's shop rarity (Common for a kind the
  // shop never offers).
  Rarity rarity() const;

  // Base price in gold: the relic's price or the kind's shop price; 0 means
  // the item has no price (the shop charges nothing).
  uint32_t price() const;
  // The frame drawn behind an offer: "frame_curse" for a curse, else
  // "frame_relic" or "frame_plant" + "_common", "_uncommon" or "_rare".
  std::string_view frame_sprite() const;
  // The item's icon with its top-left corner at (x, y).
  void push_icon(std::vector<Sprite>& sprites, float x, float y, float depth, const Colour& colour) const;
  // Whether the item has pattern cells: a relic's effect pattern or the
  // kind's attack pattern.
  bool has_effect_pattern() const;
  // The pattern diagram centred on (x, y); nothing at all when the item has
  // no pattern cells.
  void draw_effect_pattern(std::vector<Sprite>& sprites, float x, float y, float depth) const;
};

// The slot variant of a sightings key: a rarity step of one offer slot.
struct SlotMarker {
  Rarity rarity = Rarity::Common;
  uint64_t number = 0;
  friend bool operator==(const SlotMarker&, const SlotMarker&) = default;
};

// The key of the level's sightings table: variant 0 an item, variant 1 a slot
// marker. Equal when the variants match and their contents are equal.
struct SightingKey {
  std::variant<Upgrade, SlotMarker> key;
  friend bool operator==(const SightingKey& a, const SightingKey& b) { return a.key == b.key; }
};

}  // namespace tk

namespace tk {

// One shop offer. The level's offer slots hold optional entries.
struct ShopEntry {
  Upgrade item;
  uint32_t price = 0;  // gold, fixed when the offer is made
  bool locked = false; // a locked offer survives refills
  friend bool operator==(const ShopEntry&, const ShopEntry&) = default;
};

}  // namespace tk
