// savedump: prints a save file ("level.dat", "level_endturn.dat",
// "progress.dat") as readable text, one line per field with its byte offset,
// in the order the file holds them. It reads with the game's own record
// descriptions, so a damaged file prints everything up to the fault and then
// the decoder's error.
//
//   savedump [--level | --old | --progress] FILE
//
// Without an option, a file whose name begins with "progress" is read as the
// progress record, anything else as a level (and, when that fails, again in
// the previous level format).
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "state/save_encoding.h"
#include "util/atomic_file.h"

namespace tk {
namespace {

// The name of a variant code where the tag names a known enumeration.
std::string variant_name(std::string_view what, uint32_t code) {
  // An unknown code gives an empty string instead of reading past the table. Printer::tag takes an
  // empty result as the sign to print the bare number.
  auto pick = [&](auto const& names) -> std::string {
    return code < names.size() ? std::string(names[code]) : std::string();
  };
  // The match is on the exact name the record description passes to tag(). If a name is changed
  // there and not here, nothing breaks, but the dump shows only the number.
  if (what == "Biome") return pick(biome::names);
  if (what == "Guild") return pick(guild::names);
  if (what == "Relic") return pick(relic::names);
  if (what == "Rarity") return pick(rarity::names);
  if (what == "TumkinKind") return pick(tumkin::kind_names);
  if (what == "EnemyType") return pick(EnemyType::kind_names);
  // The code comes from the file, so it is checked against kind_count before the cast to Kind.
  if (what == "EntityType") return code < EntityType::kind_count ? std::string(EntityType::fmt_name(EntityType::Kind(code))) : "";
  if (what == "tile kind") return code < Tile::kind_count ? std::string(Tile::fmt_name(Tile::Kind(code))) : "";
  if (what == "level phase") {
    // The code is the index into the list, so the order matters and the bound below must equal the
    // number of entries: 4 gives "TentsRetiring", 7 gives an empty string. The lists that follow
    // work the same way.
    static constexpr std::string_view phases[] = {"Build", "PreRaid", "Raid", "RaidOver", "TentsRetiring", "EndOfDay", "shop"};
    return code < 7 ? std::string(phases[code]) : "";
  }
  if (what == "shop phase") {
    static constexpr std::string_view subs[] = {"ShopSlideIn", "ShopOpen", "ShopSlideOut"};
    return code < 3 ? std::string(subs[code]) : "";
  }
  if (what == "Hand") {
    static constexpr std::string_view hands[] = {"Empty",    "Moving",       "Building",        "BuildingImmediateDrag",
                                                 "StartBox", "CopyReady", "StartBoxCopy", "BuildingMultiple"};
    return code < 8 ? std::string(hands[code]) : "";
  }
  if (what == "RunType") {
    static constexpr std::string_view runs[] = {"Campaign", "Daily", "Random"};
    return code < 3 ? std::string(runs[code]) : "";
  }
  if (what == "StatKey") {
    static constexpr std::string_view keys[] = {"Kills", "EntityType", "Relic", "GoldCoins", "Damage", "Days", "Code6",
                                                "Guild", "Biome", "Code9", "Code10", "Code11", "Code12", "Code13"};
    return code < 14 ? std::string(keys[code]) : "";
  }
  if (what == "Upgrade") return code == 0 ? "Entity" : code == 1 ? "Relic" : "";
  if (what == "SightingKey") return code == 0 ? "Item" : code == 1 ? "SlotMarker" : "";
  if (what == "Pathing") {
    static constexpr std::string_view p[] = {"Walk", "Chop", "Mine", "Fly"};
    return code < 4 ? std::string(p[code]) : "";
  }
  return "";
}

// A reader that prints every value it reads.
class Printer : public bincode::Reader {
 public:
  using Reader::Reader;

  // A value outside its field's range prints up to the refusal, as any fault.
  void u8(uint8_t& v, bincode::Range<uint8_t> r, std::string_view name) { number(v, r, name, &Reader::u8); }
  void u32(uint32_t& v, bincode::Range<uint32_t> r, std::string_view name) { number(v, r, name, &Reader::u32); }
  void i32(int32_t& v, bincode::Range<int32_t> r, std::string_view name) { number(v, r, name, &Reader::i32); }
  void u64(uint64_t& v, bincode::Range<uint64_t> r, std::string_view name) { number(v, r, name, &Reader::u64); }
  void f32(float& v, bincode::Range<float> r, std::string_view name) { number(v, r, name, &Reader::f32); }
  void f64(double& v, bincode::Range<double> r, std::string_view name) { number(v, r, name, &Reader::f64); }
  void boolean(bool& v, std::string_view name = {}) { show([&] { Reader::boolean(v, name); }, name, [&] { return fmt::format("{}", v); }); }
  void text(std::string& s, std::string_view name = {}) { text(s, SIZE_MAX, name); }
  void text(std::string& s, size_t limit, std::string_view name = {}) { show([&] { Reader::text(s, limit, name); }, name, [&] { return fmt::format("\"{}\"", s); }); }
  // The length is taken from what Reader::count returns, not from x, which is only handed on. The
  // same goes for tag and option_tag below.
  size_t count(size_t x, size_t limit, std::string_view name = {}) {
    // Names stay in the set for the rest of the dump, so a later enter() with the same name prints
    // no heading either.
    list_names_.insert(std::string(name));  // the count line already names the list
    size_t n = 0;
    show([&] { n = Reader::count(x, limit, name); }, name, [&] { return fmt::format("{} entries", n); });
    return n;
  }
  // The field's name also selects the enumeration: "RunType" with code 1 prints "Daily (1)", while
  // a name or code that variant_name does not know prints just the number.
  uint32_t tag(uint32_t x, uint32_t variants, std::string_view name = {}) {
    uint32_t code = 0;
    show([&] { code = Reader::tag(x, variants, name); }, name, [&] {
      std::string v = variant_name(name, code);
      return v.empty() ? fmt::format("{}", code) : fmt::format("{} ({})", v, code);
    });
    return code;
  }
  bool option_tag(bool x, std::string_view name = {}) {
    bool present = false;
    show([&] { present = Reader::option_tag(x, name); }, name, [&] { return present ? "present" : "empty"; });
    return present;
  }
  // Prints a heading at the current offset, unless the group is unnamed or its count line has
  // already named it. The depth grows even without a heading, because leave() takes one level off
  // every time.
  void enter(std::string_view name) {
    Reader::enter(name);
    if (!name.empty() && !list_names_.contains(std::string(name))) {
      std::fputs(fmt::format("{:>8}  {:{}}{}:\n", position(), "", 2 * depth_, name).c_str(), stdout);
    }
    ++depth_;
  }
  void leave() {
    Reader::leave();
    --depth_;
  }

