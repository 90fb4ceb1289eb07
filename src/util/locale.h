// Translations: one language folder ("./locale/" + code) loaded into a
// `Locale`, the text lookup every shown text goes through, the list of
// installed languages, and date texts.
//
// A language folder holds any number of JSON files (at any depth) and an
// optional "name.txt" with the display name. A file's top-level object holds
// entries, each an object of string fields; entry E with field F gives the
// text key E + "_" + F. A text may refer to another as "|(" + key + ")"; such
// references are resolved once, at load time, so a lookup never parses.
//
// Sections: loading, lookup, language list, dates, text helpers.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/result.h"

namespace tk {

struct Locale {
  // Display name, only logged.
  std::string name;
  // Text key -> resolved text.
  std::unordered_map<std::string, std::string> texts;

  // Loads the folder (callers pass "./locale/" + code). A missing folder gives
  // an empty locale named after the folder. A folder that cannot be walked, a
  // translation file that cannot be read or is not UTF-8, or one that is not
  // valid JSON, is an error naming the file (try_load), which at start leaves
  // the game no texts to run with: load makes it a fatal error of one line,
  // without a backtrace, as the file is to blame and not the program. A file over
  // locale::max_file_bytes is not read. The files are then weighed in the order
  // they were read: one whose texts would take the language past
  // locale::max_resolved_bytes is left out, the others kept. A left-out file
  // takes no part: its texts show as their keys, as any missing text does,
  // unless an earlier file gave the same key, whose text then shows, and the
  // kept texts resolve against the kept files only. One line tells of each
  // kind of file left out, and one of each reason texts are kept as written,
  // with how many and the first.
  static Locale load(const std::filesystem::path& folder);
  // The same, with the error in place of the end of the program: a language
  // loaded again while the game runs keeps the texts it has.
  static Result<Locale> try_load(const std::filesystem::path& folder);
};

namespace locale {

// A translation file larger than this is not read. The largest English file
// is under 20 KiB; 4 MiB leaves room for any language's texts while a damaged
// file cannot take the memory or stall the start.
inline constexpr uint64_t max_file_bytes = uint64_t{4} << 20;

// What all of a language's texts may take once their references are resolved.
// English takes about 24 KB; without a cap, a 4 MB file of short texts that
// each bring in a 60 KB one would resolve to gigabytes. Each text's resolved
// size is known before it is built, so a file whose texts would go past it is
// left out without building them.
inline constexpr uint64_t max_resolved_bytes = uint64_t{64} << 20;

// A "name.txt" longer than this is not read (the folder's name shows instead):
// a display name is a few dozen bytes, and the language menu draws it every
// frame.
inline constexpr uint64_t max_name_bytes = 256;

// The resolved text of entry_key + "_" + field_key, or
// entry_key + " " + field_key + " MISSING" when the locale lacks it.
std::string text(const Locale& locale, std::string_view entry_key, std::string_view field_key);

// Appends every file below `folder` (any depth) whose extension is exactly
// "json". Each folder's entries are taken in byte order of their names, a
// sub-folder's files at the sub-folder's place; a link to a folder is not
// walked, a link to a file counts. A path that is not a folder
// appends nothing. Returns the system's error text when a folder or an entry
// cannot be read.
std::optional<std::string> collect_json_files(const std::filesystem::path& folder,
                                              std::vector<std::filesystem::path>& files);

// The language list: folder name -> display name, for each sub-folder of the
// listing of "./locale" (unreadable entries and plain files skipped).
void scan_locale_folders(std::filesystem::directory_iterator listing, std::map<std::string, std::string>& installed);

// The date as "%Y-%m-%d": at least four year digits, two-digit month and day
// (2025-08-06, 0987-01-02, -0005-03-04).
std::string format_date_iso(std::chrono::year_month_day date);

// The date in the locale's words: the template "UI_Text_Date_Format" "text"
// with "#day_number#", "#month_number#", "#month_name#" (from "UI_Text_Months"
// "Month_" + number) and "#year#" replaced, in that order.
std::string format_date(std::chrono::year_month_day date, const Locale& locale);

// Replaces every "#name#"-style placeholder in the text by its value, left to
// right; a value is never searched again.
void replace_all(std::string& text, std::string_view placeholder, std::string_view value);

// Today's date in local time.
std::chrono::year_month_day local_today();

// The display name in a "name.txt" text: the text with leading and trailing
// Unicode white space removed; nothing when it is not valid UTF-8.
std::optional<std::string> display_name_from(std::string_view name_txt);


}  // namespace locale
}  // namespace tk
