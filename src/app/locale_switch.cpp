#include "app/locale_switch.h"

#include <optional>
#include <system_error>
#include <utility>

#include <fmt/format.h>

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

namespace {

// The language of that folder, or none when it cannot be loaded (a file of it
// edited into bad JSON, the folder removed while the game runs), which is
// logged: the game keeps the texts it shows.
std::optional<Locale> load_or_keep(const std::filesystem::path& folder) {
  std::error_code ec;
  Result<Locale> loaded = std::filesystem::is_directory(folder, ec)
                              ? Locale::try_load(folder)
                              : Result<Locale>::err(fmt::format("the folder {} is gone", folder.string()));
  if (!loaded) {
    TK_LOG("Keeping the current texts: {}", loaded.error());
    return std::nullopt;
  }
  return std::move(loaded).value();
}

}  // namespace

void set_locale(Game& game, const std::string& code) {
  const std::string usable = installed_locale_or_en(game.installed_locales, code);
  std::optional<Locale> loaded = load_or_keep(locale_folder(usable));
  if (!loaded) return;
  game.settings.locale = usable;
  game.locale = std::move(*loaded);
  game.settings.save(game.saves);
  rebuild_atlas(game.render_context, "assets", locale_folder(game.settings.locale));
}

void reload_locale(Game& game, const std::string& code) {
  const std::string usable = installed_locale_or_en(game.installed_locales, code);
  std::optional<Locale> loaded = load_or_keep(locale_folder(usable));
  if (!loaded) return;
  game.locale = std::move(*loaded);
  rebuild_atlas(game.render_context, "assets", locale_folder(usable));
}

}  // namespace tk::resource_loading
