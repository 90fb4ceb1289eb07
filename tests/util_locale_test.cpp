#include "util/locale.h"

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/locale_files.h"
#include "support/regex.h"
#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

// A locale from one translation file written into a fresh folder.
Locale load_one(const std::string& json) {
  test::write_file("lang/texts.json", json);
  return Locale::load("lang");
}

TEST(Locale, LookupAndMissingText) {
  test::TempCwd cwd;
  Locale l = load_one(R"({"UI_Text_Back": {"text": "Back"}})");
  EXPECT_EQ(locale::text(l, "UI_Text_Back", "text"), "Back");
  EXPECT_EQ(locale::text(l, "UI_Text_Back", "title"), "UI_Text_Back title MISSING");
  EXPECT_EQ(locale::text(Locale{}, "UI_Text_Back", "text"), "UI_Text_Back text MISSING");
}

TEST(Locale, OnlyStringFieldsOfObjectEntriesGiveTexts) {
  test::TempCwd cwd;
  Locale l = load_one(R"({
    "Loose": "a string directly under the top level",
    "List": ["x"],
    "Entry": {"text": "kept", "n": 1, "b": true, "z": null, "a": ["x"], "o": {"deeper": "no"}}
  })");
  EXPECT_EQ(l.texts.size(), 1u);
  EXPECT_EQ(locale::text(l, "Entry", "text"), "kept");

  EXPECT_TRUE(load_one(R"(["Entry", {"text": "no"}])").texts.empty());
  EXPECT_TRUE(load_one(R"("Entry_text")").texts.empty());
}

TEST(Locale, RepeatedNamesInOneFileKeepTheLastValue) {
  test::TempCwd cwd;
  Locale l = load_one(R"({"E": {"f": "first", "f": "second"}, "F": {"a": "x"}, "F": {"b": "y"}})");
  EXPECT_EQ(locale::text(l, "E", "f"), "second");
  EXPECT_EQ(locale::text(l, "F", "b"), "y");
  EXPECT_EQ(locale::text(l, "F", "a"), "F a MISSING");
}

TEST(Locale, ByteOrderMarkIsSkippedOnce) {
  test::TempCwd cwd;
  Locale l = load_one("\xEF\xBB\xBF{\"UI_Text_Back\": {\"text\": \"Back\"}}");
  EXPECT_EQ(locale::text(l, "UI_Text_Back", "text"), "Back");
}

TEST(Locale, ReferencesResolve) {
  test::TempCwd cwd;
  struct Case {
    const char* what;
    const char* key;
    const char* expected;
  };
  // Raw texts: A_x -> B_x -> C_y is a chain; the others stop as noted.
  Locale l = load_one(R"js({
    "A": {"x": "see |(B_x)"},
    "B": {"x": "|(C_y)!"},
    "C": {"y": "go"},
    "Twice": {"x": "|(C_y) and |(C_y)"},
    "Stop": {"x": "|(Nope_x) and |(C_y)"},
    "Open": {"x": "|(C_y) |(C_y"},
    "Empty": {"x": "|() |(C_y)"},
    "Nested": {"x": "|(a|(C_y)) |(C_y)"},
    "Plain": {"x": "no references | ( here )"}
  })js");
  const Case cases[] = {
      {"a chain resolves fully", "A_x", "see go!"},
      {"the same reference twice", "Twice_x", "go and go"},
      {"the first unresolvable reference stops everything after it", "Stop_x", "|(Nope_x) and |(C_y)"},
      {"a marker without a closing bracket stays", "Open_x", "go |(C_y"},
      {"an empty reference stays", "Empty_x", "|() |(C_y)"},
      {"a name holding the marker runs to the first bracket", "Nested_x", "|(a|(C_y)) |(C_y)"},
      {"text without markers", "Plain_x", "no references | ( here )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(l.texts.at(c.key), c.expected);
  }
}

