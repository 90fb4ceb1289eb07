/*
 * Runs settings through text, files and the log, and compares the results with one fixed default
 * text. Tests that touch the disk make a test::TempCwd first, because settings.json is a relative
 * name and the folder listing reads the current directory. Log lines are caught by a LogCapture,
 * which must exist before the call whose lines it checks. Many inputs are the default text with
 * one piece swapped by a helper, so a failure points at that piece. Two of the later tests walk
 * the setting_fields table itself, so a new row of a type already handled is covered without a new
 * case.
 */
#include "state/settings.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// The defaults as the game writes them: 21 lines, no line break at the end.
constexpr std::string_view defaults_text = R"({
  "crt": true,
  "screen_shake": true,
  "fullscreen": true,
  "enable_tumkin_warning": true,
  "scroll_background": true,
  "vol_master": 75,
  "vol_sfx": 75,
  "vol_music": 75,
  "vol_ambient": 75,
  "tutorial": true,
  "fps_cap": 120,
  "vsync": false,
  "damage_numbers": true,
  "resolution": {
    "x": 640,
    "y": 360
  },
  "locale": "en",
  "edge_scrolling": false
})";

// Every field away from its default, to see each one read back.
constexpr std::string_view changed_array =
    R"([false, false, false, false, false, 1, 2, 3, 4, false, 60, true, false, [1280, 720], "de", true])";

// The four volumes get four different numbers, so a reader that swaps two of them fails here.
// Booleans that share a value cannot show a swap; changing each field alone in
// EachFieldIsWrittenAndReadUnderItsName does that.
void expect_changed(const Settings& s) {
  EXPECT_FALSE(s.crt);
  EXPECT_FALSE(s.screen_shake);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_FALSE(s.enable_tumkin_warning);
  EXPECT_FALSE(s.scroll_background);
  EXPECT_EQ(s.vol_master, 1);
  EXPECT_EQ(s.vol_sfx, 2);
  EXPECT_EQ(s.vol_music, 3);
  EXPECT_EQ(s.vol_ambient, 4);
  EXPECT_FALSE(s.tutorial);
  EXPECT_EQ(s.fps_cap, 60);
  EXPECT_TRUE(s.vsync);
  EXPECT_FALSE(s.damage_numbers);
  // The extra parentheses are needed: the preprocessor would take the comma inside the braces as
  // the start of another macro argument.
  EXPECT_EQ(s.resolution, (IVec2{1280, 720}));
  EXPECT_EQ(s.locale, "de");
  EXPECT_TRUE(s.edge_scrolling);
}

// What the test's folder holds, but the log folder.
std::vector<std::string> files_here() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) {
    if (e.path().filename() != "log") names.push_back(e.path().filename().string());
  }
  // directory_iterator gives entries in no set order, so the names are sorted before they are
  // compared with a list.
  std::sort(names.begin(), names.end());
  return names;
}

// Changes the first match only. A missing piece marks the test as failed and returns the text
// unchanged, so a case cannot go on unnoticed with an edit that never happened. EXPECT is used
// because an ASSERT macro can only return from a function without a result.
std::string replace(std::string text, std::string_view from, std::string_view to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(Settings, DefaultsAreWrittenExactlyAndReadBack) {
  test::TempCwd cwd;
  log::LogCapture capture;
  Settings s = Settings::create("en");
  EXPECT_TRUE(capture.contains("Creating new settings instance for language: en"));
  // write_file gives back an optional error, so nullopt means the file was written.
  ASSERT_EQ(s.write_file(), std::nullopt);
  std::string written = test::read_file("settings.json");
  EXPECT_EQ(written, defaults_text);
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 20);

  Result<Settings> loaded = Settings::load();
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_TRUE(capture.contains("Loaded settings: locale en"));
  // Writing the loaded value again and getting the same bytes shows that neither reading nor
  // writing changes anything on the way round.
  ASSERT_EQ(loaded.value().write_file(), std::nullopt);
  EXPECT_EQ(test::read_file("settings.json"), defaults_text);
  // No temporary file is left beside it.
  EXPECT_EQ(files_here(), std::vector<std::string>{"settings.json"});
}

