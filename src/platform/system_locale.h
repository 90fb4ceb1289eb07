// The platform's locale service: the user's preferred language as a tag.
#pragma once

#include <string>

namespace tk::system_locale {

// The first of the user's preferred languages as a language tag such as
// "de-DE" (language, then "-" and the region when there is one); empty when
// the platform names none.
std::string preferred_language_tag();

}  // namespace tk::system_locale
