#include "util/locale.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>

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
// texts of those files. Each text's resolution is remembered, so a text
// reached from many others is resolved once: a load costs time linear in its
// files and in what the kept texts build.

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

// The file's texts; nothing for a file over the size cap (its size goes to
// `over_size`, for the load's one line about such files).
FileTexts load_file(const fs::path& file, std::optional<uintmax_t>& over_size) {
  FileTexts texts;
  std::error_code ec;
  if (uintmax_t size = fs::file_size(file, ec); !ec && size > locale::max_file_bytes) {
    over_size = size;
    return texts;
  }
  std::string error;
  std::optional<std::string> bytes = read_whole_file(file, error);
  if (!bytes) TK_FATAL("Failed to read locale file: {} ({})", error, file.string());
  if (!utf8::is_valid(*bytes)) {
    TK_FATAL("Failed to read locale file: stream did not contain valid UTF-8 ({})", file.string());
  }
  std::string_view text = *bytes;
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  // Only one mark is skipped; nlohmann would silently skip a second one.
  if (text.starts_with(byte_order_mark)) {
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

// A text whose references keep producing references (a cycle, such as a text
// that refers to itself, directly or through others) would grow without end.
// Resolution gives up when a text is reached again while its own text is still
// being read, after this many substitutions, or at this size; the text is then
// kept exactly as written, so the cycle stays visible to whoever edits the
// translation. Real texts stay far below both limits.
constexpr int max_substitutions = 1000;
constexpr uint64_t max_text_bytes = 64 * 1024;

// Why a text is kept as written.
enum class KeptReason : uint8_t { Cycle, Substitutions, Size };

// What resolving one text gives, remembered per text so that it is worked out
// once. A text resolves as if its references were replaced in place and the
// whole text searched again from its start for the first "|(" each time (so a
// "|" before a substituted text that starts with "(" forms a reference); the
// resolver reads it once instead, keeping the texts it is inside on a stack.
struct Resolution {
  enum State : uint8_t { NotStarted, InProgress, Finished };
  enum Outcome : uint8_t {
    Done,      // every reference resolved
    Stopped,   // the first reference that names no text stays, and all after it
    OpenName,  // stopped inside a "|(" whose name runs to the end of the text
    Kept,      // kept as written (see above)
  };
  State state = NotStarted;
  Outcome outcome = Done;
  KeptReason reason = KeptReason::Cycle;
  // Read a "(" while nothing was built yet. After a "|" such a text reads
  // differently (the "|" and the "(" make a reference), so it is then read
  // again in place rather than taken from here.
  bool paren_first = false;
  // Built without reading any text in place: from its own raw text and texts
  // that are themselves clean. Only such a text can be taken whole into
  // another without checking which texts it went through.
  bool clean = true;
  int substitutions = 0;
  // The largest size the text grew to at a substitution (built, still to be
  // read, and the text brought in), or -1 when it made none: against the 64 KiB
  // cap once the text is taken into another.
  int64_t peak = -1;
  uint64_t size = 0;      // of the result (the raw text when kept as written)
  uint64_t trailing = 0;  // "|" characters that end the result
};

// The text built so far: always its size and how many "|" end it, the bytes
// themselves only when building.
struct Built {
  bool building = false;
  std::string text;
  uint64_t size = 0;
  uint64_t trailing = 0;

  bool ends_in_bar() const { return trailing > 0; }
  void append(std::string_view s, uint64_t s_trailing) {
    size += s.size();
    trailing = s_trailing == s.size() ? trailing + s_trailing : s_trailing;
    if (building) text.append(s);
  }
  void append(std::string_view s) {
    uint64_t t = 0;
    while (t < s.size() && s[s.size() - 1 - t] == '|') ++t;
    append(s, t);
  }
  void push_paren() {
    ++size;
    trailing = 0;
    if (building) text.push_back('(');
  }
  void pop_bar() {
    --size;
    --trailing;
    if (building) text.pop_back();
  }
};

struct RawText {
  std::string_view key;
  std::string_view text;
  size_t file = 0;  // the file that gave it (the last one to, when several did)
};

// Resolves texts of one raw map, weighing each once (`weigh`) and building the
// texts asked for (`build`). Nothing is recursive: a text that needs another's
// resolution first is set aside on `runs_` while that one is worked out, so a
// chain of any length costs no call stack.
class Resolver {
 public:
  Resolver(const std::vector<RawText>& raw, const std::unordered_map<std::string_view, uint32_t>& ids)
      : raw_(raw),
        ids_(ids),
        resolutions_(raw.size()),
        built_(raw.size()),
        being_built_(raw.size(), false),
        marks_(raw.size(), 0) {
    for (const RawText& r : raw) longest_key_ = std::max(longest_key_, r.key.size());
    // A text is under way at most twice at a time (weighed, then built), so a
    // chain through every text fits without moving the runs set aside.
    runs_.reserve(2 * raw.size() + 1);
  }

  const Resolution& weigh(uint32_t id) {
    if (resolutions_[id].state == Resolution::NotStarted) run(id, false);
    return resolutions_[id];
  }

  // The resolved text (weigh it first).
  std::string build(uint32_t id) {
    const Resolution& r = resolutions_[id];
    if (r.outcome == Resolution::Kept) return std::string(raw_[id].text);
    if (!built_[id]) run(id, true);
    std::string text = std::move(*built_[id]);
    built_[id].reset();
    return text;
  }

 private:
  struct Frame {
    uint32_t id;
    std::string_view text;  // what is left to read
    uint32_t saved_mark;
  };
  // One text being worked out. Runs set aside stay in `runs_` below the one
  // being read; their records are reused, so a long chain allocates little.
  struct Run {
    uint32_t id = 0;
    bool building = false;
    size_t bottom = 0;  // its first frame in frames_
    uint64_t unread = 0;
    Built out;
    Resolution result;
    // A substitution set aside until the text it brings in is worked out.
    std::optional<uint32_t> waiting;
    uint64_t waiting_base = 0;
  };

  // Works out `id` (its weight, or its text when building) and every text it
  // needs first.
  void run(uint32_t id, bool building) {
    start(id, building);
    while (depth_ > 0) {
      std::optional<uint32_t> need = step(runs_[depth_ - 1]);
      if (need) {
        // A text not weighed yet is weighed; one weighed is built.
        start(*need, resolutions_[*need].state == Resolution::Finished);
        continue;
      }
      finish();
    }
  }

  void start(uint32_t id, bool building) {
    if (depth_ == runs_.size()) runs_.emplace_back();
    Run& r = runs_[depth_++];
    r.id = id;
    r.building = building;
    r.bottom = frames_.size();
    r.unread = 0;
    r.out.building = building;
    r.out.text.clear();
    r.out.size = 0;
    r.out.trailing = 0;
    r.result = Resolution{};
    r.waiting.reset();
    if (building) {
      being_built_[id] = true;
      // Weighed before it is built: the text takes one allocation of its
      // size, rather than growing (and copying) at each piece brought in.
      r.out.text.reserve(resolutions_[id].size);
    } else {
      resolutions_[id].state = Resolution::InProgress;
    }
    push(r, id);
  }

  // A text is on the stack of the run at depth d while its mark is d + 1.
  uint32_t depth_mark() const { return uint32_t(depth_); }
  void push(Run& r, uint32_t id) {
    frames_.push_back({id, raw_[id].text, marks_[id]});
    marks_[id] = depth_mark();
    r.unread += raw_[id].text.size();
  }
  void pop() {
    marks_[frames_.back().id] = frames_.back().saved_mark;
    frames_.pop_back();
  }
  size_t frames(const Run& r) const { return frames_.size() - r.bottom; }
  // A text stays on the stack until read past its end, so a reference that
  // ends a text still counts as made from inside it.
  void drop_read(Run& r) {
    while (frames(r) > 0 && frames_.back().text.empty()) pop();
  }

  void finish() {
    Run& r = runs_[depth_ - 1];
    while (frames(r) > 0) pop();
    if (r.building) {
      built_[r.id] = std::move(r.out.text);
      being_built_[r.id] = false;
    } else {
      r.result.state = Resolution::Finished;
      resolutions_[r.id] = r.result;
    }
    --depth_;
  }

  // Ends the run with the text kept as written.
  void keep(Run& r, KeptReason reason) {
    r.result.outcome = Resolution::Kept;
    r.result.reason = reason;
    r.result.size = raw_[r.id].text.size();
    r.unread = 0;
  }
  // Ends the run at a reference that stays: the text as it then stands, the
  // reference and everything after it as written.
  void stop(Run& r, std::string_view reference, Resolution::Outcome outcome) {
    r.result.outcome = outcome;
    r.result.size = r.out.size + reference.size() + r.unread;
    if (r.building) {
      r.out.text.append(reference);
      for (size_t i = frames_.size(); i-- > r.bottom;) r.out.text.append(frames_[i].text);
    }
    r.unread = 0;
  }

  // Reads on until the run ends (the stack is then left for finish()) or a
  // text it brings in has to be worked out first.
  std::optional<uint32_t> step(Run& r) {
    if (r.waiting) {
      const uint32_t target = *r.waiting;
      r.waiting.reset();
      if (!substitute(r, target, r.waiting_base)) return std::nullopt;
    }
    auto next_char = [&](char& c) {
      drop_read(r);
      if (frames(r) == 0) return false;
      c = frames_.back().text.front();
      frames_.back().text.remove_prefix(1);
      --r.unread;
      return true;
    };
    for (char c = 0;;) {
      drop_read(r);
      if (frames(r) == 0) {
        if (r.result.outcome == Resolution::Done) {
          r.result.size = r.out.size;
          r.result.trailing = r.out.trailing;
        }
        return std::nullopt;
      }
      // Everything up to the next "(" is settled as it stands: it goes over in
      // one piece, so a large text costs a copy rather than a step per byte.
      std::string_view& top = frames_.back().text;
      const size_t plain = std::min(top.find('('), top.size());
      if (plain > 0) {
        r.out.append(top.substr(0, plain));
        top.remove_prefix(plain);
        r.unread -= plain;
        continue;
      }
      next_char(c);
      if (!r.out.ends_in_bar()) {
        if (r.out.size == 0) r.result.paren_first = true;
        r.out.push_paren();
        continue;
      }
      r.out.pop_bar();
      std::string name;
      bool closed = false;
      bool ran_out = false;
      // A name longer than every key names no text; the search stops there.
      while (name.size() <= longest_key_) {
        if (!next_char(c)) {
          ran_out = true;
          break;
        }
        if (c == ')') {
          closed = true;
          break;
        }
        name.push_back(c);
      }
      std::string reference = "|(" + name + (closed ? ")" : "");
      auto target = closed ? ids_.find(name) : ids_.end();
      if (target == ids_.end()) {
        stop(r, reference, ran_out ? Resolution::OpenName : Resolution::Stopped);
        return std::nullopt;
      }
      const uint64_t base = r.out.size + r.unread;
      const uint64_t grown = base + raw_[target->second].text.size();
      r.result.peak = std::max<int64_t>(r.result.peak, int64_t(grown));
      if (r.result.substitutions == max_substitutions) {
        keep(r, KeptReason::Substitutions);
        return std::nullopt;
      }
      if (grown > max_text_bytes) {
        keep(r, KeptReason::Size);
        return std::nullopt;
      }
      if (marks_[target->second] == depth_mark()) {
        keep(r, KeptReason::Cycle);
        return std::nullopt;
      }
      // The text brought in has to be weighed before it can be taken whole.
      const Resolution& t = resolutions_[target->second];
      if (t.state == Resolution::NotStarted) {
        r.waiting = target->second;
        r.waiting_base = base;
        return target->second;
      }
      if (!substitute(r, target->second, base)) return std::nullopt;
      if (r.waiting) return r.waiting;  // its text has to be built first
    }
  }

  // Brings in the text `target` for the reference just read, whole when its
  // remembered resolution gives exactly what reading it in place would, else
  // by reading it in place. False when the run has ended.
  //
  // Read in place, a text goes the same way as on its own, but with the texts
  // below it on the stack and the substitutions and size so far, which can
  // only make it give up sooner. So a text kept as written makes this one kept
  // too. A text that resolved is taken whole when this run's stack holds only
  // its own text, which a clean text never went through: had it, it would
  // have met this text still under way and read it in place. The limits are
  // then checked from the text's count and its largest size.
  bool substitute(Run& r, uint32_t target, uint64_t base) {
    const Resolution& t = resolutions_[target];
    const bool finished = t.state == Resolution::Finished;
    // After a "|", a text that starts by reading "(" reads differently.
    const bool same_reading = finished && !(r.out.ends_in_bar() && t.paren_first);
    // Taken whole at the start, its first "(" is this text's first too.
    if (same_reading && r.out.size == 0 && t.paren_first) r.result.paren_first = true;
    if (same_reading && t.outcome == Resolution::Kept) {
      // Read in place it would give up as well, or earlier: this text is kept,
      // for the text's reason unless this one's count alone runs out first.
      KeptReason reason = t.reason;
      if (r.result.substitutions + 1 + t.substitutions > max_substitutions) {
        reason = KeptReason::Substitutions;
      } else if (t.peak >= 0 && base + uint64_t(t.peak) > max_text_bytes) {
        reason = KeptReason::Size;
      }
      keep(r, reason);
      return false;
    }
    // Whole only from a run that has read nothing in place so far: only then
    // is this text alone on the stack, and a clean text never went through it.
    const bool whole = same_reading && t.clean && t.outcome != Resolution::OpenName && frames(r) == 1 &&
                       !being_built_[target];
    ++r.result.substitutions;
    if (!whole) {
      r.result.clean = false;
      push(r, target);
      return true;
    }
    if (r.result.substitutions + t.substitutions > max_substitutions) {
      keep(r, KeptReason::Substitutions);
      return false;
    }
    if (t.peak >= 0 && base + uint64_t(t.peak) > max_text_bytes) {
      keep(r, KeptReason::Size);
      return false;
    }
    if (r.building && !built_[target]) {
      // Set the substitution aside until the text is built; undo the count.
      --r.result.substitutions;
      r.waiting = target;
      r.waiting_base = base;
      return true;
    }
    if (t.peak >= 0) r.result.peak = std::max<int64_t>(r.result.peak, int64_t(base) + t.peak);
    r.result.substitutions += t.substitutions;
    const std::string& text = r.building ? *built_[target] : empty_;
    if (r.building) {
      r.out.append(text, t.trailing);
    } else {
      r.out.size += t.size;
      r.out.trailing = t.trailing == t.size ? r.out.trailing + t.trailing : t.trailing;
    }
    if (t.outcome == Resolution::Stopped) {
      // What the text stopped at stays, and everything after it as written.
      r.result.outcome = Resolution::Stopped;
      r.result.size = r.out.size + r.unread;
      if (r.building) r.out.text.append(frames_.back().text);
      r.unread = 0;
      frames_.back().text = {};
      return false;
    }
    return true;
  }

  const std::vector<RawText>& raw_;
  const std::unordered_map<std::string_view, uint32_t>& ids_;
  size_t longest_key_ = 0;
  std::vector<Resolution> resolutions_;
  std::vector<std::optional<std::string>> built_;
  std::vector<bool> being_built_;
  std::vector<uint32_t> marks_;
  std::vector<Run> runs_;
  size_t depth_ = 0;  // runs under way
  std::vector<Frame> frames_;
  const std::string empty_;
};

// The texts of the files taken, a later file's text replacing an earlier one's
// of the same key, each weighed against those files only (a file not taken
// takes no part: its texts neither show nor hide an earlier file's).
struct Weighing {
  std::vector<RawText> raw;
  std::unordered_map<std::string_view, uint32_t> ids;
  // Each file's keys (those it gave last) by name, the order in which they are
  // weighed, built and logged.
  std::vector<std::vector<uint32_t>> keys_of;
  std::vector<uint64_t> file_total;  // what each file's texts resolve to
  uint64_t total = 0;
  std::optional<Resolver> resolver;
};

std::unique_ptr<Weighing> weigh_files(const std::vector<FileTexts>& file_texts, const std::vector<bool>& taken) {
  auto w = std::make_unique<Weighing>();
  for (size_t i = 0; i < file_texts.size(); ++i) {
    if (!taken[i]) continue;  // it takes no part
    for (const auto& [key, text] : file_texts[i]) {
      auto [it, added] = w->ids.try_emplace(key, uint32_t(w->raw.size()));
      if (added) {
        w->raw.push_back({key, text, i});
      } else {
        w->raw[it->second] = {w->raw[it->second].key, text, i};
      }
    }
  }
  w->keys_of.resize(file_texts.size());
  for (uint32_t id = 0; id < w->raw.size(); ++id) w->keys_of[w->raw[id].file].push_back(id);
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
  std::vector<fs::path> files;
  if (std::optional<std::string> error = locale::collect_json_files(folder, files)) {
    TK_FATAL("Failed to collect JSON files: {}", *error);
  }
  Locale loaded;
  loaded.name = display_name_of(folder, folder_name(folder));

  // Files over the size cap are not read: one line for all of them.
  std::vector<FileTexts> file_texts;
  file_texts.reserve(files.size());
  size_t over_size = 0;
  std::optional<std::pair<size_t, uintmax_t>> first_over_size;
  for (size_t i = 0; i < files.size(); ++i) {
    std::optional<uintmax_t> size;
    file_texts.push_back(load_file(files[i], size));
    if (!size) continue;
    ++over_size;
    if (!first_over_size) first_over_size = {{i, *size}};
  }
  if (over_size == 1) {
    TK_LOG("Skipping locale file {}: {} bytes, more than the {} a translation file may have; its texts show as their "
           "keys",
           files[first_over_size->first].string(), first_over_size->second, locale::max_file_bytes);
  } else if (over_size > 1) {
    TK_LOG("Skipping {} locale files of {}, each more than the {} bytes a translation file may have (the first {}, {} "
           "bytes); their texts show as their keys",
           over_size, folder.string(), locale::max_file_bytes, files[first_over_size->first].string(),
           first_over_size->second);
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
  const std::vector<RawText>& raw = w->raw;
  Resolver& resolver = *w->resolver;
  size_t left_out = 0;
  std::optional<size_t> first_left_out;
  for (size_t i = 0; i < files.size(); ++i) {
    if (taken[i]) continue;
    ++left_out;
    if (!first_left_out) first_left_out = i;
  }
  if (left_out == 1) {
    TK_LOG("Skipping locale file {}: its texts resolve to more than the {} bytes a language's texts may take in "
           "all; its texts show as their keys",
           files[*first_left_out].string(), locale::max_resolved_bytes);
  } else if (left_out > 1) {
    TK_LOG("Skipping {} locale files of {}: with each, the texts would resolve to more than the {} bytes a language's "
           "texts may take in all (the first {}); their texts show as their keys",
           left_out, folder.string(), locale::max_resolved_bytes, files[*first_left_out].string());
  }

  // The texts of the kept files, and one line for each reason a text is kept
  // as written, naming the first such text and how many there are.
  struct KeptCount {
    size_t texts = 0;
    std::optional<uint32_t> first;
  };
  KeptCount kept[3];
  loaded.texts.reserve(raw.size());
  for (size_t i = 0; i < files.size(); ++i) {
    for (uint32_t id : w->keys_of[i]) {
      const Resolution& r = resolver.weigh(id);
      if (r.outcome == Resolution::Kept) {
        KeptCount& k = kept[size_t(r.reason)];
        ++k.texts;
        if (!k.first) k.first = id;
      }
      loaded.texts.emplace(std::string(raw[id].key), resolver.build(id));
    }
  }
  // What a text kept for each reason does, said of one text and of several.
  const std::pair<const char*, const char*> why[3] = {
      {"refers to itself through its references", "refer to themselves through their references"},
      {"needs more than 1000 substitutions", "need more than 1000 substitutions"},
      {"builds more than the 65536 bytes a text may take", "build more than the 65536 bytes a text may take"},
  };
  for (size_t reason = 0; reason < 3; ++reason) {
    const KeptCount& k = kept[reason];
    if (!k.first) continue;
    const RawText& first = raw[*k.first];
    if (k.texts == 1) {
      TK_LOG("Text {} {}; kept as written ({})", first.key, why[reason].first, files[first.file].string());
    } else {
      TK_LOG("{} texts {}, the first {} ({}); kept as written", k.texts, why[reason].second, first.key,
             files[first.file].string());
    }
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
