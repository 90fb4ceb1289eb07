// Text helpers of the tooltips: stat placeholders and short decimals.
#include <cmath>

#include <fmt/format.h>

#include "core/saturate.h"
#include "view/tooltip.h"
#include "util/locale.h"

namespace tk::tooltip {

std::string fill_stat_placeholders(std::string_view line, const std::array<std::string, 6>& fragments) {
  static constexpr std::array<std::string_view, 6> placeholders = {"#damage#",      "#cooldown#",    "#stun#",
                                                                    "#crit_chance#", "#crit_damage#", "#xp_rate#"};
  std::string out(line);
  // Fragments pair with placeholders by index, so the caller must keep this order. Replacing runs
  // over the text already filled, so a fragment holding a later placeholder would have that filled
  // too.
  for (size_t i = 0; i < placeholders.size(); ++i) {
    locale::replace_all(out, placeholders[i], fragments[i]);
  }
  return out;
}

std::string format_decimal(float v) {
  int64_t whole = saturating_cast<int64_t>(std::floor(v));
  // Digits are cut, not rounded: 1.259 gives 12 % 10 = 2 and 125 % 10 = 5, so "1.25". The tenths
  // stay even at zero, as in "3.0".
  int64_t tenths = saturating_cast<int64_t>(std::floor(10.0f * v)) % 10;
  int64_t hundredths = saturating_cast<int64_t>(std::floor(100.0f * v)) % 10;
  if (hundredths > 0) return fmt::format("{}.{}{}", whole, tenths, hundredths);
  return fmt::format("{}.{}", whole, tenths);
}

}  // namespace tk::tooltip
