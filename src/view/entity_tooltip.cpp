// The entity tooltip. Sections: [Numbers], [Tumkin], [Tent], [Lines].
#include "view/entity_tooltip.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

#include "core/saturate.h"
#include "view/entity_draw.h"
#include "state/level.h"
#include "content/description_text.h"
#include "sim/tumkin_stats.h"
#include "util/locale.h"

namespace tk::entity {
namespace {

// ---------------------------------------------------------------------------
// [Numbers]

std::string_view compare_colour(bool better, bool worse) {
  // Equal values set neither flag and come out white. The caller decides what counts as better, so
  // a cooldown passes its comparisons the other way round.
  if (better) return green;
  if (worse) return red;
  return white;
}

std::string decimal(float v) { return tooltip::format_decimal(v); }

// "Level 2, 45 of 100 XP": tier 2 counts from 10 to 110 so the count never
// reaches the maximum before the tier changes.
std::string level_line(float xp) {
  // At 55 xp the tier is 2 and the line reads 45/100. Any tier above 2 shows a fixed 100/100,
  // however much xp has been gathered.
  int32_t tier = tumkin::level_tier(xp);
  float progress = tier == 1 ? xp : tier == 2 ? xp - 10.0f : 100.0f;
  float maximum = tier == 1 ? 10.0f : 100.0f;
  // Doubled braces come out as single ones, leaving icon marks such as "|{level}" in the text.
  return fmt::format("|{{level}}{} |{{xp}}{}/{}XP", tier, shortest(progress), shortest(maximum));
}

void add_record_line(std::vector<std::string>& lines, const Entity& e, const Locale& locale) {
  // The line is left out only when there are neither kills nor damage; damage without a kill still
  // shows it.
  if (e.kills == 0 && !(e.damage_dealt > 0.0f)) return;
  lines.push_back(locale::text(locale, "UI_Damage", "text") + ": " + whole(e.damage_dealt) + " " +
                  locale::text(locale, "UI_Kills", "text") + ": " + std::to_string(e.kills));
}

// ---------------------------------------------------------------------------
// [Tumkin]

std::array<std::string, 6> stat_fragments(const Level& level, const Entity& e, int32_t x, int32_t y) {
  // The slot order is what `tooltip::fill_stat_placeholders` receives: damage, cooldown, stun,
  // crit chance, crit damage, xp rate. The first two are always filled; the others stay empty when
  // there is nothing to report. Each filled fragment ends by switching back to white, so its
  // colour doesn't run into the text after it.
  TumkinKind kind = e.ty.tumkin_kind;
  std::array<std::string, 6> f;
  // The tooltip has no level cache at hand; its own counts are filled on
  // first use like the level's.
  std::optional<uint64_t> coffee;
  std::optional<uint64_t> peppers;
  const tumkin::WorldCounts counts{coffee, peppers, tumkin::count_tumkins(level.world)};

  auto [base_damage, damage] = tumkin::damage(level, counts, x, y);
  // This multiplier is shown beside the damage rather than worked into it: 1.25 appends a green
  // "+25%".
  float m = enemy::attacker_damage_multiplier(level, x, y);
  f[0] = "|{damage}" + std::string(compare_colour(damage > base_damage, damage < base_damage)) + shortest(damage);
  if (m != 1.0f) f[0] += std::string(green) + "+" + whole((m - 1.0f) * 100.0f) + "%";
  f[0] += " " + std::string(white);

  auto [base_cooldown, cooldown] = tumkin::cooldown(level, counts, x, y, true);
  // Fewer ticks are better, hence the swapped comparisons. Multiplying by 0.05 turns 30 ticks into
  // 1.5.
  f[1] = "|{cooldown}" + std::string(compare_colour(cooldown < base_cooldown, cooldown > base_cooldown)) +
         decimal(float(cooldown) * 0.05f) + " " + std::string(white);

  // The current value decides whether the fragment appears, the base value only its colour.
  int32_t stun = tumkin::stun_ticks(kind, level.relics);
  int32_t base_stun = tumkin::base_stun_ticks(kind);
  if (stun != 0) {
    f[2] = "|{stun}" + std::string(compare_colour(stun > base_stun, stun < base_stun)) +
           decimal(float(stun) * 0.05f) + " " + std::string(white);
  }

  float c = tumkin::crit_chance(kind, level, counts, x, y, level.banish_credits);
  if (c != 0.0f) {
    f[3] = "|{crit}" + std::string(c > 0.0f ? green : red) + whole(c * 100.0f) + "% " + std::string(white);
  }
  float cf = tumkin::crit_damage_factor(kind, level, counts, x, y);
  // A factor of 2 is the neutral value and stays hidden; 2.5 shows as a green 250%.
  if (cf != 2.0f) {
    f[4] = "|{critdmg}" + std::string(cf > 2.0f ? green : red) + whole(cf * 100.0f) + "% " + std::string(white);
  }
  float r = tumkin::xp_rate(level.relics, level.world, x, y);
  // Here 1 is neutral, so 1.5 shows as 150% and a rate below 1 turns red.
  if (r != 1.0f) {
    f[5] = "|{xp}" + std::string(r > 1.0f ? green : red) + whole(r * 100.0f) + "% " + std::string(white);
  }
  return f;
}

std::vector<std::string> tumkin_lines(const Level& level, const Locale& locale, const Entity& e, int32_t x,
                                      int32_t y) {
  std::vector<std::string> lines;
  lines.push_back(std::string(green) + e.ty.title(locale));
  if (std::optional<std::string> category = e.ty.category_label(level.relics, locale)) lines.push_back(*category);
  lines.push_back(std::string(grey) + e.name);
  // This looks the entity up again by cell, so `x` and `y` must be the cell that holds `e`.
  std::vector<std::string> description = collect_tooltip_lines(level, locale, x, y);
  lines.insert(lines.end(), description.begin(), description.end());
  lines.push_back(level_line(e.xp));
  add_record_line(lines, e, locale);
  return lines;
}

// ---------------------------------------------------------------------------
// [Tent]

int32_t armour_percent(const EnemyType& t) {
  // Only these two exact float values are recognised; any other block chance is shown as 0.
  float chance = t.base_block_chance();
  if (chance == 0.5f) return 50;
  if (chance == 0.33f) return 33;
  return 0;
}

std::vector<std::string> tent_lines(const Level& level, const Locale& locale, const Entity& e) {
  std::vector<std::string> lines = e.ty.tooltip_lines(level.relics, locale);
  const EnemyType& enemy = e.ty.enemy_type;
  int32_t tier = e.level_tier;
  // Health and step time depend on the tent's tier, so they are asked for with it, while spawn
  // count and interval come straight from the record. Armour is printed here even at 0%.
  lines.push_back(fmt::format("|{{hp}}{} |{{armor}}{}% |{{speed}}{} |{{goblins}}{} |{{cooldown}}{}",
                              shortest(enemy.max_hp(tier)), armour_percent(enemy),
                              decimal(float(enemy.base_ticks_per_step(tier)) * 0.05f), e.spawn_count,
                              decimal(float(e.spawn_interval) * 0.05f)));
  // Enemies that leave a rider get a second line in brackets, worked out at the same tier. Unlike
  // the line above, it drops the armour part when that is 0.
  if (std::optional<EnemyType> rider_leaves = enemy.dismounted()) {
    int32_t armour = armour_percent(*rider_leaves);
    std::string armour_fragment = armour != 0 ? fmt::format(" |{{armor}}{}%", armour) : "";
    lines.push_back("[" + locale::text(locale, rider_leaves->spawner_locale_key(), "title") + " |{hp}" +
                    whole(rider_leaves->max_hp(tier)) + armour_fragment + "]");
  }
  add_record_line(lines, e, locale);
  return lines;
}

}  // namespace

// ---------------------------------------------------------------------------
// [Lines]

std::string shortest(float v) { return fmt::format("{}", v); }

std::string whole(float v) {
  // So 2.5 becomes 2 and 3.5 becomes 4.
  float r = std::nearbyint(v);  // the default rounding mode: halves to even
  // The limit sits just under the largest 64-bit integer, about 9.22e18, so the cast keeps the
  // value. Infinity and NaN fail the comparison and are left to the formatter. Going through an
  // integer also prints a negative zero as "0".
  if (std::fabs(r) < 9.0e18f) return std::to_string(saturating_cast<int64_t>(r));
  return fmt::format("{:.0f}", r);
}

std::vector<std::string> collect_tooltip_lines(const Level& level, const Locale& locale, int32_t x, int32_t y) {
  std::vector<std::string> lines;
  lines.reserve(4);
  const Entity* e = level.world.entity(x, y);
  // An empty cell gives an empty list, which callers can append without a check.
  if (e == nullptr) return lines;
  // Built once, before the text is split, and reused for each line.
  std::array<std::string, 6> fragments = stat_fragments(level, *e, x, y);
  std::string text = locale::text(locale, e->ty.locale_key(), "tooltip");
  size_t start = 0;
  // The piece is added before the end test, so text without a line break still gives one line,
  // "a\nb" gives two, and a trailing break adds an empty last line.
  while (true) {
    size_t nl = text.find('\n', start);
    // A view into `text`, which must stay unchanged until the loop ends.
    std::string_view piece = std::string_view(text).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    lines.push_back(tooltip::fill_stat_placeholders(piece, fragments));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::vector<std::string> tooltip_lines(const Level& level, const Locale& locale, int32_t x, int32_t y) {
  const Entity* e = level.world.entity(x, y);
  if (e == nullptr) return {};
  switch (e->ty.kind) {
    case EntityType::Tumkin:
      return tumkin_lines(level, locale, *e, x, y);
    case EntityType::Spawner:
      return tent_lines(level, locale, *e);
    case EntityType::Cactus: {
      std::vector<std::string> lines = e->ty.tooltip_lines(level.relics, locale);
      // The cactus gathers xp in the same field as tumkins, but its level line appears only while
      // this relic is owned.
      if (relic::is_owned(level.relics, Relic::Sombrero)) lines.push_back(level_line(e->xp));
      add_record_line(lines, *e, locale);
      return lines;
    }
    // Other kinds have no level line: just their own text and, once they have dealt damage or
    // killed, the record line.
    default: {
      std::vector<std::string> lines = e->ty.tooltip_lines(level.relics, locale);
      add_record_line(lines, *e, locale);
      return lines;
    }
  }
}

}  // namespace tk::entity
