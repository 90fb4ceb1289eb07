// Resolving the references between texts: the loader remembers what each text
// resolves to and takes it whole into the texts that refer to it. These tests
// hold its results to a plain resolver that reads every text in place from
// scratch (the one the loader replaced, kept here as the reference), and check
// that a load of hostile files writes a few lines and keeps the shipped texts.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/locale.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The reference: each text read from its start with a stack of the texts it is
// inside, scanning the stack for cycles, resolving every text it meets anew.

using RawMap = std::unordered_map<std::string, std::string>;

std::string reference_resolve(const std::string& key, const RawMap& raw, size_t longest_key) {
  struct Pending {
    std::string_view key;
    std::string_view text;
  };
  const std::string& raw_text = raw.at(key);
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
  int substitutions = 0;
  for (char c = 0;;) {
    if (!next_char(c)) break;
    if (c != '(' || out.empty() || out.back() != '|') {
      out.push_back(c);
      continue;
    }
    out.pop_back();
    std::string name;
    bool closed = false;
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
      std::string text = out + reference;
      for (auto it = stack.rbegin(); it != stack.rend(); ++it) text.append(it->text);
      return text;
    }
    if (substitutions == 1000 || out.size() + unread + target->second.size() > 64 * 1024) return raw_text;
    for (const Pending& p : stack) {
      if (p.key == name) return raw_text;
    }
    ++substitutions;
    stack.push_back({target->first, target->second});
    unread += target->second.size();
  }
  return out;
}

// Writes the raw texts as one file (keys "E_f" as entry "E", field "f"), loads
// it, and compares every text with the reference's.
void expect_same_as_reference(const RawMap& raw) {
  std::string json = "{";
  for (const auto& [key, text] : raw) {
    const size_t bar = key.find('_');
    if (json.size() > 1) json += ", ";
    json += fmt::format(R"js("{}": {{"{}": "{}"}})js", key.substr(0, bar), key.substr(bar + 1), text);
  }
  test::write_file("lang/texts.json", json + "}");
  Locale l = Locale::load("lang");
  size_t longest_key = 0;
  for (const auto& [key, text] : raw) longest_key = std::max(longest_key, key.size());
  ASSERT_EQ(l.texts.size(), raw.size());
  for (const auto& [key, text] : raw) {
    ASSERT_EQ(l.texts.at(key), reference_resolve(key, raw, longest_key))
        << key << " of " << testing::PrintToString(std::map<std::string, std::string>(raw.begin(), raw.end()));
  }
}

// Texts made of pieces that exercise every rule: references found and not,
// names running across the end of a text, "|" and "(" meeting across a seam,
// cycles, empty texts.
TEST(LocaleResolve, RandomTextsResolveAsTheReferenceDoes) {
  test::TempCwd cwd;
  const char* const keys[] = {"A_x", "B_x", "C_x", "D_x", "E_x", "F_x", "G_x", "H_x"};
  std::vector<std::string> pieces = {"|",     "(",      ")",      "||",     "|(",    "a",   "A_x",   "B_x",  "_x",
                                     "|(Z_x)", "C_x)",  "|(C",    "|(D_",   "D_x)",  "()",  "|()"};
  for (const char* key : keys) {
    for (const char* form : {"|({})", "({})", "||({})", "|({}", "{})"}) pieces.push_back(fmt::format(fmt::runtime(form), key));
  }
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    RawMap raw;
    for (const char* key : keys) {
      std::string text;
      const int n = int(rng() % 12);
      for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
      raw[key] = text;
    }
    expect_same_as_reference(raw);
    if (HasFatalFailure()) return;
  }
}

// Ten texts that bring each other in many times over (mostly the next few,
// now and then an earlier one, making cycles), with plain runs of up to 30 KB:
// texts that pass the 1,000 substitutions or the 64 KiB in every way.
TEST(LocaleResolve, RandomTextsNearTheLimitsResolveAsTheReferenceDoes) {
  test::TempCwd cwd;
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    RawMap raw;
    const int n = 10;
    for (int k = 0; k < n; ++k) {
      std::string text;
      const int pieces = int(rng() % 6);
      for (int i = 0; i < pieces; ++i) {
        const int target = rng() % 8 == 0 ? int(rng() % n) : std::min(n - 1, k + 1 + int(rng() % 3));
        switch (rng() % 10) {
          case 0: text += std::string(1 + rng() % 3000 * (rng() % 8 == 0 ? 10 : 1), 'z'); break;
          case 1: text += "|"; break;
          case 2: text += "("; break;
          case 3: text += fmt::format("(K{}_x)", target); break;
          default: text += fmt::format("|(K{}_x)", target); break;
        }
      }
      raw[fmt::format("K{}_x", k)] = text;
    }
    expect_same_as_reference(raw);
    if (HasFatalFailure()) return;
  }
}

