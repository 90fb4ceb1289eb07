#include "util/locale.h"

#include <algorithm>
#include <ctime>
#include <variant>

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

// A "name.txt" over locale::max_name_bytes is not read: the folder's name
// stands in, as for a missing one.
std::string display_name_of(const fs::path& folder, const std::string& fallback) {
  Result<std::vector<uint8_t>> bytes = atomic_file::read(folder / "name.txt", locale::max_name_bytes);
  if (!bytes) return fallback;
  return locale::display_name_from(std::string_view(reinterpret_cast<const char*>(bytes.value().data()),
                                                    bytes.value().size()))
      .value_or(fallback);
}

// ---------------------------------------------------------------------------
// [SECTION] Loading

using TextMap = std::unordered_map<std::string, std::string>;

// One translation file's (key, raw text) pairs, in the order they are taken.
using FileTexts = std::vector<std::pair<std::string, std::string>>;

// Adds the (key, raw text) pairs of one translation file. Only the shape
// {entry: {field: "text"}} gives texts; everything else is skipped quietly.
// nlohmann::json keeps members in byte order of their names, which is the
// order entries and fields are taken in; a repeated name keeps its last value.
void add_texts(const nlohmann::json& document, FileTexts& texts) {
  if (!document.is_object()) return;
  for (const auto& [entry, fields] : document.items()) {
    if (!fields.is_object()) continue;
    for (const auto& [field, value] : fields.items()) {
      if (!value.is_string()) continue;
      texts.emplace_back(entry + "_" + field, value.get<std::string>());
    }
  }
}

// The file's texts; none (with a line) for a file over the size cap.
FileTexts load_file(const fs::path& file) {
  FileTexts texts;
  std::error_code ec;
  if (uintmax_t size = fs::file_size(file, ec); !ec && size > locale::max_file_bytes) {
    TK_LOG("Skipping locale file {}: {} bytes, more than the {} a translation file may have; its texts show as "
           "their keys",
           file.string(), size, locale::max_file_bytes);
    return texts;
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
  add_texts(document, texts);
  return texts;
}

// Text key -> raw text and the file (its index) that gave it.
struct RawText {
  std::string_view text;
  size_t file = 0;
};
using RawMap = std::unordered_map<std::string_view, RawText>;

// A text whose references keep producing references (a cycle, such as a text
// that refers to itself, directly or through others) would grow without end.
// Resolution gives up when a text is reached again while its own text is still
// being read, after this many substitutions, or at this size; the text is then
// kept exactly as written, so the cycle stays visible to whoever edits the
// translation. Real texts stay far below both limits.
constexpr int kMaxSubstitutions = 1000;
constexpr size_t kMaxResolvedBytes = 64 * 1024;

struct Resolved {
  enum Outcome {
    Done,
    KeptAsWritten,  // it does not end (see above)
    OverBudget,     // it would take more than the bytes left to the language
  };
  Outcome outcome = Done;
  std::string text;
};

// Replaces "|(" + key + ")" by the key's raw text, always taking the first
// reference left in the whole text (a "|" before a substituted text that
// starts with "(" forms one), until no reference is left, a "|(" has no ")"
// after it, or the first reference names no text (which then stays, with
// everything after it).
//
// The text is never rebuilt: what is settled goes to `out` once, and what is
// still to read is a stack of raw texts, each read from where it was left.
// A text's cost is then bounded by the size limit, not by the size times the
// number of substitutions; it stops as soon as it would pass `budget`.
Resolved resolve(std::string_view key, std::string_view raw_text, const RawMap& raw, size_t longest_key,
                 size_t budget) {
  struct Pending {
    std::string_view key;
    std::string_view text;  // what is left to read
  };
  // A text stays on the stack until read past its end, so a reference that
  // ends a text still counts as made from inside it.
  std::vector<Pending> stack{{key, raw_text}};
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
  auto kept_as_written = [&] {
    if (raw_text.size() > budget) return Resolved{Resolved::OverBudget, {}};
    return Resolved{Resolved::KeptAsWritten, std::string(raw_text)};
  };
  // The text as the reference at the end of `out` leaves it: unchanged.
  auto as_written = [&](std::string_view reference) {
    std::string text = out;
    text.append(reference);
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) text.append(it->text);
    return text;
  };
  int substitutions = 0;
  for (char c = 0;;) {
    // Everything up to the next "(" is settled as it stands: it goes over in
    // one piece, so a large text costs a copy rather than a step per byte.
    while (!stack.empty() && stack.back().text.empty()) stack.pop_back();
    if (stack.empty()) break;
    std::string_view& top = stack.back().text;
    const size_t plain = std::min(top.find('('), top.size());
    if (plain > 0) {
      out.append(top.substr(0, plain));
      top.remove_prefix(plain);
      unread -= plain;
      continue;
    }
    next_char(c);
    if (out.empty() || out.back() != '|') {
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
    auto target = closed ? raw.find(name) : raw.end();
    if (target == raw.end()) {
      std::string text = as_written(reference);
      if (text.size() > budget) return {Resolved::OverBudget, {}};
      return {Resolved::Done, std::move(text)};
    }
    const size_t grown = out.size() + unread + target->second.text.size();
    if (substitutions == kMaxSubstitutions || grown > kMaxResolvedBytes) return kept_as_written();
    for (const Pending& p : stack) {
      if (p.key == name) return kept_as_written();
    }
    if (grown > budget) return {Resolved::OverBudget, {}};
    ++substitutions;
    stack.push_back({target->first, target->second.text});
    unread += target->second.text.size();
  }
  if (out.size() > budget) return {Resolved::OverBudget, {}};
  return {Resolved::Done, std::move(out)};
}

// Every text resolved within `budget` bytes in all, or the index of the file
// whose text went past it. The texts are taken file by file in the order the
// files are read (and by key within a file), so which file that is does not
// depend on the map's order. Cyclic texts' keys go to `kept`.
std::variant<TextMap, size_t> resolve_all(const RawMap& raw, std::vector<std::string_view>& kept, uint64_t budget) {
  std::vector<std::pair<size_t, std::string_view>> order;
  order.reserve(raw.size());
  size_t longest_key = 0;
  for (const auto& [key, text] : raw) {
    order.emplace_back(text.file, key);
    longest_key = std::max(longest_key, key.size());
  }
  std::sort(order.begin(), order.end());
  TextMap texts;
  texts.reserve(raw.size());
  kept.clear();
  uint64_t left = budget;
  // Each text is resolved from the raw texts alone, so the order in which keys
  // are visited cannot change a result.
  for (const auto& [file, key] : order) {
    Resolved r = resolve(key, raw.at(key).text, raw, longest_key, left);
    if (r.outcome == Resolved::OverBudget) return file;
    if (r.outcome == Resolved::KeptAsWritten) kept.push_back(key);
    left -= r.text.size();
    texts.emplace(std::string(key), std::move(r.text));
  }
  return texts;
}

}  // namespace

