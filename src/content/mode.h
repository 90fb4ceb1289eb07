// Modes and run types: `Mode` is what the mode menu offers; `RunType` is what
// kind of run the level is, saved with it: a campaign (biome and guild), a
// daily run (its calendar date) or a random run (its seed). The texts, icons
// and the daily countdown come with the menus.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "content/biome.h"
#include "content/guild.h"

namespace tk {

enum class Mode : uint8_t {
  Campaign = 0,
  Daily = 1,
  Random = 2,
};

namespace mode {
inline constexpr uint32_t count = 3;
inline constexpr std::array<std::string_view, count> names = {"Campaign", "Daily", "Random"};
}  // namespace mode

struct RunCampaign {
  Biome biome = Biome::Forest;
  Guild guild = Guild::Rogues;
  friend bool operator==(const RunCampaign&, const RunCampaign&) = default;
};
struct RunDaily {
  std::chrono::year_month_day date{};
  friend bool operator==(const RunDaily&, const RunDaily&) = default;
};
struct RunRandom {
  uint32_t seed = 0;
  friend bool operator==(const RunRandom&, const RunRandom&) = default;
};

// The variant index is the code the level file stores: 0 Campaign, 1 Daily,
// 2 Random.
struct RunType : std::variant<RunCampaign, RunDaily, RunRandom> {
  using Campaign = RunCampaign;
  using Daily = RunDaily;
  using Random = RunRandom;
  using variant::variant;
  static constexpr uint32_t variant_count = 3;

  bool is_campaign() const { return index() == 0; }
  friend bool operator==(const RunType& a, const RunType& b) {
    return static_cast<const variant&>(a) == static_cast<const variant&>(b);
  }
};

namespace run_type {
// The file's date text: "YYYY-MM-DD". None for a date that has no such form
// (not a valid date, or a year outside 0..9999).
std::optional<std::string> date_text(std::chrono::year_month_day date);
// Parses exactly "YYYY-MM-DD" of a valid calendar date.
std::optional<std::chrono::year_month_day> parse_date(std::string_view text);
// Debug text: Campaign(Forest, Rogues), Daily(2025-08-06), Random(420).
std::string fmt_debug(const RunType& run);
}  // namespace run_type

}  // namespace tk
