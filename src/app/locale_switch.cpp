#include "app/locale_switch.h"

#include "app/game.h"
#include "render/resource_loading.h"
#include "util/log.h"

namespace tk::resource_loading {

std::filesystem::path locale_folder(const std::string& code) { return std::filesystem::path("./locale") / code; }

std::string installed_locale_or_en(const std::map<std::string, std::string>& installed, const std::string& code) {
  if (installed.contains(code)) return code;
  TK_LOG("locale \"{}\" is not an installed language; using en", code);
  return "en";
}

void set_locale(Game& game, const std::string& code) {
  game.settings.locale = installed_locale_or_en(game.installed_locales, code);
  game.locale = Locale::load(locale_folder(game.settings.locale));
  game.settings.save(game.saves);
  rebuild_atlas(game.render_context, "assets", locale_folder(game.settings.locale));
}

void reload_locale(Game& game, const std::string& code) {
  const std::string usable = installed_locale_or_en(game.installed_locales, code);
  game.locale = Locale::load(locale_folder(usable));
  rebuild_atlas(game.render_context, "assets", locale_folder(usable));
}

}  // namespace tk::resource_loading