// The limits at their edges: chains of 999 to 1002 substitutions, through
// texts taken whole and read in place, and texts that grow to the 64 KiB cap.
TEST(LocaleResolve, LimitsCountAsTheReferenceDoes) {
  test::TempCwd cwd;
  struct Case {
    const char* what;
    int chain;       // texts C0 … each referring to the next
    const char* link;  // how a link refers to the next ({} is its number)
    size_t end_bytes;  // the last text's size
  };
  const Case cases[] = {
      {"a chain of 999", 999, "|(C{}_x)", 1},
      {"a chain of 1000", 1000, "|(C{}_x)", 1},
      {"a chain of 1001", 1001, "|(C{}_x)", 1},
      {"a chain of 1002", 1002, "|(C{}_x)", 1},
      {"two references a link", 600, "|(C{0}_x)|(C{0}_x)", 1},
      {"a chain through seams", 1001, "||(C{}_x)", 1},
      {"a chain ending in a wide text", 10, "ab|(C{}_x)", 64 * 1024 - 30},
      {"a chain ending at the cap", 10, "ab|(C{}_x)", 64 * 1024 - 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawMap raw;
    for (int i = 0; i < c.chain; ++i) {
      raw[fmt::format("C{}_x", i)] = fmt::format(fmt::runtime(c.link), i + 1);
    }
    raw[fmt::format("C{}_x", c.chain)] = std::string(c.end_bytes, 'e');
    // Texts that reach into the chain at a few places, and one that doubles.
    raw["Mid_x"] = fmt::format("<|(C{}_x)>", c.chain / 2);
    raw["Wide_x"] = fmt::format("|(C{0}_x)|(C{0}_x)", c.chain - 1);
    expect_same_as_reference(raw);
  }
}

// ---------------------------------------------------------------------------
// Hostile files write a few lines, whatever they hold, and say why.

std::vector<std::string> translation_lines(const log::LogCapture& capture) {
  std::vector<std::string> lines;
  for (const std::string& m : capture.messages()) {
    if (!m.starts_with("Loaded locale")) lines.push_back(m);
  }
  return lines;
}

TEST(LocaleResolve, HostileFilesWriteOneLinePerReason) {
  struct Case {
    const char* what;
    std::string json;
    const char* line;
    size_t kept;  // texts kept as written
  };
  std::string self = R"({"Big": {"x": "b"})";
  for (int i = 0; i < 100'000; ++i) self += fmt::format(R"js(, "S{0}": {{"x": "|(S{0}_x)"}})js", i);
  std::string wide = R"({"Big": {"x": ")" + std::string(40'000, 'b') + R"("})";
  for (int i = 0; i < 60'000; ++i) wide += fmt::format(R"js(, "W{}": {{"x": "|(Big_x)|(Big_x)"}})js", i);
  std::string cycle = R"({"Big": {"x": "b"})";
  for (int i = 0; i < 1'000; ++i) cycle += fmt::format(R"js(, "C{}": {{"x": "c|(C{}_x)"}})js", i, (i + 1) % 1000);
  const Case cases[] = {
      {"100,000 texts that refer to themselves", self + "}",
       "100000 texts refer to themselves through their references, the first S0_x (lang/texts.json); kept as "
       "written",
       100'000},
      {"60,000 texts that build more than 64 KiB", wide + "}",
       "60000 texts build more than the 65536 bytes a text may take, the first W0_x (lang/texts.json); kept as "
       "written",
       60'000},
      {"one cycle of 1,000 texts", cycle + "}",
       "1000 texts refer to themselves through their references, the first C0_x (lang/texts.json); kept as written",
       1'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    test::write_file("lang/texts.json", c.json);
    log::LogCapture capture;
    Locale l = Locale::load("lang");
    EXPECT_EQ(translation_lines(capture), std::vector<std::string>{c.line});
    EXPECT_EQ(l.texts.size(), c.kept + 1);
    EXPECT_TRUE(capture.contains("Loaded locale: lang"));
  }
}

// Many files past their caps are told of in one line each kind.
TEST(LocaleResolve, ManyFilesLeftOutWriteOneLine) {
  test::TempCwd cwd;
  test::write_file("lang/a.json", R"({"Big": {"x": ")" + std::string(60'000, 'b') + R"("}})");
  for (int k = 0; k < 50; ++k) {
    // 1,200 texts of 60,000 bytes: 72 MB, past the budget alone.
    std::string refs = "{";
    for (int i = 0; i < 1200; ++i) refs += fmt::format(R"js({}"R{}_{}": {{"x": "|(Big_x)"}})js", i ? ", " : "", k, i);
    test::write_file(fmt::format("lang/b{:02}.json", k), refs + "}");
    test::write_file(fmt::format("lang/c{:02}.json", k), "{}");
    fs::resize_file(fmt::format("lang/c{:02}.json", k), locale::max_file_bytes + 1);
  }
  log::LogCapture capture;
  Locale l = Locale::load("lang");
  EXPECT_EQ(locale::text(l, "Big", "x").size(), 60'000u);
  EXPECT_EQ(locale::text(l, "R0_0", "x"), "R0_0 x MISSING");
  const std::vector<std::string> expected = {
      fmt::format("Skipping 50 locale files of lang, each more than the {} bytes a translation file may have (the "
                  "first lang/c00.json, {} bytes); their texts show as their keys",
                  locale::max_file_bytes, locale::max_file_bytes + 1),
      fmt::format("Skipping 50 locale files of lang: with each, the texts would resolve to more than the {} bytes a "
                  "language's texts may take in all (the first lang/b00.json); their texts show as their keys",
                  locale::max_resolved_bytes),
  };
  EXPECT_EQ(translation_lines(capture), expected);
}

// ---------------------------------------------------------------------------
// The shipped texts stay when a player's files pass the budget together.

// Copies the English translation into ./locale/en.
void copy_english() {
  fs::create_directories("locale");
  fs::copy(fs::path(TK_SOURCE_DIR) / "locale/en", "locale/en", fs::copy_options::recursive);
}

// A player's file of about 77 KB: a 20,000-byte text and short texts that each
// bring it in, resolving to 36 MB: inside the budget alone, past it with any
// other such file.
void write_player_file(const fs::path& path, int k) {
  std::string json = fmt::format(R"js({{"Mod{}": {{"x": "{}"}})js", k, std::string(20'000, 'm'));
  for (int i = 0; i < 1'800; ++i) json += fmt::format(R"js(, "Mod{0}_{1}": {{"x": "|(Mod{0}_x)"}})js", k, i);
  test::write_file(path, json + "}");
}

TEST(LocaleResolve, ShippedTextsStayWhenPlayerFilesPassTheBudgetTogether) {
  test::TempCwd cwd;
  copy_english();
  for (int k = 0; k < 4; ++k) write_player_file(fmt::format("locale/en/mod{}.json", k), k);
  for (int k = 0; k < 4; ++k) {
    const uintmax_t size = fs::file_size(fmt::format("locale/en/mod{}.json", k));
    EXPECT_GT(size, 70'000u);
    EXPECT_LT(size, 80'000u);
  }
  log::LogCapture capture;
  Locale l = Locale::load("locale/en");
  EXPECT_EQ(l.name, "English");
  EXPECT_EQ(locale::text(l, "UI_Text_Options_Menu", "controls"), "Controls");
  EXPECT_EQ(locale::text(l, "UI_Text_Back", "text"), "Back");
  EXPECT_EQ(locale::text(l, "Mod0_1799", "x").size(), 20'000u);
  EXPECT_EQ(locale::text(l, "Mod1_0", "x"), "Mod1_0 x MISSING");
  EXPECT_EQ(locale::text(l, "Mod3", "x"), "Mod3 x MISSING");
  EXPECT_EQ(translation_lines(capture),
            std::vector<std::string>{fmt::format(
                "Skipping 3 locale files of locale/en: with each, the texts would resolve to more than the {} bytes a "
                "language's texts may take in all (the first locale/en/mod1.json); their texts show as their keys",
                locale::max_resolved_bytes)});
}

}  // namespace
}  // namespace tk
