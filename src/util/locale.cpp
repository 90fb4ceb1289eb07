#include "util/locale.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "lib/lib.h"
#include "util/atomic_file.h"
#include "util/locale_resolve.h"
#include "util/log.h"
#include "util/per_reason_log.h"
#include "util/utf8.h"

namespace tk {
namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Text helpers

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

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
//
// A load reads every file, weighs every text once (what it resolves to and
// how large that is, without building it), keeps the files that fit the
// language's budget in the order they were read, and only then builds the
// texts of those files. The resolver (util/locale_resolve) works each text
// out once, so a load costs time linear in its files and in what the kept
// texts build.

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

// The file's texts; nothing for a file over the size cap (its size goes to
// `over_size`, for the load's one line about such files). An error naming the
// file when it cannot be read, is not UTF-8 or is not JSON.
Result<FileTexts> load_file(const fs::path& file, std::optional<uintmax_t>& over_size) {
  FileTexts texts;
  std::error_code ec;
  if (uintmax_t size = fs::file_size(file, ec); !ec && size > locale::max_file_bytes) {
    over_size = size;
    return Result<FileTexts>::ok(std::move(texts));
  }
  std::string error;
  std::optional<std::string> bytes = read_whole_file(file, error);
  if (!bytes) return Result<FileTexts>::err(fmt::format("Failed to read locale file: {} ({})", error, file.string()));
  if (!utf8::is_valid(*bytes)) {
    return Result<FileTexts>::err(
        fmt::format("Failed to read locale file: stream did not contain valid UTF-8 ({})", file.string()));
  }
  std::string_view text = *bytes;
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  // Only one mark is skipped; nlohmann would silently skip a second one.
  if (text.starts_with(byte_order_mark)) {
    return Result<FileTexts>::err(fmt::format(
        "Failed to parse locale JSON: unexpected byte-order mark at the start for file {}", file.string()));
  }
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    return Result<FileTexts>::err(fmt::format("Failed to parse locale JSON: {} for file {}", e.what(), file.string()));
  }
  add_texts(document, texts);
  return Result<FileTexts>::ok(std::move(texts));
}

// The texts of the files taken, a later file's text replacing an earlier one's
// of the same key, each weighed against those files only (a file not taken
// takes no part: its texts neither show nor hide an earlier file's).
struct Weighing {
  std::vector<locale::RawText> raw;
  std::vector<size_t> file_of;  // the file that gave each text (the last one to, when several did)
  std::unordered_map<std::string_view, uint32_t> ids;
  // Each file's keys (those it gave last) by name, the order in which they are
  // weighed, built and logged.
  std::vector<std::vector<uint32_t>> keys_of;
  std::vector<uint64_t> file_total;  // what each file's texts resolve to
  uint64_t total = 0;
  std::optional<locale::Resolver> resolver;
};

std::unique_ptr<Weighing> weigh_files(const std::vector<FileTexts>& file_texts, const std::vector<bool>& taken) {
  auto w = std::make_unique<Weighing>();
  for (size_t i = 0; i < file_texts.size(); ++i) {
    if (!taken[i]) continue;  // it takes no part
    for (const auto& [key, text] : file_texts[i]) {
      auto [it, added] = w->ids.try_emplace(key, uint32_t(w->raw.size()));
      if (added) {
        w->raw.push_back({key, text});
        w->file_of.push_back(i);
      } else {
        w->raw[it->second].text = text;
        w->file_of[it->second] = i;
      }
    }
  }
  w->keys_of.resize(file_texts.size());
  for (uint32_t id = 0; id < w->raw.size(); ++id) w->keys_of[w->file_of[id]].push_back(id);
  for (std::vector<uint32_t>& keys : w->keys_of) {
    std::sort(keys.begin(), keys.end(), [&](uint32_t a, uint32_t b) { return w->raw[a].key < w->raw[b].key; });
  }
  w->resolver.emplace(w->raw, w->ids);
  w->file_total.assign(file_texts.size(), 0);
  for (size_t i = 0; i < file_texts.size(); ++i) {
    for (uint32_t id : w->keys_of[i]) w->file_total[i] += w->resolver->weigh(id).size;
    w->total += w->file_total[i];
  }
  return w;
}

// The files of `taken` that one pass keeps: in the order they were read, each
// whose texts fit beside those of the files kept before it.
std::vector<bool> files_that_fit(const Weighing& w, const std::vector<bool>& taken) {
  std::vector<bool> kept = taken;
  uint64_t total = 0;
  for (size_t i = 0; i < taken.size(); ++i) {
    if (!taken[i]) continue;
    if (w.file_total[i] > locale::max_resolved_bytes - total) {
      kept[i] = false;
    } else {
      total += w.file_total[i];
    }
  }
  return kept;
}

// A load weighs its files at most this many times before falling back on the
// longest run of its first files that fits (see Locale::load).
constexpr int max_weighings = 3;

}  // namespace

Locale Locale::load(const fs::path& folder) {
  Result<Locale> loaded = try_load(folder);
  if (!loaded) TK_FATAL_EXPLAINED("{}", loaded.error());
  return std::move(loaded).value();
}

