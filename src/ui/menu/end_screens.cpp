/*
 * Draws the screens that close a run, each as a coloured heading, its own content and a list menu
 * below. Victory and defeat share the statistics block, which reads the counters still held in the
 * level, so the level must keep them until these screens are done. The unlock screen lays out one
 * card for each newly unlocked entry instead.
 */
#include "ui/menu/end_screens.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "app/game.h"
#include "render/render_text.h"
#include "ui/menu/list_menu.h"
#include "ui/unlock_card.h"
#include "ui/warning.h"
#include "util/locale.h"

namespace tk::menu_state {
namespace {

void draw_heading(Game& game, SpriteList& list, std::string_view colour, std::string_view field, float y) {
  list_menu::draw_heading(game, list, std::string(colour) + locale::text(game.locale, "UI_MenuHeadings", field), y,
                          -0.95f);
}

uint32_t count_of(const Stats& stats, StatKey::Kind kind) {
  // A statistic without an entry reads as 0; looking it up with find leaves the map unchanged.
  auto it = stats.find(StatKey(kind));
  return it == stats.end() ? 0 : it->second;
}

}  // namespace

void draw_run_statistics(Game& game, Vec2 position, SpriteList& list) {
  struct Line {
    std::string_view key;
    std::string_view separator;
    StatKey::Kind stat;
  };
  static constexpr std::array<Line, 4> lines = {{
      {"UI_GoldCollected", ": $", StatKey::GoldCoins},
      {"UI_GoblinKilled", ": |{goblins}", StatKey::Kills},
      {"UI_DamageDealt", ": |{damage}", StatKey::Damage},
      {"UI_DaySurvived", ": |{days}", StatKey::Days},
  }};
  std::array<std::string, 4> texts;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The separators are joined as plain text, not run through a formatter, so their braces reach
    // measure_text and draw_text unchanged and the centring is measured on the very string drawn.
    texts[i] = locale::text(game.locale, lines[i].key, "text") + std::string(lines[i].separator) +
               std::to_string(count_of(game.level.stats, lines[i].stat));
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    const float w = render_text::measure_text(texts[i], game.render_context.atlas);
    render_text::draw_text(list, texts[i], position.x - w / 2.0f, position.y + 18.0f * static_cast<float>(i), -0.95f,
                           game.render_context.atlas, 1.0f, false);
  }
}

void show_defeat_screen(Game& game, SpriteList& list) {
  draw_heading(game, list, render_text::red, "defeated", 100.0f);
  draw_run_statistics(game, Vec2{320.0f, 142.0f}, list);
  // The defeat list has neither heading nor prompt and a single row, so the returned y is 222 + 20
  // = 242, where the reason below may begin.
  const float below_rows = list_menu::show_list_menu(ListMenu::Defeat, game, list, Vec2{320.0f, 222.0f}, -0.95f);
  // Told as a failed Save and quit is, for as long as the screen shows, since
  // the next start would offer the lost run to Continue.
  if (game.lost_run_kept) {
    list_menu::draw_reason(game, list, warning::save_failed(*game.lost_run_kept, lib::now()), below_rows, -0.95f);
  }
}

void show_victory_screen(Game& game, SpriteList& list) {
  draw_heading(game, list, "|cA8CA58FF", "survived", 100.0f);
  draw_run_statistics(game, Vec2{320.0f, 142.0f}, list);
  list_menu::show_list_menu(ListMenu::Victory, game, list, Vec2{320.0f, 222.0f}, -0.95f);
}

Vec2 unlock_card_centre(size_t k, size_t n) {
  // The row is 128 * n wide and starts half of that left of 320; the added 0.5 moves from a card's
  // left edge to its centre. Three cards stand at 192, 320 and 448, two at 256 and 384.
  const float x = 320.0f - 64.0f * static_cast<float>(n) + 128.0f * (static_cast<float>(k) + 0.5f);
  return Vec2{x, 174.0f};
}

void show_unlock_screen(Game& game, SpriteList& list) {
  draw_heading(game, list, "|cE8C170FF", "unlocked", 60.0f);
  const size_t n = game.newly_unlocked.size();
  // With nothing unlocked no card is drawn, and the heading and the menu still show.
  for (size_t k = 0; k < n; ++k) {
    // Shown, not chosen: these cards never take a click.
    requirement::draw_unlock_card(game.newly_unlocked[k], false, false, unlock_card_centre(k, n), list, game);
  }
  list_menu::show_list_menu(ListMenu::Unlock, game, list, Vec2{320.0f, 252.0f}, -0.95f);
}

}  // namespace tk::menu_state
