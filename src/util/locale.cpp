#include "util/locale.h"

#include <algorithm>
#include <ctime>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "lib/lib.h"
#include "util/atomic_file.h"
#include "util/log.h"
#include "util/utf8.h"

namespace tk {
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Text helpers

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The White_Space characters of Unicode.
bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Invalid sequences become U+FFFD.
std::string utf8_lossy(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    utf8::Decoded d = utf8::decode(s, i);
    if (d.valid) {
      out.append(s.substr(i, d.length));
    } else {
      out.append("\xEF\xBF\xBD");
    }
    i += d.length;
  }
  return out;
}

// The whole file as text, or the system's error text.
std::optional<std::string> read_whole_file(const fs::path& path, std::string& error) {
  Result<std::vector<uint8_t>> bytes = atomic_file::read(path, locale::max_file_bytes);
  if (!bytes) {
    error = bytes.error();
    return std::nullopt;
  }
  return std::string(bytes.value().begin(), bytes.value().end());
}

// The name a folder goes by when its "name.txt" gives none: its last path
// component, or "unknown".
std::string folder_name(const fs::path& folder) {
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  std::string last = fs::path(text).filename().string();
  if (last.empty() || last == "." || last == ".." || last == "/" || !utf8::is_valid(last)) return "unknown";
  return last;
}

std::string display_name_of(const fs::path& folder, const std::string& fallback) {
  std::string error;
  std::optional<std::string> bytes = read_whole_file(folder / "name.txt", error);
  if (!bytes) return fallback;
  return locale::display_name_from(*bytes).value_or(fallback);
}

// ---------------------------------------------------------------------------
// [SECTION] Loading

using TextMap = std::unordered_map<std::string, std::string>;

// Adds the (key, raw text) pairs of one translation file. Only the shape
// {entry: {field: "text"}} gives texts; everything else is skipped quietly.
// nlohmann::json keeps members in byte order of their names, which is the
// order entries and fields are taken in; a repeated name keeps its last value.
void add_texts(const nlohmann::json& document, TextMap& raw) {
  if (!document.is_object()) return;
  for (const auto& [entry, fields] : document.items()) {
    if (!fields.is_object()) continue;
    for (const auto& [field, value] : fields.items()) {
      if (!value.is_string()) continue;
      raw.insert_or_assign(entry + "_" + field, value.get<std::string>());
    }
  }
}

void load_file(const fs::path& file, TextMap& raw) {
  std::error_code ec;
  if (uintmax_t size = fs::file_size(file, ec); !ec && size > locale::max_file_bytes) {
    TK_LOG("Skipping locale file {}: {} bytes, more than the {} a translation file may have; its texts show as "
           "their keys",
           file.string(), size, locale::max_file_bytes);
    return;
  }
  std::string error;
  std::optional<std::string> bytes = read_whole_file(file, error);
  if (!bytes) TK_FATAL("Failed to read locale file: {} ({})", error, file.string());
  if (!utf8::is_valid(*bytes)) {
    TK_FATAL("Failed to read locale file: stream did not contain valid UTF-8 ({})", file.string());
  }
  std::string_view text = *bytes;
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // Only one mark is skipped; nlohmann would silently skip a second one.
  if (text.starts_with(kByteOrderMark)) {
    TK_FATAL("Failed to parse locale JSON: unexpected byte-order mark at the start for file {}", file.string());
  }
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    TK_FATAL("Failed to parse locale JSON: {} for file {}", e.what(), file.string());
  }
  add_texts(document, raw);
}

// A text whose references keep producing references (a cycle, such as a text
// that refers to itself, directly or through others) would grow without end.
// Resolution gives up when a text is reached again while its own text is still
// being read, after this many substitutions, or at this size; the text is then
// kept exactly as written, so the cycle stays visible to whoever edits the
// translation. Real texts stay far below both limits.
constexpr int kMaxSubstitutions = 1000;
constexpr size_t kMaxResolvedBytes = 64 * 1024;

// Replaces "|(" + key + ")" by the key's raw text, always taking the first
// reference left in the whole text (a "|" before a substituted text that
// starts with "(" forms one), until no reference is left, a "|(" has no ")"
// after it, or the first reference names no text (which then stays, with
// everything after it). Nothing when it does not end (see above).
//
// The text is never rebuilt: what is settled goes to `out` once, and what is
// still to read is a stack of raw texts, each read from where it was left.
// A text's cost is then bounded by the size limit, not by the size times the
// number of substitutions.
std::optional<std::string> resolve(const std::string& key, const std::string& raw_text, const TextMap& raw,
                                   size_t longest_key) {
  struct Pending {
    const std::string* key;
    std::string_view text;  // what is left to read
  };
  // A text stays on the stack until read past its end, so a reference that
  // ends a text still counts as made from inside it.
  std::vector<Pending> stack{{&key, raw_text}};
  size_t unread = raw_text.size();
  std::string out;
  auto next_char = [&](char& c) {
    while (!stack.empty() && stack.back().text.empty()) stack.pop_back();
    if (stack.empty()) return false;
    c = stack.back().text.front();
    stack.back().text.remove_prefix(1);
    --unread;
    return true;
  };
  // The text as the reference at the end of `out` leaves it: unchanged.
  auto as_written = [&](std::string_view reference) {
    std::string text = out;
    text.append(reference);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) text.append(it->text);
    return text;
  };
  int substitutions = 0;
  for (char c = 0; next_char(c);) {
    if (c != '(' || out.empty() || out.back() != '|') {
      out.push_back(c);
      continue;
    }
    out.pop_back();
    std::string name;
    bool closed = false;
    // A name longer than every key names no text; the search stops there.
    while (name.size() <= longest_key && next_char(c)) {
      if (c == ')') {
        closed = true;
        break;
      }
      name.push_back(c);
    }
    std::string reference = "|(" + name + (closed ? ")" : "");
    if (!closed) return as_written(reference);
    auto target = raw.find(name);
    if (target == raw.end()) return as_written(reference);
    if (substitutions == kMaxSubstitutions || out.size() + unread + target->second.size() > kMaxResolvedBytes) {
      return std::nullopt;
    }
    for (const Pending& p : stack) {
      if (*p.key == name) return std::nullopt;
    }
    ++substitutions;
    stack.push_back({&target->first, target->second});
    unread += target->second.size();
  }
  return out;
}

}  // namespace