TEST(Locale, ReferenceCyclesEndAndStayAsWritten) {
  test::TempCwd cwd;
  log::LogCapture capture;
  Locale l = load_one(R"js({
    "Self": {"x": "I am |(Self_x)"},
    "Ping": {"x": "ping |(Pong_x)"},
    "Pong": {"x": "pong |(Ping_x)"},
    "Grow": {"x": "|(Grow_x)|(Grow_x)"},
    "Seam": {"x": "||(Bracket_x)"},
    "Bracket": {"x": "(Seam_x)"},
    "User": {"x": "says |(Self_x)"},
    "Fine": {"x": "fine |(Bracket_x)"}
  })js");
  // "Seam" has no cycle in its written references, but the text it builds
  // forms a new reference across the seam ("|" + "(Seam_x)"), which cycles.
  // One line tells of them all, naming the first by key.
  EXPECT_TRUE(capture.contains("6 texts refer to themselves through their references, the first Grow_x "
                               "(lang/texts.json); kept as written"))
      << testing::PrintToString(capture.messages());
  EXPECT_EQ(l.texts.at("Self_x"), "I am |(Self_x)");
  EXPECT_EQ(l.texts.at("Ping_x"), "ping |(Pong_x)");
  EXPECT_EQ(l.texts.at("Grow_x"), "|(Grow_x)|(Grow_x)");
  EXPECT_EQ(l.texts.at("Seam_x"), "||(Bracket_x)");
  EXPECT_EQ(l.texts.at("User_x"), "says |(Self_x)");
  EXPECT_EQ(l.texts.at("Fine_x"), "fine (Seam_x)");
  EXPECT_FALSE(capture.contains("Fine_x"));
}

TEST(Locale, ManyTextsCyclingThroughALargeTextStayAsWritten) {
  test::TempCwd cwd;
  log::LogCapture capture;
  // Each text brings in a 60 KB text and then itself. What bounds the work of
  // such a cycle is the size limit (LimitsOnNonCyclicTextsStay holds it); how
  // long the load takes is bench_locale_text's to measure.
  std::string json = R"js({"Big": {"x": ")js" + std::string(60 * 1024, 'b') + R"js("}, "User": {"x": "<|(Big_x)>"})js";
  for (int i = 0; i < 1000; ++i) {
    json += fmt::format(R"js(, "T{0}": {{"x": "|(Big_x)|(T{0}_x)"}})js", i);
  }
  json += "}";
  Locale l = load_one(json);
  for (int i : {0, 999}) {
    std::string key = fmt::format("T{}_x", i);
    EXPECT_EQ(l.texts.at(key), fmt::format("|(Big_x)|(T{}_x)", i));
  }
  EXPECT_TRUE(capture.contains("1000 texts refer to themselves through their references, the first T0_x"));
  EXPECT_EQ(l.texts.at("User_x"), "<" + std::string(60 * 1024, 'b') + ">");
}

TEST(Locale, LimitsOnNonCyclicTextsStay) {
  test::TempCwd cwd;
  log::LogCapture capture;
  // 1001 references, and a text of more than 64 KiB, are kept as written.
  std::string many;
  for (int i = 0; i < 1001; ++i) many += "|(C_y)";
  std::string wide = "|(Half_x)|(Half_x)|(Half_x)";
  Locale l = load_one(R"js({"C": {"y": "go"}, "Half": {"x": ")js" + std::string(30 * 1024, 'h') + R"js("},)js" +
                      R"js("Many": {"x": ")js" + many + R"js("}, "Wide": {"x": ")js" + wide + R"js("}, )js" +
                      R"js("Fits": {"x": "|(Half_x)|(Half_x)"}})js");
  EXPECT_EQ(l.texts.at("Many_x"), many);
  EXPECT_EQ(l.texts.at("Wide_x"), wide);
  EXPECT_EQ(l.texts.at("Fits_x"), std::string(60 * 1024, 'h'));
  // Each says why: neither refers to itself.
  EXPECT_TRUE(capture.contains("Text Many_x needs more than 1000 substitutions; kept as written (lang/texts.json)"));
  EXPECT_TRUE(capture.contains("Text Wide_x builds more than the 65536 bytes a text may take; kept as written"));
  EXPECT_FALSE(capture.contains("refer"));
  EXPECT_FALSE(capture.contains("Fits_x"));
}

