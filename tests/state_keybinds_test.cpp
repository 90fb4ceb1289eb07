/*
 * Checks the key-binding list as text, as a file and in memory. Text goes through from_text and
 * to_text and is compared with a golden default file. The file tests run load, load_or_default and
 * save inside a TempCwd, and those that check messages create a LogCapture before the call that
 * logs them. Many inputs are made by editing the default document at fixed rows, so those rows
 * must match the default order. The last tests cover lists around the size limit, then lookup and
 * rebinding by key or action.
 */
#include "state/keybinds.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

using K = Action::Kind;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

// The path starts at TK_SOURCE_DIR because some tests call this while a TempCwd is in force, where
// a path relative to the working folder would not find the data.
std::string golden_default_file() {
  return test::read_file(fs::path(TK_SOURCE_DIR) / "tests/data/controls_default.json");
}

// Order counts, and two unbound keys are equal. The size check comes first so that the index is in
// range for both lists.
bool same_list(const Keybinds& a, const Keybinds& b) {
  if (a.keybinds.size() != b.keybinds.size()) return false;
  for (size_t i = 0; i < a.keybinds.size(); ++i) {
    const Binding& x = a.keybinds[i];
    const Binding& y = b.keybinds[i];
    if (x.key != y.key || !(x.action == y.action)) return false;
  }
  return true;
}

// The default document, changed by `edit`, as file text.
std::string defaults_edited(const std::function<void(ordered_json&)>& edit) {
  // ordered_json keeps members in file order, so the unedited parts keep their order when dumped.
  // dump(2) has to give the same layout as to_text, since a test below compares the two byte for
  // byte.
  ordered_json doc = ordered_json::parse(golden_default_file());
  edit(doc);
  return doc.dump(2);
}

// Files in the working folder besides the log folder.
std::vector<std::string> files_here() {
  // directory_iterator promises no order, so a caller that expects more than one name would have
  // to sort the result first.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) {
    if (e.path().filename() != "log") names.push_back(e.path().filename().string());
  }
  return names;
}

// Index of a default binding in the list, by its position in the default order.
constexpr size_t pause_row = 29;
constexpr size_t select_1_row = 8;
// The last of the 54 defaults, so erasing it moves no other row.
constexpr size_t rotate_ccw_row = 53;

