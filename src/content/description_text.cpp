/*
 * Turns stat placeholders in description text into displayable values. fill_stat_placeholders()
 * takes ready-made fragments for one line, while fill_description_stats() splits whole texts into
 * lines, takes base stats from a table by tumkin kind and trims each result. Both substitute one
 * placeholder after another in a working copy, leaving the caller's text unchanged.
 * format_decimal() supplies the short form of cooldown and stun times.
 */
#include "content/description_text.h"

#include <cmath>

#include <fmt/format.h>

#include "core/saturate.h"
#include "util/locale.h"

namespace tk {
namespace tooltip {

std::string fill_stat_placeholders(std::string_view line, const std::array<std::string, 6>& fragments) {
  static constexpr std::array<std::string_view, 6> placeholders = {"#damage#",      "#cooldown#",    "#stun#",
                                                                    "#crit_chance#", "#crit_damage#", "#xp_rate#"};
  std::string out(line);
  for (size_t i = 0; i < placeholders.size(); ++i) {
    // fragments[i] belongs to placeholders[i]. The passes run over earlier results, so a damage
    // fragment containing "#stun#" would have it replaced two passes later.
    locale::replace_all(out, placeholders[i], fragments[i]);
  }
  return out;
}

// Each digit is cut from a scaled copy of v: 1.35 gives 1, then 13 % 10 = 3 and 135 % 10 = 5,
// hence "1.35". A zero tenths digit is kept, as in "2.05". v must not be negative, since % keeps
// the sign. The casts saturate, so a huge v cannot overflow the integers.
std::string format_decimal(float v) {
  const int32_t whole = saturating_cast<int32_t>(std::floor(v));
  const int32_t tenths = saturating_cast<int32_t>(std::floor(10.0f * v)) % 10;
  const int32_t hundredths = saturating_cast<int32_t>(std::floor(100.0f * v)) % 10;
  if (hundredths > 0) return fmt::format("{}.{}{}", whole, tenths, hundredths);
  return fmt::format("{}.{}", whole, tenths);
}

}  // namespace tooltip

namespace ui_buttons {
namespace {

// Base stats of the tumkin kinds as descriptions show them (not those of a
// placed tumkin), in TumkinKind order.
struct KindStats {
  float damage;
  float cooldown_seconds;
  bool stuns;
};
// Indexed directly by tumkin::code, so row order matters. A new kind left without a row would read
// as zeros.
constexpr std::array<KindStats, tumkin::kind_count> kind_stats = {{
    {1.0f, 0.4f, false},   // KnifeTumkin
    {2.0f, 0.65f, false},  // SpearTumkin
    {1.0f, 0.7f, false},   // ArcherTumkin
    {2.0f, 0.85f, false},  // AxeTumkin
    {2.0f, 1.1f, true},    // FlailTumkin
    {3.0f, 1.3f, true},    // BlunderbussTumkin
    {3.0f, 1.35f, false},  // WizardTumkin
}};

bool is_space_at(std::string_view s, size_t at, size_t& len);

// Trims Unicode white space from both ends.
std::string trim(std::string_view s) {
  size_t len = 0;
  size_t begin = 0;
  while (begin < s.size() && is_space_at(s, begin, len)) begin += len;
  size_t end = s.size();
  while (end > begin) {
    // Step back over one UTF-8 sequence.
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    // The space must end exactly at `end`. With a stray continuation byte after a blank, the step
    // back lands on the blank, but start + 1 is not `end`, so trimming stops and the byte stays.
    if (!is_space_at(s, start, len) || start + len != end) break;
    end = start;
  }
  return std::string(s.substr(begin, end - begin));
}

// Whether a white-space character starts at `at`; its byte length in `len`.
bool is_space_at(std::string_view s, size_t at, size_t& len) {
  // `at` must be below s.size(). `len` is written only when the answer is true.
  unsigned char c = static_cast<unsigned char>(s[at]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
    len = 1;
    return true;
  }
  // The non-ASCII white space of Unicode, as UTF-8.
  static constexpr std::string_view spaces[] = {
      "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
      "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
      "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
  };
  for (std::string_view w : spaces) {
    // substr() stops at the end of the text, so a sequence cut short there simply compares
    // unequal.
    if (s.substr(at, w.size()) == w) {
      len = w.size();
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> fill_description_stats(const std::vector<std::string>& texts, const EntityType& kind) {
  const bool is_tumkin = kind.kind == EntityType::Tumkin;
  // Null for every kind that is not a tumkin; the checks below rely on this.
  const KindStats* stats = is_tumkin ? &kind_stats[tumkin::code(kind.tumkin_kind)] : nullptr;
  std::vector<std::string> out;
  for (const std::string& text : texts) {
    size_t start = 0;
    while (true) {
      size_t nl = text.find('\n', start);
      std::string piece = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      // The doubled braces are fmt escapes and come out as "{damage}"; the stun and cooldown
      // strings are plain concatenations and use single ones.
      if (stats != nullptr) locale::replace_all(piece, "#damage#", fmt::format("|{{damage}}{} ", stats->damage));
      // Runs for every kind, so the marker also vanishes from non-tumkin texts. The time works out
      // at 12 x 0.05 = 0.6.
      locale::replace_all(piece, "#stun#",
                  (stats != nullptr && stats->stuns) ? "|{stun}" + tooltip::format_decimal(12.0f * 0.05f) + " " : "");
      if (stats != nullptr) {
        locale::replace_all(piece, "#cooldown#", "|{cooldown}" + tooltip::format_decimal(stats->cooldown_seconds) + " ");
        locale::replace_all(piece, "#crit_chance#", "");
        locale::replace_all(piece, "#crit_damage#", "");
        locale::replace_all(piece, "#xp_rate#", "");
      }
      // Trimming must follow the replacements: it removes the space a value leaves at the end of a
      // line, and a line holding only "#crit_chance#" becomes empty and is dropped.
      std::string trimmed = trim(piece);
      if (!trimmed.empty()) out.push_back(std::move(trimmed));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  return out;
}

}  // namespace ui_buttons
}  // namespace tk