TEST(Locale, LaterFilesWinAndSubFoldersAreWalked) {
  test::TempCwd cwd;
  test::write_file("lang/a.json", R"({"UI_Text_Back": {"text": "from a"}, "Only": {"a": "a"}})");
  test::write_file("lang/b.json", R"({"UI_Text_Back": {"text": "from b"}})");
  test::write_file("lang/c/deep/d.json", R"({"Deep": {"text": "deep"}, "Only": {"a": "d"}})");
  test::write_file("lang/upper.JSON", R"({"Upper": {"text": "no"}})");
  test::write_file("lang/.json", R"({"Dot": {"text": "no"}})");
  test::write_file("lang/notes.json.txt", R"({"Notes": {"text": "no"}})");
  test::write_file("lang/name.txt", "  English \r\n");

  std::vector<fs::path> files;
  EXPECT_EQ(locale::collect_json_files("lang", files), std::nullopt);
  EXPECT_EQ(files, (std::vector<fs::path>{"lang/a.json", "lang/b.json", "lang/c/deep/d.json"}));

  log::LogCapture capture;
  Locale l = Locale::load("lang");
  EXPECT_EQ(l.name, "English");
  EXPECT_TRUE(capture.contains("Loaded locale: English"));
  EXPECT_EQ(locale::text(l, "UI_Text_Back", "text"), "from b");
  EXPECT_EQ(locale::text(l, "Only", "a"), "d");
  EXPECT_EQ(locale::text(l, "Deep", "text"), "deep");
  EXPECT_EQ(l.texts.size(), 3u);
}

// A linked folder is not walked: two links back to their own folder would
// otherwise make the walk branch until the system gives up on the path.
TEST(Locale, LinkedFoldersAreNotWalkedButLinkedFilesCount) {
  test::TempCwd cwd;
  test::write_file("lang/a.json", R"({"A": {"text": "a"}})");
  test::write_file("elsewhere/b.json", R"({"B": {"text": "b"}})");
  fs::create_directory_symlink(".", "lang/loop1");
  fs::create_directory_symlink(".", "lang/loop2");
  fs::create_directory_symlink("../elsewhere", "lang/linked");
  fs::create_symlink("../elsewhere/b.json", "lang/b.json");

  std::vector<fs::path> files;
  EXPECT_EQ(locale::collect_json_files("lang", files), std::nullopt);
  EXPECT_EQ(files, (std::vector<fs::path>{"lang/a.json", "lang/b.json"}));
  Locale l = Locale::load("lang");
  EXPECT_EQ(locale::text(l, "B", "text"), "b");
}

TEST(Locale, CollectingFromSomethingThatIsNotAFolderFindsNothing) {
  test::TempCwd cwd;
  test::write_file("file.json", "{}");
  std::vector<fs::path> files;
  EXPECT_EQ(locale::collect_json_files("file.json", files), std::nullopt);
  EXPECT_EQ(locale::collect_json_files("missing", files), std::nullopt);
  EXPECT_TRUE(files.empty());
}

TEST(Locale, MissingFolderLoadsEmptyUnderItsName) {
  test::TempCwd cwd;
  Locale l = Locale::load("./locale/xx");
  EXPECT_EQ(l.name, "xx");
  EXPECT_TRUE(l.texts.empty());
  EXPECT_EQ(locale::text(l, "UI_Text_Back", "text"), "UI_Text_Back text MISSING");
  EXPECT_EQ(Locale::load("./locale/yy/").name, "yy");
  EXPECT_EQ(Locale::load("nowhere/..").name, "unknown");
}

