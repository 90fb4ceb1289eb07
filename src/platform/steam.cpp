#include "platform/steam.h"

#include "util/log.h"

namespace tk {

Steam Steam::init() {
  TK_LOG("initializing steam");
  // No Steam client ships with this build: the initialisation reports that
  // Steam cannot be reached, and the game runs on without it.
  TK_LOG("Failed to initialize Steam: {}", "We cannot connect to Steam, steam probably isn't running");
  return Steam{};
}

void Steam::set_achievement(std::string_view api_name) {
  TK_LOG("main thread setting achievement {}", api_name);
  // Sending the command waits for the Steam worker; without Steam nothing is sent.
}

void Steam::set_leaderboard_score(std::string_view name, int32_t score) {
  TK_LOG("setting leaderboard {} to {}", name, score);
  // Sending the command waits for the Steam worker; without Steam nothing is sent.
}

void Steam::request_scores(std::string_view name, bool /*friends*/, uint64_t from, uint64_t to) {
  score_rows.clear();
  TK_LOG("requesting scores for {} from {} to {}", name, from, to);
  // Sending the command waits for the Steam worker; without Steam nothing is sent.
}

void Steam::add_screenshot(const std::filesystem::path& /*path*/, int32_t /*width*/, int32_t /*height*/) {
  // Without Steam the screenshot is not handed on; the Steam worker adds it to the library.
}

}  // namespace tk