TEST(Settings, AcceptedForms) {
  const std::string defaults(defaults_text);
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"the array form", std::string(changed_array)},
      {"the object form in another key order with extra members",
       R"({"edge_scrolling": true, "locale": "de", "resolution": {"y": 720, "x": 1280}, "damage_numbers": false,
           "vsync": true, "fps_cap": 60, "tutorial": false, "vol_ambient": 4, "vol_music": 3, "vol_sfx": 2,
           "vol_master": 1, "scroll_background": false, "enable_tumkin_warning": false, "fullscreen": false,
           "screen_shake": false, "crt": false, "future_option": {"any": ["thing"]}})"},
      {"the array form with whitespace around it", " \r\n\t" + std::string(changed_array) + "\r\n \t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<Settings> s = Settings::parse(c.text);
    // ASSERT leaves the whole test, not just this round of the loop: value() on the next line
    // needs a successful parse, so cases after a failed one do not run.
    ASSERT_TRUE(s) << s.error();
    expect_changed(s.value());
  }
}

// A hand-edited volume or frame cap outside its range loads at the range's
// nearer end, with one line naming the setting and the value; a value inside
// loads as it is, with no line. The resolution has no range: the window layer
// is given a usable size instead (`window_size`).
TEST(Settings, NumbersOutsideTheirRangesLoadClampedWithOneLine) {
  // `value` is the number put into the file and `loaded` the number expected in memory. Where the
  // two are equal, the case also expects that nothing is logged.
  struct Case {
    const char* key;
    // A pointer to the member lets one loop look up the field's default, to find it in the text,
    // and set the same field in the expected result.
    int32_t Settings::*member;
    int64_t value;
    int32_t loaded;
  };
  const Case cases[] = {
      {"vol_master", &Settings::vol_master, 2147483647, 100},
      {"vol_master", &Settings::vol_master, -2147483648, 0},
      {"vol_sfx", &Settings::vol_sfx, -1, 0},
      {"vol_music", &Settings::vol_music, 101, 100},
      {"vol_ambient", &Settings::vol_ambient, 2147483647, 100},
      {"fps_cap", &Settings::fps_cap, 0, 30},
      {"fps_cap", &Settings::fps_cap, 29, 30},
      {"fps_cap", &Settings::fps_cap, 601, 600},
      {"fps_cap", &Settings::fps_cap, -2147483648, 30},
      // Inside: as they are.
      {"vol_master", &Settings::vol_master, 0, 0},
      {"vol_ambient", &Settings::vol_ambient, 100, 100},
      {"fps_cap", &Settings::fps_cap, 30, 30},
      {"fps_cap", &Settings::fps_cap, 600, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.key, c.value));
    test::TempCwd cwd;
    const std::string field = fmt::format("\"{}\": ", c.key);
    // For the fps_cap case with 0, this is the text "fps_cap": 120, which the next line turns into
    // "fps_cap": 0. The default comes from Settings itself, so it must agree with the number in
    // defaults_text or the replacement fails.
    const std::string def = field + std::to_string(Settings().*c.member);
    std::string text = replace(std::string(defaults_text), def, field + std::to_string(c.value));
    // A negative width goes along in each case. It must come back as -640 and add no line, or the
    // comparison or the line count below fails.
    text = replace(text, "\"x\": 640", "\"x\": -640");
    test::write_file("settings.json", text);
    log::LogCapture capture;
    Result<Settings> s = Settings::load();
    ASSERT_TRUE(s) << s.error();
    // Starts from the defaults and sets only what the edited file changes, so comparing whole
    // objects also catches a clamp that touches a neighbouring field.
    Settings expected;
    expected.*c.member = c.loaded;
    expected.resolution = IVec2{-640, 360};
    expected.locale = "en";
    EXPECT_EQ(s.value(), expected);
    std::vector<std::string> lines;
    for (const std::string& m : capture.messages()) {
      // Loading also logs a "Loaded settings" line. Only lines with the file name in front report
      // a clamp, so the others are left out of the count.
      if (m.starts_with("settings.json: ")) lines.push_back(m);
    }
    if (c.loaded == c.value) {
      // The streamed part runs only when the check fails, so front() is never called on an empty
      // list.
      EXPECT_TRUE(lines.empty()) << lines.front();
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    // The value 601 must give "settings.json: fps_cap 601 is outside 30 ... 600; using 600". The
    // key is compared with a string_view so that the characters are compared, not two pointers.
    EXPECT_EQ(lines[0], fmt::format("settings.json: {} {} is outside {} ... {}; using {}", c.key, c.value,
                                    c.key == std::string_view("fps_cap") ? 30 : 0,
                                    c.key == std::string_view("fps_cap") ? 600 : 100, c.loaded));
  }
}