TEST(Locale, DisplayNameTrimming) {
  struct Case {
    std::string text;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"English", "English"},
      {"  English \r\n", "English"},
      {"\t\v\fPortugu\xC3\xAAs (Brasil)\n", "Portugu\xC3\xAAs (Brasil)"},
      {"\xC2\xA0\xE3\x80\x80\xE4\xB8\xAD\xE6\x96\x87\xE2\x80\xA8", "\xE4\xB8\xAD\xE6\x96\x87"},  // NBSP, ideographic space, LS
      {" \n ", ""},
      {"", ""},
      {"Fran\xE7" "ais", std::nullopt},      // Latin-1, not UTF-8
      {"\xEF\xBB\xBF" "English", "\xEF\xBB\xBF" "English"},  // a byte-order mark is not white space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(locale::display_name_from(c.text), c.name);
  }
}

TEST(Locale, NameFallsBackToTheFolderName) {
  test::TempCwd cwd;
  test::write_file("locale/fr/name.txt", "Fran\xE7" "ais");
  EXPECT_EQ(Locale::load("locale/fr").name, "fr");
  test::write_file("locale/de/texts.json", "{}");
  EXPECT_EQ(Locale::load("locale/de").name, "de");
}

// A file larger than any language needs is never read: a translation file is
// skipped with one line naming it (its texts show as their keys, the other
// files load), a "name.txt" gives the folder's name, in the language list too.
TEST(Locale, OverSizeFilesAreNotRead) {
  struct Case {
    const char* what;
    const char* file;
    uint64_t size;
    const char* next;  // the text of the key only the file b.json holds
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {"a translation file one byte over", "lang/b.json", locale::max_file_bytes + 1, "UI_Text_Next text MISSING",
       "Lang",
       "Skipping locale file lang/b.json: 4194305 bytes, more than the 4194304 a translation file may have; its "
       "texts show as their keys"},
      {"a translation file in a sub-folder", "lang/sub/c.json", locale::max_file_bytes + 1, "Next", "Lang",
       "Skipping locale file lang/sub/c.json: 4194305 bytes"},
      {"a name.txt one byte over its cap", "lang/name.txt", locale::max_name_bytes + 1, "Next", "lang", nullptr},
      {"a name.txt of 4 MiB", "lang/name.txt", locale::max_file_bytes, "Next", "lang", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    test::write_file("lang/a.json", R"({"UI_Text_Back": {"text": "Back"}})");
    test::write_file("lang/b.json", R"({"UI_Text_Next": {"text": "Next"}})");
    test::write_file("lang/sub/c.json", R"({"UI_Text_Back": {"title": "Go back"}})");
    test::write_file("lang/name.txt", "Lang");
    ASSERT_EQ(::truncate(c.file, off_t(c.size)), 0);  // sparse: takes no room on disk
    log::LogCapture capture;
    Locale l = Locale::load("lang");
    EXPECT_EQ(locale::text(l, "UI_Text_Back", "text"), "Back");
    EXPECT_EQ(locale::text(l, "UI_Text_Next", "text"), c.next);
    EXPECT_EQ(l.name, c.name);
    if (c.line) {
      EXPECT_TRUE(capture.contains(c.line)) << testing::PrintToString(capture.messages());
    }
    std::map<std::string, std::string> installed;
    locale::scan_locale_folders(fs::directory_iterator("."), installed);
    EXPECT_EQ(installed["lang"], c.name);
  }
}

// A display name is a few dozen bytes: a "name.txt" of up to 256 bytes is
// read (here a name padded with blanks to the cap), a longer one is not.
TEST(Locale, NameTxtUpToItsCapIsRead) {
  for (size_t size : {size_t{locale::max_name_bytes}, size_t{locale::max_name_bytes + 1}}) {
    SCOPED_TRACE(size);
    test::TempCwd cwd;
    std::string name = "\xE4\xB8\xAD\xE6\x96\x87 Name";
    name.resize(size, ' ');
    test::write_file("locale/lang/name.txt", name);
    const std::string expected = size <= locale::max_name_bytes ? "\xE4\xB8\xAD\xE6\x96\x87 Name" : "lang";
    EXPECT_EQ(Locale::load("locale/lang").name, expected);
    std::map<std::string, std::string> installed;
    locale::scan_locale_folders(fs::directory_iterator("locale"), installed);
    EXPECT_EQ(installed["lang"], expected);
  }
}

// All texts together may take locale::max_resolved_bytes once resolved. A
// file whose texts take the language past it is left out like an over-size
// file, with one line (its texts show as their keys) and the others loaded;
// at the budget exactly, everything loads.
TEST(Locale, ResolvedTextsHaveABudgetOverTheWholeLanguage) {
  constexpr size_t big = 60'000;
  constexpr size_t refs = locale::max_resolved_bytes / big - 1;       // each resolves to the big text
  constexpr size_t pad = locale::max_resolved_bytes - big * (refs + 1);  // fills the budget exactly
  static_assert(pad < 64 * 1024);
  for (size_t extra : {0, 1}) {
    SCOPED_TRACE(extra);
    test::TempCwd cwd;
    test::write_file("lang/a.json", R"({"Big": {"x": ")" + std::string(big, 'b') + R"("}})");
    std::string json = R"({"Pad": {"x": ")" + std::string(pad + extra, 'p') + R"("})";
    for (size_t i = 0; i < refs; ++i) json += fmt::format(R"js(, "R{}": {{"x": "|(Big_x)"}})js", i);
    test::write_file("lang/b.json", json + "}");
    // A file read after the one left out still loads (its text takes no bytes).
    test::write_file("lang/c.json", R"({"Empty": {"x": ""}})");
    log::LogCapture capture;
    Locale l = Locale::load("lang");
    EXPECT_EQ(locale::text(l, "Big", "x").size(), big);
    EXPECT_EQ(locale::text(l, "Empty", "x"), "");
    const std::string line = fmt::format(
        "Skipping locale file lang/b.json: its texts resolve to more than the {} bytes a language's texts may take "
        "in all; its texts show as their keys",
        locale::max_resolved_bytes);
    if (extra == 0) {
      EXPECT_EQ(locale::text(l, "R0", "x").size(), big);
      EXPECT_EQ(locale::text(l, "Pad", "x").size(), pad);
      EXPECT_FALSE(capture.contains("Skipping locale file"));
    } else {
      EXPECT_EQ(locale::text(l, "R0", "x"), "R0 x MISSING");
      EXPECT_EQ(locale::text(l, "Pad", "x"), "Pad x MISSING");
      EXPECT_EQ(l.texts.size(), 2u);
      EXPECT_TRUE(capture.contains(line)) << testing::PrintToString(capture.messages());
    }
  }
}

// The languages the game ships stay far inside the budget.
TEST(Locale, ShippedLanguagesTakeAFractionOfTheBudget) {
  std::map<std::string, std::string> installed;
  locale::scan_locale_folders(fs::directory_iterator(fs::path(TK_RUN_DIR) / "locale"), installed);
  ASSERT_FALSE(installed.empty());
  for (const auto& [code, name] : installed) {
    SCOPED_TRACE(code);
    Locale l = Locale::load(fs::path(TK_RUN_DIR) / "locale" / code);
    size_t total = 0;
    for (const auto& [key, text] : l.texts) total += text.size();
    EXPECT_GT(total, 0u);
    EXPECT_LT(total, locale::max_resolved_bytes / 100);
    EXPECT_LT(name.size(), locale::max_name_bytes / 4);
  }
}

TEST(Locale, ScanLocaleFolders) {
  test::TempCwd cwd;
  test::write_file("locale/en/name.txt", " English\r\n");
  test::write_file("locale/de/name.txt", "Deutsch");
  test::write_file("locale/xx/texts.json", "{}");
  test::write_file("locale/bad/name.txt", "\xFF");
  test::write_file("locale/readme.txt", "not a language");
  test::write_file("locale/bytes\xFF/name.txt", "Bytes");
  std::map<std::string, std::string> installed;
  locale::scan_locale_folders(fs::directory_iterator("locale"), installed);
  std::map<std::string, std::string> expected = {
      {"en", "English"}, {"de", "Deutsch"}, {"xx", "xx"}, {"bad", "bad"}, {"bytes\xEF\xBF\xBD", "Bytes"},
  };
  EXPECT_EQ(installed, expected);
}

// A bad file is an error naming it; at start (load) it leaves the game no
// texts, so it ends the game with that one line.
TEST(LocaleDeathTest, UnreadableOrMalformedTranslationFilesAreErrorsAndFatalAtStart) {
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"trailing comma", R"({"A": {"x": "y"},})", "Failed to parse locale JSON: .* for file lang/texts.json"},
      {"text after the value", R"({"A": {"x": "y"}} x)", "Failed to parse locale JSON: .* for file lang/texts.json"},
      {"empty file", "", "Failed to parse locale JSON: .* for file lang/texts.json"},
      {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{}", "Failed to parse locale JSON: .* for file lang/texts.json"},
      {"bytes that are not UTF-8", "{\"A\": {\"x\": \"caf\xE9\"}}", "Failed to read locale file: .*lang/texts.json"},
      {"not UTF-8 outside strings", "{} \xFF", "Failed to read locale file: .*lang/texts.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      test::TempCwd cwd;
      test::write_file("lang/texts.json", c.text);
      Result<Locale> loaded = Locale::try_load("lang");
      ASSERT_FALSE(loaded);
      EXPECT_TRUE(std::regex_search(loaded.error(), std::regex(c.message))) << loaded.error();
    }
    EXPECT_EXIT(
        {
          test::TempCwd cwd;
          load_one(c.text);
        },
        testing::ExitedWithCode(101), c.message);
  }
  test::TempCwd cwd;
  fs::create_directories("lang");
  fs::create_symlink("gone.json", "lang/texts.json");
  Result<Locale> unreadable = Locale::try_load("lang");
  ASSERT_FALSE(unreadable);
  EXPECT_TRUE(unreadable.error().starts_with("Failed to read locale file: ")) << unreadable.error();
  EXPECT_TRUE(unreadable.error().ends_with("(lang/texts.json)")) << unreadable.error();
}

