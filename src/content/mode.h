// Modes and run types: `Mode` is what the mode menu offers, with its texts,
// icon and the countdown to the next daily run; `RunType` is what kind of run
// the level is, saved with it: a campaign (biome and guild), a daily run (its
// calendar date) or a random run (its seed); `RunSetup` is what the random and
// daily set-ups (sim/random_run, sim/daily_run) hand to the start of a run
// (sim/run_start).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "content/biome.h"
#include "content/guild.h"
#include "content/upgrade.h"
#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

enum class Mode : uint8_t {
  Campaign = 0,
  Daily = 1,
  Random = 2,
};

struct Locale;  // util/locale

// Where a caller draws next: a point of the view and a depth. Drawing an icon
// moves the depth nearer so the next sprite lands in front of it.
struct DrawAnchor {
  Vec2 position{};
  float depth = 0.0f;
};

namespace mode {
inline constexpr uint32_t count = 3;
inline constexpr std::array<std::string_view, count> names = {"Campaign", "Daily", "Random"};

constexpr uint32_t code(Mode m) { return static_cast<uint32_t>(m); }
std::optional<Mode> from_code(uint32_t code);
std::optional<Mode> from_name(std::string_view name);
std::string_view fmt_name(Mode m);

// `Mode::locale_key`: "UI_Mode_" + the name; its fields "heading",
// "description1" and "description2" are the mode card's texts.
std::string_view locale_key(Mode m);
// `Mode::icon_name`: "icon_campaign", "icon_daily", "icon_hardcore".
std::string_view icon_name(Mode m);
// `Mode::push_icon`: the icon (+ "_hover" while hovered) centred on the
// anchor at its depth; the anchor's depth then moves 0.01 nearer.
void push_icon(Mode m, SpriteList& sprites, DrawAnchor& anchor, bool hovered);
// `Mode::description`: "description1", a newline, "description2", with every
// "#reset_time#" replaced by the countdown to the next daily run.
std::string description(Mode m, const Locale& locale);
// The time left until the next local midnight, "HH:MM:SS": "00:00:01" one
// second before midnight, "24:00:00" at midnight itself. Reads the local clock
// (lib::local_now) once.
std::string daily_reset_countdown();
// The countdown for a time of day in seconds (0..86399; other values are
// brought into that range first).
std::string reset_countdown_text(int32_t seconds_of_day);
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

// What a random or daily set-up hands to the start of a run.
struct RunSetup {
  // The items the run starts with, in display order: curse, common, uncommon
  // and rare relics, then entity kinds.
  std::vector<Upgrade> upgrades;
  // Items kept out of the shop from the start; both set-ups leave it empty.
  std::vector<Upgrade> banished;
  int32_t gold = 0;   // starting gold, also the shown gold
  uint32_t seed = 0;  // the map generation's first state; the level's random states follow from it
  Biome biome = Biome::Forest;
  friend bool operator==(const RunSetup&, const RunSetup&) = default;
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