TEST(Settings, RejectedTexts) {
  const std::string d(defaults_text);
  struct Case {
    const char* what;
    std::string text;
  };
  // The array form must have exactly 16 elements, one for each field, while an object may carry
  // extra members. A number must be written as a plain integer: 75.0 is refused though its value
  // is whole. 2147483648 is one past what int32_t holds and rejects the text, whereas 2147483647
  // in the clamping test loads and is cut to the range. The million nested arrays check that depth
  // alone cannot exhaust the stack.
  const Case cases[] = {
      {"empty", ""},
      {"not JSON", "crt = true"},
      {"a byte-order mark", "\xEF\xBB\xBF" + d},
      {"a missing key", replace(d, "  \"crt\": true,\n", "")},
      {"a repeated key", replace(d, "\"crt\": true,", "\"crt\": true, \"crt\": true,")},
      {"a repeated key inside resolution", replace(d, "\"y\": 360", "\"y\": 360, \"x\": 1")},
      {"fifteen array elements", R"([true, true, true, true, true, 75, 75, 75, 75, true, 120, false, true, [640, 360], "en"])"},
      {"seventeen array elements", R"([true, true, true, true, true, 75, 75, 75, 75, true, 120, false, true, [640, 360], "en", false, 1])"},
      {"a fraction in an integer field", replace(d, "\"vol_sfx\": 75", "\"vol_sfx\": 75.0")},
      {"an exponent in an integer field", replace(d, "\"vol_sfx\": 75", "\"vol_sfx\": 7.5e1")},
      {"an integer past 32 bits", replace(d, "\"fps_cap\": 120", "\"fps_cap\": 2147483648")},
      {"a quoted boolean", replace(d, "\"vsync\": false", "\"vsync\": \"false\"")},
      {"a number for a boolean", replace(d, "\"vsync\": false", "\"vsync\": 0")},
      {"a number for the locale", replace(d, "\"locale\": \"en\"", "\"locale\": 1")},
      {"a resolution of three numbers", replace(d, "\"resolution\": {\n    \"x\": 640,\n    \"y\": 360\n  }",
                                                "\"resolution\": [640, 360, 1]")},
      {"a resolution without y", replace(d, ",\n    \"y\": 360", "")},
      {"trailing text", d + " x"},
      {"a second value", d + "{}"},
      {"a boolean nested a million arrays deep",
       replace(d, "\"crt\": true", "\"crt\": " + std::string(1'000'000, '[') + std::string(1'000'000, ']'))},
      {"a top-level string", "\"settings\""},
      {"null", "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<Settings> s = Settings::parse(c.text);
    EXPECT_FALSE(s);
    // A rejection must carry a reason, since load_or_new puts it into the log.
    EXPECT_FALSE(s.error().empty());
  }
}

TEST(Settings, NoFileGivesDefaultsAndWritesNothing) {
  test::TempCwd cwd;
  log::LogCapture capture;
  Settings s = Settings::load_or_new("rus");
  // The locale comes from the argument, the other values from the defaults. They exist only in
  // memory until something saves them.
  EXPECT_EQ(s.locale, "rus");
  EXPECT_EQ(s.vol_master, 75);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_TRUE(capture.contains("Creating new settings instance for language: rus"));
  EXPECT_TRUE(files_here().empty());
}

TEST(Settings, RejectedFileFallsBackWholeAndIsKeptAsABackup) {
  test::TempCwd cwd;
  // One missing key rejects everything, not only that field.
  std::string text = replace(std::string(defaults_text), "  \"vsync\": false,\n", "");
  // A valid value that differs from the default serves as a marker: reading 75 afterwards proves
  // that nothing was picked out of the rejected file.
  text = replace(text, "\"vol_music\": 75", "\"vol_music\": 10");
  test::write_file("settings.json", text);
  log::LogCapture capture;
  // The file says "en", so "de" in the result can only come from this argument.
  Settings s = Settings::load_or_new("de");
  EXPECT_EQ(s.vol_music, 75);
  EXPECT_EQ(s.locale, "de");
  EXPECT_TRUE(capture.contains("Creating new settings instance for language: de"));

  // The file is moved aside before anything can replace it.
  EXPECT_FALSE(fs::exists("settings.json"));
  std::vector<fs::path> backups;
  for (const auto& e : fs::directory_iterator(".")) {
    if (e.path().filename().string().starts_with("settings_backup_")) backups.push_back(e.path().filename());
  }
  // Must stop here on a failure, because the lines below use backups[0].
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].extension(), ".json");
  EXPECT_EQ(test::read_file(backups[0]), text);
  // The log has to name the copy, or a player could not tell where the old settings went.
  EXPECT_TRUE(capture.contains(backups[0].string()));

  // Saving creates a new settings.json at the freed name. The backup must keep its exact bytes
  // through that.
  s.save();
  EXPECT_EQ(test::read_file(backups[0]), text);
  EXPECT_EQ(Settings::load().value().locale, "de");

  // A second rejection in the same second does not overwrite the first copy.
  test::write_file("settings.json", "{");
  Settings::load_or_new("de");
  int copies = 0;
  // The comparison gives a bool, which adds 1 for each backup and 0 for other entries.
  for (const auto& e : fs::directory_iterator(".")) copies += e.path().filename().string().starts_with("settings_backup_");
  EXPECT_EQ(copies, 2);
}