TEST(LocaleDates, IsoText) {
  struct Case {
    year_month_day date;
    const char* text;
  };
  const Case cases[] = {
      {year{2025} / month{8} / day{6}, "2025-08-06"},
      {year{987} / month{1} / day{2}, "0987-01-02"},
      {year{12345} / month{12} / day{31}, "12345-12-31"},
      {year{-5} / month{3} / day{4}, "-0005-03-04"},
  };
  for (const Case& c : cases) EXPECT_EQ(locale::format_date_iso(c.date), c.text);
}

TEST(LocaleDates, LocalisedText) {
  test::TempCwd cwd;
  test::write_file("lang/months.json", R"({"UI_Text_Months": {"Month_1": "Jan #year#", "Month_8": "August",
                                           "Month_12": "Dec #day_number#"}})");
  struct Case {
    const char* date_format;
    year_month_day date;
    const char* text;
  };
  const Case cases[] = {
      {"#day_number#. #month_name# #year#", year{2025} / month{8} / day{6}, "6. August 2025"},
      {"#month_number#/#day_number#/#year#", year{2025} / month{8} / day{6}, "8/6/2025"},
      {"#year# #year#", year{-44} / month{3} / day{15}, "-44 -44"},
      // A month name brings in a placeholder: later steps fill it, earlier ones do not.
      {"#month_name#", year{2024} / month{1} / day{9}, "Jan 2024"},
      {"#month_name#", year{2024} / month{12} / day{9}, "Dec #day_number#"},
      {"#month_name#", year{2024} / month{2} / day{9}, "UI_Text_Months Month_2 MISSING"},
      {"no placeholders", year{2024} / month{2} / day{9}, "no placeholders"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date_format);
    test::write_file("lang/format.json",
                     std::string(R"({"UI_Text_Date_Format": {"text": ")") + c.date_format + "\"}}");
    EXPECT_EQ(locale::format_date(c.date, Locale::load("lang")), c.text);
  }
  EXPECT_EQ(locale::format_date(year{2025} / month{8} / day{6}, Locale{}), "UI_Text_Date_Format text MISSING");
}

