/*
 * Draws the daily-run screen anew each frame from state kept in the game object: the chosen date,
 * the set-up generated for it and the leaderboard page. The date is brought into range first, then
 * the set-up is generated if none is held, and both feed the starting items, the map preview and
 * the text column. The leaderboard takes its rows from Steam each frame, adds the player's own row
 * and pads the rest with empty lines. Code that changes the date must also clear the held set-up,
 * or the old date's set-up stays on show.
 */
#include "ui/menu/daily_run_screen.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/game.h"
#include "content/mode.h"
#include "content/relic.h"
#include "render/render_text.h"
#include "sim/daily_run.h"
#include "ui/menu/list_menu.h"
#include "ui/menu/stepper_row.h"
#include "ui/warning.h"
#include "util/locale.h"
#include "view/biome_preview.h"

namespace tk::daily_run_screen {
namespace {

constexpr Colour white{1.0f, 1.0f, 1.0f, 1.0f};
// The page count divides the entries by ten; the eleventh line leaves room for the player's own
// row.
constexpr size_t row_limit = 11;
constexpr size_t name_characters = 24;

void draw_left(Game& game, SpriteList& list, std::string_view text, float x, float y, float depth) {
  render_text::draw_text(list, text, x, y, depth, game.render_context.atlas, 1.0f, false);
}

// The entry count, never below 0 (a count from Steam is only a number).
uint64_t entry_count(Game& game) {
  // Unclamped, a count of -1 would become a huge unsigned number and the page stepper would offer
  // pages almost without end.
  return static_cast<uint64_t>(std::max<int32_t>(game.steam.leaderboard_entry_count(), 0));
}

// The two rows of starting items and the tooltip of the hovered slot.
void draw_starting_items(Game& game, SpriteList& list, const RunSetup& setup) {
  std::optional<std::vector<std::string>> tooltip;
  size_t relics = 0;
  size_t others = 0;
  const Vec2 mouse = game.input.mouse;
  // Relics and other items count their slots separately, so both rows fill from the left however
  // the two kinds are mixed. The third relic has slot 2 and its left edge at 80 + 56 * 2 = 192.
  for (const Upgrade& u : setup.upgrades) {
    const bool relic = u.is_relic();
    const size_t slot = relic ? relics++ : others++;
    const float left = 80.0f + 56.0f * static_cast<float>(slot);
    const float top = relic ? 182.0f : 232.0f;
    // Slots are 48 px in a 56 px step and the rows are 2 px apart, so the mouse is in one slot at
    // most even with both edges counted in.
    if (mouse.x >= left && mouse.x <= left + 48.0f && mouse.y >= top && mouse.y <= top + 48.0f) {
      if (const Relic* r = u.as_relic()) {
        tooltip = relic::tooltip_lines(*r, game.locale);
      } else if (const EntityType* e = u.as_entity()) {
        tooltip = e->tooltip_lines({}, game.locale);
      }
    }
    u.push_icon(list, left + 16.0f, top + 16.0f, -0.98f, white);
    // Our frames are drawn for the 24-px shop slots; here they fill the 48-px
    // slot, just behind the icon so that their filled middle does not hide it.
    Sprite frame = sprite::natural(u.frame_sprite(), Vec2{left, top}, -0.979f, false, false);
    frame.size = Vec2{48.0f, 48.0f};
    list.push_back(std::move(frame));
  }
  if (tooltip) {
    game.tooltip_requests.push_back(TooltipRequest{std::move(*tooltip), std::nullopt, 512, false});
  }
}

void draw_text_column(Game& game, SpriteList& list, const RunSetup& setup, bool is_today) {
  const Locale& loc = game.locale;
  const std::string lines[6] = {
      locale::text(loc, "UI_Text_Map", "text"),
      biome::title(setup.biome, loc),
      locale::text(loc, "UI_Text_Gold", "text"),
      fmt::format("${}", setup.gold),
      locale::text(loc, "UI_Text_Remaining", "text"),
      is_today ? mode::daily_reset_countdown() : std::string("00:00:00"),
  };
  for (int i = 0; i < 6; ++i) draw_left(game, list, lines[i], 164.0f, 88.0f + 16.0f * static_cast<float>(i), -0.98f);
}

}  // namespace

std::chrono::year_month_day last_date(std::chrono::year_month_day today) {
  return std::max(today, daily_run::first_date);
}

std::string_view first_characters(std::string_view text, size_t count) {
  // The lead byte gives the length of a sequence: 0xC3 shifted right by 5 is 0x6, so two bytes.
  // The length falls back to 1 when the text ends too soon or a following byte is not of the form
  // 10xxxxxx, so i moves on every round and never passes the end. The result points into the given
  // text and must not outlive it.
  size_t i = 0;
  for (size_t n = 0; n < count && i < text.size(); ++n) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + len > text.size()) len = 1;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    }
    i += len;
  }
  return text.substr(0, i);
}