Locale Locale::load(const fs::path& folder) {
  std::vector<fs::path> files;
  if (std::optional<std::string> error = locale::collect_json_files(folder, files)) {
    TK_FATAL("Failed to collect JSON files: {}", *error);
  }
  Locale loaded;
  loaded.name = display_name_of(folder, folder_name(folder));

  TextMap raw;
  for (const fs::path& file : files) load_file(file, raw);

  // Each text is resolved from the raw texts alone, so the order in which keys
  // are visited cannot change a result.
  loaded.texts.reserve(raw.size());
  size_t longest_key = 0;
  for (const auto& entry : raw) longest_key = std::max(longest_key, entry.first.size());
  for (const auto& [key, raw_text] : raw) {
    std::optional<std::string> resolved = resolve(key, raw_text, raw, longest_key);
    if (!resolved) TK_LOG("Text {} refers to itself through its references; kept as written", key);
    loaded.texts.emplace(key, resolved ? std::move(*resolved) : raw_text);
  }
  TK_LOG("Loaded locale: {}", loaded.name);
  return loaded;
}

namespace locale {

// ---------------------------------------------------------------------------
// [SECTION] Lookup

std::string text(const Locale& locale, std::string_view entry_key, std::string_view field_key) {
  std::string key;
  key.reserve(entry_key.size() + 1 + field_key.size());
  key.append(entry_key).append("_").append(field_key);
  auto it = locale.texts.find(key);
  if (it != locale.texts.end()) return it->second;
  return fmt::format("{} {} MISSING", entry_key, field_key);
}

std::optional<std::string> collect_json_files(const fs::path& folder, std::vector<fs::path>& files) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  std::vector<fs::directory_entry> entries;
  fs::directory_iterator it(folder, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) entries.push_back(*it);
  if (ec) return fmt::format("{}: {}", folder.string(), ec.message());
  // The system's listing order differs between file systems; name order makes
  // "the later file wins" the same on every machine.
  std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return a.path().filename().native() < b.path().filename().native();
  });
  for (const fs::directory_entry& entry : entries) {
    // An entry whose type cannot be read counts as a file: it is collected when
    // its name ends in ".json", and reading it then reports the failure. A
    // link is never followed into a folder (two links back to their own
    // folder would make the walk branch without end); a linked file counts.
    if (fs::is_directory(entry.symlink_status(ec))) {
      if (std::optional<std::string> error = collect_json_files(entry.path(), files)) return error;
    } else if (entry.path().extension() == ".json") {
      files.push_back(entry.path());
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// [SECTION] Language list

void scan_locale_folders(fs::directory_iterator listing, std::map<std::string, std::string>& installed) {
  std::error_code ec;
  for (; listing != fs::directory_iterator(); listing.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& entry = *listing;
    std::error_code type_ec;
    if (!entry.is_directory(type_ec) || type_ec) continue;
    std::string code = utf8_lossy(entry.path().filename().native());
    installed.insert_or_assign(code, display_name_of(entry.path(), code));
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Dates

namespace {

std::string year_text(std::chrono::year year) {
  int y = static_cast<int>(year);
  if (y < 0) return fmt::format("-{:04}", -static_cast<int64_t>(y));
  return fmt::format("{:04}", y);
}

}  // namespace

std::string format_date_iso(std::chrono::year_month_day date) {
  return fmt::format("{}-{:02}-{:02}", year_text(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

std::string format_date(std::chrono::year_month_day date, const Locale& locale) {
  unsigned month = static_cast<unsigned>(date.month());
  std::string result = text(locale, "UI_Text_Date_Format", "text");
  std::string month_name = text(locale, "UI_Text_Months", fmt::format("Month_{}", month));
  // In this order: a placeholder brought in by a replacement is only filled by
  // the steps after it.
  replace_all(result, "#day_number#", fmt::format("{}", static_cast<unsigned>(date.day())));
  replace_all(result, "#month_number#", fmt::format("{}", month));
  replace_all(result, "#month_name#", month_name);
  replace_all(result, "#year#", fmt::format("{}", static_cast<int>(date.year())));
  return result;
}

std::chrono::year_month_day local_today() { return lib::local_now().date; }

// ---------------------------------------------------------------------------
// [SECTION] Text helpers

std::optional<std::string> display_name_from(std::string_view name_txt) {
  if (!utf8::is_valid(name_txt)) return std::nullopt;
  size_t begin = 0;
  while (begin < name_txt.size()) {
    utf8::Decoded d = utf8::decode(name_txt, begin);
    if (!is_unicode_space(d.code_point)) break;
    begin += d.length;
  }
  size_t end = name_txt.size();
  while (end > begin) {
    size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(name_txt[start]) & 0xC0) == 0x80) --start;
    if (!is_unicode_space(utf8::decode(name_txt, start).code_point)) break;
    end = start;
  }
  return std::string(name_txt.substr(begin, end - begin));
}

void replace_all(std::string& text, std::string_view placeholder, std::string_view value) {
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

}  // namespace locale
}  // namespace tk
