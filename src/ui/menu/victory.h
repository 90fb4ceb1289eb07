// Winning the run: the end of the day that reaches day 17 calls this through
// the simulation's hook. The run may go on afterwards from the end options.
#pragma once

#include <chrono>
#include <string>

namespace tk {

struct Game;

namespace transitions {

// Stops the music, pushes the end options, the unlock screen and the victory
// screen (on top), plays the motif and, for a clean daily run of today,
// submits the day reached to the date's leaderboard.
void enter_victory(Game& game);

// Next on the victory, defeat and unlock screens, and Cancel on the first
// two: works out what the run unlocked, then shows it on the unlock screen
// below or, with nothing new, goes on to the end options. A run that does not
// count (cheated, or cheat mode on) unlocks nothing and shows nothing an
// earlier run unlocked.
void end_screen_next(Game& game);

// The leaderboard of a daily date: "Daily Run 2025-04-04".
std::string daily_board_name(std::chrono::year_month_day date);

// Whether the level's run is a daily run whose score counts: a daily run,
// neither cheated nor played on another date than its own.
bool daily_score_counts(const Game& game);
// Submits the level's day counter − 1 to the leaderboard of its daily date.
void submit_daily_score(Game& game);

}  // namespace transitions
}  // namespace tk