// A file that cannot be read at all (a folder in its place for the test; a
// bad sector or lost permissions for a player) is kept just the same.
TEST(Settings, UnreadableFileIsKeptAsABackup) {
  test::TempCwd cwd;
  fs::create_directory("settings.json");
  // A file inside the folder shows that the folder was moved with its contents, not deleted or
  // replaced by an empty one.
  test::write_file("settings.json/inside", "the player's");
  log::LogCapture capture;
  Settings s = Settings::load_or_new("de");
  EXPECT_EQ(s.locale, "de");
  EXPECT_FALSE(fs::exists("settings.json"));
  std::vector<std::string> files = files_here();
  // One entry in total means that the backup exists and that load_or_new has not yet written a new
  // settings.json.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].starts_with("settings_backup_")) << files[0];
  EXPECT_EQ(test::read_file(fs::path(files[0]) / "inside"), "the player's");
  // The words in the bracket are the system's own text for the read error. The closing bracket is
  // left out, so more text may follow them.
  EXPECT_TRUE(capture.contains("settings.json was rejected (Is a directory")) << capture.messages().front();
  EXPECT_TRUE(capture.contains("The rejected file is kept as " + files[0]));

  // The move has freed the name, so this save succeeds. In SaveFailureIsLoggedAndTheOldFileStays
  // the folder is still there and the save fails.
  s.save();
  EXPECT_EQ(Settings::load().value().locale, "de");
}

// An empty file holds nothing to keep, so it stays in place and only a log line tells of it. Other
// rejected content is moved to a backup.
TEST(Settings, EmptyFileFallsBackWithoutABackup) {
  test::TempCwd cwd;
  test::write_file("settings.json", "");
  log::LogCapture capture;
  Settings s = Settings::load_or_new("en");
  EXPECT_EQ(s.fps_cap, 120);
  EXPECT_TRUE(capture.contains("settings.json is empty"));
  EXPECT_EQ(files_here(), std::vector<std::string>{"settings.json"});
}

TEST(Settings, ExtraKeyIsDroppedAndArrayResolutionBecomesAnObjectOnSave) {
  test::TempCwd cwd;
  std::string text = replace(std::string(defaults_text), "\"crt\": true,", "\"crt\": true, \"old_option\": 3,");
  // The piece searched for includes the line breaks and the indentation, so it has to follow the
  // layout of defaults_text exactly.
  text = replace(text, "{\n    \"x\": 640,\n    \"y\": 360\n  }", "[1280, 720]");
  test::write_file("settings.json", text);
  Settings s = Settings::load_or_new("en");
  s.save();
  // The expected text grows from the defaults, not from the edited input. It therefore lacks
  // old_option and has the resolution as an object with 1280 and 720.
  std::string expected = replace(std::string(defaults_text), "\"x\": 640", "\"x\": 1280");
  expected = replace(expected, "\"y\": 360", "\"y\": 720");
  EXPECT_EQ(test::read_file("settings.json"), expected);
}