Result<Locale> Locale::try_load(const fs::path& folder) {
  std::vector<fs::path> files;
  if (std::optional<std::string> error = locale::collect_json_files(folder, files)) {
    return Result<Locale>::err(fmt::format("Failed to collect JSON files: {}", *error));
  }
  Locale loaded;
  loaded.name = display_name_of(folder, folder_name(folder));

  // What the load leaves out or keeps as written: one line for each reason.
  PerReasonLog summary;

  // Files over the size cap are not read.
  std::vector<FileTexts> file_texts;
  file_texts.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    std::optional<uintmax_t> size;
    Result<FileTexts> texts = load_file(files[i], size);
    if (!texts) return Result<Locale>::err(texts.error());
    file_texts.push_back(std::move(texts).value());
    if (!size) continue;
    summary.add("over size", [&] {
      return [path = files[i].string(), bytes = *size, in = folder.string()](size_t count) {
        if (count == 1) {
          return fmt::format("Skipping locale file {}: {} bytes, more than the {} a translation file may have; its "
                             "texts show as their keys",
                             path, bytes, locale::max_file_bytes);
        }
        return fmt::format("Skipping {} locale files of {}, each more than the {} bytes a translation file may have "
                           "(the first {}, {} bytes); their texts show as their keys",
                           count, in, locale::max_file_bytes, path, bytes);
      };
    });
  }

  // The files are weighed against each other, then kept in the order they
  // were read: a file whose texts would take the language past its
  // budget is left out (its texts show as their keys), and the files after it
  // are still weighed. A file left out takes no part, so the texts of those
  // kept are weighed again without it: a key it gave shows an earlier file's
  // text again, and a reference it had answered reaches that text, which can
  // take the kept files past the budget in turn. Each weighing either keeps
  // every file it weighed, and the load is settled, or leaves out at least one
  // more, so files only ever leave. After max_weighings, files that still do
  // not settle are cut to the longest run of the first ones (in reading order)
  // that fits when weighed on its own, found by halving: at most log2 of the
  // files' count more weighings, and no files at all always fit. A weighing
  // costs time linear in the files it takes, so whatever the files hold a load
  // costs at most max_weighings + 2 + log2(files) of them, and a load that
  // leaves nothing out one.
  std::vector<bool> taken(files.size(), true);
  std::unique_ptr<Weighing> w = weigh_files(file_texts, taken);
  for (int weighings = 1;; ++weighings) {
    std::vector<bool> kept = files_that_fit(*w, taken);
    if (kept == taken) break;
    taken = std::move(kept);
    if (weighings < max_weighings) {
      w = weigh_files(file_texts, taken);
      continue;
    }
    std::vector<size_t> with_texts;
    for (size_t i = 0; i < files.size(); ++i) {
      if (taken[i] && !file_texts[i].empty()) with_texts.push_back(i);
    }
    auto first_ones = [&](size_t count) {
      std::vector<bool> first = taken;
      for (size_t j = count; j < with_texts.size(); ++j) first[with_texts[j]] = false;
      return first;
    };
    // The first `fits` files with texts fit on their own; the first `passes`
    // do not (checked next).
    size_t fits = 0;
    size_t passes = with_texts.size();
    w = weigh_files(file_texts, taken);
    if (w->total > locale::max_resolved_bytes) {
      w = weigh_files(file_texts, first_ones(0));
      while (passes - fits > 1) {
        const size_t mid = fits + (passes - fits) / 2;
        std::unique_ptr<Weighing> m = weigh_files(file_texts, first_ones(mid));
        if (m->total <= locale::max_resolved_bytes) {
          fits = mid;
          w = std::move(m);
        } else {
          passes = mid;
        }
      }
      taken = first_ones(fits);
    }
    break;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (taken[i]) continue;
    summary.add("over budget", [&] {
      return [path = files[i].string(), in = folder.string()](size_t count) {
        if (count == 1) {
          return fmt::format("Skipping locale file {}: its texts resolve to more than the {} bytes a language's texts "
                             "may take in all; its texts show as their keys",
                             path, locale::max_resolved_bytes);
        }
        return fmt::format("Skipping {} locale files of {}: with each, the texts would resolve to more than the {} "
                           "bytes a language's texts may take in all (the first {}); their texts show as their keys",
                           count, in, locale::max_resolved_bytes, path);
      };
    });
  }

  // The texts of the kept files. What a text kept as written does, by reason,
  // said of one text and of several.
  struct Why {
    const char* reason;
    const char* one;
    const char* many;
  };
  static constexpr Why why[] = {
      {"cycle", "refers to itself through its references", "refer to themselves through their references"},
      {"substitutions", "needs more than 1000 substitutions", "need more than 1000 substitutions"},
      {"size", "builds more than the 65536 bytes a text may take", "build more than the 65536 bytes a text may take"},
  };
  locale::Resolver& resolver = *w->resolver;
  loaded.texts.reserve(w->raw.size());
  for (size_t i = 0; i < files.size(); ++i) {
    for (uint32_t id : w->keys_of[i]) {
      const locale::Weight weight = resolver.weigh(id);
      const std::string_view key = w->raw[id].key;
      if (weight.kept) {
        const Why& kept = why[size_t(*weight.kept)];
        summary.add(kept.reason, [&] {
          return [kept, name = std::string(key), path = files[i].string()](size_t count) {
            if (count == 1) return fmt::format("Text {} {}; kept as written ({})", name, kept.one, path);
            return fmt::format("{} texts {}, the first {} ({}); kept as written", count, kept.many, name, path);
          };
        });
      }
      loaded.texts.emplace(std::string(key), resolver.build(id));
    }
  }
  summary.flush();
  TK_LOG("Loaded locale: {}", loaded.name);
  return Result<Locale>::ok(std::move(loaded));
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
