// Relic art: one 16x16 icon per relic under the relic's sprite name, and the
// seven 24x24 frames drawn behind shop offers ("frame_relic_*" rounded, in the
// rarity's colour; "frame_plant_*" square with leafy corners; "frame_curse").
// An icon is one of a few silhouettes (blade, potion, gem, mushroom, ...) in
// two colours of the relic's own; the generator stops if two relics would
// look the same.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/relic.h"
#include "content/upgrade.h"
#include "gen_draw.h"

namespace tk::gen {
namespace {

enum class Shape : uint8_t {
  Blade, Arrow, Gem, Potion, Ring, Amulet, Mushroom, Book, Pouch, Tool, Garment, Orb, Charm, Skull, Bell, Boot,
};

// 'o' outline, 'a' main colour, 'b' second colour, 'h' highlight.
const std::vector<std::string_view>& shape_rows(Shape s) {
  static const std::array<std::vector<std::string_view>, 16> rows = {{
      // Blade
      {"............oo..", "...........ohao.", "..........ohao..", ".........ohao...", "........ohao....",
       ".......ohao.....", "......ohao......", ".....ohao.......", "..oo.oao........", "..obooo.........",
       "...obbo.........", "..obobbo........", ".obo..oo........", ".oo.............", "................",
       "................"},
      // Arrow
      {"..........oooo..", "..........ohao..", "...........oao..", "..........oaoao.", ".........oao.oo.",
       "........obo.....", ".......obo......", "......obo.......", ".....obo........", "..o.obo.........",
       ".oaobo..........", "..oao...........", ".oaoao..........", ".oo.oo..........", "................",
       "................"},
      // Gem
      {"................", "................", "....oooooooo....", "...ohhaaaabbo...", "..ohaaaaaaabbo..",
       ".oooooooooooooo.", ".ohaaaaaaaaabbo.", "..ohaaaaaaabbo..", "...ohaaaaabbo...", "....ohaaabbo....",
       ".....ohabbo.....", "......obbo......", ".......oo.......", "................", "................",
       "................"},
      // Potion
      {"......oooo......", "......obbo......", "......oooo......", ".......oo.......", "......ohao......",
       ".....ohaaao.....", "....ohaaaaao....", "...ohaaaaaaao...", "...oaaaaaaaao...", "...oaaaaaaaao...",
       "...obaaaaaabo...", "....obbbbbbo....", ".....oooooo.....", "................", "................",
       "................"},
      // Ring
      {"................", "......oooo......", ".....obhbbo.....", "......oooo......", ".....oaaaao.....",
       "....oaoooohao...", "...oao....oao...", "...oao....oao...", "...oao....oao...", "...oao....oao...",
       "....oaoooohao...", ".....oaaaao.....", "......oooo......", "................", "................",
       "................"},
      // Amulet
      {"...oo......oo...", "...oao....oao...", "....oao..oao....", ".....oaooao.....", "......oaao......",
       ".....oooooo.....", "....obbbbbbo....", "...obhbbbbbbo...", "...obbbaabbbo...", "...obbaaaabbo...",
       "...obbbaabbbo...", "....obbbbbbo....", ".....oooooo.....", "................", "................",
       "................"},
      // Mushroom
      {"................", ".....oooooo.....", "...ooaaaaaaoo...", "..oahaabbaaaao..", ".oaaaaaaaabbaao.",
       ".oabbaaaaaaaaao.", ".oooooooooooooo.", "......ohho......", "......ohho......", "......ohho......",
       "......ohho......", ".....ohhhho.....", ".....oooooo.....", "................", "................",
       "................"},
      // Book
      {"................", "...oooooooooo...", "..obaaaaaaaaao..", "..obahhhhhhaao..", "..obaaaaaaaaao..",
       "..obahhhhhaaao..", "..obaaaaaaaaao..", "..obaaabbaaaao..", "..obaabbbbaaao..", "..obaaabbaaaao..",
       "..obaaaaaaaaao..", "..obhhhhhhhhho..", "..ooooooooooooo.", "................", "................",
       "................"},
      // Pouch
      {"................", "......oooo......", ".....obbbbo.....", "......oooo......", ".....oaaaao.....",
       "....oaahaaao....", "...oaahaaaaao...", "..oaahaaaaaaao..", "..oaaaaabbaaao..", "..oaaaabbbbaao..",
       "..oaaaaabbaaao..", "...oaaaaaaaao...", "....oooooooo....", "................", "................",
       "................"},
      // Tool
      {"................", "..oooooooo......", ".ohaaaaaaao.....", ".oaaaaaaaao.....", "..ooooobbo......",
       "......obbo......", ".......obbo.....", "........obbo....", ".........obbo...", "..........obbo..",
       "...........obbo.", "............ooo.", "................", "................", "................",
       "................"},
      // Garment
      {"................", "...ooo....ooo...", "..oaaaoooooaaao.", ".oaaaabbbbaaaao.", ".oaaoaaaaaaoaao.",
       ".ooo.ohaaaao.oo.", ".....ohaaaao....", ".....oaaaaao....", ".....oaabaao....", ".....oaaaaao....",
       ".....obbbbbo....", ".....ooooooo....", "................", "................", "................",
       "................"},
      // Orb
      {"................", ".....oooooo.....", "....ohhaaaao....", "...ohaaaaaaao...", "..ohaaaaaaaaao..",
       "..oaaaabbaaaao..", "..oaaabbbbaaao..", "..oaaaabbaaaao..", "..oaaaaaaaaabo..", "...oaaaaaaabo...",
       "....oaaaaabo....", ".....oooooo.....", "................", "................", "................",
       "................"},
      // Charm (a claw, an ear, a bone, a barb: a curved piece on a cord)
      {"................", "..oo............", "..obo...........", "...obo..........", "....obooooo.....",
       ".....oahhaao....", "....oaaaaaaao...", "...oaaabbaaao...", "...oaabbbbaao...", "....oaaaaaao....",
       ".....oaaaao.....", "......oaao......", ".......oo.......", "................", "................",
       "................"},
      // Skull
      {"................", ".....oooooo.....", "....ohaaaaao....", "...ohaaaaaaao...", "...oaaaaaaaao...",
       "...oaoooaoooo...", "...oaobboobbo...", "...oaoooaoooo...", "....oaaaoaaao...", ".....oaaaaao....",
       ".....oaoaoao....", "......ooooo.....", "................", "................", "................",
       "................"},
      // Bell
      {"................", ".......oo.......", "......obbo......", ".....oooooo.....", "....ohaaaao.....",
       "....ohaaaaao....", "...ohaaaaaaao...", "...oaaaaaaaao...", "..oaaaaaaaaaao..", ".oaaaaaaaaaaaao.",
       ".oooooooooooooo.", "......obbo......", ".......oo.......", "................", "................",
       "................"},
      // Boot
      {"................", ".....ooooo......", ".....ohaao......", ".....oaaao......", ".....oaaao......",
       ".....oaaao......", ".....oaaao......", ".....oaaaoooo...", ".....oaaaaaaao..", "....oaaaaaaaaao.",
       "....obbbbbbbbbo.", "....ooooooooooo.", "................", "................", "................",
       "................"},
  }};
  return rows[static_cast<size_t>(s)];
}

Shape shape_of(Relic r) {
  using R = Relic;
  switch (r) {
    case R::RustyShiv: case R::ExecutionersHood: case R::Balisong: case R::Fleam: case R::Hatchet:
    case R::Whetstone: case R::MorningStar: case R::Pike: case R::BloodWhip: return Shape::Blade;
    case R::BodkinArrow: case R::Quiver: case R::FragShot: case R::PowderCharge: case R::StingrayBarb:
    case R::SummoningPortal: return Shape::Arrow;
    case R::Diamond: case R::Ruby: case R::Emerald: case R::Sapphire: case R::GoldNugget: case R::Coal:
    case R::Mirror: case R::CrystalFlute: return Shape::Gem;
    case R::HealthPotion: case R::SleepingPotion: case R::FairyBottle: case R::BloodChalice: case R::Mead:
    case R::Espresso: case R::ChilliJam: case R::MasterBroth: case R::Ectoplasm: case R::GalaxyHops:
    case R::PlutoniumRod: case R::Pesticide: case R::Herbicide: return Shape::Potion;
    case R::WeddingRing: case R::BerserkerRing: case R::FoolsGold: case R::Shackles: return Shape::Ring;
    case R::StoneAmulet: case R::BerserkerAmulet: case R::GarlicNecklace: case R::PrayerBeads: case R::BoneChimes:
    case R::DreamCatcher: case R::AncientSeal: case R::KissOfDeath: return Shape::Amulet;
    case R::FlyAgaric: case R::Morel: case R::Deathcap: case R::GoldTop: case R::Chanterelle: case R::LionsMane:
    case R::Shiitake: case R::PennyBun: case R::SeedPods: return Shape::Mushroom;
    case R::StrategyManual: case R::TacticsManual: case R::PropertyDeed: case R::Map: case R::ToiletPaper:
    case R::Binoculars: return Shape::Book;
    case R::PiggyBank: case R::PotOfGold: case R::ShoppingBasket: case R::FruitBasket: case R::Supplies:
    case R::MysteryBox: case R::AirDrop: case R::RecyclingBin: case R::Earthworms: case R::Salad:
    case R::HuckleberryPie: case R::StrongTubers: case R::Pollinators: return Shape::Pouch;
    case R::Hammer: case R::Trowel: case R::Pickaxe: case R::Jackhammer: case R::Plow: case R::GreenThumb:
    case R::FishingHook: case R::SewerPipe: return Shape::Tool;
    case R::RedHat: case R::Kilt: case R::Flannel: case R::WolfMantle: case R::MonkRobes: case R::Sombrero:
    case R::BarrowsArmour: case R::BunkBed: return Shape::Garment;
    case R::Palantir: case R::BlackHole: case R::Sun: case R::FullMoon: case R::Dice: case R::WheelOfFortune:
    case R::Sundial: case R::JackOLantern: case R::PhilosophersSpoon: return Shape::Orb;
    case R::WolfClaw: case R::WolfHeart: case R::GoblinEar: case R::GoblinBone: case R::CrownOfThorns:
    case R::BriarHeart: case R::CursedIdol: case R::PepperX: return Shape::Charm;
    case R::PiggyBell: case R::TempleBell: case R::Bagpipes: return Shape::Bell;
    case R::Gumboots: case R::IceSkates: return Shape::Boot;
    default: break;
  }
  return relic::rarity(r) == Rarity::Curse ? Shape::Skull : Shape::Orb;
}

// Main colours: warm to cold, light enough to read against the frames.
constexpr std::array<Px, 12> hues = {{{214, 70, 60, 255},   {232, 140, 52, 255}, {236, 206, 72, 255},
                                      {132, 196, 70, 255},  {60, 160, 96, 255},  {64, 184, 184, 255},
                                      {72, 124, 214, 255},  {120, 88, 200, 255}, {196, 96, 184, 255},
                                      {170, 120, 80, 255},  {200, 200, 210, 255}, {110, 110, 124, 255}}};

Image relic_icon(Relic r, size_t main, size_t second) {
  const Px a = hues[main % hues.size()];
  const Px b = hues[second % hues.size()];
  const Px h{static_cast<uint8_t>((a.r + 255) / 2), static_cast<uint8_t>((a.g + 255) / 2),
             static_cast<uint8_t>((a.b + 255) / 2), 255};
  return pixel_map(shape_rows(shape_of(r)), {{'o', ink}, {'a', a}, {'b', b}, {'h', h}});
}

bool same_pixels(const Image& x, const Image& y) {
  return x.width == y.width && x.height == y.height && x.bytes == y.bytes;
}

// A frame of `size` px: a two-pixel border in the colour with a darker edge
// outside and a see-through middle for the icon.
Image frame(int32_t size, Px colour, bool rounded, bool leaves) {
  Image img(size, size);
  const Px dark{static_cast<uint8_t>(colour.r / 2), static_cast<uint8_t>(colour.g / 2),
                static_cast<uint8_t>(colour.b / 2), 255};
  outline_rect(img, 0, 0, size, size, outline);
  outline_rect(img, 1, 1, size - 2, size - 2, colour);
  outline_rect(img, 2, 2, size - 4, size - 4, dark);
  fill_rect(img, 3, 3, size - 6, size - 6, Px{20, 18, 26, 150});
  if (rounded) {
    for (int32_t x : {0, size - 1}) {
      for (int32_t y : {0, size - 1}) put(img, x, y, clear);
    }
  }
  if (leaves) {
    const Px leaf{96, 176, 72, 255};
    for (int32_t x : {1, size - 4}) {
      for (int32_t y : {1, size - 4}) {
        fill_rect(img, x, y, 3, 3, leaf);
        put(img, x + 1, y + 1, Px{150, 220, 110, 255});
      }
    }
  }
  return img;
}

}  // namespace

void write_relic_sprites(const std::filesystem::path& folder) {
  std::vector<Image> icons;
  for (uint32_t code = 0; code < relic::count; ++code) {
    const Relic r = *relic::from_code(code);
    // Colours step through the hues at different rates so neighbours differ;
    // a clash with an earlier icon moves the second colour on.
    size_t main = code * 5;
    size_t second = code * 7 + 3;
    Image icon = relic_icon(r, main, second);
    for (int tries = 0; tries < 144; ++tries) {
      bool clash = (main % hues.size()) == (second % hues.size());
      for (const Image& other : icons) clash = clash || same_pixels(other, icon);
      if (!clash) break;
      ++second;
      if (tries % 12 == 11) ++main;
      icon = relic_icon(r, main, second);
    }
    for (const Image& other : icons) {
      if (same_pixels(other, icon)) {
        std::fprintf(stderr, "gen_data: relic icon %s looks like another one\n", std::string(relic::fmt_name(r)).c_str());
        std::exit(1);
      }
    }
    save_sprite(folder, relic::sprite_name(r), icon);
    icons.push_back(std::move(icon));
  }

  constexpr int32_t size = 24;
  const Px common{176, 170, 160, 255};
  const Px uncommon{84, 164, 220, 255};
  const Px rare{232, 190, 64, 255};
  save_sprite(folder, "frame_relic_common", frame(size, common, true, false));
  save_sprite(folder, "frame_relic_uncommon", frame(size, uncommon, true, false));
  save_sprite(folder, "frame_relic_rare", frame(size, rare, true, false));
  save_sprite(folder, "frame_plant_common", frame(size, common, false, true));
  save_sprite(folder, "frame_plant_uncommon", frame(size, uncommon, false, true));
  save_sprite(folder, "frame_plant_rare", frame(size, rare, false, true));
  save_sprite(folder, "frame_curse", frame(size, Px{150, 40, 60, 255}, true, false));
}

}  // namespace tk::gen
