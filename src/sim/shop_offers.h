// The shop's offers as the actions and the screenshots reach them: the full
// list of the 162 items the shop can ever offer, in its fixed order, and the
// refill of the offer slots. Drawing offers from the pools, prices, sightings
// and prerequisites wait for the shop.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "content/upgrade.h"

namespace tk {

struct SimContext;
struct World;

namespace upgrade {

inline constexpr size_t full_item_count = 162;

// The names of the full item list in its order: entity kinds (the seven tumkins
// by their tumkin kind) and relics; no curse.
extern const std::array<std::string_view, full_item_count> full_item_names;

// The full item list, resolved once from the names (an unknown name is fatal).
std::span<const Upgrade> full_item_list();

// The items of the non-empty slots, in slot order (empty slots are skipped).
std::vector<Upgrade> offered_upgrades(std::span<const std::optional<ShopEntry>> slots);

// The candidates of a pool, in pool order: the items that are not owned,
// banished or offered and whose prerequisites the world and the owned items
// meet.
std::vector<Upgrade> offerable_candidates(std::span<const Upgrade> pool, std::span<const Upgrade> owned,
                                          std::span<const Upgrade> banished, std::span<const Upgrade> offered,
                                          const World& world);

// Refills every unlocked offer slot; `structured` is set for the first day's
// fixed pattern of slot kinds. Waiting for the shop's offer draws: the slots
// are left as they are.
void refill_offers(SimContext& ctx, bool structured);

}  // namespace upgrade
}  // namespace tk