TEST(LocaleDates, TodayIsAValidDate) { EXPECT_TRUE(locale::local_today().ok()); }

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// Files that each resolve inside the budget but together pass it are weighed
// in one pass in the order they are read: the first is kept and each one that
// would take the language past the budget is left out, with one line for all
// of them giving how many and the first.
TEST(Locale, FilesThatPassTheBudgetTogetherLeaveTheFirstLoaded) {
  static_assert(test::referring_texts * test::referred_bytes + test::referred_bytes < locale::max_resolved_bytes);
  static_assert(2 * test::referring_texts * test::referred_bytes > locale::max_resolved_bytes);
  for (size_t files : {size_t{2}, size_t{3}, size_t{40}}) {
    SCOPED_TRACE(files);
    test::TempCwd cwd;
    test::write_referring_files("lang", files);
    log::LogCapture capture;
    Locale l = Locale::load("lang");
    EXPECT_EQ(locale::text(l, "T0_1099", "x").size(), test::referred_bytes);
    EXPECT_EQ(locale::text(l, "T1_0", "x"), "T1_0 x MISSING");
    EXPECT_EQ(locale::text(l, fmt::format("T{}_0", files - 1), "x"), fmt::format("T{}_0 x MISSING", files - 1));
    EXPECT_EQ(l.texts.size(), test::referring_texts + 1);
    const std::string line =
        files == 2 ? fmt::format("Skipping locale file lang/f01.json: its texts resolve to more than the {} bytes",
                                 locale::max_resolved_bytes)
                   : fmt::format("Skipping {} locale files of lang: with each, the texts would resolve to more than "
                                 "the {} bytes a language's texts may take in all (the first lang/f01.json); their "
                                 "texts show as their keys",
                                 files - 1, locale::max_resolved_bytes);
    EXPECT_TRUE(capture.contains(line)) << testing::PrintToString(capture.messages());
    EXPECT_EQ(capture.messages().size(), 2u) << testing::PrintToString(capture.messages());
    EXPECT_TRUE(capture.contains("Loaded locale: lang"));
  }
}

