#include "platform/steam.h"

#include <algorithm>
#include <array>
#include <limits>
#include <system_error>
#include <thread>

#include "lib/lib.h"
#include "util/font_case.h"
#include "util/log.h"

namespace tk {
namespace {

// The language list as the log shows it: ["english", "german"].
std::string quoted_list(std::string_view comma_separated) {
  std::string out = "[";
  size_t start = 0;
  for (;;) {
    size_t comma = comma_separated.find(',', start);
    std::string_view item = comma_separated.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (start != 0) out += ", ";
    out += '"';
    for (char c : item) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out + "]";
}

// Page bounds past the 32-bit range would wrap into small or negative ranks;
// they are held at the largest rank instead.
int32_t narrow_rank(uint64_t v) {
  return int32_t(std::min<uint64_t>(v, uint64_t(std::numeric_limits<int32_t>::max())));
}

}  // namespace

Steam Steam::init() { return init(steam::make_production_client(), launch_worker_thread); }

Steam Steam::init(std::unique_ptr<steam::Client> client, const LaunchWorker& launch) {
  TK_LOG("initializing steam");
  // Steam's error text is not logged: the result code says what went wrong.
  std::array<char, 1024> error_text{};
  steam::InitResult result = client->init_flat(error_text.data());
  if (result != steam::InitResult::Ok) {
    TK_LOG("Failed to initialize Steam: {}", steam::init_failure_reason(result));
    return Steam{};
  }
  client->manual_dispatch_init();

  auto commands = steam::make_channel<SteamCommand>();
  auto scores = steam::make_channel<ScoreEntry>();
  auto names = steam::make_channel<NameReply>();
  auto counts = steam::make_channel<int32_t>();

  steam::Apps apps = client->apps_v008();
  TK_LOG("available languages: {}",
         quoted_list(steam::read_utf8_lossy(client->apps_get_available_game_languages(apps))));
  // Only logged: the game's own language comes from its settings.
  TK_LOG("steam language: {}", steam::read_utf8_lossy(client->apps_get_current_game_language(apps)));
  TK_LOG("Successfully initialized steam");
  uint64_t own_id = client->user_get_steam_id(client->user_v023());

  Steam handle;
  handle.available = true;
  handle.own_steam_id = own_id;
  handle.commands.emplace(std::move(commands.sender));
  handle.score_replies.emplace(std::move(scores.receiver));
  handle.name_replies.emplace(std::move(names.receiver));
  handle.count_replies.emplace(std::move(counts.receiver));
  launch(SteamWorker{std::move(client), std::move(commands.receiver), std::move(scores.sender),
                     std::move(names.sender), std::move(counts.sender)});
  return handle;
}

void launch_worker_thread(SteamWorker worker) {
  try {
    std::thread(steam::worker_thread_main, std::move(worker)).detach();
  } catch (const std::system_error& e) {
    // The worker (and its ends of the channels) goes with the thread that
    // never started: the game's sends are then dropped, as with a worker
    // that has ended, and the game goes on without Steam's replies.
    TK_LOG("Could not start the Steam worker thread: {}; achievements and scores are not sent", e.what());
  }
}

// A send whose worker end is gone is dropped without a word.

void Steam::set_achievement(std::string_view api_name) {
  TK_LOG("main thread setting achievement {}", api_name);
  if (commands) commands->send(SteamCommand{std::string(api_name), SteamCommand::SetAchievement{}});
}

void Steam::set_leaderboard_score(std::string_view name, int32_t score) {
  TK_LOG("setting leaderboard {} to {}", name, score);
  if (commands) commands->send(SteamCommand{std::string(name), SteamCommand::SetLeaderboard{score}});
}

void Steam::request_scores(std::string_view name, bool friends, uint64_t from, uint64_t to) {
  score_rows.clear();
  TK_LOG("requesting scores for {} from {} to {}", name, from, to);
  if (commands) {
    commands->send(SteamCommand{std::string(name),
                                SteamCommand::RequestScores{narrow_rank(from), narrow_rank(to), friends}});
  }
}

void Steam::add_screenshot(const std::filesystem::path& path, int32_t width, int32_t height) {
  if (commands) commands->send(SteamCommand{"screenshot", SteamCommand::Screenshot{path, width, height}});
}

std::vector<LeaderboardRow> Steam::poll_scores(uint64_t limit) {
  if (name_replies) {
    while (std::optional<NameReply> reply = name_replies->try_receive()) {
      persona_names[reply->steam_id] = std::move(reply->name);
    }
  }
  if (score_replies) {
    while (std::optional<ScoreEntry> entry = score_replies->try_receive()) {
      score_rows[entry->rank] = {entry->steam_id, entry->score};
    }
  }
  std::vector<LeaderboardRow> rows;
  uint64_t looked_at = 0;
  for (const auto& [rank, row] : score_rows) {
    if (looked_at++ == limit) break;
    auto name = persona_names.find(row.first);
    if (name == persona_names.end()) continue;
    rows.push_back({font_case::to_upper(name->second), rank, row.second, available && row.first == own_steam_id});
  }
  return rows;
}

std::optional<LeaderboardRow> Steam::own_entry() const {
  if (!available) return std::nullopt;
  for (const auto& [rank, row] : score_rows) {
    if (row.first != own_steam_id) continue;
    auto name = persona_names.find(row.first);
    if (name == persona_names.end()) return std::nullopt;
    return LeaderboardRow{font_case::to_upper(name->second), rank, row.second, false};
  }
  return std::nullopt;
}

int32_t Steam::leaderboard_entry_count() {
  if (count_replies) {
    while (std::optional<int32_t> count = count_replies->try_receive()) last_entry_count = *count;
  }
  return last_entry_count;
}

}  // namespace tk
