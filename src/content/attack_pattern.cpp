/*
 * Finds the cells an attack covers, picks the pattern for a tumkin kind and its relics, and lays
 * out the tooltip diagram. The lookups read one constant table: row() cuts a single facing out of
 * it as a view, and offsets() copies such views into two lists, of the shape draw() takes as
 * `highlighted` and `other`. draw() does not read the table itself; it only tests grid cells
 * against the lists it is given. No state is kept between calls.
 */
#include "content/attack_pattern.h"

#include <algorithm>
#include <array>

#include "lib/lib.h"
#include "util/name_table.h"

namespace tk::attack_pattern {
namespace {

// Rows have nine slots because the largest patterns use nine. Slots from n on are filler, so
// readers must stop at n, as row() does; pattern 0 uses one slot of each row.
struct Pattern {
  int n;  // cells per row
  std::array<std::array<IVec2, 9>, 4> rows;
};

// Rows 0 to 3 point along +y, -y, -x and +x. Position k in each row is the same cell turned with
// the facing, so a change to one row needs the matching change in the other three: in pattern 4,
// (1,1) of row 0 becomes (-1,-1), (-1,1) and (1,-1).
constexpr std::array<Pattern, count> patterns = {{
    // pattern 0
    {1, {{{{{0,1}}}, {{{0,-1}}}, {{{-1,0}}}, {{{1,0}}}}}},
    // pattern 1
    {2, {{{{{0,1}, {0,2}}}, {{{0,-1}, {0,-2}}}, {{{-1,0}, {-2,0}}}, {{{1,0}, {2,0}}}}}},
    // pattern 2
    {3, {{{{{0,1}, {0,2}, {0,3}}}, {{{0,-1}, {0,-2}, {0,-3}}}, {{{-1,0}, {-2,0}, {-3,0}}}, {{{1,0}, {2,0}, {3,0}}}}}},
    // pattern 3
    {5, {{{{{0,1}, {0,2}, {0,3}, {0,4}, {0,5}}}, {{{0,-1}, {0,-2}, {0,-3}, {0,-4}, {0,-5}}}, {{{-1,0}, {-2,0}, {-3,0}, {-4,0}, {-5,0}}}, {{{1,0}, {2,0}, {3,0}, {4,0}, {5,0}}}}}},
    // pattern 4
    {3, {{{{{0,1}, {1,1}, {-1,1}}}, {{{0,-1}, {-1,-1}, {1,-1}}}, {{{-1,0}, {-1,1}, {-1,-1}}}, {{{1,0}, {1,-1}, {1,1}}}}}},
    // pattern 5
    {5, {{{{{0,1}, {1,1}, {1,0}, {-1,1}, {-1,0}}}, {{{0,-1}, {-1,-1}, {-1,0}, {1,-1}, {1,0}}}, {{{-1,0}, {-1,1}, {0,1}, {-1,-1}, {0,-1}}}, {{{1,0}, {1,-1}, {0,-1}, {1,1}, {0,1}}}}}},
    // pattern 6
    {7, {{{{{0,1}, {0,2}, {1,2}, {-1,2}, {0,3}, {1,3}, {-1,3}}}, {{{0,-1}, {0,-2}, {-1,-2}, {1,-2}, {0,-3}, {-1,-3}, {1,-3}}}, {{{-1,0}, {-2,0}, {-2,1}, {-2,-1}, {-3,0}, {-3,1}, {-3,-1}}}, {{{1,0}, {2,0}, {2,-1}, {2,1}, {3,0}, {3,-1}, {3,1}}}}}},
    // pattern 7
    {9, {{{{{0,2}, {1,2}, {-1,2}, {0,3}, {1,3}, {-1,3}, {0,4}, {1,4}, {-1,4}}}, {{{0,-2}, {-1,-2}, {1,-2}, {0,-3}, {-1,-3}, {1,-3}, {0,-4}, {-1,-4}, {1,-4}}}, {{{-2,0}, {-2,1}, {-2,-1}, {-3,0}, {-3,1}, {-3,-1}, {-4,0}, {-4,1}, {-4,-1}}}, {{{2,0}, {2,-1}, {2,1}, {3,0}, {3,-1}, {3,1}, {4,0}, {4,-1}, {4,1}}}}}},
    // pattern 8
    {9, {{{{{0,3}, {1,3}, {-1,3}, {0,4}, {1,4}, {-1,4}, {0,5}, {1,5}, {-1,5}}}, {{{0,-3}, {-1,-3}, {1,-3}, {0,-4}, {-1,-4}, {1,-4}, {0,-5}, {-1,-5}, {1,-5}}}, {{{-3,0}, {-3,1}, {-3,-1}, {-4,0}, {-4,1}, {-4,-1}, {-5,0}, {-5,1}, {-5,-1}}}, {{{3,0}, {3,-1}, {3,1}, {4,0}, {4,-1}, {4,1}, {5,0}, {5,-1}, {5,1}}}}}},
}};

const Pattern& pattern(AttackPattern p) { return name_table::entry(patterns, p, "attack pattern"); }

}  // namespace

// The span views the constant table, so it stays valid for the whole run.
std::span<const IVec2> row(AttackPattern p, int rotation) {
  TK_ASSERT(rotation >= 0 && rotation < 4, "rotation {} out of range", rotation);
  const Pattern& pat = pattern(p);
  return std::span<const IVec2>(pat.rows[rotation].data(), pat.n);
}

std::pair<std::vector<IVec2>, std::vector<IVec2>> offsets(AttackPattern p) {
  std::span<const IVec2> display = row(p, 3);
  std::pair<std::vector<IVec2>, std::vector<IVec2>> out;
  out.first.assign(display.begin(), display.end());
  for (int r = 0; r < 4; ++r) {
    std::span<const IVec2> cells = row(p, r);
    // Facings can overlap and repeats are kept: pattern 5 adds 4 x 5 = 20 entries for 8 distinct
    // cells.
    out.second.insert(out.second.end(), cells.begin(), cells.end());
  }
  return out;
}

void draw(SpriteList& list, Vec2 anchor, float depth, std::span<const IVec2> highlighted,
          std::span<const IVec2> other) {
  // The lists hold at most 36 cells, so a linear search beats building sets.
  auto has = [](std::span<const IVec2> cells, IVec2 v) { return std::find(cells.begin(), cells.end(), v) != cells.end(); };
  const bool any = !highlighted.empty() || !other.empty();
  // Five cells is the farthest reach in the table (patterns 3 and 8), so every pattern fits the
  // grid.
  for (int32_t dx = -5; dx <= 5; ++dx) {
    for (int32_t dy = -5; dy <= 5; ++dy) {
      const IVec2 c{dx, dy};
      Sprite s{};
      if (dx == 0 && dy == 0) {
        s.name = any ? SpriteName("4x4_square_red") : SpriteName("4x4_square_black");
      } else if (has(highlighted, c)) {
        // Tested before `other` because the full list from offsets() also contains the display
        // row; in the opposite order these cells would come out dark green.
        s.name = SpriteName("4x4_square_brightgreen");
      } else if (has(other, c)) {
        s.name = SpriteName("4x4_square_darkgreen");
      } else {
        s.name = SpriteName("4x4_square_black");
      }
      s.colour = Colour{1.0f, 1.0f, 1.0f, 1.0f};
      s.size = Vec2{0.0f, 0.0f};
      s.grid = IVec2{1, 1};
      s.cell = IVec2{0, 0};
      // The -2 steps from a square's centre to its corner: the squares span anchor.x - 27 (dx =
      // -5) to anchor.x + 27 (dx = 5, 23 plus 4 px).
      s.position = Vec2{anchor.x - 2.0f + 5.0f * static_cast<float>(dx), anchor.y - 2.0f + 5.0f * static_cast<float>(dy)};
      s.depth = depth;
      s.centre_x = false;
      s.centre_y = false;
      list.push_back(std::move(s));
    }
  }
}

AttackPattern of_tumkin(TumkinKind k) {
  switch (k) {
    case TumkinKind::KnifeTumkin: return AttackPattern::P0;
    case TumkinKind::SpearTumkin: return AttackPattern::P1;
    case TumkinKind::ArcherTumkin: return AttackPattern::P3;
    case TumkinKind::AxeTumkin: return AttackPattern::P4;
    case TumkinKind::FlailTumkin: return AttackPattern::P5;
    case TumkinKind::BlunderbussTumkin: return AttackPattern::P6;
    case TumkinKind::WizardTumkin: return AttackPattern::P7;
  }
  TK_FATAL("tumkin kind {} out of range", tumkin::code(k));
}

AttackPattern of_tumkin(TumkinKind k, std::span<const Relic> relics) {
  if (k == TumkinKind::SpearTumkin && relic::is_owned(relics, Relic::Pike)) return AttackPattern::P2;
  // P8 moves the wizard's 3 x 3 block from distances 2-4 to 3-5, so the cells at distance 2 drop
  // out of the pattern.
  if (k == TumkinKind::WizardTumkin && relic::is_owned(relics, Relic::Palantir)) return AttackPattern::P8;
  return of_tumkin(k);
}

}  // namespace tk::attack_pattern
