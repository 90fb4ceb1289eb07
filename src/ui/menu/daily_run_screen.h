// The daily-run screen: the date, its set-up, the leaderboard and Start.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/vec2.h"
#include "platform/steam.h"
#include "render/sprite.h"

namespace tk {

struct Game;

namespace daily_run_screen {

void show_daily_run_screen(Game& game, SpriteList& list);
// The eleven leaderboard lines, the attempts line and the list menu below.
void show_leaderboard(Game& game, SpriteList& list, Vec2 position);

// The date the screen can show up to: today's local date, never before the
// first daily date.
std::chrono::year_month_day last_date(std::chrono::year_month_day today);

// The rows shown: the received rows with the player's own row put in when
// Steam knows it and it is not among them (appended after 10 rows or fewer,
// else in place of the eleventh).
std::vector<LeaderboardRow> rows_with_own(std::vector<LeaderboardRow> rows, std::optional<LeaderboardRow> own);
// One leaderboard line: "|cE8C170FF" for the own row, the rank right-aligned
// in two characters, ". ", the name cut to 24 characters, ": ", the score.
std::string leaderboard_line(const LeaderboardRow& row);
// The first `count` characters (code points) of UTF-8 text; a broken sequence
// counts one byte as one character.
std::string_view first_characters(std::string_view text, size_t count);

inline constexpr std::string_view empty_line = "    -------";

}  // namespace daily_run_screen
}  // namespace tk
