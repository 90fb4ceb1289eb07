// Attack patterns: the cells, relative to a tumkin's own cell, that it hits,
// for each of its four facings. Pattern drawing and the attack itself live with
// the wave simulation; this is the table they and the item diagrams read.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/ivec2.h"
#include "render/sprite.h"
#include "content/relic.h"
#include "content/tumkin.h"

namespace tk {

enum class AttackPattern : uint8_t { P0, P1, P2, P3, P4, P5, P6, P7, P8 };

namespace attack_pattern {

inline constexpr uint32_t count = 9;

// Rotation index of a row: the facing order `dir::rotation_order`.
// The offsets of one row, in table order.
std::span<const IVec2> row(AttackPattern p, int rotation);
// `AttackPattern::offsets`: the display list (the rotation-3 row, facing
// right), then all four rows concatenated in rotation order 0, 1, 2, 3.
std::pair<std::vector<IVec2>, std::vector<IVec2>> offsets(AttackPattern p);
// The item-tooltip diagram: an 11x11 grid of 4-px squares on a 5-px pitch
// around `anchor` (the tumkin's own square centred on it). `highlighted` cells
// are bright green, `other` cells dark green, the centre red when either list
// has a cell.
void draw(SpriteList& list, Vec2 anchor, float depth, std::span<const IVec2> highlighted,
          std::span<const IVec2> other);
// The base pattern of a tumkin kind (no relic variants): 0, 1, 3, 4, 5, 6, 7.
AttackPattern of_tumkin(TumkinKind k);
// The pattern a tumkin of the kind attacks with while `relics` are owned: Pike
// lengthens the spear (2), Palantir widens the wizard's reach (8).
AttackPattern of_tumkin(TumkinKind k, std::span<const Relic> relics);

}  // namespace attack_pattern
}  // namespace tk
