/*
 * Ends a run on its result screens. enter_victory stacks the screens so that the next one is
 * always underneath, and end_screen_next either uncovers the unlock screen or skips to the end
 * options. Daily scores are submitted only after daily_score_counts has agreed.
 */
#include "ui/menu/victory.h"

#include <string>
#include <variant>

#include "app/game.h"
#include "lib/lib.h"
#include "sim/run_start.h"
#include "ui/menu/menu_state.h"
#include "ui/menu/transitions.h"
#include "util/locale.h"
#include "util/log.h"

namespace tk::transitions {

std::string daily_board_name(std::chrono::year_month_day date) {
  return "Daily Run " + locale::format_date_iso(date);
}

bool daily_score_counts(const Game& game) {
  const Level& level = game.level;
  if (!std::holds_alternative<RunDaily>(level.run_type)) return false;
  return (level.flags & (level_flag::cheated | run_start::other_date_flag)) == 0;
}

void submit_daily_score(Game& game) {
  // std::get throws for any other run type, so call this only once daily_score_counts has returned
  // true.
  const RunDaily& daily = std::get<RunDaily>(game.level.run_type);
  game.steam.set_leaderboard_score(daily_board_name(daily.date), game.level.day_n - 1);
}

void end_screen_next(Game& game) {
  const bool counts = (game.level.flags & level_flag::cheated) == 0 && !game.cheats;
  if (counts) {
    game.newly_unlocked = Progress::newly_unlocked(game.progress, game.level.progress_snapshot);
    // Moving the snapshot up means the next call, from the unlock screen, compares equal progress
    // and goes on to the end options.
    game.level.progress_snapshot = game.progress;
  } else {
    game.newly_unlocked.clear();
  }
  if (!game.newly_unlocked.empty()) {
    pop_menu_with_motif(game);
  } else {
    menu_state::drill(game.menu_stack, MenuState::EndOptions);
  }
}

void enter_victory(Game& game) {
  stop_buses(game);
  game.menu_stack.push_back(MenuState::EndOptions);
  game.menu_stack.push_back(MenuState::UnlockScreen);
  game.menu_stack.push_back(MenuState::VictoryScreen);
  game.play_sound("event:/Events/FluteMotif");
  if (daily_score_counts(game)) {
    TK_LOG("set daily run score victory");
    submit_daily_score(game);
  }
}

}  // namespace tk::transitions
