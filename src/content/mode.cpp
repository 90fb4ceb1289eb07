/*
 * Turns a mode into what its menu card shows and a run type into text. Each mode's text key and
 * icon come from one constant row, found by the mode's code, and `description` reads the locale
 * with that key, then fills in the countdown. The countdown runs from the clock reading through
 * `reset_countdown_text`, which does the arithmetic without touching the clock. In the run type
 * half, `date_text` and `parse_date` undo each other for valid dates in years 0 to 9999.
 */
#include "content/mode.h"

#include <fmt/format.h>

#include "lib/lib.h"
#include "util/locale.h"
#include "util/name_table.h"

namespace tk::mode {
namespace {

struct ModeRow {
  std::string_view locale_key;
  std::string_view icon;
};

// One row per mode, in code order. Random runs carry the "hardcore" icon.
constexpr std::array<ModeRow, count> mode_table = {{
    {"UI_Mode_Campaign", "icon_campaign"},
    {"UI_Mode_Daily", "icon_daily"},
    {"UI_Mode_Random", "icon_hardcore"},
}};

constexpr int32_t seconds_per_day = 86400;

}  // namespace

std::optional<Mode> from_code(uint32_t code) { return name_table::from_code<Mode, count>(code); }
std::optional<Mode> from_name(std::string_view name) { return name_table::from_name<Mode>(names, name); }
std::string_view fmt_name(Mode m) { return name_table::entry(names, m, "mode code"); }

std::string_view locale_key(Mode m) { return name_table::entry(mode_table, m, "mode code").locale_key; }
std::string_view icon_name(Mode m) { return name_table::entry(mode_table, m, "mode code").icon; }

void push_icon(Mode m, SpriteList& sprites, DrawAnchor& anchor, bool hovered) {
  std::string name(icon_name(m));
  if (hovered) name += "_hover";
  sprites.push_back(Sprite{.name = SpriteName(name),
                           .colour = Colour{},
                           .size = {0.0f, 0.0f},
                           .grid = {1, 1},
                           .cell = {0, 0},
                           .position = anchor.position,
                           .depth = anchor.depth,
                           .centre_x = true,
                           .centre_y = true});
  // Stepped after the sprite has copied the depth: from 0.50 the icon is pushed at 0.50 and the
  // caller's anchor comes back at 0.49.
  anchor.depth -= 0.01f;
}

std::string description(Mode m, const Locale& locale) {
  const std::string_view key = locale_key(m);
  std::string text = locale::text(locale, key, "description1") + "\n" + locale::text(locale, key, "description2");
  // Every mode goes through the replacement; only the daily card's text holds
  // the placeholder.
  locale::replace_all(text, "#reset_time#", daily_reset_countdown());
  return text;
}

std::string reset_countdown_text(int32_t seconds_of_day) {
  // The remainder keeps the sign of a negative input, so a day is added and the remainder taken
  // again: -1 becomes 86399, and 90000 becomes 3600.
  const int32_t s = ((seconds_of_day % seconds_per_day) + seconds_per_day) % seconds_per_day;
  const int32_t left = seconds_per_day - s;  // 1 .. 86400: midnight itself shows a whole day
  // 3725 seconds left give 1 hour, then 125 / 60 = 2 minutes and 5 seconds: "01:02:05".
  return fmt::format("{:02}:{:02}:{:02}", left / 3600, left % 3600 / 60, left % 60);
}

std::string daily_reset_countdown() { return reset_countdown_text(lib::local_now().seconds_of_day); }

}  // namespace tk::mode

namespace tk::run_type {

std::optional<std::string> date_text(std::chrono::year_month_day date) {
  if (!date.ok()) return std::nullopt;
  int y = static_cast<int>(date.year());
  // Other years would not fit the four digits that `parse_date` insists on.
  if (y < 0 || y > 9999) return std::nullopt;
  return fmt::format("{:04}-{:02}-{:02}", y, static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

std::optional<std::chrono::year_month_day> parse_date(std::string_view t) {
  // The length is tested first, so the fixed positions read here and in `number` exist.
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t len) -> std::optional<int> {
    int v = 0;
    for (size_t i = from; i < from + len; ++i) {
      // Signs and blanks are refused too, so "+025" is no year.
      if (t[i] < '0' || t[i] > '9') return std::nullopt;
      v = v * 10 + (t[i] - '0');
    }
    return v;
  };
  auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(*y), std::chrono::month(static_cast<unsigned>(*m)),
                                   std::chrono::day(static_cast<unsigned>(*d))};
  // "2025-02-30" passes the digit tests and is turned away here.
  if (!date.ok()) return std::nullopt;
  return date;
}

std::string fmt_debug(const RunType& run) {
  if (const auto* c = std::get_if<RunCampaign>(&run)) {
    return fmt::format("Campaign({}, {})", biome::fmt_name(c->biome), guild::fmt_name(c->guild));
  }
  if (const auto* d = std::get_if<RunDaily>(&run)) {
    return fmt::format("Daily({})", date_text(d->date).value_or("invalid date"));
  }
  // Only the random run is left at this point; `std::get` throws for another alternative, so a new
  // kind of run needs its own test above.
  return fmt::format("Random({})", std::get<RunRandom>(run).seed);
}

}  // namespace tk::run_type
