#include "util/locale_resolve.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tk::locale {
namespace {

// What resolving one text gives, remembered per text so that it is worked out
// once. The resolver reads a text once, keeping the texts it is inside (those
// read in place) on a stack.
struct Resolution {
  enum State : uint8_t { NotStarted, InProgress, Finished };
  enum Outcome : uint8_t {
    Done,      // every reference resolved
    Stopped,   // the first reference that names no text stays, and all after it
    OpenName,  // stopped inside a "|(" whose name runs to the end of the text
    Kept,      // kept as written (see max_substitutions)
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

}  // namespace

// Weighs each text once (`weigh`) and builds the texts asked for (`build`).
// Nothing is recursive: a text that needs another's resolution first is set
// aside on `runs_` while that one is worked out, so a chain of any length
// costs no call stack.
class Resolver::Impl {
 public:
  Impl(std::span<const RawText> raw, const std::unordered_map<std::string_view, uint32_t>& ids)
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

  std::span<const RawText> raw_;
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

Resolver::Resolver(std::span<const RawText> raw, const std::unordered_map<std::string_view, uint32_t>& ids)
    : impl_(std::make_unique<Impl>(raw, ids)) {}

Resolver::~Resolver() = default;

Weight Resolver::weigh(uint32_t id) {
  const Resolution& r = impl_->weigh(id);
  Weight w;
  w.size = r.size;
  if (r.outcome == Resolution::Kept) w.kept = r.reason;
  return w;
}

std::string Resolver::build(uint32_t id) {
  impl_->weigh(id);
  return impl_->build(id);
}

}  // namespace tk::locale
