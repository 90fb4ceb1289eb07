// The language switch on the game object: texts and assets read again from disk.
#pragma once

#include <string>

namespace tk {
struct Game;
}

namespace tk::resource_loading {

// Stores the code in the settings, loads "./locale/" + code as the game's
// translation, saves the settings, and rebuilds the atlas from "assets" with
// the language's overrides.
void set_locale(Game& game, const std::string& code);
// The same without touching the settings (English until the next switch).
void reload_locale(Game& game, const std::string& code);

}  // namespace tk::resource_loading
