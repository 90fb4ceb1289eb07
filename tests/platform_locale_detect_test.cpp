/*
 * Checks how a language tag becomes one of the game's locale codes, first as a plain mapping, then
 * through detection from the environment. Detection logs the tag it read, maps it, and keeps the
 * result only when a folder for it exists under ./locale, so the working directory is part of its
 * input.
 */
#include "platform/locale_detect.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

TEST(LocaleDetect, MapLocaleTag) {
  struct Case {
    const char* tag;
    const char* code;
  };
  // "zh-TW" matches as a whole tag, but "zh-Hant-TW" is longer and is judged by "zh" alone, giving
  // zho-hans. "de_DE" has no "-", so its language part is the whole string, which matches nothing.
  const Case cases[] = {
      // Whole five-byte tags, any case.
      {"zh-CN", "zho-hans"}, {"zh-SG", "zho-hans"}, {"zh-TW", "zho-hant"}, {"ZH-hk", "zho-hant"},
      {"pt-BR", "por-br"},
      // Otherwise the language part before the first "-".
      {"zh-Hans-CN", "zho-hans"}, {"zh-Hant-TW", "zho-hans"}, {"zh-MO", "zho-hans"}, {"zh", "zho-hans"},
      {"pt-PT", "por-br"}, {"pt", "por-br"}, {"DE-de", "de"}, {"de-DE", "de"}, {"de-AT-x", "de"},
      {"es-419", "spa"}, {"fr-CA", "fr"}, {"it", "it"}, {"ja-JP", "jpn"}, {"ko-KR", "kor"}, {"pl-PL", "pol"},
      {"ro-RO", "ro"}, {"ru-RU", "rus"}, {"th-TH", "tha"}, {"tr-TR", "tur"}, {"uk-UA", "uk"},
      // Everything else is English.
      {"en-US", "en"}, {"en-GB", "en"}, {"en", "en"}, {"nl-NL", "en"}, {"fil-PH", "en"}, {"", "en"},
      {"de_DE", "en"}, {"-DE", "en"}, {"C", "en"}, {"zh-cn-x", "zho-hans"}, {"pt-br-", "por-br"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(locale_detect::map_locale_tag(c.tag), c.code);
  }
}

TEST(LocaleDetect, DetectUsesAnInstalledLanguageOrEnglish) {
  test::TempCwd cwd;
  // The platform reads the user's language from these on Linux.
  using test::ScopedEnv;
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  // Unset, so that values from the machine running the test cannot override LANG.
  ScopedEnv language("LANGUAGE", nullptr);
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  {
    log::LogCapture capture;
    EXPECT_EQ(locale_detect::detect_locale(), "en");  // no ./locale/de here
    EXPECT_TRUE(capture.contains("detected locale: de-DE"));
    EXPECT_TRUE(capture.contains("setting locale to: en"));
  }
  // Creating the file also creates ./locale/de, the one thing that differs from the first
  // detection.
  test::write_file("locale/de/name.txt", "Deutsch");
  {
    log::LogCapture capture;
    EXPECT_EQ(locale_detect::detect_locale(), "de");
    EXPECT_TRUE(capture.contains("setting locale to: de"));
  }
}

}  // namespace
}  // namespace tk
