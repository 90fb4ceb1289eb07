// Enemy sprites and the raid's combat effects.
//
// Enemy sheets: four facing columns (right, up, left, down) by the kind's walk
// frames, each cell the kind's sheet size S (48, 32 or 16, view/enemy_draw). The
// figure stands on row H - 1 of the cell (H the kind's body height), centred
// across it, so the drawing code's placement puts its feet on the map cell's
// bottom. Each sheet has its own look (one table row per sheet name): a
// silhouette (goblin on foot, rider, vehicle, slime, mech, wisp, reaper), skin
// and cloth colours and one piece of gear, so kinds tell apart at 16 pixels.
//
// Effects: the stun stars and the boss bar's frame; the weapon flashes of the
// spear (with the Pike), the bow and the blunderbuss (four direction columns by
// four frames), the wizard's blast, the shrapnel and the summoning light.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "content/biome.h"
#include "content/enemy.h"
#include "gen_draw.h"
#include "lib/lib.h"
#include "view/enemy_draw.h"

namespace tk::gen {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// The same colour with another alpha, clamped to 0..255 by rgb.
Px alpha(Px p, int a) { return rgb(p.r, p.g, p.b, a); }

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Figures are laid out in fractions
// of their height, and this is where those fractions become pixels.
int round_px(float v) { return static_cast<int>(std::lround(v)); }

// A filled ellipse; with an outline colour the outer ring takes it.
void ellipse(Image& img, float cx, float cy, float rx, float ry, Px fill, Px edge = clear) {
  // A minimum radius keeps the divisions below away from zero when a part of a small figure
  // shrinks to almost nothing.
  rx = std::max(rx, 0.5f);
  ry = std::max(ry, 0.5f);
  for (int y = int(std::floor(cy - ry - 1)); y <= int(std::ceil(cy + ry + 1)); ++y) {
    for (int x = int(std::floor(cx - rx - 1)); x <= int(std::ceil(cx + rx + 1)); ++x) {
      // Scales the offset of the pixel's centre by the radii, so d is 1 exactly on the rim and
      // smaller inside.
      const float dx = (float(x) + 0.5f - cx) / rx;
      const float dy = (float(y) + 0.5f - cy) / ry;
      const float d = dx * dx + dy * dy;
      if (d > 1.0f) continue;
      // Shapes under 5 px across stay solid: an outline would leave no fill.
      const bool ring = edge.a != 0 && std::min(rx, ry) >= 2.5f && (std::sqrt(d) > 1.0f - 1.0f / std::min(rx, ry));
      // The ring is one pixel of the shorter radius, measured in scaled distance: with radii 8 and
      // 4 it starts at 0.75, which is one pixel thick at the top and two at the sides. The default
      // edge has alpha 0 and gives no ring.
      put(img, x, y, ring ? edge : fill);
    }
  }
}

void line(Image& img, float x0, float y0, float x1, float y1, Px c, int width = 1) {
  // One step per pixel of the longer axis leaves no gaps: from (0, 0) to (6, 2) takes 6 steps,
  // with y rising a third of a pixel in each. The minimum of 1 avoids dividing by zero when both
  // ends meet.
  const int n = std::max(1, round_px(std::max(std::abs(x1 - x0), std::abs(y1 - y0))));
  for (int i = 0; i <= n; ++i) {
    const float t = float(i) / float(n);
    const int x = round_px(x0 + (x1 - x0) * t);
    const int y = round_px(y0 + (y1 - y0) * t);
    for (int w = 0; w < width; ++w) {
      // Extra pixels go right, then down: width 2 adds the pixel to the right, which doubles a
      // steep line but makes a level one just a pixel longer.
      put(img, x + (w % 2), y + (w / 2), c);
    }
  }
}

void box(Image& img, float x, float y, float w, float h, Px c) {
  // Sizes are kept to at least one pixel, so thin legs and bands do not vanish on the smallest
  // figures. Position and size are rounded separately.
  fill_rect(img, round_px(x), round_px(y), std::max(1, round_px(w)), std::max(1, round_px(h)), c);
}

// ---------------------------------------------------------------------------
// [Looks]

enum class Body : uint8_t { Goblin, Rider, Vehicle, Slime, Mech, Wisp, Reaper };
// Where a piece is drawn depends on its kind: gear_over_head handles what sits on the head,
// gear_in_hand what is held, carried or worn on the body, and goblin itself draws Glow, Wings and
// the cape that goes with Crown. Both functions ignore kinds they do not know, so a new value
// draws nothing until one of these places handles it.
enum class Gear : uint8_t {
  None, Helmet, Hood, WitchHat, Axe, Pick, Bomb, Crown, Shield, Flag, Staff, Horns, Bones, Sack, Wings,
  Spear, Wrench, Club, Glow, Bandage, Headband, Feather, Plume,
};

// The appearance of one sheet, found by name. The body picks the drawing function, and that
// function decides how the colours are used.
struct Look {
  std::string_view name;
  Body body;
  Px skin;
  Px cloth;
  Gear gear;
  // Used by some bodies apart from gear: the mech's lamp takes it although its gear is None, and
  // the wisp's halo takes it directly. With Pick it colours the lamp, and with Plume the plume but
  // not the helmet.
  Px gear_colour;
  Px mount = clear;  // riders and vehicles
};

const Px goblin_green = rgb(120, 180, 70);
const Px pale_green = rgb(150, 190, 120);
const Px steel = rgb(170, 178, 190);
const Px gold = rgb(240, 200, 60);
const Px wood = rgb(140, 95, 55);

// Built on the first call and then kept, so references into it stay valid. Its rows use the colour
// constants above, which are set during start-up, so it must not be called from another static
// initialiser that could run before them.
const std::vector<Look>& looks() {
  static const std::vector<Look> table = {
      {"goblin", Body::Goblin, goblin_green, rgb(150, 110, 70), Gear::None, clear},
      {"goblin_guard", Body::Goblin, goblin_green, rgb(90, 110, 170), Gear::Spear, steel},
      {"fast_goblin", Body::Goblin, rgb(150, 200, 80), rgb(230, 200, 80), Gear::Headband, rgb(220, 60, 60)},
      {"armour_goblin", Body::Goblin, goblin_green, steel, Gear::Helmet, steel},
      {"baby_goblin", Body::Goblin, rgb(160, 210, 110), rgb(240, 230, 210), Gear::None, clear},
      {"witch_goblin", Body::Goblin, rgb(130, 190, 90), rgb(110, 60, 140), Gear::WitchHat, rgb(70, 40, 100)},
      {"lumberjack_goblin", Body::Goblin, goblin_green, rgb(190, 50, 50), Gear::Axe, steel},
      {"miner_goblin", Body::Goblin, goblin_green, rgb(120, 100, 80), Gear::Pick, rgb(250, 220, 80)},
      {"sapper_goblin", Body::Goblin, goblin_green, rgb(90, 90, 90), Gear::Bomb, rgb(30, 30, 35)},
      {"kingsguard_goblin", Body::Goblin, goblin_green, rgb(200, 170, 60), Gear::Shield, rgb(170, 40, 50)},
      {"engineer_goblin", Body::Goblin, goblin_green, rgb(220, 140, 40), Gear::Wrench, steel},
      {"viking_goblin", Body::Goblin, goblin_green, rgb(120, 90, 60), Gear::Horns, rgb(235, 230, 210)},
      {"big_goblin", Body::Goblin, rgb(100, 160, 60), rgb(120, 80, 50), Gear::Club, wood},
      {"chief_goblin", Body::Goblin, goblin_green, rgb(160, 60, 40), Gear::Feather, rgb(60, 160, 220)},
      {"necromancer_goblin", Body::Goblin, pale_green, rgb(40, 35, 55), Gear::Staff, rgb(150, 255, 150)},
      {"skeleton_goblin", Body::Goblin, rgb(230, 228, 210), rgb(200, 198, 180), Gear::Bones, rgb(60, 55, 50)},
      {"shaman_goblin", Body::Goblin, goblin_green, rgb(60, 130, 110), Gear::Staff, rgb(250, 120, 220)},
      {"zombie_goblin", Body::Goblin, rgb(130, 160, 120), rgb(90, 80, 110), Gear::Bandage, rgb(220, 215, 200)},
      {"berserker_goblin", Body::Goblin, rgb(140, 170, 70), rgb(180, 40, 40), Gear::Club, rgb(90, 60, 40)},
      {"shield_berserker", Body::Goblin, rgb(140, 170, 70), rgb(180, 40, 40), Gear::Shield, rgb(120, 90, 50)},
      {"banner_goblin", Body::Goblin, goblin_green, rgb(70, 70, 150), Gear::Flag, rgb(230, 60, 60)},
      {"treasure_goblin", Body::Goblin, goblin_green, rgb(120, 80, 40), Gear::Sack, gold},
      {"pygmy_goblin", Body::Goblin, rgb(110, 170, 60), rgb(210, 170, 90), Gear::Feather, rgb(230, 90, 40)},
      {"imp_goblin", Body::Goblin, rgb(220, 80, 60), rgb(120, 30, 30), Gear::Horns, rgb(40, 20, 20)},
      {"big_imp_goblin", Body::Goblin, rgb(200, 50, 40), rgb(90, 20, 20), Gear::Horns, rgb(250, 200, 120)},
      {"medium_imp_goblin", Body::Goblin, rgb(230, 110, 50), rgb(110, 40, 20), Gear::Horns, rgb(40, 20, 20)},
      {"poop_goblin", Body::Goblin, rgb(150, 150, 60), rgb(110, 75, 40), Gear::Sack, rgb(120, 80, 40)},
      {"glowing_goblin", Body::Goblin, rgb(200, 250, 120), rgb(90, 160, 60), Gear::Glow, rgb(240, 255, 150, 120)},
      {"pixie_goblin", Body::Goblin, rgb(160, 220, 200), rgb(230, 140, 220), Gear::Wings, rgb(220, 240, 255, 170)},
      {"big_pixie_goblin", Body::Goblin, rgb(150, 210, 190), rgb(190, 100, 220), Gear::Wings, rgb(210, 230, 255, 170)},
      {"armoured_lumberjack", Body::Goblin, goblin_green, steel, Gear::Axe, rgb(200, 60, 60)},
      {"rat_goblin", Body::Goblin, rgb(150, 140, 130), rgb(100, 90, 80), Gear::Hood, rgb(80, 70, 60)},
      {"dismounted_guard", Body::Goblin, goblin_green, rgb(150, 120, 80), Gear::Plume, rgb(220, 60, 60)},
      {"dismounted_armour_goblin", Body::Goblin, goblin_green, steel, Gear::Plume, rgb(60, 120, 220)},
      {"dismounted_kingsguard", Body::Goblin, goblin_green, rgb(200, 170, 60), Gear::Plume, rgb(170, 40, 50)},
      {"shield_zombie", Body::Goblin, rgb(130, 160, 120), rgb(90, 80, 110), Gear::Shield, rgb(110, 100, 90)},
      {"wisp_goblin", Body::Wisp, rgb(170, 230, 255), rgb(90, 170, 240), Gear::Glow, rgb(200, 240, 255, 110)},
      {"mech_goblin", Body::Mech, goblin_green, rgb(150, 150, 160), Gear::None, rgb(250, 170, 40)},
      {"ankou_goblin", Body::Reaper, rgb(225, 222, 205), rgb(35, 30, 45), Gear::Staff, steel},
      // Riders and vehicles: the rider's skin and cloth, the mount's colour.
      {"wolf_rider", Body::Rider, goblin_green, rgb(140, 100, 60), Gear::Spear, steel, rgb(130, 130, 140)},
      {"hog_rider", Body::Rider, goblin_green, rgb(120, 90, 60), Gear::Horns, rgb(235, 230, 210), rgb(210, 140, 140)},
      {"rat_rider", Body::Rider, rgb(160, 210, 110), rgb(240, 230, 210), Gear::None, clear, rgb(120, 110, 100)},
      {"guard_horseman", Body::Rider, goblin_green, rgb(150, 120, 80), Gear::Spear, steel, rgb(150, 100, 60)},
      {"armour_horseman", Body::Rider, goblin_green, steel, Gear::Helmet, steel, rgb(230, 225, 215)},
      {"kingsguard_horseman", Body::Rider, goblin_green, rgb(200, 170, 60), Gear::Shield, rgb(170, 40, 50),
       rgb(60, 50, 45)},
      {"banner_horseman", Body::Rider, goblin_green, rgb(70, 70, 150), Gear::Flag, rgb(230, 60, 60),
       rgb(170, 130, 90)},
      {"king_horseman", Body::Rider, goblin_green, rgb(150, 40, 140), Gear::Crown, gold, rgb(250, 250, 250)},
      {"biker_goblin", Body::Vehicle, goblin_green, rgb(50, 50, 60), Gear::Helmet, rgb(220, 50, 50),
       rgb(60, 60, 70)},
      {"hotrod", Body::Vehicle, goblin_green, rgb(50, 50, 60), Gear::None, clear, rgb(220, 80, 30)},
      // Kings: a crown and a cape in the colour of their land.
      {"king_goblin", Body::Goblin, goblin_green, rgb(160, 40, 60), Gear::Crown, gold},
      {"king_swamp", Body::Goblin, rgb(100, 150, 80), rgb(60, 110, 90), Gear::Crown, gold},
      {"king_jungle", Body::Goblin, rgb(120, 190, 60), rgb(40, 140, 60), Gear::Crown, gold},
      {"king_desert", Body::Goblin, rgb(160, 180, 80), rgb(220, 180, 100), Gear::Crown, gold},
      {"king_graveyard", Body::Goblin, rgb(210, 210, 195), rgb(60, 50, 70), Gear::Crown, rgb(190, 190, 200)},
      {"king_wasteland", Body::Goblin, rgb(150, 160, 70), rgb(110, 100, 80), Gear::Crown, rgb(200, 120, 40)},
      {"king_portal", Body::Goblin, rgb(140, 180, 200), rgb(90, 40, 160), Gear::Crown, rgb(120, 255, 240)},
      {"king_tundra", Body::Goblin, rgb(150, 200, 190), rgb(210, 230, 250), Gear::Crown, rgb(140, 200, 255)},
      {"lava_king_goblin", Body::Goblin, rgb(230, 90, 40), rgb(60, 20, 20), Gear::Crown, rgb(255, 150, 30)},
      {"pixie_king_goblin", Body::Goblin, rgb(170, 230, 200), rgb(220, 110, 220), Gear::Crown, gold},
      {"king_rat", Body::Goblin, rgb(150, 140, 130), rgb(110, 60, 70), Gear::Crown, gold},
  };
  return table;
}

// Matches the whole name, so a new enemy kind with its own sheet needs a row here before the
// generator can finish.
const Look& look_of(std::string_view name) {
  for (const Look& l : looks()) {
    if (l.name == name) return l;
  }
  // Slimes are made by generation below; anything else needs a row above.
  TK_FATAL("no look for enemy sheet {}", name);
}

// ---------------------------------------------------------------------------
// [Figures]

// One cell's frame of reference: the cell's centre column, the feet row, the
// figure's height, the facing and the walk phase (0..1 over the cycle).
struct Pose {
  // In a 16-pixel cell with a body height of 16, cx is 8 and base is 15.
  float cx;
  float base;
  // The unit of nearly every size and offset in the figures: changing it scales the whole figure
  // about its feet.
  float f;
  // x is 1 for right and -1 for left; y is -1 for up, where the figure shows its back, and 1 for
  // down, where it faces the viewer.
  IVec2 d;
  float phase;
  bool bob;
};

// The side a held tool shows on: in front when facing sideways, else right.
float hand_side(IVec2 d) { return d.x != 0 ? float(d.x) : 1.0f; }

// Draws headgear around a head centred at (hx, hy) with radius hr. It must run after the head and
// eyes, since it paints over them.
void gear_over_head(Image& img, const Look& l, const Pose& p, float hx, float hy, float hr) {
  const Px g = l.gear_colour;
  switch (l.gear) {
    case Gear::Helmet:
      ellipse(img, hx, hy - hr * 0.3f, hr * 1.05f, hr * 0.75f, g, shade(g, -70));
      box(img, hx - hr * 1.1f, hy - hr * 0.05f, hr * 2.2f, std::max(1.0f, hr * 0.2f), shade(g, -40));
      break;
    case Gear::Hood:
      ellipse(img, hx, hy - hr * 0.2f, hr * 1.15f, hr * 0.95f, g);
      // The hood has just covered the face and eyes, so both are drawn again inside its opening.
      // From behind the hood stays closed.
      if (p.d.y >= 0) {
        const float fx = hx + float(p.d.x) * hr * 0.35f;
        ellipse(img, fx, hy + hr * 0.1f, hr * 0.6f, hr * 0.55f, l.skin);
        put(img, round_px(fx - hr * 0.25f), round_px(hy), ink);
        put(img, round_px(fx + hr * 0.25f), round_px(hy), ink);
      }
      break;
    case Gear::WitchHat:
      box(img, hx - hr * 1.3f, hy - hr * 0.8f, hr * 2.6f, std::max(1.0f, hr * 0.25f), g);
      // Stacks the cone one row at a time from the brim upwards. With hr 3.45 there are 6 rows,
      // the half width shrinks from 3.45 towards 0, and the tip leans 0.2 pixels per row towards
      // the facing.
      for (int i = 0; i < round_px(hr * 1.8f); ++i) {
        const float w = hr * 1.0f * (1.0f - float(i) / (hr * 1.8f));
        box(img, hx - w + float(p.d.x) * float(i) * 0.2f, hy - hr * 0.8f - float(i) - 1.0f, 2.0f * w + 1.0f, 1.0f, g);
      }
      break;
    case Gear::Crown: {
      const float w = hr * 0.9f;
      // The points stand at least two pixels above the head, so they stay visible on small heads.
      // The band lies below them, and the red jewel is put on last because it replaces a pixel of
      // the band.
      const float top = hy - hr - std::max(2.0f, hr * 0.5f);
      box(img, hx - w, top + hr * 0.3f, 2.0f * w + 1.0f, std::max(1.0f, hr * 0.35f), g);
      for (int k = -1; k <= 1; ++k) put(img, round_px(hx + float(k) * w), round_px(top), g);
      put(img, round_px(hx), round_px(top + hr * 0.3f), rgb(220, 40, 60));
      break;
    }
    case Gear::Horns:
      line(img, hx - hr * 0.7f, hy - hr * 0.6f, hx - hr * 1.2f, hy - hr * 1.4f, g);
      line(img, hx + hr * 0.7f, hy - hr * 0.6f, hx + hr * 1.2f, hy - hr * 1.4f, g);
      break;
    case Gear::Headband: box(img, hx - hr, hy - hr * 0.45f, hr * 2.0f + 1.0f, std::max(1.0f, hr * 0.25f), g); break;
    case Gear::Feather:
      // Leans away from the facing when seen from the side and stands upright from the front and
      // back, where d.x is 0.
      line(img, hx - float(p.d.x) * hr * 0.5f, hy - hr * 0.8f, hx - float(p.d.x) * hr * 0.9f, hy - hr * 1.9f, g, 2);
      break;
    case Gear::Plume:
      // Brings its own steel helmet, so gear_colour is free for the plume.
      ellipse(img, hx, hy - hr * 0.3f, hr * 1.0f, hr * 0.7f, steel, shade(steel, -70));
      line(img, hx, hy - hr, hx - float(p.d.x) * hr * 0.6f, hy - hr * 1.6f, g, 2);
      break;
    case Gear::Bandage: line(img, hx - hr, hy - hr * 0.2f, hx + hr, hy - hr * 0.6f, g); break;
    default: break;
  }
}

// Draws gear around a body centred at (bx, by) with half width br. The hand lies just outside the
// body at 1.1 times br, and s mirrors the offsets between right and left.
void gear_in_hand(Image& img, const Look& l, const Pose& p, float bx, float by, float br) {
  const Px g = l.gear_colour;
  const float s = hand_side(p.d);
  const float hx = bx + s * br * 1.1f;
  const float hy = by;
  const float f = p.f;
  switch (l.gear) {
    case Gear::Axe:
      line(img, hx, hy + f * 0.1f, hx + s * f * 0.05f, hy - f * 0.35f, wood);
      // A box grows to the right from its corner, so facing left the blade's width is subtracted
      // first to keep the blade on the outer side of the handle.
      box(img, hx + s * f * 0.05f - (s < 0 ? f * 0.15f : 0.0f), hy - f * 0.38f, f * 0.15f, f * 0.14f, g);
      break;
    case Gear::Pick:
      line(img, hx, hy + f * 0.1f, hx, hy - f * 0.3f, wood);
      line(img, hx - f * 0.15f, hy - f * 0.26f, hx + f * 0.15f, hy - f * 0.3f, steel);
      put(img, round_px(hx), round_px(hy - f * 0.62f), g);  // the lamp on the helmet
      break;
    case Gear::Bomb:
      ellipse(img, hx, hy - f * 0.05f, f * 0.14f, f * 0.14f, g, shade(g, 40));
      put(img, round_px(hx + s), round_px(hy - f * 0.22f), rgb(255, 200, 60));
      break;
    case Gear::Shield: {
      // From the front and back the shield is centred on the body and shown at full width; from
      // the side it moves to the hand and is half as wide, as if seen nearly edge-on.
      const float sx = p.d.y > 0 ? bx : (p.d.y < 0 ? bx : hx);
      ellipse(img, sx, by + f * 0.03f, f * (p.d.x != 0 ? 0.1f : 0.2f), f * 0.22f, g, shade(g, -60));
      put(img, round_px(sx), round_px(by + f * 0.03f), gold);
      break;
    }
    case Gear::Flag:
      // The pole stands on the side away from the hand. The cloth hangs outwards from it: to the
      // left of the pole when s is 1, and one pixel to the right of it when s is -1.
      line(img, bx - s * br, by + f * 0.1f, bx - s * br, by - f * 0.65f, wood);
      box(img, bx - s * br + (s > 0 ? -f * 0.3f : 1.0f), by - f * 0.65f, f * 0.3f, f * 0.2f, g);
      break;
    case Gear::Staff:
      // Shared by two bodies: the reaper's staff ends in a long blade that sweeps back across it,
      // and other bodies get a coloured orb on top.
      line(img, hx, hy + f * 0.2f, hx, hy - f * 0.5f, l.body == Body::Reaper ? rgb(90, 70, 50) : wood);
      if (l.body == Body::Reaper) {
        line(img, hx, hy - f * 0.5f, hx - s * f * 0.35f, hy - f * 0.38f, g, 2);
      } else {
        ellipse(img, hx, hy - f * 0.55f, f * 0.07f + 0.5f, f * 0.07f + 0.5f, g);
      }
      break;
    case Gear::Spear:
      line(img, hx, hy + f * 0.15f, hx + s * f * 0.1f, hy - f * 0.55f, wood);
      put(img, round_px(hx + s * f * 0.1f), round_px(hy - f * 0.6f), g);
      // Subtracts after rounding, so the two tip pixels stay directly above each other at any
      // figure height.
      put(img, round_px(hx + s * f * 0.1f), round_px(hy - f * 0.6f) - 1, g);
      break;
    case Gear::Wrench:
      line(img, hx, hy + f * 0.1f, hx + s * f * 0.12f, hy - f * 0.25f, g, 2);
      break;
    case Gear::Club:
      line(img, hx, hy + f * 0.05f, hx + s * f * 0.15f, hy - f * 0.35f, g, 2);
      ellipse(img, hx + s * f * 0.15f, hy - f * 0.35f, f * 0.07f + 0.5f, f * 0.07f + 0.5f, shade(g, -20));
      break;
    case Gear::Sack:
      // Carried on the back, so it lies on the side away from the hand.
      ellipse(img, bx - s * br * 0.9f, by - f * 0.1f, f * 0.17f, f * 0.2f, g, shade(g, -60));
      break;
    case Gear::Bones:
      // Three bars across the chest serve as ribs. Their spacing is at least one pixel, so they do
      // not fall onto the same row on a small body.
      for (int k = 0; k < 3; ++k) {
        box(img, bx - br * 0.6f, by - br * 0.4f + float(k) * std::max(1.0f, br * 0.4f), br * 1.2f, 1.0f, g);
      }
      break;
    default: break;
  }
}

// A goblin on foot: legs that step, a round body, a big head with pointed ears
// and eyes toward the facing, then its gear.
void goblin(Image& img, const Look& l, const Pose& p) {
  const float f = p.f;
  // The bob lifts body and head but not the legs, so the feet stay on the base row. It is 1 pixel
  // for a 15-pixel figure and 2.5 for one of 40.
  const float bob = p.bob ? std::max(1.0f, f / 16.0f) : 0.0f;
  // Runs from -1 to 1 once per walk cycle; with four frames it is 0, 1, 0 and -1.
  const float swing = std::sin(p.phase * 2.0f * pi);
  const Px legs = shade(l.cloth, -50);
  const float lh = f * 0.24f;
  const float lw = std::max(1.0f, f * 0.11f);
  if (p.d.x != 0) {
    // From the side the legs move in opposite directions from the centre, up to 1.8 pixels each
    // for a 15-pixel figure. The second leg is darker so the two can be told apart where they
    // cross.
    const float o = swing * f * 0.12f;
    box(img, p.cx + o - lw / 2, p.base - lh, lw, lh, legs);
    box(img, p.cx - o - lw / 2, p.base - lh, lw, lh, shade(legs, -20));
  } else {
    // From the front and back a stride cannot be seen, so the legs take turns rising one pixel
    // near the ends of the swing.
    const float lift = std::abs(swing) > 0.5f ? 1.0f : 0.0f;
    box(img, p.cx - f * 0.13f - lw / 2, p.base - lh - (swing > 0 ? lift : 0), lw, lh, legs);
    box(img, p.cx + f * 0.13f - lw / 2, p.base - lh - (swing < 0 ? lift : 0), lw, lh, legs);
  }
  // Glow and wings come before the body and head, which then cover their middle.
  if (l.gear == Gear::Glow) ellipse(img, p.cx, p.base - f * 0.5f, f * 0.5f, f * 0.5f, l.gear_colour);
  if (l.gear == Gear::Wings) {
    ellipse(img, p.cx - f * 0.3f, p.base - f * 0.55f - (p.bob ? 1.0f : 0.0f), f * 0.22f, f * 0.14f, l.gear_colour);
    ellipse(img, p.cx + f * 0.3f, p.base - f * 0.55f - (p.bob ? 1.0f : 0.0f), f * 0.22f, f * 0.14f, l.gear_colour);
  }
  // Kings wear a cape in their land's colour behind them.
  if (l.gear == Gear::Crown && p.d.y <= 0) {
    // Slightly wider than the body drawn next, so it shows as a rim, and shifted away from the
    // facing. Facing down it is skipped, as the body would hide most of it.
    ellipse(img, p.cx - float(p.d.x) * f * 0.08f, p.base - lh - f * 0.2f - bob, f * 0.3f, f * 0.24f,
            shade(l.cloth, -30));
  }
  const float by = p.base - lh - f * 0.17f - bob;
  const float br = f * 0.27f;
  // From behind, the body lies between the viewer and the hands, so gear is drawn first and the
  // body covers part of it. In the other facings it is drawn last, on top of everything.
  const bool held_behind = p.d.y < 0;
  if (held_behind) gear_in_hand(img, l, p, p.cx, by, br);
  ellipse(img, p.cx, by, br, f * 0.19f, l.cloth, ink);

  // Size decides whether the head gets its dark ring: ellipse draws one from a radius of 2.5. A
  // 15-pixel figure has a radius of 3.45 and is outlined; a 9-pixel one has 2.07 and stays plain.
  const float hr = std::max(1.5f, f * 0.23f);
  const float hx = p.cx + float(p.d.x) * f * 0.04f;
  const float hy = p.base - f * 0.7f - bob;
  // Ears: both sides from the front and back, the far one from the side.
  const float ear = std::max(1.0f, f * 0.16f);
  const Px ear_colour = shade(l.skin, -25);
  for (float side : {-1.0f, 1.0f}) {
    // Skips the ear on the side the goblin looks towards, where the face is.
    if (p.d.x != 0 && side == float(p.d.x)) continue;  // from the side only the far ear shows
    line(img, hx + side * hr * 0.5f, hy, hx + side * (hr + ear), hy - ear * 0.5f, ear_colour, 2);
  }
  // Covers the inner ends of the ears, which start halfway inside the head, so they seem to grow
  // out of it.
  ellipse(img, hx, hy, hr, hr, l.skin, ink);
  // Two eyes from the front, one near the leading edge from the side and none from behind.
  if (p.d.y > 0) {
    put(img, round_px(hx - hr * 0.4f), round_px(hy), ink);
    put(img, round_px(hx + hr * 0.4f), round_px(hy), ink);
  } else if (p.d.x != 0) {
    put(img, round_px(hx + float(p.d.x) * hr * 0.5f), round_px(hy), ink);
  }
  gear_over_head(img, l, p, hx, hy, hr);
  if (!held_behind) gear_in_hand(img, l, p, p.cx, by, br);
}

// A goblin astride its mount: the mount long from the side, narrow from the
// front and back, its legs trotting; the rider a smaller goblin on top.
void rider(Image& img, const Look& l, const Pose& p) {
  const float f = p.f;
  const float swing = std::sin(p.phase * 2.0f * pi);
  const Px m = l.mount;
  const float side = p.d.x != 0 ? 1.0f : 0.0f;
  // The mount is twice as long from the side as it is wide from the front, and its legs and head
  // are placed from this half length.
  const float rx = side ? f * 0.4f : f * 0.2f;
  const float my = p.base - f * 0.3f - (p.bob ? 1.0f : 0.0f);
  const float lh = f * 0.2f;
  // From the side the two legs swing apart and together again; from the front and back they stand
  // still.
  for (int k = 0; k < 2; ++k) {
    const float lx = side ? p.cx + (k ? 1.0f : -1.0f) * rx * 0.6f + swing * f * 0.06f * (k ? 1.0f : -1.0f)
                          : p.cx + (k ? 1.0f : -1.0f) * rx * 0.5f;
    box(img, lx, p.base - lh, std::max(1.0f, f * 0.07f), lh, shade(m, -50));
  }
  // Comes after the legs and covers their tops, so no gap shows between leg and belly.
  ellipse(img, p.cx, my, rx, f * 0.16f, m, shade(m, -80));
  if (p.d.x != 0) {
    // Head and tail.
    ellipse(img, p.cx + float(p.d.x) * rx * 1.05f, my - f * 0.12f, f * 0.11f, f * 0.1f, m, shade(m, -80));
    put(img, round_px(p.cx + float(p.d.x) * rx * 1.15f), round_px(my - f * 0.14f), ink);
    line(img, p.cx - float(p.d.x) * rx, my, p.cx - float(p.d.x) * rx * 1.3f, my + f * 0.08f, shade(m, -40));
  } else if (p.d.y > 0) {
    // From the front the head hangs low before the chest. Facing up it is left out, as the mount's
    // body hides it.
    ellipse(img, p.cx, my + f * 0.08f, f * 0.12f, f * 0.1f, m, shade(m, -80));
    put(img, round_px(p.cx - f * 0.05f), round_px(my + f * 0.06f), ink);
    put(img, round_px(p.cx + f * 0.05f), round_px(my + f * 0.06f), ink);
  }
  Pose top = p;
  top.f = f * 0.62f;
  // Puts the rider's feet near the middle of the mount, which then shows on both sides of the
  // legs. my already includes the mount's bob, so the rider's own is switched off below to avoid
  // counting it twice.
  top.base = my - f * 0.02f;
  top.bob = false;
  // A quarter cycle makes the swing 1, the widest stride, so from the side the legs are spread
  // rather than together.
  top.phase = 0.25f;  // the rider sits still
  goblin(img, l, top);
}

// A goblin on wheels: two wheels that turn, a low body, smoke behind.
void vehicle(Image& img, const Look& l, const Pose& p) {
  const float f = p.f;
  const Px m = l.mount;
  const bool side = p.d.x != 0;
  const float len = side ? f * 0.42f : f * 0.22f;
  const float wr = f * 0.12f;
  const Px tyre = rgb(30, 30, 35);
  if (side) {
    for (float k : {-1.0f, 1.0f}) {
      ellipse(img, p.cx + k * len * 0.8f, p.base - wr, wr, wr, tyre);
      // A light dot circles inside each wheel once per cycle, so the turn joins up when the
      // animation repeats. The second wheel is one radian ahead, which keeps the two from looking
      // in step.
      const float a = p.phase * 2.0f * pi + (k > 0 ? 1.0f : 0.0f);
      put(img, round_px(p.cx + k * len * 0.8f + std::cos(a) * wr * 0.5f), round_px(p.base - wr + std::sin(a) * wr * 0.5f),
          steel);
    }
    // Exhaust puffs behind.
    ellipse(img, p.cx - float(p.d.x) * (len + f * 0.1f), p.base - wr - (p.bob ? 1.0f : 0.0f), f * 0.06f + 0.5f,
            f * 0.06f + 0.5f, rgb(200, 200, 200, 160));
  } else {
    box(img, p.cx - len, p.base - wr * 2.0f, std::max(1.0f, wr), wr * 2.0f, tyre);
    // Moved in by its own width, so the right wheel ends level with the body's right side as the
    // left one does on its side.
    box(img, p.cx + len - wr, p.base - wr * 2.0f, std::max(1.0f, wr), wr * 2.0f, tyre);
  }
  box(img, p.cx - len, p.base - wr * 2.0f - f * 0.14f, len * 2.0f, f * 0.16f, m);
  // A lighter top row gives the flat body an upper edge.
  box(img, p.cx - len, p.base - wr * 2.0f - f * 0.14f, len * 2.0f, 1.0f, shade(m, 50));
  if (side) put(img, round_px(p.cx + float(p.d.x) * len), round_px(p.base - wr * 2.0f - f * 0.08f), rgb(255, 240, 150));
  Pose top = p;
  top.f = f * 0.6f;
  // The driver's feet end inside the body, which was drawn before, so the driver appears to sit in
  // it. The vehicle body does not bob, so the driver keeps its own bob here, unlike a rider on a
  // mount.
  top.base = p.base - wr * 2.0f - f * 0.08f;
  top.bob = p.bob;
  top.phase = 0.25f;
  goblin(img, l, top);
}

// A slime: a glossy blob that squashes as it hops, eyes toward the facing.
void slime(Image& img, Px colour, const Pose& p) {
  const float f = p.f;
  // Width and height change by up to 12 percent in opposite directions. At f = 10 and full swing
  // the radii go from 4.6 and 3.6 to about 5.15 and 3.17, wider and flatter.
  const float sq = 0.12f * std::sin(p.phase * 2.0f * pi);
  const float rx = f * 0.46f * (1.0f + sq);
  const float ry = f * 0.36f * (1.0f - sq);
  // Taken from the current height, so the underside stays on the base row while the blob squashes
  // and stretches.
  const float cy = p.base - ry;
  ellipse(img, p.cx, cy, rx, ry, colour, shade(colour, -70));
  // A light spot at the upper left gives the gloss; it scales with the squash and does not follow
  // the facing.
  ellipse(img, p.cx - rx * 0.4f, cy - ry * 0.4f, rx * 0.2f + 0.5f, ry * 0.2f + 0.5f, shade(colour, 70));
  if (p.d.y >= 0) {
    const float ex = float(p.d.x) * rx * 0.4f;
    // The eyes sit closer together when the slime looks sideways, as they have also moved towards
    // its edge.
    const float sep = p.d.x == 0 ? rx * 0.35f : rx * 0.25f;
    put(img, round_px(p.cx + ex - sep), round_px(cy), ink);
    put(img, round_px(p.cx + ex + sep), round_px(cy), ink);
  }
}

// A walking machine: a boxy hull on two stomping legs, the pilot's head in a
// glass dome, a warning lamp.
void mech(Image& img, const Look& l, const Pose& p) {
  const float f = p.f;
  const float swing = std::sin(p.phase * 2.0f * pi);
  const Px hull = l.cloth;
  const float lw = std::max(1.0f, f * 0.12f);
  for (float k : {-1.0f, 1.0f}) {
    // The legs stomp in turn: a full swing of 1 lifts the right one, -1 the left, and near 0 both
    // stand.
    const float lift = (k * swing > 0.3f) ? 1.0f : 0.0f;
    box(img, p.cx + k * f * 0.2f - lw / 2, p.base - f * 0.3f - lift, lw, f * 0.3f, shade(hull, -50));
    // The foot moves with its leg, two pixels high and twice as wide as the leg.
    box(img, p.cx + k * f * 0.2f - lw, p.base - 2.0f - lift, lw * 2.0f, 2.0f, shade(hull, -70));
  }
  const float top = p.base - f * 0.75f - (p.bob ? 1.0f : 0.0f);
  box(img, p.cx - f * 0.35f, top, f * 0.7f, f * 0.45f, hull);
  // Uses the same rounding as the box above, so the dark frame falls on the outermost pixels of
  // the hull.
  outline_rect(img, round_px(p.cx - f * 0.35f), round_px(top), round_px(f * 0.7f), round_px(f * 0.45f), ink);
  ellipse(img, p.cx + float(p.d.x) * f * 0.05f, top - f * 0.05f, f * 0.16f, f * 0.14f, rgb(170, 220, 240, 200));
  // The pilot's head replaces the middle of the dome and leaves a rim of glass around it. From
  // behind, just the dome shows.
  if (p.d.y >= 0) ellipse(img, p.cx + float(p.d.x) * f * 0.05f, top - f * 0.03f, f * 0.09f, f * 0.09f, l.skin);
  // The lamp is at the rear corner when the mech is seen from the side. Facing up or down, d.x is
  // 0 and counts as 1, which puts it on the left.
  put(img, round_px(p.cx - float(p.d.x == 0 ? 1 : p.d.x) * f * 0.25f), round_px(top + 1.0f), l.gear_colour);
  if (p.d.x != 0) {
    line(img, p.cx + float(p.d.x) * f * 0.35f, top + f * 0.2f, p.cx + float(p.d.x) * f * 0.48f, top + f * 0.2f,
         steel, 2);
  }
}

// A wisp: a flickering glow with a wavering tail and two dark eyes.
void wisp(Image& img, const Look& l, const Pose& p) {
  const float f = p.f;
  const float sway = std::sin(p.phase * 2.0f * pi) * f * 0.08f;
  const float cy = p.base - f * 0.55f;
  ellipse(img, p.cx, cy, f * 0.45f, f * 0.45f, l.gear_colour);
  // Four blobs form the tail, narrower and lower as t grows. They trail away from the facing, and
  // the sway is multiplied by t, so the first blob stays in place while the last swings furthest.
  for (int k = 0; k < 4; ++k) {
    const float t = float(k) / 4.0f;
    ellipse(img, p.cx - float(p.d.x) * f * 0.2f * t + sway * t, cy + f * 0.2f + t * f * 0.25f, f * 0.16f * (1 - t) + 0.5f,
            f * 0.1f + 0.5f, l.cloth);
  }
  // Drawn over the start of the tail, with a paler core inside, so the tail seems to come out from
  // under the body.
  ellipse(img, p.cx, cy, f * 0.24f, f * 0.24f, l.cloth, shade(l.cloth, -40));
  ellipse(img, p.cx, cy - f * 0.04f, f * 0.12f, f * 0.12f, l.skin);
  if (p.d.y >= 0) {
    put(img, round_px(p.cx + float(p.d.x) * f * 0.1f - f * 0.08f), round_px(cy), ink);
    put(img, round_px(p.cx + float(p.d.x) * f * 0.1f + f * 0.08f), round_px(cy), ink);
  }
}

// The reaper: a tall dark robe swaying over the ground, a bare skull under the
// hood and a scythe over its shoulder.
void reaper(Image& img, const Look& l, const Pose& p) {
  const float f = p.f;
  const float sway = std::sin(p.phase * 2.0f * pi) * f * 0.03f;
  // Builds the robe row by row from the ground up, with a darker bottom row. Half width and sway
  // both grow with t, so the hem stays in place while the upper part moves.
  for (int y = 0; y < round_px(f * 0.7f); ++y) {
    const float t = float(y) / (f * 0.7f);
    const float w = f * (0.12f + 0.16f * t);
    box(img, p.cx - w + sway * t, p.base - float(y) - 1.0f, 2.0f * w, 1.0f, y == 0 ? shade(l.cloth, -20) : l.cloth);
  }
  const float hy = p.base - f * 0.78f;
  ellipse(img, p.cx, hy, f * 0.16f, f * 0.17f, l.cloth, ink);
  if (p.d.y >= 0) {
    ellipse(img, p.cx + float(p.d.x) * f * 0.05f, hy + f * 0.02f, f * 0.09f, f * 0.1f, l.skin);
    put(img, round_px(p.cx + float(p.d.x) * f * 0.05f - f * 0.04f), round_px(hy), ink);
    put(img, round_px(p.cx + float(p.d.x) * f * 0.05f + f * 0.04f), round_px(hy), ink);
  }
  // In hand for all four facings and drawn last, also from behind. The Reaper body makes
  // gear_in_hand draw a scythe in place of a staff.
  gear_in_hand(img, l, p, p.cx, p.base - f * 0.45f, f * 0.2f);
}

// ---------------------------------------------------------------------------
// [Sheets]

struct Sheet {
  enemy::DrawSize size;
  int32_t frames;
  bool lava = false;  // slimes: the lava kind
  // Zero for enemies drawn from the looks table. A value above zero selects the slime drawing,
  // which needs no table row.
  int32_t generation = 0;
};

Image enemy_sheet(std::string_view name, const Sheet& s, float figure) {
  // This order is the order of the sheet's columns. The facing loop has to be the inner one,
  // because sheet fills a row of four before starting the next.
  static constexpr IVec2 facing[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  std::vector<Image> cells;
  for (int32_t row = 0; row < s.frames; ++row) {
    for (IVec2 d : facing) {
      Image cell(s.size.cell, s.size.cell);
      // Dividing by the frame count keeps the phase below 1: four frames give 0, 0.25, 0.5 and
      // 0.75, so the last leads back to the first without repeating a pose. Odd rows bob.
      Pose p{float(s.size.cell) / 2.0f, float(s.size.body) - 1.0f, figure, d, float(row) / float(s.frames),
             row % 2 == 1};
      if (s.generation > 0) {
        // Later generations are slightly darker: green goes from 190 at generation 1 to 150 at
        // generation 5, and for the lava kind from 100 to 60.
        slime(cell, s.lava ? rgb(240, 110 - 10 * s.generation, 30) : rgb(90, 200 - 10 * s.generation, 110), p);
      } else {
        const Look& l = look_of(name);
        switch (l.body) {
          case Body::Goblin: goblin(cell, l, p); break;
          case Body::Rider: rider(cell, l, p); break;
          case Body::Vehicle: vehicle(cell, l, p); break;
          case Body::Mech: mech(cell, l, p); break;
          case Body::Wisp: wisp(cell, l, p); break;
          case Body::Reaper: reaper(cell, l, p); break;
          case Body::Slime: slime(cell, l.cloth, p); break;
        }
      }
      cells.push_back(std::move(cell));
    }
  }
  return sheet(cells, 4);
}

// Every kind the game can field, kings of every land and slimes of every
// generation a tent makes.
std::vector<EnemyType> every_enemy_type() {
  std::vector<EnemyType> out;
  for (uint32_t c = 0; c < EnemyType::kind_count; ++c) {
    // Dereferenced without a check, so each code below kind_count has to name a kind; the same
    // holds for the biome codes below.
    const EnemyType::Kind k = *EnemyType::kind_from_code(c);
    if (k == EnemyType::King) {
      for (uint32_t b = 0; b < biome::count; ++b) out.push_back(EnemyType::king(*biome::from_code(b)));
    } else if (k == EnemyType::Slime || k == EnemyType::LavaSlime) {
      // Must cover the highest generation the game can create, or that slime would have no sheet.
      for (uint32_t g = 1; g <= 5; ++g) out.push_back(k == EnemyType::Slime ? EnemyType::slime(g) : EnemyType::lava_slime(g));
    } else {
      out.push_back(EnemyType(k));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// [Effects]

Image stun_status() {
  return frames_down(16, 8, 3, [](Image& img, int f) {
    for (int k = 0; k < 3; ++k) {
      // The three stars are 120 degrees apart and turn 40 degrees per frame. After three frames
      // each has reached the next one's place, so the short strip loops without a jump.
      const float a = float(k) * 2.0f * pi / 3.0f + float(f) * 2.0f * pi / 9.0f;
      const int x = round_px(8.0f + 5.5f * std::cos(a));
      const int y = round_px(4.0f + 2.0f * std::sin(a));
      // A positive sine lies lower in the picture, on the near side of the flattened circle, and
      // gets the brighter colour.
      const Px star = std::sin(a) > 0 ? rgb(255, 230, 80) : rgb(200, 170, 50);
      put(img, x, y, star);
      put(img, x - 1, y, star);
      put(img, x + 1, y, star);
      put(img, x, y - 1, star);
      put(img, x, y + 1, star);
    }
  });
}

// The frame round the boss bar: the bar itself (320 x 16 at the centre) shows
// through the clear middle.
Image boss_hp_bar() {
  // The size follows from the opening: 6 + 320 + 6 columns and 4 + 16 + 4 rows.
  Image img(332, 24);
  const Px metal = rgb(90, 80, 100);
  fill_rect(img, 2, 2, 328, 20, metal);
  // Cuts the opening by writing clear pixels over the metal, so it has to come after the metal
  // fill. The second outline below runs one pixel outside it.
  fill_rect(img, 6, 4, 320, 16, clear);
  outline_rect(img, 1, 1, 330, 22, outline);
  outline_rect(img, 5, 3, 322, 18, outline);
  // The two red studs fill columns 1 to 4 and 327 to 330, mirror images of each other that stay
  // out of the opening.
  for (int x : {1, 327}) {
    fill_rect(img, x, 8, 4, 8, rgb(200, 60, 60));
    outline_rect(img, x, 8, 4, 8, outline);
  }
  // Seven light rivets, from column 40 to column 280, along the metal's top row.
  for (int x = 40; x < 320; x += 40) put(img, x, 2, shade(metal, 60));
  return img;
}

// A directional sheet: four columns (right, up, left, down), four frames, the
// picture drawn facing right and turned for the other columns.
Image four_way(int size, const std::function<void(Image&, int)>& draw_right) {
  std::vector<Image> cells;
  for (int f = 0; f < 4; ++f) {
    // Each frame is drawn once, so the four directions cannot drift apart when the picture is
    // changed.
    Image right(size, size);
    draw_right(right, f);
    for (int r = 0; r < 4; ++r) {
      Image cell(size, size);
      for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
          // Column r shows the picture turned to direction r (right, up, left, down).
          int sx = x, sy = y;
          // Works backwards, finding for each target pixel the source pixel that lands there, so
          // the turn leaves no holes. At size 96 the source pixel (90, 48) shows at (48, 5) for
          // up, (5, 48) for left and (47, 90) for down. Left is a mirror image and not a half
          // turn, so the picture's top stays on top.
          switch (r) {
            case 0: break;
            case 1: sx = size - 1 - y; sy = x; break;
            case 2: sx = size - 1 - x; sy = y; break;
            case 3: sx = y; sy = size - 1 - x; break;
          }
          const Colour c = right.get_pixel(sx, sy);
          if (c.a > 0.0f) cell.set_pixel(x, y, c);
        }
      }
      cells.push_back(std::move(cell));
    }
  }
  return sheet(cells, 4);
}

Image pike_vfx() {
  // The spear's thrust down the three cells ahead.
  return four_way(112, [](Image& img, int f) {
    // The thrust starts from the middle of the 112-pixel cell and reaches 70, 84, 98 and about
    // 101: the factor 0.8 holds back the last frame so the spear seems to stop.
    const float reach = 56.0f + 14.0f * float(f + 1) * (f < 3 ? 1.0f : 0.8f);
    const int a = 255 - 50 * f;
    line(img, 62.0f, 56.0f, reach, 56.0f, rgb(255, 255, 230, a), 2);
    // Two fainter streaks run beside the shaft and end six pixels short of its reach, which makes
    // the front look pointed.
    line(img, 60.0f, 54.0f, reach - 6.0f, 54.0f, rgb(200, 220, 255, a / 2));
    line(img, 60.0f, 58.0f, reach - 6.0f, 58.0f, rgb(200, 220, 255, a / 2));
  });
}

Image archer_tumkin_vfx() {
  // An arrow leaving the bow, with its streak.
  return four_way(96, [](Image& img, int f) {
    // The tip moves 9 pixels per frame, from 58 to 85, and stays within the 96-pixel cell. The
    // other parts of the arrow are placed relative to it.
    const float tip = 58.0f + 9.0f * float(f);
    const int a = 255 - 45 * f;
    line(img, tip - 14.0f, 48.0f, tip, 48.0f, rgb(150, 100, 60, a));
    // Two short strokes meet just past the tip to form the head; the two after them form the
    // feathers at the rear end.
    line(img, tip - 2.0f, 46.0f, tip + 1.0f, 48.0f, rgb(220, 220, 230, a));
    line(img, tip - 2.0f, 50.0f, tip + 1.0f, 48.0f, rgb(220, 220, 230, a));
    line(img, tip - 14.0f, 46.0f, tip - 12.0f, 48.0f, rgb(240, 240, 240, a));
    line(img, tip - 14.0f, 50.0f, tip - 12.0f, 48.0f, rgb(240, 240, 240, a));
    line(img, 52.0f, 48.0f, tip - 16.0f, 48.0f, rgb(255, 255, 255, a / 3));
  });
}

Image blunderbuss_tumkin_vfx() {
  // The muzzle blast: a flash that opens into a cone of smoke.
  return four_way(80, [](Image& img, int f) {
    const float x0 = 48.0f + 4.0f * float(f);
    const float r = 3.0f + 3.0f * float(f);
    // Two frames of flame are followed by two of smoke, whose alpha is 120 and then 80.
    const Px fire = f < 2 ? rgb(255, 220, 90, 240) : rgb(180, 170, 160, 200 - 40 * f);
    ellipse(img, x0, 40.0f, r, r * 0.8f, fire);
    if (f < 2) ellipse(img, x0 - 2.0f, 40.0f, r * 0.5f, r * 0.4f, rgb(255, 255, 230));
    for (int k = -1; k <= 1; k += 2) {
      // Puffs above and below the front edge widen the cone at half the alpha. In the last frame
      // they reach about column 78 of 80, so larger steps would be cut off.
      ellipse(img, x0 + r, 40.0f + float(k) * r * 0.8f, r * 0.5f, r * 0.5f, alpha(fire, fire.a / 2));
    }
  });
}

Image shrapnel() {
  return frames_down(48, 48, 3, [](Image& img, int f) {
    // The pieces fly out to 6, 14 and 22 pixels from the centre, and the last distance just fits
    // the 48-pixel cell.
    const float reach = 6.0f + 8.0f * float(f);
    for (int k = 0; k < 8; ++k) {
      const float a = float(k) * pi / 4.0f + 0.2f;
      const int x = round_px(24.0f + reach * std::cos(a));
      const int y = round_px(24.0f + reach * std::sin(a));
      fill_rect(img, x, y, 2, 2, rgb(90, 85, 80));
      // Replaces one corner of the 2x2 piece with a glowing pixel, so it must follow the fill.
      put(img, x, y, rgb(255, 200, 80));
    }
    if (f == 0) ellipse(img, 24.0f, 24.0f, 4.0f, 4.0f, rgb(255, 230, 120));
  });
}

Image summon_vfx() {
  // A ring of light that gathers, flashes and fades while sparks rise.
  return frames_down(32, 32, 12, [](Image& img, int f) {
    const float t = float(f) / 11.0f;
    // The ring shrinks from 14 to 4 pixels over the first half and then keeps that size. The flash
    // further down starts at frame 5, when the radius is about 4.9.
    const float r = 14.0f - 10.0f * std::min(1.0f, t * 2.0f);
    const int a = int(255 * (1.0f - t * 0.85f));
    for (int k = 0; k < 10; ++k) {
      const float ang = float(k) * pi / 5.0f + t * 2.0f;
      put(img, round_px(16.0f + r * std::cos(ang)), round_px(18.0f + r * 0.5f * std::sin(ang)), rgb(180, 150, 255, a));
    }
    if (f >= 5 && f <= 8) ellipse(img, 16.0f, 16.0f, 5.0f, 8.0f, rgb(230, 220, 255, 200));
    for (int k = 0; k < 4; ++k) {
      const int x = 8 + 5 * k;
      // Sparks rise three pixels per frame and wrap within 24 rows, with k * 7 spreading their
      // starting heights. The second spark starts at row 21, reaches row 6 at frame 5 and begins
      // again at row 27.
      const int y = 28 - ((f * 3 + k * 7) % 24);
      put(img, x, y, rgb(255, 250, 200, a));
    }
  });
}

}  // namespace

// Works in two passes: the first gathers the sheets by name from all enemy kinds, the second picks
// a figure height for each and draws it. The effects at the end do not depend on the enemies.
void write_enemy_sprites(const std::filesystem::path& folder) {
  // One sheet per name; kinds that share a sheet share its size and frames.
  std::map<std::string, Sheet> sheets;
  for (const EnemyType& ty : every_enemy_type()) {
    Sheet s{enemy::draw_size(ty), ty.anim_frame_count()};
    if (ty.kind == EnemyType::Slime || ty.kind == EnemyType::LavaSlime) {
      s.lava = ty.kind == EnemyType::LavaSlime;
      s.generation = static_cast<int32_t>(ty.generation);
    }
    // The first kind with a name supplies the sheet. A later one adds nothing and is checked for
    // the same size and frame count, since the game would otherwise cut the shared picture
    // wrongly.
    auto [at, added] = sheets.emplace(ty.asset_name(), s);
    TK_ASSERT(added || (at->second.size == s.size && at->second.frames == s.frames),
              "enemy sheet {} is shared by kinds of different sizes", ty.asset_name());
  }
  for (const auto& [name, s] : sheets) {
    // Small kinds (babies, pygmies, imps, pixies) stand half a cell high.
    float figure = float(s.size.body) - 1.0f;
    if (s.size.cell == 16 && s.generation == 0) {
      // The sheet does not hold the enemy's height, so the first kind that uses this name is made
      // once just to read it.
      for (const EnemyType& ty : every_enemy_type()) {
        if (ty.asset_name() != name) continue;
        if (Enemy::make(ty, 0, {0, 0}, {0, 1}).height < 16.0f) figure = 9.0f;
        break;
      }
    }
    // In 16-pixel cells slimes grow with their generation: with a body height of 16, generation 1
    // gives 8.8 and generation 5 gives 15.2. In larger cells they take 90 percent of the body
    // height.
    if (s.generation > 0) figure = float(s.size.body) * (s.size.cell == 16 ? 0.45f + 0.1f * float(s.generation) : 0.9f);
    save_sprite(folder, name, enemy_sheet(name, s, figure));
  }

  save_sprite(folder, "stun_status", stun_status());
  save_sprite(folder, "boss_hp_bar", boss_hp_bar());
  save_sprite(folder, "pike_vfx", pike_vfx());
  save_sprite(folder, "archer_tumkin_vfx", archer_tumkin_vfx());
  save_sprite(folder, "blunderbuss_tumkin_vfx", blunderbuss_tumkin_vfx());
  save_sprite(folder, "shrapnel", shrapnel());
  save_sprite(folder, "summon_vfx", summon_vfx());
}

}  // namespace tk::gen
