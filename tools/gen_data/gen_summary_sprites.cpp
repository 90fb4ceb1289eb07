// Sprites of the run summary on the full-map screenshot: the population and
// banish-credit icons drawn inside text ("|{population}", "|{banish}"), 16
// pixels high with three empty rows on top like the glyphs, and the frame of a
// relic slot, plain or holding a curse.
#include <filesystem>
#include <string_view>

#include "gen_draw.h"

namespace tk::gen {
namespace {

constexpr Px skin{236, 196, 150, 255};
constexpr Px tunic{90, 130, 200, 255};
constexpr Px gold{244, 196, 64, 255};
constexpr Px wood{120, 84, 52, 255};
constexpr Px wood_light{168, 124, 82, 255};
constexpr Px curse_dark{72, 30, 64, 255};
constexpr Px curse_light{150, 52, 92, 255};

// A 20 x 20 relic slot: its floor under a dark rim and a lighter inner rim.
Image slot_frame(Px floor, Px rim) {
  Image img(20, 20);
  fill_rect(img, 1, 1, 18, 18, floor);
  outline_rect(img, 0, 0, 20, 20, ink);
  outline_rect(img, 1, 1, 18, 18, rim);
  return img;
}

}  // namespace

void write_summary_sprites(const std::filesystem::path& folder) {
  save_sprite(folder, "population", text_icon({"..sss..", "..sss..", "...s...", ".ttttt.", "t.ttt.t", "..t.t..",
                                               "..t.t.."},
                                              {{'s', skin}, {'t', tunic}}));
  save_sprite(folder, "banish", text_icon({"...k...", "..ggg..", ".ggggg.", ".ggggg.", "ggggggg", "...k..."},
                                          {{'g', gold}, {'k', ink}}));
  save_sprite(folder, "relic_slot", slot_frame(wood, wood_light));
  save_sprite(folder, "curse_slot", slot_frame(curse_dark, curse_light));
}

}  // namespace tk::gen
