/*
 * Lays out the relic row and shortens figures to fit their room. draw_relic_slots takes frame and
 * icon places from the same two slot functions, so both shift together, and caps only the frames
 * at the picture's edge. fit_figures tries ever shorter texts from short_figure until one measures
 * small enough.
 */
#include "view/hud_draw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "content/relic.h"
#include "render/render_text.h"
#include "state/level.h"

namespace tk::hud {

Vec2 relic_slot_centre(size_t i) { return {24.0f * float(i) + 15.0f, 28.0f}; }

// Half of a 16-pixel icon added to this corner gives the slot's centre: slot 1 has 31 + 8 = 39 and
// 20 + 8 = 28.
Vec2 relic_icon_corner(size_t i) { return {24.0f * float(i) + 7.0f, 20.0f}; }

size_t relic_frames_to_draw(int32_t slots, float x, float width) {
  if (slots < 1) return 0;
  // Cells whose left edge 24 i + x lies left of the width: i < (width - x) / 24.
  const float room = (width - x) / 24.0f;
  // Written as a negation so that NaN also gives no frames.
  if (!(room > 0.0f)) return 0;
  // The minimum is taken before the cast, so a huge room cannot overflow it. A float may round a
  // large slot count up, hence the second minimum in integers.
  const size_t visible = size_t(std::min(std::ceil(room), float(slots)));
  return std::min(visible, size_t(slots));
}

void push_relic_frame(SpriteList& list, SpriteName name, Vec2 centre) {
  list.push_back(sprite::natural(name.view(), centre, -0.94f, true, true));
}

void draw_relic_slots(const Level& level, SpriteList& list, float x, float y, float width) {
  const Vec2 offset{x, y};
  const size_t frames = relic_frames_to_draw(level.relic_slots, x, width);
  for (size_t i = 0; i < frames; ++i) push_relic_frame(list, SpriteName("relic_slot"), relic_slot_centre(i) + offset);
  for (size_t i = 0; i < level.relics.size(); ++i) {
    const Vec2 at = relic_icon_corner(i) + offset;
    relic::push_icon(level.relics[i], list, at.x, at.y, -0.941f, Colour{1.0f, 1.0f, 1.0f, 1.0f});
  }
}

std::string short_figure(int64_t figure, int32_t digits) {
  // The size as unsigned, so that the type's lowest value has one too.
  const uint64_t size = figure < 0 ? 0 - static_cast<uint64_t>(figure) : static_cast<uint64_t>(figure);
  if (size < 1000) return std::to_string(figure);
  constexpr std::string_view units = "KMBTQE";
  uint64_t unit = 1000;
  size_t u = 0;
  // Stops at E, 10^18; another factor of 1000 would not fit in 64 bits.
  while (u + 1 < units.size() && size / 1000 >= unit) {
    unit *= 1000;
    ++u;
  }
  const uint64_t whole = size / unit;  // 1 to 999 (to 18 for quintillions)
  const int32_t whole_digits = whole >= 100 ? 3 : whole >= 10 ? 2 : 1;
  // Decimals fill what the whole part leaves: 2147483647 at 3 digits has whole 2, two decimals,
  // step 10^7 and fraction 14, so "2.14B". The count can go negative, and then the whole part
  // stays uncut: 999000 at 1 digit is "999K".
  int32_t decimals = std::clamp(digits, 1, 3) - whole_digits;
  uint64_t step = unit;
  for (int32_t d = 0; d < decimals; ++d) step /= 10;
  uint64_t fraction = decimals > 0 ? size % unit / step : 0;
  // "1.50K" reads as "1.5K", "1.00K" as "1K".
  for (; decimals > 0 && fraction % 10 == 0; --decimals) fraction /= 10;
  std::string text = figure < 0 ? "-" : "";
  text += std::to_string(whole);
  if (decimals > 0) {
    std::string f = std::to_string(fraction);
    // Zeros lost in the number are put back: 1050 has fraction 5 with two decimals and reads
    // "1.05K", not "1.5K".
    text += "." + std::string(static_cast<size_t>(decimals) - f.size(), '0') + f;
  }
  text += units[u];
  return text;
}

std::string fit_figures(std::span<const int64_t> figures, std::string_view between, float room,
                             const ArenaShelf16& atlas) {
  std::string text;
  // 0 stands for the full figures. All figures share one digit count per try, and the last try is
  // kept even if too wide.
  for (int32_t digits : {0, 3, 2, 1}) {
    text.clear();
    for (size_t i = 0; i < figures.size(); ++i) {
      if (i > 0) text += between;
      text += digits == 0 ? std::to_string(figures[i]) : short_figure(figures[i], digits);
    }
    if (render_text::measure_text(text, atlas) <= room) break;
  }
  return text;
}

std::string fit_figure(int64_t figure, float room, const ArenaShelf16& atlas) {
  return fit_figures(std::span<const int64_t>(&figure, 1), "", room, atlas);
}

}  // namespace tk::hud
