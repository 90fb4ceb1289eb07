#include "ui/menu/victory.h"

#include <string>
#include <variant>

#include "app/game.h"
#include "lib/lib.h"
#include "util/locale.h"
#include "util/log.h"

namespace tk::transitions {

namespace {
// Bit 8 of the level flags: a daily run started on another date than its own.
constexpr uint64_t daily_of_another_date = 256;
}  // namespace

bool daily_score_counts(const Game& game) {
  const Level& level = game.level;
  if (!std::holds_alternative<RunDaily>(level.run_type)) return false;
  return (level.flags & (level_flag::cheated | daily_of_another_date)) == 0;
}

void submit_daily_score(Game& game) {
  const RunDaily& daily = std::get<RunDaily>(game.level.run_type);
  game.steam.set_leaderboard_score("Daily Run " + locale::format_date_iso(daily.date), game.level.day_n - 1);
}

void enter_victory(Game& game) {
  game.sound.stop_bus("bus:/Ambience");
  game.sound.stop_bus("bus:/Music");
  game.menu_stack.push_back(MenuState::EndOptions);
  game.menu_stack.push_back(MenuState::UnlockScreen);
  game.menu_stack.push_back(MenuState::VictoryScreen);
  game.sound.play_one_shot("event:/Events/FluteMotif");
  if (daily_score_counts(game)) {
    TK_LOG("set daily run score victory");
    submit_daily_score(game);
  }
}

}  // namespace tk::transitions
