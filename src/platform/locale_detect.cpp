/*
 * Turns the system's language tag into a language code through two table lookups, first the whole
 * tag and then its language part, so a region can override the language's default. The result is
 * then checked against the folders on disk.
 */
#include "platform/locale_detect.h"

#include <algorithm>
#include <cctype>

#include "platform/system_locale.h"
#include "util/log.h"

namespace tk::locale_detect {
namespace {

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // non-ASCII bytes give where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Tags must be stored in lower case, since the lookups compare them with lowered input.
struct TagCode {
  std::string_view tag;
  std::string_view code;
};

// Whole five-byte tags whose region decides the script.
constexpr TagCode region_tags[] = {
    {"zh-cn", "zho-hans"}, {"zh-sg", "zho-hans"}, {"zh-tw", "zho-hant"},
    {"zh-hk", "zho-hant"}, {"pt-br", "por-br"},
};

// Two-letter language parts.
constexpr TagCode known_languages[] = {
    {"de", "de"},  {"es", "spa"}, {"fr", "fr"},     {"it", "it"},  {"ja", "jpn"},
    {"ko", "kor"}, {"pl", "pol"}, {"pt", "por-br"}, {"ro", "ro"},  {"ru", "rus"},
    {"th", "tha"}, {"tr", "tur"}, {"uk", "uk"},     {"zh", "zho-hans"},
};

}  // namespace

std::string map_locale_tag(std::string_view tag) {
  std::string lower = ascii_lower(tag);
  if (lower.size() == 5) {
    for (const TagCode& t : region_tags) {
      if (lower == t.tag) return std::string(t.code);
    }
  }
  // Only "-" separates: "de_DE" is a five-byte language part and so unknown.
  std::string_view language = std::string_view(lower).substr(0, lower.find('-'));
  // "pt-PT" misses the region table and gets "por-br" through "pt"; a bare "fr" matches whole, as
  // find gives npos.
  if (language.size() == 2) {
    for (const TagCode& t : known_languages) {
      if (language == t.tag) return std::string(t.code);
    }
  }
  return "en";
}

std::string detect_locale(const std::filesystem::path& locale_root) {
  std::string tag = system_locale::preferred_language_tag();
  TK_LOG("detected locale: {}", tag);
  std::string code = map_locale_tag(tag);
  // With an error code, a failed folder check yields false instead of throwing.
  std::error_code ec;
  if (!std::filesystem::is_directory(locale_root / code, ec)) code = "en";
  TK_LOG("setting locale to: {}", code);
  return code;
}

}  // namespace tk::locale_detect
