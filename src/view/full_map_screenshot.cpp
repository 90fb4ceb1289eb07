/*
 * Paints one picture of the whole map: the chunks' bounds give a canvas, the live view's own
 * drawing code fills one SpriteList, and the sprites in it are copied onto the image. compose runs
 * the steps, and their order matters: map, enemies and routes go in at view positions, are
 * filtered and moved together, and only then is the summary added, since its positions are canvas
 * pixels already. Sorting comes right before painting, because paint keeps to list order.
 */
#include "view/full_map_screenshot.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "core/saturate.h"
#include "content/guild.h"
#include "content/type_entity.h"
#include "lib/lib.h"
#include "render/render_text.h"
#include "sim/enemy_move.h"
#include "sim/income.h"
#include "sim/tumkin_attack.h"
#include "state/level.h"
#include "util/locale.h"
#include "util/log.h"
#include "view/enemy_draw.h"
#include "view/hud_draw.h"
#include "view/path_preview_draw.h"
#include "view/world_draw.h"

namespace tk::full_map_screenshot {

// ---------------------------------------------------------------------------
// [Canvas]

std::optional<Canvas> canvas_for(const World& world) {
  std::span<const IVec2> keys = world.chunk_order();
  if (keys.empty()) return std::nullopt;
  // Both corners start at a real chunk, not at (0, 0), so a map lying wholly to one side of the
  // origin gets no empty stretch.
  IVec2 lo = keys.front();
  IVec2 hi = keys.front();
  for (IVec2 k : keys) {
    lo = {std::min(lo.x, k.x), std::min(lo.y, k.y)};
    hi = {std::max(hi.x, k.x), std::max(hi.y, k.y)};
  }
  // hi - lo leaves out the last chunk itself, so its 80 pixels join the two margins. Chunks (-1,
  // 0) to (2, 1) give 3 * 80 + 208 = 448 by 288, with origin (-144, -64).
  const int32_t extra = chunk_pixels + 2 * margin;
  return Canvas{
      .size = {(hi.x - lo.x) * chunk_pixels + extra, (hi.y - lo.y) * chunk_pixels + extra},
      .origin = {lo.x * chunk_pixels - margin, lo.y * chunk_pixels - margin},
  };
}

Vec2 view_offset(Vec2 camera, Vec2 shake, Vec2 drag_delta) {
  // Adding 0.5 before the floor rounds to a whole pixel, halves upward: 10.5 gives 11, -10.5 gives
  // -10.
  return {std::floor(camera.x + shake.x + 0.5f - drag_delta.x), std::floor(camera.y + shake.y + 0.5f - drag_delta.y)};
}

void remove_view_only_sprites(SpriteList& list) {
  std::erase_if(list, [](const Sprite& s) { return s.name == "debug_square" || s.name == "boss_indicator"; });
}

void move_onto_canvas(SpriteList& list, Vec2 view, IVec2 origin) {
  const float ox = float(origin.x);
  const float oy = float(origin.y);
  for (Sprite& s : list) {
    // The world is drawn with a cell at 16 * x + 320 - view.x, so this takes both terms back out
    // and subtracts the origin. Column 3 with view 100 stands at 268; with origin -144 it moves to
    // 192, which is 48 + 144.
    s.position.x = s.position.x + view.x - ox + -320.0f;
    s.position.y = s.position.y + view.y - oy + -180.0f;
  }
}

// ---------------------------------------------------------------------------
// [Summary]

std::string income_text(std::string_view gold_text, uint32_t income) {
  // Empty text is caught first, as 0 - 1 would wrap to a huge width. "$1234" gives width 4, so an
  // income of 56 gets two spaces before it; a longer income is not cut.
  size_t width = gold_text.empty() ? 0 : gold_text.size() - 1;
  return fmt::format("|cA8CA58FF+{:>{}}", income, width);
}

uint32_t income_total(float world_income, std::span<const float> relic_incomes) {
  float sum = world_income;
  for (float r : relic_incomes) sum += r;
  // A NaN sum fails the comparison too and gives 0.
  return sum > 0.0f ? saturating_cast<uint32_t>(sum) : 0u;
}

// Slot 3 on a canvas 288 high has its frame at (112, 248) and its icon at (120, 256), 8 pixels
// further in on both axes.
Sprite build_bar_frame(int32_t j, int32_t h, bool filled) {
  return sprite::natural(filled ? "button_out" : "button_in", {float(36 * j + 4), float(h - 40)}, -0.97f, false,
                         false);
}

// ---------------------------------------------------------------------------
// [Painting]

void paint(const SpriteList& list, const ArenaShelf16& atlas, Image& canvas) {
  for (const Sprite& s : list) {
    const Image* img = atlas.find_image(s.name.view());
    // A grid of 0 has to be skipped here, before it divides the sheet's size below.
    if (img == nullptr || s.grid.x <= 0 || s.grid.y <= 0) continue;
    const int32_t cw = img->width / s.grid.x;
    const int32_t ch = img->height / s.grid.y;
    // A cell outside the sheet has no pixels to copy.
    if (s.cell.x < 0 || s.cell.y < 0 || s.cell.x >= s.grid.x || s.cell.y >= s.grid.y) continue;
    int32_t dx = saturating_cast<int32_t>(s.position.x);
    int32_t dy = saturating_cast<int32_t>(s.position.y);
    // Halving is in whole pixels: a centred cell 15 wide moves 7 to the left.
    if (s.centre_x) dx -= cw / 2;
    if (s.centre_y) dy -= ch / 2;
    canvas.blit_tinted(*img, dx, dy, s.cell.x * cw, s.cell.y * ch, (s.cell.x + 1) * cw, (s.cell.y + 1) * ch,
                       s.colour);
  }
}

// ---------------------------------------------------------------------------
// [Composing]

namespace {

constexpr float text_depth = -0.99f;

void text(SpriteList& list, const ArenaShelf16& atlas, std::string_view s, int32_t x, int32_t y) {
  render_text::draw_text(list, s, float(x), float(y), text_depth, atlas, 1.0f, false);
}

std::string run_heading(const Level& level, const Locale& locale) {
  if (const auto* campaign = std::get_if<RunType::Campaign>(&level.run_type)) {
    return guild::title(campaign->guild, locale);
  }
  // Whatever is neither a campaign nor a daily run gets the random heading, so a new run type
  // needs its own branch here.
  if (std::holds_alternative<RunType::Daily>(level.run_type)) return locale::text(locale, "UI_Mode_Daily", "heading");
  return locale::text(locale, "UI_Mode_Random", "heading");
}

// The enemies as the view draws them. The step time asks which enemies carry
// a banner; the level alone answers that here.
void add_enemies(const Level& level, Vec2 view, SpriteList& list) {
  // Banner carriers are gathered in a pass of their own, so that enemies standing before a banner
  // in the list are drawn with the full set too.
  std::vector<uint64_t> banners;
  for (size_t i = 0; i < level.enemies.size(); ++i) {
    const EnemyType::Kind k = level.enemies[i].ty.kind;
    if (k == EnemyType::Banner || k == EnemyType::BannerHorseman) banners.push_back(i);
  }
  for (size_t i = 0; i < level.enemies.size(); ++i) {
    enemy::draw_enemy(level.enemies[i], view, -0.7f, enemy::ticks_per_step(level, banners, i), list);
  }
}

void add_summary(const Level& level, const Locale& locale, const ArenaShelf16& atlas, int32_t population,
                 SpriteList& list, IVec2 size) {
  // Left column: the run's date for a daily run, day, run kind and biome.
  int32_t t = 4;
  if (const auto* daily = std::get_if<RunType::Daily>(&level.run_type)) {
    text(list, atlas, locale::format_date(daily->date, locale), 4, 4);
    t = 19;
  }
  std::string day = locale::text(locale, "UI_Text_Day", "text");
  locale::replace_all(day, "#day_number#", std::to_string(level.day_n));
  text(list, atlas, day, 4, t);
  text(list, atlas, run_heading(level, locale), 4, t + 15);
  text(list, atlas, biome::title(level.biome, locale), 4, t + 30);

  // Right column: the counters, the income's digits under the gold's.
  std::vector<float> relic_incomes;
  for (size_t i = 0; i < level.relics.size(); ++i) relic_incomes.push_back(income::relic_income(level, i));
  const uint32_t income = income_total(income::total_income(level, 0.0f), relic_incomes);
  const std::string gold = fmt::format("${}", level.gold);
  // A level may have no kills entry yet; the end iterator is read as 0 further down.
  auto kills = level.stats.find(StatKey(StatKey::Kills));
  const int32_t x = size.x - 64;
  text(list, atlas, gold, x, 4);
  text(list, atlas, income_text(gold, income), x, 14);
  // Doubled braces are fmt's escape for a single one: 3 lives give "|{hp}3".
  text(list, atlas, fmt::format("|{{hp}}{}", level.lives), x, 24);
  const int32_t housing = tumkin::housing_capacity(level.world, level.relics);
  text(list, atlas, fmt::format("|{{population}}{}/{}", population, housing), x, 34);
  text(list, atlas, fmt::format("|{{banish}}{}", level.banish_credits), x, 44);
  text(list, atlas, fmt::format("|{{goblins}}{}", kills == level.stats.end() ? 0u : kills->second), x, 54);

  // With this shift the 16-pixel icons span size.y - 62 to size.y - 46, above the bar's frames,
  // which start at size.y - 40.
  hud::draw_relic_slots(level, list, -1.0f, float(size.y - 82), float(size.x));
  draw_build_bar(list, size.y, level.build_menu.size(), [&](int32_t j, float bx, float by) {
    level.build_menu[size_t(j)].draw_icon(list, bx, by, -0.98f, Colour{1.0f, 1.0f, 1.0f, 1.0f});
  });
}

}  // namespace

std::optional<Image> compose(const Level& level, const Locale& locale, const ArenaShelf16& atlas, Vec2 view,
                             int32_t population, const PathPreview* routes) {
  std::optional<Canvas> canvas = canvas_for(level.world);
  // Every level holds at least its home chunk; an empty world has nothing to show.
  if (!canvas) return std::nullopt;
  Image image(canvas->size.x, canvas->size.y);
  // The margin and any gap between chunks keep this opaque black.
  image.fill({0.0f, 0.0f, 0.0f, 1.0f});

  // The world as the view draws it this frame, but every chunk of it.
  SpriteList list;
  // Without whole_map only the chunks near a 640 by 360 view would be drawn. The offset must be
  // the one move_onto_canvas gets below, or it would not cancel out.
  world::draw_world(
      level,
      world::WorldView{.offset = view, .hovered = std::nullopt, .now = lib::seconds_since_start(), .whole_map = true},
      list, atlas);
  add_enemies(level, view, list);
  if (routes) path_preview::draw(*routes, list, level, view);
  TK_LOG("o: {}", to_debug_string(view));
  remove_view_only_sprites(list);
  move_onto_canvas(list, view, canvas->origin);
  add_summary(level, locale, atlas, population, list, canvas->size);
  Sprite::sort_for_drawing(list);
  paint(list, atlas, image);
  return image;
}

}  // namespace tk::full_map_screenshot