TEST(Settings, ResetKeepsTheLanguageOnly) {
  // The array holds each field away from its default, so a compared field that the reset leaves
  // alone shows up. Only the locale "de" may survive.
  Result<Settings> changed = Settings::parse(changed_array);
  ASSERT_TRUE(changed);
  Settings s = changed.value();
  log::LogCapture capture;
  s.reset_to_defaults();
  // The reset logs the same line as create, with the language it kept.
  EXPECT_TRUE(capture.contains("Creating new settings instance for language: de"));
  Settings expected = Settings::create("de");
  EXPECT_EQ(s.locale, "de");
  EXPECT_TRUE(s.fullscreen);
  EXPECT_EQ(s.resolution, (IVec2{640, 360}));
  EXPECT_EQ(s.vol_ambient, expected.vol_ambient);
  EXPECT_EQ(s.edge_scrolling, expected.edge_scrolling);
  EXPECT_EQ(s.vsync, expected.vsync);
}

TEST(Settings, SaveFailureIsLoggedAndTheOldFileStays) {
  test::TempCwd cwd;
  // A folder where the file should be: the rename over it fails.
  fs::create_directory("settings.json");
  Settings s = Settings::create("en");
  log::LogCapture capture;
  // save returns nothing, so its failure can be seen only in the log. write_file, used further
  // down, hands the error back instead.
  s.save();
  EXPECT_TRUE(capture.contains("Error saving settings: "));
  EXPECT_TRUE(fs::is_directory("settings.json"));
  // Only the folder is left: no temporary file.
  EXPECT_EQ(files_here(), std::vector<std::string>{"settings.json"});

  // A language code that is not UTF-8 cannot be serialised: an error, not a torn file.
  fs::remove("settings.json");
  // The byte 0xFF occurs nowhere in valid UTF-8.
  s.locale = "\xFF";
  EXPECT_NE(s.write_file(), std::nullopt);
  EXPECT_FALSE(fs::exists("settings.json"));
}

// Only a language code of about a megabyte could make the file pass what its
// reader takes: it is written without line breaks while that fits, and not at
// all past it, keeping the last good file.
TEST(Settings, AFileOverTheReadersCapIsWrittenCompactOrNotAtAll) {
  test::TempCwd cwd;
  Settings s = Settings::create("");
  ASSERT_EQ(s.write_file(), std::nullopt);
  // dump() without an argument adds no spaces or line breaks, so this is the size of the compact
  // text apart from the code. Each 'a' then adds exactly one byte, because it needs no escape.
  const size_t compact_without_code =
      nlohmann::ordered_json::parse(test::read_file("settings.json")).dump().size();
  const size_t fits = settings::max_file_bytes - compact_without_code;  // the compact text exactly at the cap
  s.locale = std::string(fits, 'a');
  EXPECT_EQ(s.write_file(), std::nullopt);
  // The indented text would be longer than the cap, so a size of exactly the cap proves that the
  // compact form was chosen. Loading it next shows that the reader accepts a file of exactly that
  // size.
  EXPECT_EQ(fs::file_size("settings.json"), settings::max_file_bytes);
  Result<Settings> back = Settings::load();
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back.value(), s);

  const std::string before = test::read_file("settings.json");
  // One byte more than fits: the cap is 1048576 bytes, so the compact text takes the 1048577 named
  // in the message below.
  s.locale = std::string(fits + 1, 'a');
  log::LogCapture capture;
  s.save();
  // The synchronous mode lets the test read the log and the failures right after the call, with no
  // waiting for a worker.
  SaveWriter saves(WorkerMode::Synchronous);
  s.save(saves);
  // One message from each way of saving: directly, and through the SaveWriter. Only the second is
  // also recorded in the writer, hence the single failure at the end.
  ASSERT_EQ(capture.messages().size(), 2u);
  EXPECT_TRUE(capture.messages()[0].starts_with("Error saving settings: the text takes 1048577 bytes"))
      << capture.messages()[0];
  EXPECT_EQ(test::read_file("settings.json"), before);
  EXPECT_EQ(saves.take_failures().size(), 1u);
}

