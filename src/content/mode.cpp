#include "content/mode.h"

#include <fmt/format.h>

namespace tk::run_type {

std::optional<std::string> date_text(std::chrono::year_month_day date) {
  if (!date.ok()) return std::nullopt;
  int y = static_cast<int>(date.year());
  if (y < 0 || y > 9999) return std::nullopt;
  return fmt::format("{:04}-{:02}-{:02}", y, static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
}

std::optional<std::chrono::year_month_day> parse_date(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
  auto number = [&](size_t from, size_t len) -> std::optional<int> {
    int v = 0;
    for (size_t i = from; i < from + len; ++i) {
      if (t[i] < '0' || t[i] > '9') return std::nullopt;
      v = v * 10 + (t[i] - '0');
    }
    return v;
  };
  auto y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (!y || !m || !d) return std::nullopt;
  std::chrono::year_month_day date{std::chrono::year(*y), std::chrono::month(static_cast<unsigned>(*m)),
                                   std::chrono::day(static_cast<unsigned>(*d))};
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
  return fmt::format("Random({})", std::get<RunRandom>(run).seed);
}

}  // namespace tk::run_type
