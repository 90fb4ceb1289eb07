/*
 * Builds the tag from SDL's first preferred locale, copying its text before freeing the list.
 */
#include "platform/system_locale.h"

#include <SDL_locale.h>
#include <SDL_stdinc.h>

namespace tk::system_locale {

std::string preferred_language_tag() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return {};
  std::string tag;
  // A null language marks the list's end, so an empty list gives an empty tag.
  if (locales[0].language) {
    tag = locales[0].language;
    if (locales[0].country) tag += std::string("-") + locales[0].country;
  }
  // The whole list is one block.
  SDL_free(locales);
  return tag;
}

}  // namespace tk::system_locale