Locale Locale::load(const fs::path& folder) {
  std::vector<fs::path> files;
  if (std::optional<std::string> error = locale::collect_json_files(folder, files)) {
    TK_FATAL("Failed to collect JSON files: {}", *error);
  }
  Locale loaded;
  loaded.name = display_name_of(folder, folder_name(folder));

  std::vector<FileTexts> file_texts;
  file_texts.reserve(files.size());
  for (const fs::path& file : files) file_texts.push_back(load_file(file));

  // A file whose texts take the language past its budget is left out as an
  // over-size file is, and the rest resolved again without it (its texts may
  // have been what others referred to). A try that fails has built up to the
  // budget, so the tries together are held to locale::max_load_resolved_bytes:
  // a language that needs more is left out whole, whatever the number of its
  // files.
  std::vector<bool> left_out(files.size(), false);
  std::vector<size_t> skipped;
  std::vector<std::string_view> kept;
  uint64_t spent = 0;
  for (;;) {
    RawMap raw;
    for (size_t i = 0; i < files.size(); ++i) {
      if (left_out[i]) continue;
      for (const auto& [key, text] : file_texts[i]) raw.insert_or_assign(key, RawText{text, i});
    }
    const uint64_t budget = std::min(locale::max_resolved_bytes, locale::max_load_resolved_bytes - spent);
    std::variant<TextMap, size_t> resolved = resolve_all(raw, kept, budget);
    if (const size_t* over = std::get_if<size_t>(&resolved)) {
      spent += budget;
      if (budget < locale::max_resolved_bytes || spent >= locale::max_load_resolved_bytes) {
        // Reported alone: the files already left out belong to this language too.
        TK_LOG("Skipping locale {}: its texts still resolve to more than the {} bytes a language's texts may take "
               "after leaving out {} of its files; its texts show as their keys",
               folder.string(), locale::max_resolved_bytes, skipped.size() + 1);
        return loaded;
      }
      left_out[*over] = true;
      skipped.push_back(*over);
      continue;
    }
    loaded.texts = std::move(std::get<TextMap>(resolved));
    break;
  }
  for (size_t file : skipped) {
    TK_LOG("Skipping locale file {}: its texts resolve to more than the {} bytes a language's texts may take in "
           "all; its texts show as their keys",
           files[file].string(), locale::max_resolved_bytes);
  }
  for (std::string_view key : kept) TK_LOG("Text {} refers to itself through its references; kept as written", key);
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
