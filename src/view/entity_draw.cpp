/*
 * Turns an entity record into sprites appended to the caller's list, without changing the record.
 * Tables by kind give the body's size, anchor and sheet grid; the record's direction, counters,
 * seed and xp then choose the sheet name and the cell in it. `Entity::draw` joins these with the
 * pop-in squash and adds the extras of enemy tents, while `Entity::draw_range` turns the offset
 * lists of `range_cells` into highlight tiles. Names, grids and cells are worked out by separate
 * switches over the kind, so a change to one kind's sheet has to be carried through all of them.
 */
#include "view/entity_draw.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/dir.h"
#include "content/attack_pattern.h"
#include "render/render_text.h"
#include "lib/lib.h"
#include "view/enemy_draw.h"

namespace tk {
namespace entity {
namespace {

using K = EntityType::Kind;

// Offsets of the range highlight, in the order they are pushed.
constexpr IVec2 orthogonal4[] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
// The four straight neighbours come first, then the diagonals. The second entry is {0, 1} where
// `orthogonal4` has {0, -1}, so the shorter table is not a prefix of this one.
constexpr IVec2 neighbours8[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// The 5 x 5 square around the cell, row by row, with or without its centre and corners.
std::vector<IVec2> square5(bool centre, bool corners) {
  // Gives 25 offsets with both flags set, 24 without the centre and 21 without the corners.
  std::vector<IVec2> out;
  for (int32_t dy = -2; dy <= 2; ++dy) {
    for (int32_t dx = -2; dx <= 2; ++dx) {
      if (!centre && dx == 0 && dy == 0) continue;
      // Both distances must be 2, so this drops just the four outermost cells and keeps the rest
      // of the border.
      if (!corners && std::abs(dx) == 2 && std::abs(dy) == 2) continue;
      out.push_back({dx, dy});
    }
  }
  return out;
}

// Unlike `neighbours8` this includes {0, 0}, nine cells in all, so a landmine's own cell is
// highlighted too.
std::vector<IVec2> square3() {
  std::vector<IVec2> out;
  for (int32_t dy = -1; dy <= 1; ++dy) {
    for (int32_t dx = -1; dx <= 1; ++dx) out.push_back({dx, dy});
  }
  return out;
}

// The pattern rotation drawn bright for a facing; -1 for no unit vector, since
// a drawing must not stop the game over a bad save.
int rotation_of(IVec2 facing) {
  // The index found here is handed to `attack_pattern::row`, so the pattern rows must follow the
  // order of `dir::rotation_order`.
  for (int r = 0; r < 4; ++r) {
    if (dir::rotation_order[r] == facing) return r;
  }
  return -1;
}

bool contains(const std::vector<IVec2>& list, IVec2 v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Rows mod n that stay inside the sheet for any counter (a corrupted save may
// hold a negative one).
int32_t wrap(int64_t v, int64_t n) { return static_cast<int32_t>(((v % n) + n) % n); }

}  // namespace

// ---------------------------------------------------------------------------
// [Layout]

BodyGeometry body_geometry(const EntityType& ty) {
  // There is no default: a kind missing from these cases ends in the fatal error below, whereas
  // `sheet_layout` and `variant_count` fall back to a plain single sprite. The x anchor is half of
  // what the width exceeds the 16-pixel cell by, so 32 gives 8 and 48 gives 16. The y anchor
  // decides the stance: a 32-high body with 16 stands on the cell's bottom edge, with 8 it
  // overhangs 8 pixels above and below.
  switch (ty.kind) {
    case K::Rock: case K::DesertRock: case K::CaveRock: case K::SnowRock: case K::Tree: case K::DeadTree:
    case K::Spruce: case K::Palm: case K::Mangrove: case K::Mushroom: case K::TumkinStatue: case K::Fountain:
    case K::Bodhi: case K::Tombstone: case K::NuclearBomb: case K::TotemPole: case K::Goat: case K::Yak:
    case K::Unicorn: case K::SteppeRock: case K::MagicTree: case K::SteppeTree:
      return {{32, 32}, {8, 8}};
    case K::Tumkin: case K::GardenShed:
      return {{48, 48}, {16, 16}};
    case K::Spawner: case K::Sawmill: case K::Lantana: case K::Caravan: case K::Bamboo: case K::WildBamboo:
    case K::Huckleberries: case K::TreeHouse: case K::Windmill: case K::Church:
      return {{32, 32}, {8, 16}};
    case K::Sunflower: case K::Wheat: case K::Coffee: case K::Beans: case K::Rice: case K::Cactus:
    case K::Foxglove: case K::Pumpkin: case K::Lotus: case K::Peppers: case K::Garlic: case K::WildCactus:
    case K::Cotton: case K::Daisies: case K::Corn: case K::Beehive: case K::Tulsi: case K::Rose: case K::Hops:
    case K::Yams: case K::Barrel: case K::Campfire: case K::Crystal:
      return {{16, 32}, {0, 16}};
    case K::Sprinkler: case K::Landmine: case K::House: case K::Manure: case K::Dynamite: case K::Hose:
    case K::Hedge: case K::Ruins: case K::MysterySeeds: case K::GrowthHormone: case K::Tent: case K::DirtWand:
    case K::ToxicWaste: case K::IceWand:
      return {{16, 16}, {0, 0}};
    case K::Tavern:
      return {{32, 48}, {8, 32}};
  }
  TK_FATAL("entity kind {} out of range", uint32_t(ty.kind));
}

SheetLayout sheet_layout(const EntityType& ty) {
  // The divisor stays 0 for Tumkin, GardenShed and Crystal although their sheets have several
  // rows, because `sprite_cell` handles them in cases of their own. For the others one cycle lasts
  // rows times divisor: a goat's 21 rows at 4 ticks take 84 ticks.
  switch (ty.kind) {
    case K::Tumkin: return {{4, 3}, 0};
    case K::GardenShed: return {{1, 2}, 0};
    case K::Crystal: return {{1, 8}, 0};
    case K::Hedge: case K::Ruins: return {{16, 1}, 0};
    case K::Sunflower: case K::Wheat: case K::Coffee: case K::Beans: case K::Landmine: case K::Sawmill:
    case K::Rice: case K::Foxglove: case K::Pumpkin: case K::Lotus: case K::Peppers: case K::Garlic:
    case K::Cotton: case K::Daisies: case K::Corn: case K::Bodhi: case K::NuclearBomb: case K::Tulsi:
    case K::Rose: case K::Hops: case K::Yams:
      return {{1, 8}, 8};
    case K::Lantana: case K::Huckleberries: return {{1, 4}, 8};
    case K::Fountain: return {{1, 3}, 3};
    case K::Tavern: return {{1, 8}, 2};
    case K::Campfire: return {{1, 14}, 14};
    case K::Windmill: return {{1, 12}, 12};
    case K::Goat: case K::Yak: return {{1, 21}, 4};
    case K::Unicorn: return {{1, 20}, 4};
    default: return {{1, 1}, 0};
  }
}

// These counts must agree with the suffixes `Entity::sprite_name` can add; raising one without the
// other leaves variants unused or asks for sheets outside the count.
uint32_t variant_count(const EntityType& ty) {
  switch (ty.kind) {
    case K::Rock: case K::DesertRock: case K::CaveRock: case K::Tree: case K::DeadTree: case K::Spruce:
    case K::Palm: case K::Mushroom: case K::Tombstone: case K::SteppeRock: case K::SteppeTree:
      return 2;
    case K::Cactus: case K::Crystal: return 3;
    case K::MagicTree: return 6;
    default: return 1;
  }
}

// ---------------------------------------------------------------------------
// [Cells]

IVec2 sprite_cell(const Entity& e, uint32_t anim_tick) {
  // Every layout has at least one row, so the remainders by `n` below never divide by zero.
  SheetLayout layout = sheet_layout(e.ty);
  int64_t n = layout.grid.y;
  switch (e.ty.kind) {
    case K::Tumkin: {
      // An attacking tumkin moves on a row with each count of `anim`, an idle one with every
      // fourth. At `anim` 9 the idle row is 9 / 4 = 2, the attacking row 9 mod 3 = 0. The facing
      // picks the column, despite the name `sprite_row`.
      int64_t s = e.attacking ? 1 : 4;
      return {dir::sprite_row(e.dir), wrap(e.anim / s, 3)};
    }
    case K::GardenShed:
      return {0, wrap(e.anim / 4, 2)};
    case K::Crystal: {
      // A short sparkle over rows 0..6, then row 7 for the rest of a 216-tick
      // cycle; the seed read as signed keeps crystals out of step.
      int64_t r = (std::llabs(int64_t(int32_t(e.seed))) + int64_t(anim_tick / 3)) % 72;
      // Each step of `r` lasts 3 ticks, and the cap holds row 7 for steps 7 to 71. With seed 5 at
      // tick 210, 5 + 70 = 75 wraps to 3, so row 3 is shown.
      return {0, int32_t(std::min<int64_t>(r, 7))};
    }
    default:
      break;
  }
  // This return must stay ahead of the division by `tick_divisor` below, which would otherwise
  // divide by zero.
  if (layout.tick_divisor == 0) return {0, 0};
  // Entities of one kind animate in step but start at different rows.
  int64_t row = (int64_t(e.seed % n) + int64_t((anim_tick / layout.tick_divisor) % n)) % n;
  // A sunflower with seed 13 at tick 50 starts at row 13 mod 8 = 5 and has advanced 50 / 8 = 6
  // rows; 11 mod 8 gives row 3.
  return {0, int32_t(row)};
}

float pop_squash(double elapsed, float amplitude) {
  // The clamp treats a negative elapsed time as just placed and anything past 0.4 s as finished.
  float p = float(std::clamp(elapsed / 0.4, 0.0, 1.0));
  float q = p - 1.0f;
  // The cubic changes sign a sixth of the way through, so the body starts narrow and tall, then
  // turns wide and low before it settles. At 0.2 s `q` is -0.5, which gives (-3 + 5) × 0.25 × -0.3
  // = -0.15 times the amplitude.
  return (6.0f * q + 5.0f) * (q * q) * amplitude * -0.3f;
}

// ---------------------------------------------------------------------------
// [Range]

RangeCells range_cells(const Entity& e, std::span<const Relic> relics) {
  // Both lists start empty and stay so for kinds without a case, or whose relic is not owned;
  // `draw_range` then adds nothing.
  RangeCells out;
  auto bright = [&](std::span<const IVec2> cells) { out.bright.assign(cells.begin(), cells.end()); };
  switch (e.ty.kind) {
    case K::Wheat: case K::Beans: case K::Sprinkler: case K::Sawmill: case K::Lantana: case K::Cactus:
    case K::Bamboo: case K::Pumpkin: case K::Lotus: case K::WildCactus: case K::Cotton: case K::Daisies:
    case K::Yams:
      bright(orthogonal4);
      break;
    case K::Rose:
      if (relic::is_owned(relics, Relic::KissOfDeath)) bright(orthogonal4);
      break;
    case K::Tavern: case K::Corn: case K::Campfire: case K::Church:
      bright(neighbours8);
      break;
    case K::Huckleberries:
      if (relic::is_owned(relics, Relic::HuckleberryPie)) bright(neighbours8);
      break;
    case K::House:
      if (relic::is_owned(relics, Relic::PropertyDeed)) bright(neighbours8);
      break;
    case K::Coffee: case K::Foxglove: case K::Peppers: case K::Garlic:
      if (relic::is_owned(relics, Relic::Pollinators)) {
        // With the relic the reach grows from 8 cells to 24, still leaving out the plant's own
        // cell.
        out.bright = square5(false, true);
      } else {
        bright(neighbours8);
      }
      break;
    case K::TumkinStatue: case K::Beehive: case K::Hops: case K::TotemPole: case K::Windmill:
      out.bright = square5(false, true);
      break;
    case K::Landmine:
      out.bright = square3();
      break;
    case K::NuclearBomb:
      out.bright = square5(true, false);
      break;
    case K::Tumkin: {
      AttackPattern p = attack_pattern::of_tumkin(e.ty.tumkin_kind, relics);
      int facing = rotation_of(e.dir);
      if (facing >= 0) {
        // A pattern row may repeat a cell, and a repeated offset would put two tiles on the same
        // spot.
        for (IVec2 c : attack_pattern::row(p, facing)) {
          if (!contains(out.bright, c)) out.bright.push_back(c);
        }
      }
      // Runs after the bright list is complete, so a cell reached both by the current facing and
      // by another rotation stays bright only. When `facing` is -1 nothing is skipped and all four
      // rotations are drawn dark.
      for (int r = 0; r < 4; ++r) {
        if (r == facing) continue;
        for (IVec2 c : attack_pattern::row(p, r)) {
          if (!contains(out.bright, c) && !contains(out.dark, c)) out.dark.push_back(c);
        }
      }
      break;
    }
    default:
      break;
  }
  return out;
}

}  // namespace entity

// ---------------------------------------------------------------------------
// The kind's sheet, on EntityType, and the Entity members.

uint32_t EntityType::frame_count() const { return uint32_t(entity::sheet_layout(*this).grid.y); }

std::string Entity::sprite_name(bool hovered, std::span<const Relic> relics) const {
  std::string sheet = ty.asset_name(relics);
  switch (ty.kind) {
    case EntityType::Rock: case EntityType::DesertRock: case EntityType::CaveRock: case EntityType::Tree:
    case EntityType::DeadTree: case EntityType::Spruce: case EntityType::Palm: case EntityType::Mushroom:
    case EntityType::Tombstone: case EntityType::SteppeRock: case EntityType::SteppeTree:
      // Even seeds keep the base name, so the look stays fixed for as long as the seed does.
      if (seed % 2 == 1) sheet += "2";
      break;
    case EntityType::Tumkin:
      // The attack suffix goes before the level suffix: an attacking tumkin with 25 xp asks for
      // the base name plus "_attack_level2".
      if (attacking) sheet += "_attack";
      if (xp >= 100.0f) {
        sheet += "_level3";
      } else if (xp >= 10.0f) {
        sheet += "_level2";
      }
      break;
    case EntityType::Spawner:
      if (hovered) sheet += "_highlight";
      break;
    case EntityType::Cactus:
      // The higher threshold is tested first, since 100 xp also passes the test for 10. Below 10
      // the base name is used as it is.
      if (xp >= 100.0f) {
        sheet += "3";
      } else if (xp >= 10.0f) {
        sheet += "2";
      }
      break;
    case EntityType::MagicTree:
      // Seed 13 leaves 1, giving the suffix "2"; the digits run from 1 to 6.
      sheet += char('1' + seed % 6);
      break;
    case EntityType::Crystal:
      sheet += char('1' + seed % 3);
      break;
    default:
      break;
  }
  return sheet;
}

void Entity::draw(Vec2 place, float depth, Colour colour, SpriteList& sprites, uint32_t anim_tick, bool hovered,
                  bool raid, std::span<const Relic> relics, const ArenaShelf16& atlas) const {
  entity::BodyGeometry geo = entity::body_geometry(ty);
  float w = float(geo.size.x);
  float h = float(geo.size.y);
  // The pop-in runs on real seconds since placement, not on `anim_tick`, and `pop` scales it, so a
  // `pop` of 0 draws the body at its plain size.
  float g = entity::pop_squash(lib::seconds_since_start() - t_placed, pop);

  Sprite body;
  body.name = sprite_name(hovered, relics);
  body.colour = colour;
  body.size = {w * (1.0f - g), h * (1.0f + g)};
  body.grid = entity::sheet_layout(ty).grid;
  body.cell = entity::sprite_cell(*this, anim_tick);
  // The shifts undo the squash at the centre and the bottom edge. For a 32 × 32 body with `g` 0.3
  // the size is 22.4 × 41.6, so the left edge moves 4.8 right and the top 9.6 up.
  body.position = {place.x - float(geo.anchor.x) + g * w / 2.0f, place.y - float(geo.anchor.y) - g * h};
  body.depth = depth;
  body.centre_x = false;
  body.centre_y = false;

  // A berserker's critical hit shows the body facing all four ways at once.
  if (crit && relic::is_owned(relics, Relic::BerserkerAmulet)) {
    // Only the column changes, so the copies share one animation row. The plain body is still
    // added further down, which makes five sprites.
    for (int32_t column = 0; column < 4; ++column) {
      Sprite copy = body;
      copy.cell.x = column;
      sprites.push_back(std::move(copy));
    }
  } else {
    // Copied rather than moved, because `body` is read again below.
    sprites.push_back(body);
  }

  // Every body goes in twice: a translucent colour (ghost tumkins) then blends
  // over itself. The bomb's second layer is its floor, behind it.
  if (ty.kind == EntityType::NuclearBomb) {
    Sprite floor = body;
    floor.name = body.name.str() + "_floor";
    // A larger depth lies further back; the skull row below subtracts from `depth` to come in
    // front.
    floor.depth = depth + 0.01f;
    sprites.push_back(std::move(floor));
  } else {
    sprites.push_back(std::move(body));
  }

  // Everything from here on belongs to enemy tents.
  if (ty.kind != EntityType::Spawner) return;

  // The skull row of the tent's level tier, centred on its cell.
  const std::string skulls = enemy::skull_row(level_tier);
  if (!skulls.empty()) {
    float width = render_text::measure_text(skulls, atlas);
    // `place` is the cell's top-left corner, so adding 8 finds its middle and half the measured
    // width is taken off to centre the text.
    render_text::draw_text(sprites, skulls, place.x + 8.0f - width / 2.0f, place.y - 9.0f, depth - 0.1f, atlas,
                           1.0f, false);
  }

  // The king's tent is marked while building, kept on screen when the tent is not.
  if (ty.enemy_type.kind == EnemyType::King && !raid) {
    Sprite marker;
    marker.name = "boss_indicator";
    marker.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    marker.size = {0.0f, 0.0f};
    marker.grid = {1, 2};
    // The two frames swap every 8 ticks.
    marker.cell = {0, int32_t((anim_tick / 8) % 2)};
    // A tent far off the left edge, say at x -40, gives -32 and is held at 8, so the marker still
    // shows on which side it lies.
    marker.position = {std::clamp(place.x + 8.0f, 8.0f, 632.0f), std::clamp(place.y - 31.0f, 8.0f, 270.0f)};
    // A fixed depth, independent of the tent's own, unlike the skull row.
    marker.depth = -0.5f;
    marker.centre_x = true;
    marker.centre_y = false;
    sprites.push_back(std::move(marker));
  }
}

void Entity::draw_range(int32_t x, int32_t y, float depth, Vec2 camera, SpriteList& sprites, uint32_t anim_tick,
                        std::span<const Relic> relics) const {
  entity::RangeCells cells = entity::range_cells(*this, relics);
  auto push = [&](const std::vector<IVec2>& offsets, std::string_view sheet) {
    for (IVec2 o : offsets) {
      Sprite s;
      s.name = sheet;
      s.colour = {1.0f, 1.0f, 1.0f, 1.0f};
      s.size = {0.0f, 0.0f};
      s.grid = {1, 6};
      // All tiles share one frame, changing every 2 ticks and repeating after 12.
      s.cell = {0, int32_t((anim_tick / 2) % 6)};
      // Cell coordinates become view pixels, with the camera's position landing at (320, 180). For
      // cell 10, offset 1 and camera x 160 this is 176 + 320 - 160 = 336.
      s.position = {float(16 * (x + o.x)) + 320.0f - camera.x, float(16 * (y + o.y)) + 180.0f - camera.y};
      s.depth = depth;
      s.centre_x = false;
      s.centre_y = false;
      sprites.push_back(std::move(s));
    }
  };
  push(cells.dark, "highlight_tile_dark");
  push(cells.bright, "highlight_tile");
}

}  // namespace tk