 private:
  // The member pointer lets one body serve all the numeric fields: the base class reads and checks
  // the range, show() prints.
  template <typename T>
  void number(T& v, bincode::Range<T> r, std::string_view name, void (Reader::*read)(T&, bincode::Range<T>, std::string_view)) {
    show([&] { (this->*read)(v, r, name); }, name, [&] {
      // Decided at compile time because int{v} is a narrowing error for float and the wider types,
      // so that branch must not be instantiated for them.
      if constexpr (sizeof(T) == 1) {
        return fmt::format("{}", int{v});
      } else {
        return fmt::format("{}", v);
      }
    });
  }
  // Every value line goes through here. text is a callable and not a finished string because the
  // value exists only after read() has run.
  template <typename Read, typename Text>
  void show(Read read, std::string_view name, Text text) {
    // Taken before the read, so the line shows where the field starts and not where it ends. If
    // read() throws, the line is never printed and the output stops at the field before.
    size_t at = position();
    read();
    // The empty string padded to 2 * depth_ makes the indent, four spaces at depth 2. fputs writes
    // the finished line as it is, so a % inside a saved text is not taken as a format.
    std::fputs(fmt::format("{:>8}  {:{}}{}: {}\n", at, "", 2 * depth_, name.empty() ? "value" : name, text()).c_str(),
               stdout);
  }
  int depth_ = 0;
  std::set<std::string> list_names_;
};

// Decodes the bytes as one Record and returns whether that worked. Each call has its own Printer,
// so a failed attempt leaves no depth or list names behind for the next.
template <typename Record>
bool dump(std::span<const uint8_t> bytes, const char* title, bincode::Trailing trailing = bincode::Trailing::Ignore) {
  std::printf("%s, %zu bytes\n  offset  field: value\n", title, bytes.size());
  auto visitor = [](auto& io, auto& r) { save_encoding::visit(io, r); };
  try {
    Record record{};
    Printer printer(bytes);
    visitor(printer, record);
    // Under Ignore, leftover bytes are only counted and the dump still succeeds.
    if (printer.remaining() != 0) {
      if (trailing == bincode::Trailing::Refuse) {
        printer.fail_at(printer.position(), fmt::format("{} bytes left over after the record", printer.remaining()));
      }
      std::printf("%zu bytes after the record (ignored)\n", printer.remaining());
    }
    std::printf("OK\n");
    return true;
  } catch (const bincode::DecodeError& e) {
    std::printf("ERROR: %s\n", e.what());
    return false;
  }
}

// Returns 0 when a record was decoded, 1 when the file could not be read or decoded, and 2 for
// wrong arguments.
int run(int argc, char** argv) {
  std::string mode;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Dropping the two dashes gives the mode, "--old" becoming "old". With several options the
    // last one wins.
    if (a == "--level" || a == "--old" || a == "--progress") {
      mode = a.substr(2);
    } else if (path.empty() && !a.starts_with("--")) {
      path = a;
    } else {
      // An unknown option or a second file ends up here. Clearing the path leads to the usage
      // message, and the break keeps a later argument from filling it again.
      path.clear();
      break;
    }
  }
  if (path.empty()) {
    std::fprintf(stderr, "usage: savedump [--level | --old | --progress] FILE\n");
    return 2;
  }
  Result<std::vector<uint8_t>> bytes = atomic_file::read(path);
  if (!bytes) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), bytes.error().c_str());
    return 1;
  }
  if (mode.empty()) {
    // Only the last part of the path counts, so "progress/level.dat" is read as a level.
    std::string name = std::filesystem::path(path).filename().string();
    mode = name.starts_with("progress") ? "progress" : "level";
  }
  const std::vector<uint8_t>& b = bytes.value();
  if (mode == "progress") return dump<Progress>(b, "Progress") ? 0 : 1;
  if (mode == "old") return dump<LevelPrev>(b, "Level, previous format", bincode::Trailing::Refuse) ? 0 : 1;
  // Reached with --level as well as with the guessed mode, so both get the second try. The failed
  // first listing stays in the output above the second, and the exit code is that of the last
  // attempt.
  if (dump<Level>(b, "Level")) return 0;
  std::printf("\n");
  return dump<LevelPrev>(b, "Level, previous format", bincode::Trailing::Refuse) ? 0 : 1;
}

}  // namespace
}  // namespace tk

int main(int argc, char** argv) { return tk::run(argc, argv); }
