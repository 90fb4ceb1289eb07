#include "app/locale_switch.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/headless_game.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// A game whose language folder is its own copy, which the test may break.
test::HeadlessOptions with_own_locale() {
  test::HeadlessOptions options;
  options.locale = false;
  options.prepare = [](const fs::path& folder) {
    fs::copy(fs::path(TK_RUN_DIR) / "locale", folder / "locale", fs::copy_options::recursive);
  };
  return options;
}

// The language read again while the game runs (F5), from files the player
// edited or removed since the start: a language that cannot be loaded keeps
// the texts on screen, with one line saying why, and the game goes on; a
// mended file is read by the next F5.
TEST(LocaleSwitch, ALanguageThatCannotBeLoadedAgainKeepsTheTexts) {
  struct Case {
    const char* what;
    void (*breakage)();
    const char* why;  // what the log line says after "Keeping the current texts: "
  };
  const Case cases[] = {
      {"a file edited into bad JSON", [] { test::write_file("locale/en/hud.json", R"({"UI_Warning_Gold": )"); },
       "Failed to parse locale JSON: "},
      {"a file that is not UTF-8", [] { test::write_file("locale/en/hud.json", "{} \xFF"); },
       "Failed to read locale file: stream did not contain valid UTF-8 (./locale/en/hud.json)"},
      {"a file that cannot be read",
       [] {
         fs::remove("locale/en/hud.json");
         fs::create_symlink("removed.json", "locale/en/hud.json");
       },
       "Failed to read locale file: "},
      {"the folder removed", [] { fs::remove_all("locale/en"); }, "the folder ./locale/en is gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h(with_own_locale());
    h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false);
    h.frame();
    const auto texts = h->locale.texts;
    ASSERT_FALSE(texts.empty());
    const std::string hud = test::read_file("locale/en/hud.json");
    std::error_code ec;
    fs::remove("settings.json", ec);
    c.breakage();
    {
      log::LogCapture logs;
      h.tap_key(KeyCode::F5);
      h.frames(2);
      const std::vector<std::string> lines = logs.messages();
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [&](const std::string& m) {
                                return m.starts_with(std::string("Keeping the current texts: ") + c.why);
                              }),
                1);
    }
    EXPECT_EQ(h->locale.texts, texts);
    EXPECT_FALSE(fs::exists("settings.json")) << "nothing changed, nothing saved";
    for (const auto& e : h.texts().entries()) EXPECT_EQ(e.text.find("MISSING"), std::string::npos) << e.text;

    // Mended, with a text of the player's own: the next F5 reads it.
    fs::create_directories("locale/en");
    fs::remove("locale/en/hud.json", ec);
    std::string edited = hud;
    const std::string gold = "\"UI_Warning_Gold\": {";
    ASSERT_NE(edited.find(gold), std::string::npos);
    edited.insert(edited.find(gold) + gold.size(), "\n    \"edited\": \"By the player\",");
    test::write_file("locale/en/hud.json", edited);
    h.tap_key(KeyCode::F5);
    h.frame();
    EXPECT_EQ(locale::text(h->locale, "UI_Warning_Gold", "edited"), "By the player");
  }
}

}  // namespace
}  // namespace tk
