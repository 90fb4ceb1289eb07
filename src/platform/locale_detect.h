// Picks the game language on start from the operating system's preferred
// language. Settings use the code only when there is no usable settings.json.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tk::locale_detect {

// Asks the platform, logs "detected locale: " with its tag, maps the tag, and
// logs "setting locale to: " with the code. A code with no folder under
// `locale_root` gives "en", so a fresh install never starts in a language
// whose texts are missing.
std::string detect_locale(const std::filesystem::path& locale_root = "./locale");

// The platform's language tag (de-DE, zh-Hant-TW, pt-BR …) as one of the
// game's sixteen language codes; anything unknown is "en".
std::string map_locale_tag(std::string_view tag);

}  // namespace tk::locale_detect
