// The language switch on the game object: texts and assets read again from disk.
#include "app/game.h"
#include "render/resource_loading.h"

namespace tk::resource_loading {

namespace {

std::filesystem::path locale_folder(const std::string& code) { return std::filesystem::path("./locale") / code; }

}  // namespace

void set_locale(Game& game, const std::string& code) {
  game.settings.locale = code;
  game.locale = Locale::load(locale_folder(code));
  game.settings.save(game.saves);
  rebuild_atlas(game.render_context, "assets", locale_folder(code));
}

void reload_locale(Game& game, const std::string& code) {
  game.locale = Locale::load(locale_folder(code));
  rebuild_atlas(game.render_context, "assets", locale_folder(code));
}

}  // namespace tk::resource_loading
