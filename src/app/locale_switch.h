// The language switch on the game object: texts and assets read again from disk.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace tk {
struct Game;
}

namespace tk::resource_loading {

// The folder of an installed language: "./locale/<code>".
std::filesystem::path locale_folder(const std::string& code);
// Stores the code in the settings, loads "./locale/" + code as the game's
// translation, saves the settings, and rebuilds the atlas from "assets" with
// the language's overrides. A language that cannot be loaded (a file that is
// not JSON or cannot be read, the folder gone) changes nothing: the game
// keeps its texts, with the log line "Keeping the current texts: " + why.
void set_locale(Game& game, const std::string& code);
// The same without touching the settings (English until the next switch).
void reload_locale(Game& game, const std::string& code);
// `code` when it is one of the installed language folders, else "en" with a
// log line: the code comes from settings.json and becomes a path.
std::string installed_locale_or_en(const std::map<std::string, std::string>& installed, const std::string& code);

}  // namespace tk::resource_loading