TEST(SettingsTable, DefaultsAreTheTables) {
  const Settings made = Settings::create("");
  const Settings constructed;
  for (const SettingField& field : setting_fields) {
    SCOPED_TRACE(field.name);
    // A field's setting is a variant, and its alternatives point to members of different types.
    // The generic lambda is compiled once for each alternative, so each comparison uses the
    // member's real type.
    std::visit(
        [&](const auto& f) {
          using Value = std::remove_cvref_t<decltype(made.*f.member)>;
          // The default is converted to the member's type first, so the table may store it in
          // another type. Both create and the plain constructor must agree with the table.
          EXPECT_EQ(made.*f.member, Value(f.default_value));
          EXPECT_EQ(constructed.*f.member, Value(f.default_value));
        },
        field.setting);
  }
}

// Each field changed alone is written under its name and read back into the
// same member; without its name the file is rejected.
TEST(SettingsTable, EachFieldIsWrittenAndReadUnderItsName) {
  test::TempCwd cwd;
  for (const SettingField& field : setting_fields) {
    SCOPED_TRACE(field.name);
    // A fresh object in each round, so exactly one field differs from the defaults.
    Settings s = Settings::create("en");
    std::visit(
        [&](const auto& f) {
          auto& value = s.*f.member;
          using Value = std::remove_cvref_t<decltype(value)>;
          // if constexpr keeps only the branch for this type; the others would not compile, such
          // as negating a string. The new numbers stay inside their ranges (75 becomes 76, 120
          // becomes 121), so clamping cannot undo the change.
          if constexpr (std::is_same_v<Value, bool>) value = !value;
          if constexpr (std::is_same_v<Value, int32_t>) value += 1;
          if constexpr (std::is_same_v<Value, IVec2>) value += IVec2{1, 1};
          if constexpr (std::is_same_v<Value, std::string>) value = "xx";
        },
        field.setting);
    ASSERT_EQ(s.write_file(), std::nullopt);
    std::string text = test::read_file("settings.json");
    Result<Settings> read = Settings::parse(text);
    ASSERT_TRUE(read) << read.error();
    // The whole object is compared, so a value that lands in a second member as well is caught.
    EXPECT_TRUE(read.value() == s);
    // The quotes and the colon make sure that a key is found, not a value with the same letters.
    const std::string key = "\"" + std::string(field.name) + "\":";
    // The renamed member would pass as an extra one, so the rejection comes from the missing key
    // alone.
    EXPECT_FALSE(Settings::parse(replace(text, key, "\"renamed\":")));
  }
}

TEST(SettingsTable, NumbersClampToTheMenusRanges) {
  // The ranges are written out here and not taken from the table, so a changed limit has to be
  // changed in both places.
  struct Case {
    const char* name;
    int32_t Settings::*member;
    int32_t min;
    int32_t max;
  };
  const Case cases[] = {
      {"vol_master", &Settings::vol_master, 0, 100}, {"vol_sfx", &Settings::vol_sfx, 0, 100},
      {"vol_music", &Settings::vol_music, 0, 100},   {"vol_ambient", &Settings::vol_ambient, 0, 100},
      {"fps_cap", &Settings::fps_cap, 30, 600},
  };
  constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
  constexpr int32_t highest = std::numeric_limits<int32_t>::max();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Checks both ends of int32_t and the values next to each limit, to catch a limit that is off
    // by one. For fps_cap, 29 gives 30, 31 stays 31 and 601 gives 600.
    EXPECT_EQ(settings::clamp(c.member, lowest), c.min);
    EXPECT_EQ(settings::clamp(c.member, c.min - 1), c.min);
    EXPECT_EQ(settings::clamp(c.member, c.min), c.min);
    EXPECT_EQ(settings::clamp(c.member, c.min + 1), c.min + 1);
    EXPECT_EQ(settings::clamp(c.member, c.max), c.max);
    EXPECT_EQ(settings::clamp(c.member, c.max + 1), c.max);
    EXPECT_EQ(settings::clamp(c.member, highest), c.max);
    // The default lies inside the range, so clamping leaves it.
    const int32_t fallback = Settings::create("en").*c.member;
    EXPECT_EQ(settings::clamp(c.member, fallback), fallback);
  }
}

}  // namespace
}  // namespace tk