// A file left out for the budget takes no part: its texts neither show nor
// hide an earlier file's text of the same key, and the kept texts resolve
// against the kept files only. That can bring back a large text that a
// left-out file had replaced, so the kept files are weighed again and leave
// out whatever then passes the budget; files that still do not settle after a
// few weighings keep the longest run of the first ones that fits. Whatever
// the files, the texts loaded fit the budget.
TEST(Locale, AFileLeftOutForTheBudgetTakesNoPart) {
  const std::string big(test::referred_bytes, 'b');
  // Entries {name: {"x": text}} as one file's JSON.
  auto file = [](const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string json;
    for (const auto& [name, text] : entries) json += fmt::format(R"js({}"{}": {{"x": "{}"}})js", json.empty() ? "" : ", ", name, text);
    return "{" + json + "}";
  };
  // `count` texts "<prefix><i>" that each bring in `key`.
  auto referring = [](const std::string& prefix, size_t count, const std::string& key) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < count; ++i) entries.emplace_back(fmt::format("{}{}", prefix, i), "|(" + key + ")");
    return entries;
  };
  auto with = [](std::vector<std::pair<std::string, std::string>> entries,
                 std::vector<std::pair<std::string, std::string>> more) {
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
  };
  // Referring to a large text this many times passes the budget on its own.
  constexpr size_t past = locale::max_resolved_bytes / test::referred_bytes + 1;
  // A player's file past the budget on its own, replacing the text "K<k>".
  auto past_the_budget = [&](int k) {
    return file(with({{"Own", big}, {fmt::format("K{}", k), "mine"}}, referring("P", past, "Own_x")));
  };
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // in the order they are read
    std::vector<std::pair<std::string, std::string>> texts;  // key -> text, "" for a key shown as its key
    std::string skipped;                                      // the line about the files left out
  };
  const std::string shipped = file({{"K1", "New game"}, {"Greeting", "|(K1_x)!"}});
  // b0 replaces K1; with b0 left out, K1 brings in the large text again and
  // b1, which refers to it, passes the budget; so on down to b3.
  std::vector<std::pair<std::string, std::string>> chain = {
      {"a.json", file({{"Big", big}, {"K1", "|(Big_x)"}, {"K2", "|(Big_x)"}, {"K3", "|(Big_x)"}, {"K4", "|(Big_x)"}})},
      {"b0.json", past_the_budget(1)}};
  for (int k = 1; k <= 4; ++k) {
    chain.emplace_back(fmt::format("b{}.json", k),
                       file(with(referring(fmt::format("R{}_", k), past, fmt::format("K{}_x", k)),
                                 {{fmt::format("K{}", k + 1), "small"}})));
  }
  const Case cases[] = {
      {"a player's file replacing a shipped text leaves the shipped one",
       {{"a.json", shipped}, {"b.json", past_the_budget(1)}},
       {{"K1_x", "New game"}, {"Greeting_x", "New game!"}, {"Own_x", ""}, {"P0_x", ""}},
       "Skipping locale file lang/b.json: its texts resolve to more than"},
      {"a text brought back takes a kept file past the budget: it is left out in turn",
       {{"a.json", file({{"Big", big}, {"K1", "|(Big_x)"}})},
        {"b.json", file(referring("R", past - 1, "K1_x"))},
        {"c.json", past_the_budget(1)}},
       {{"K1_x", big}, {"Big_x", big}, {"R0_x", ""}, {"Own_x", ""}},
       "Skipping 2 locale files of lang: with each, the texts would resolve to more than"},
      {"a small file after the one whose removal brought the text back stays",
       {{"a.json", file({{"Big", big}, {"K1", "|(Big_x)"}})},
        {"b.json", file(referring("R", past - 1, "K1_x"))},
        {"c.json", past_the_budget(1)},
        {"d.json", file({{"Small", "small"}})}},
       {{"K1_x", big}, {"R0_x", ""}, {"Own_x", ""}, {"Small_x", "small"}},
       "Skipping 2 locale files of lang: with each, the texts would resolve to more than"},
      {"files that keep bringing texts back keep the first ones that fit",
       chain,
       {{"K1_x", big}, {"K4_x", big}, {"K5_x", ""}, {"R1_0_x", ""}, {"R3_0_x", ""}, {"R4_0_x", ""}, {"P0_x", ""}},
       "Skipping 5 locale files of lang: with each, the texts would resolve to more than the 67108864 bytes a "
       "language's texts may take in all (the first lang/b0.json)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    for (const auto& [name, json] : c.files) test::write_file("lang/" + name, json);
    log::LogCapture capture;
    Locale l = Locale::load("lang");
    for (const auto& [key, text] : c.texts) {
      auto it = l.texts.find(key);
      if (text.empty()) {
        EXPECT_TRUE(it == l.texts.end()) << key;
      } else {
        EXPECT_TRUE(it != l.texts.end() && it->second == text) << key;
      }
    }
    uint64_t total = 0;
    for (const auto& [key, text] : l.texts) total += text.size();
    EXPECT_LE(total, locale::max_resolved_bytes);
    EXPECT_TRUE(capture.contains(c.skipped)) << testing::PrintToString(capture.messages());
    EXPECT_EQ(capture.messages().size(), 2u) << testing::PrintToString(capture.messages());
  }
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Hostile files write a few lines, whatever they hold, and say why.

std::vector<std::string> translation_lines(const log::LogCapture& capture) {
  std::vector<std::string> lines;
  for (const std::string& m : capture.messages()) {
    if (!m.starts_with("Loaded locale")) lines.push_back(m);
  }
  return lines;
}

TEST(Locale, HostileFilesWriteOneLinePerReason) {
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
TEST(Locale, ManyFilesLeftOutWriteOneLine) {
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

TEST(Locale, ShippedTextsStayWhenPlayerFilesPassTheBudgetTogether) {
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