TEST(Keybinds, DefaultFileIsExactlyTheGoldenText) {
  std::string text = keybinds::to_text(Keybinds::defaults());
  std::string golden = golden_default_file();
  EXPECT_EQ(text, golden);
  // The last line has no line break, so 795 breaks make 796 lines. 54 plain bindings would take 54
  // * 14 = 756 lines and the braces and list around them 4; an action with a payload takes two
  // lines more.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n') + 1, 796);
  EXPECT_NE(text.back(), '\n');

  Result<Keybinds> back = keybinds::from_text(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_TRUE(same_list(back.value(), Keybinds::defaults()));
}

TEST(Keybinds, DefaultsCoverEveryVariantInTheirOrder) {
  Keybinds d = Keybinds::defaults();
  ASSERT_EQ(d.keybinds.size(), 54u);
  for (K kind : action::all_kinds) {
    bool found = false;
    for (const Binding& b : d.keybinds) found = found || b.action.kind == kind;
    EXPECT_TRUE(found) << action::name(kind);
  }
  // These tie the row constants to the default order. If a row moved, the edits in the other tests
  // would change the wrong binding.
  EXPECT_EQ(d.keybinds[pause_row].action, Action(K::Pause));
  EXPECT_EQ(d.keybinds[select_1_row].action, Action(K::Select1));
  EXPECT_EQ(d.keybinds[rotate_ccw_row].action, Action(K::RotateCCW));
  for (const Binding& b : d.keybinds) EXPECT_EQ(b.key, action::default_key(b.action));
}

// What the reader accepts and rejects. Each case edits the default file.
TEST(Keybinds, ReadingRules) {
  struct Case {
    const char* what;
    std::string text;
    // Otherwise a fragment to find anywhere in the message, so the wording around it is free to
    // change.
    const char* error;  // nullptr: accepted
  };
  auto edit = defaults_edited;
  // A list that lacks a default action is refused, but an action with a null key counts as
  // present, and repeats and further BuildMenu slots are allowed. Slots are signed 32-bit
  // integers: 2147483648 is one past the largest, 2147483647, and 1.0 is refused although it is
  // whole. The deeply nested action must end in an error message, not in an exhausted stack.
  const Case cases[] = {
      {"the default file", golden_default_file(), nullptr},
      {"an empty list", R"({"keybinds": []})", "Action MoveCamera1(Up) not found in keybinds"},
      {"no RotateCCW", edit([](ordered_json& d) { d["keybinds"].erase(rotate_ccw_row); }),
       "Action RotateCCW not found in keybinds"},
      {"no BuildMenu(9)", edit([](ordered_json& d) { d["keybinds"].erase(23); }),
       "Action BuildMenu(9) not found in keybinds"},
      {"Pause unbound", edit([](ordered_json& d) { d["keybinds"][pause_row][0] = nullptr; }), nullptr},
      {"BuildMenu 12 and -3 extra",
       edit([](ordered_json& d) {
         d["keybinds"].push_back({nullptr, {{"BuildMenu", 12}}});
         d["keybinds"].push_back({nullptr, {{"BuildMenu", -3}}});
       }),
       nullptr},
      {"a repeated action and key", edit([](ordered_json& d) { d["keybinds"].push_back(d["keybinds"][0]); }),
       nullptr},
      {"Select1 on the left mouse button",
       edit([](ordered_json& d) { d["keybinds"][select_1_row][0]["key"] = {{"Mouse", "Left"}}; }), nullptr},
      {"key and mods as arrays",
       edit([](ordered_json& d) {
         // The positional form: element 0 is the key, element 1 the four modifiers. Row 0 is W
         // without modifiers by default, so the binding keeps its meaning.
         d["keybinds"][0][0] = ordered_json::array({{{"Keyboard", "W"}}, {false, false, false, false}});
       }),
       nullptr},
      {"members in another order, extra members",
       edit([](ordered_json& d) {
         // Unknown members are skipped at each level tried here: "extra" beside the key, "x" among
         // the modifiers and "version" at the top.
         d["keybinds"][0][0] = ordered_json::parse(
             R"({"extra": [1], "mods": {"logo": false, "alt": false, "x": 0, "ctrl": false, "shift": false},
                 "key": {"Keyboard": "W"}})");
         d["version"] = "anything";
       }),
       nullptr},
      {"names in one-member form",
       edit([](ordered_json& d) {
         // A name without a payload may also be an object with that name as its one member and
         // null as the value. This holds for key names, directions and plain actions alike.
         d["keybinds"][0][0]["key"] = ordered_json::parse(R"({"Keyboard": {"W": null}})");
         d["keybinds"][0][1] = ordered_json::parse(R"({"MoveCamera1": {"Up": null}})");
         d["keybinds"][pause_row][1] = ordered_json::parse(R"({"Pause": null})");
       }),
       nullptr},
      {"the list as a one-element array", "[" + ordered_json::parse(golden_default_file())["keybinds"].dump() + "]",
       nullptr},
      {"a byte-order mark", "\xEF\xBB\xBF" + golden_default_file(), "byte-order mark"},
      {"text after the closing brace", golden_default_file() + " x", "parse error"},
      {"whitespace after the closing brace", golden_default_file() + "\n\t ", nullptr},
      {"a second keybinds member", R"({"keybinds": [], "keybinds": []})", "twice"},
      {"a key name in another case",
       edit([](ordered_json& d) { d["keybinds"][select_1_row][0]["key"]["Keyboard"] = "space"; }), "space"},
      {"the name Return", edit([](ordered_json& d) { d["keybinds"][select_1_row][0]["key"]["Keyboard"] = "Return"; }),
       "Return"},
      {"a bare key name", edit([](ordered_json& d) { d["keybinds"][select_1_row][0]["key"] = "Space"; }),
       "Keyboard"},
      {"an unknown mouse button", edit([](ordered_json& d) { d["keybinds"][0][0]["key"] = {{"Mouse", "Back"}}; }),
       "Back"},
      {"an unknown action", edit([](ordered_json& d) { d["keybinds"][0][1] = "Jump"; }), "Jump"},
      {"a camera move without direction", edit([](ordered_json& d) { d["keybinds"][0][1] = "MoveCamera1"; }),
       "MoveCamera1"},
      {"a bad direction", edit([](ordered_json& d) { d["keybinds"][0][1] = {{"MoveCamera1", "North"}}; }), "North"},
      {"a payload on a plain action", edit([](ordered_json& d) { d["keybinds"][pause_row][1] = {{"Pause", 1}}; }),
       "Pause"},
      {"a build slot past 32 bits", edit([](ordered_json& d) { d["keybinds"][14][1] = {{"BuildMenu", 2147483648}}; }),
       "32 bits"},
      {"a fractional build slot", edit([](ordered_json& d) { d["keybinds"][14][1] = {{"BuildMenu", 1.0}}; }),
       "32 bits"},
      {"a modifier that is not a boolean", edit([](ordered_json& d) { d["keybinds"][0][0]["mods"]["shift"] = 0; }),
       "boolean"},
      {"a missing modifier", edit([](ordered_json& d) { d["keybinds"][0][0]["mods"].erase("logo"); }), "logo"},
      {"three mods in an array",
       edit([](ordered_json& d) { d["keybinds"][0][0]["mods"] = ordered_json::array({false, false, false}); }),
       "array"},
      {"a binding of three elements", edit([](ordered_json& d) { d["keybinds"][0].push_back(nullptr); }), "binding"},
      {"a binding as an object",
       edit([](ordered_json& d) { d["keybinds"][0] = {{"key", nullptr}, {"action", "Select1"}}; }), "binding"},
      {"no keybinds member", R"({"bindings": []})", "keybinds"},
      {"a list that is not an array", R"({"keybinds": {}})", "list"},
      {"not JSON", "keybinds = []", "parse error"},
      {"an empty file", "", "parse error"},
      {"an action nested a million arrays deep",
       R"({"keybinds": [[null, )" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "]]}",
       "nested too deeply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<Keybinds> r = keybinds::from_text(c.text);
    if (c.error == nullptr) {
      EXPECT_TRUE(r) << r.error();
    } else {
      ASSERT_FALSE(r);
      EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    }
  }
}

TEST(Keybinds, UnusualBindingsSurviveAWriteUnchanged) {
  std::string text = defaults_edited([](ordered_json& d) {
    d["keybinds"][select_1_row][0]["key"] = {{"Mouse", "Left"}};
    d["keybinds"][pause_row][0] = nullptr;
    d["keybinds"].push_back({nullptr, {{"BuildMenu", 12}}});
    d["keybinds"].push_back({nullptr, {{"BuildMenu", -3}}});
  });
  Result<Keybinds> r = keybinds::from_text(text);
  ASSERT_TRUE(r) << r.error();
  const Keybinds& binds = r.value();
  // The 54 defaults and the two pushed entries, so index 54 is BuildMenu(12) and index 55 is
  // BuildMenu(-3).
  ASSERT_EQ(binds.keybinds.size(), 56u);
  EXPECT_EQ(key::display_text(*binds.keybinds[select_1_row].key), "LEFT");
  EXPECT_FALSE(binds.keybinds[pause_row].key.has_value());
  EXPECT_EQ(binds.keybinds[54].action, Action::build_menu(12));
  EXPECT_EQ(keybinds::to_text(binds), text);
}

TEST(Keybinds, ArrayFormsAreWrittenBackAsObjects) {
  std::string text = defaults_edited([](ordered_json& d) {
    // The same key and modifiers as the default row 0, so only the form differs and the output
    // must be the golden text.
    d["keybinds"][0][0] = ordered_json::array({{{"Keyboard", "W"}}, {false, false, false, false}});
  });
  Result<Keybinds> r = keybinds::from_text(text);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(keybinds::to_text(r.value()), golden_default_file());
}

TEST(Keybinds, MissingFileIsReplacedByTheDefaults) {
  test::TempCwd cwd;
  log::LogCapture capture;
  Keybinds binds = Keybinds::load_or_default();
  EXPECT_TRUE(same_list(binds, Keybinds::defaults()));
  EXPECT_TRUE(capture.contains("Error loading keybinds: "));
  EXPECT_TRUE(capture.contains("No such file"));
  EXPECT_EQ(test::read_file(controls_file), golden_default_file());
  // Nothing to keep: no backup, and nothing but the new file in the folder.
  EXPECT_FALSE(capture.contains("Kept the rejected keybinds"));
  EXPECT_EQ(files_here(), std::vector<std::string>{"controls.json"});
}

TEST(Keybinds, RejectedFileIsKeptBesideTheNewDefaults) {
  // The two texts fail at different stages: this one is valid JSON that lacks RotateCCW, while the
  // other breaks off inside the list and cannot be parsed. Both must be kept whole.
  const std::string player_file = defaults_edited([](ordered_json& d) {
    d["keybinds"].erase(rotate_ccw_row);
    d["keybinds"][0][0]["key"]["Keyboard"] = "F";  // the player's own change
  });
  const std::string broken_file = "{\"keybinds\": [";
  for (const std::string& text : {player_file, broken_file}) {
    test::TempCwd cwd;
    test::write_file(controls_file, text);
    log::LogCapture capture;
    Keybinds binds = Keybinds::load_or_default();
    EXPECT_TRUE(same_list(binds, Keybinds::defaults()));
    EXPECT_TRUE(capture.contains("Error loading keybinds: "));
    EXPECT_EQ(test::read_file(controls_file), golden_default_file());

    std::vector<fs::path> backups;
    for (const auto& e : fs::directory_iterator(".")) {
      if (e.path().filename().string().starts_with("controls_backup_")) backups.push_back(e.path());
    }
    ASSERT_EQ(backups.size(), 1u);
    std::string name = backups[0].filename().string();
    EXPECT_EQ(name.size(), std::string("controls_backup_2025-08-06T21-05-09.json").size()) << name;
    EXPECT_TRUE(name.ends_with(".json"));
    EXPECT_EQ(test::read_file(backups[0]), text);
    EXPECT_TRUE(capture.contains("Kept the rejected keybinds as " + name));
  }
  {
    test::TempCwd cwd;
    test::write_file(controls_file, player_file);
    log::LogCapture capture;
    Keybinds::load_or_default();
    // The loop above checks just the start of the line; here the reader's own reason must follow
    // it.
    EXPECT_TRUE(capture.contains("Error loading keybinds: Action RotateCCW not found in keybinds"));
  }
}

TEST(Keybinds, ValidFileIsUsedAsItIsAndNotRewritten) {
  test::TempCwd cwd;
  // Array form on disk: a rewrite would turn it into the object form.
  std::string text = defaults_edited([](ordered_json& d) {
    // The modifier array starts with shift, so {true, false, false, false} on F means Shift+F, as
    // the key check below expects.
    d["keybinds"][0][0] = ordered_json::array({{{"Keyboard", "F"}}, {true, false, false, false}});
  });
  test::write_file(controls_file, text);
  log::LogCapture capture;
  Keybinds binds = Keybinds::load_or_default();
  EXPECT_TRUE(capture.messages().empty());
  EXPECT_EQ(binds.keybinds[0].key, (Key{InputKey::keyboard(KeyCode::F), {.shift = true}}));
  EXPECT_EQ(test::read_file(controls_file), text);
}

TEST(Keybinds, SaveFailureIsLoggedAndTheListKept) {
  test::TempCwd cwd;
  fs::create_directory(controls_file);  // nothing can be renamed over a folder
  Keybinds binds = Keybinds::defaults();
  log::LogCapture capture;
  binds.save();
  EXPECT_TRUE(capture.contains("Error saving keybinds: "));
  EXPECT_TRUE(same_list(binds, Keybinds::defaults()));
  // No temporary file is left behind.
  EXPECT_EQ(files_here(), std::vector<std::string>{"controls.json"});
}

TEST(Keybinds, SaveThenLoadGivesTheSameList) {
  test::TempCwd cwd;
  Keybinds binds = Keybinds::defaults();
  // An unbound action has to be written with a null key. If it were left out, load would refuse
  // the file as incomplete.
  binds.set_first_key(K::Pause, std::nullopt);
  binds.set_first_key(Action::build_menu(3), Key{InputKey::keyboard(KeyCode::F7), {.ctrl = true}});
  binds.save();
  // load returns the error itself, where load_or_default would put the defaults in place of a
  // refused file.
  Result<Keybinds> back = Keybinds::load();
  ASSERT_TRUE(back) << back.error();
  EXPECT_TRUE(same_list(back.value(), binds));
}

// The defaults and then `n` more bindings: a long list a player could make by
// hand, each one of the 14-line kind when pretty-printed.
Keybinds long_list(size_t n) {
  // The reader accepts repeats of one action and key, so length alone decides whether such a list
  // can be loaded.
  Keybinds binds = Keybinds::defaults();
  for (size_t i = 0; i < n; ++i) {
    binds.keybinds.push_back(Binding{Key{InputKey::keyboard(KeyCode::F8), {}}, K::ToggleFullscreen});
  }
  return binds;
}

// Such a list minified to 1.0 MB is read (the reader takes 1 MiB); written back
// pretty it would take 2.3 MB, which the next start would refuse and set aside.
// It is written without line breaks instead, and the next start reads it.
TEST(Keybinds, ALongMinifiedFileSurvivesARebinding) {
  test::TempCwd cwd;
  // 9,612 bindings in all. Minified, an added one takes about 108 bytes with its comma, so the
  // whole comes to about 1.04 million bytes, just under the limit of 1,048,576.
  const Keybinds binds = long_list(9'612 - 54);
  const std::string minified = ordered_json::parse(keybinds::to_text(binds)).dump();
  ASSERT_GT(minified.size(), 1'000'000u);
  ASSERT_LE(minified.size(), keybinds::max_file_bytes);
  ASSERT_GT(keybinds::to_text(binds).size(), 2 * keybinds::max_file_bytes);  // 2.3 MB
  test::write_file(controls_file, minified);

  log::LogCapture capture;
  Keybinds loaded = Keybinds::load_or_default();
  ASSERT_TRUE(same_list(loaded, binds));
  const Key rebound{InputKey::keyboard(KeyCode::F9), {}};
  loaded.set_first_key(K::Pause, rebound);
  {
    // The block matters: the checks after it read the file, so the write has to be finished by the
    // time the SaveWriter is destroyed.
    SaveWriter saves;
    loaded.save(saves);
  }
  EXPECT_LE(fs::file_size(controls_file), keybinds::max_file_bytes);
  Keybinds next_start = Keybinds::load_or_default();
  EXPECT_TRUE(same_list(next_start, loaded));
  // The old file would pass the size check too; the new key is what shows that the save took
  // place.
  EXPECT_EQ(next_start.first_binding(K::Pause)->key, rebound);
  // The streamed messages()[0] is evaluated only when the check fails, so it is not read from an
  // empty list.
  EXPECT_TRUE(capture.messages().empty()) << capture.messages()[0];
  EXPECT_EQ(files_here(), std::vector<std::string>{"controls.json"}) << "nothing set aside";
}

// A list too long for the reader even without line breaks is not written, on
// either path: one line says why, and the last good file stays.
TEST(Keybinds, AListTooLongForTheReaderIsNotWritten) {
  test::TempCwd cwd;
  // 11,000 added bindings at about 108 bytes come to about 1,188,000 bytes, past 1,048,576 even
  // without line breaks.
  const Keybinds binds = long_list(11'000);
  ASSERT_GT(ordered_json::parse(keybinds::to_text(binds)).dump().size(), keybinds::max_file_bytes);
  Keybinds::defaults().save();
  const std::string before = test::read_file(controls_file);
  log::LogCapture capture;
  binds.save();
  // Synchronous mode lets the log and the failures be read right after save, without destroying
  // the writer first.
  SaveWriter saves(WorkerMode::Synchronous);
  binds.save(saves);
  ASSERT_EQ(capture.messages().size(), 2u);
  for (const std::string& line : capture.messages()) {
    EXPECT_TRUE(line.starts_with("Error saving keybinds: the text takes ")) << line;
  }
  EXPECT_EQ(test::read_file(controls_file), before);
  // One failure for two refused saves, because the direct save does not go through this writer.
  std::vector<SaveFailure> failures = saves.take_failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(failures[0].refused);
  EXPECT_EQ(failures[0].what, "keybinds");
}

TEST(Keybinds, ListOperations) {
  Keybinds binds = Keybinds::defaults();
  const Key q{InputKey::keyboard(KeyCode::Q), {}};
  const Key c{InputKey::keyboard(KeyCode::C), {}};
  const Key shift_c{InputKey::keyboard(KeyCode::C), {.shift = true}};

  // Shared default keys trigger every bound action, in list order.
  EXPECT_EQ(binds.actions_for_key(q), (std::vector<Action>{K::OpenShop, K::CloseShop, K::SpeedDown}));
  // Modifiers must match exactly: C alone does not trigger Copy, and Shift+C triggers neither
  // action of plain C.
  EXPECT_EQ(binds.actions_for_key(c), (std::vector<Action>{K::CenterCamera, K::CheatBanishCommon}));
  EXPECT_EQ(binds.actions_for_key(shift_c), (std::vector<Action>{K::Copy}));
  EXPECT_TRUE(binds.actions_for_key(Key{InputKey::keyboard(KeyCode::Q), {.ctrl = true}}).empty());
  // A mouse key never comes from an event, but must not match anything either.
  EXPECT_TRUE(binds.actions_for_key(Key{InputKey::mouse(MouseButton::Left), {}}).empty());

  // Only the first binding of an action is changed; unbound keys match nothing.
  binds.keybinds.push_back(Binding{q, K::Pause});
  // Pause now occurs twice, at row 29 and at the end. Row 29 loses its key, while the appended
  // entry still answers to Q and comes last in the result.
  binds.set_first_key(K::Pause, std::nullopt);
  EXPECT_FALSE(binds.first_binding(K::Pause)->key.has_value());
  EXPECT_EQ(binds.keybinds.back().key, q);
  EXPECT_EQ(binds.actions_for_key(q), (std::vector<Action>{K::OpenShop, K::CloseShop, K::SpeedDown, K::Pause}));
  EXPECT_EQ(binds.actions_for_key(Key{InputKey::keyboard(KeyCode::Space), {}}),
            (std::vector<Action>{K::Select1, K::Resume}));

  // Payload actions are found by their payload; absent actions change nothing.
  EXPECT_EQ(binds.first_binding(Action::build_menu(9))->key, (Key{InputKey::keyboard(KeyCode::Key0), {}}));
  EXPECT_EQ(binds.first_binding(Action::build_menu(10)), nullptr);
  // A copy of the whole list, so that an entry appended for the absent action would show as well
  // as a changed one.
  Keybinds before = binds;
  binds.set_first_key(Action::build_menu(10), q);
  EXPECT_TRUE(same_list(before, binds));
}

}  // namespace
}  // namespace tk