std::vector<LeaderboardRow> rows_with_own(std::vector<LeaderboardRow> rows, std::optional<LeaderboardRow> own) {
  const bool listed = std::any_of(rows.begin(), rows.end(), [](const LeaderboardRow& r) { return r.is_own; });
  if (listed || !own) return rows;
  // leaderboard_line colours a row by this flag, so it is set here whatever the row came with.
  own->is_own = true;
  // The result never grows past eleven rows this way: with eleven received and an own rank of 57,
  // the last line shows rank 57.
  if (rows.size() > 10) {
    rows[10] = std::move(*own);
  } else {
    rows.push_back(std::move(*own));
  }
  return rows;
}

std::string leaderboard_line(const LeaderboardRow& row) {
  return fmt::format("{}{:>2}. {}: {}", row.is_own ? "|cE8C170FF" : "", row.rank,
                     first_characters(row.name, name_characters), row.score);
}

void show_leaderboard(Game& game, SpriteList& list, Vec2 position) {
  const std::vector<LeaderboardRow> rows = rows_with_own(game.steam.poll_scores(row_limit), game.steam.own_entry());
  // All eleven lines are drawn even with no scores, so the attempts line at 11 * 16 = 176 px
  // always follows directly.
  for (size_t i = 0; i < row_limit; ++i) {
    const std::string line = i < rows.size() ? leaderboard_line(rows[i]) : std::string(empty_line);
    draw_left(game, list, line, position.x, position.y + 16.0f * static_cast<float>(i), -0.98f);
  }
  const std::string attempts =
      locale::text(game.locale, game.leaderboard_friends ? "UI_Text_FriendAttempts" : "UI_Text_TotalAttempts",
                   "text") +
      fmt::format(" {}", game.steam.leaderboard_entry_count());
  draw_left(game, list, attempts, position.x, position.y + 176.0f, -0.98f);
  list_menu::show_list_menu(ListMenu::DailyRun, game, list, Vec2{position.x + 100.0f, position.y + 192.0f}, -0.96f);
}

void show_daily_run_screen(Game& game, SpriteList& list) {
  const std::chrono::year_month_day clock_today = lib::local_now().date;
  // The unclamped date is kept as well: with the clock before the first daily run, the shown date
  // differs from it and the text column shows 00:00:00 instead of a countdown.
  const std::chrono::year_month_day today = last_date(clock_today);
  // A date before the first daily run (a clock set back) shows the first one.
  if (game.daily_date < daily_run::first_date) {
    game.daily_date = daily_run::first_date;
    game.daily_setup.reset();
  }
  if (!game.daily_setup) game.daily_setup = daily_run::generate(game.daily_date);
  // A copy, so the drawing below does not depend on what the date stepper does to the held set-up.
  const RunSetup setup = *game.daily_setup;

  const std::string date_label = locale::format_date(game.daily_date, game.locale);
  menu_state::step_daily_date(Vec2{180.0f, 64.0f}, -0.98f, game, list, menu_state::camera_key_pressed(game, false),
                              game.daily_date > daily_run::first_date, menu_state::camera_key_pressed(game, true),
                              game.daily_date < today, date_label);

  list_menu::draw_heading(game, list,
                          std::string(render_text::red) + locale::text(game.locale, "UI_Mode_Daily", "heading"), 20.0f,
                          -0.97f);

  draw_starting_items(game, list, setup);
  biome_preview::draw_preview_with_backdrop(setup.biome, list, Vec2{80.0f, 88.0f}, -0.9001f, game.level.fake_tick,
                                            game.render_context.atlas, game.locale);
  draw_text_column(game, list, setup, game.daily_date == clock_today);

  const uint64_t count = entry_count(game);
  std::string page_label = locale::text(game.locale, "UI_Text_Leaderboard", "text");
  locale::replace_all(page_label, "#page_number#", fmt::format("{}/{}", game.leaderboard_page + 1, count / 10 + 1));
  // The two false arguments stand where the date stepper passes its camera keys, so here those
  // keys move the date and not the page. With 25 entries the label counts 25 / 10 + 1 = 3 pages,
  // and the right arrow stays enabled while the zero-based page is below 2.
  menu_state::step_leaderboard_page(Vec2{460.0f, 64.0f}, -0.98f, game, list, false, game.leaderboard_page != 0,
                                    false, game.leaderboard_page < count / 10, page_label);

  show_leaderboard(game, list, Vec2{360.0f, 88.0f});
  list_menu::draw_back_button(game, list);
}

}  // namespace tk::daily_run_screen
