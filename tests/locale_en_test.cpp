// The English translation must hold every text the code looks up.
//
// Keys come from two places:
// - every call written as locale::text(x, "Entry", "field") in src/, found by
//   a pattern;
// - the lists in tests/en_text_keys/*.txt, one "Entry field" pair a line (#
//   starts a comment), for keys the code builds at run time ("Biome_" + name,
//   "Month_" + number …). Each module adds its own list file.
#include <filesystem>
#include <fstream>
#include "support/regex.h"
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/locale.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using KeyPair = std::pair<std::string, std::string>;

std::set<KeyPair> keys_from_lists() {
  std::set<KeyPair> keys;
  for (const auto& entry : fs::directory_iterator(fs::path(TK_SOURCE_DIR) / "tests/en_text_keys")) {
    if (entry.path().extension() != ".txt") continue;
    std::istringstream lines(test::read_file(entry.path()));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream words(line);
      KeyPair key;
      std::string extra;
      words >> key.first >> key.second;
      EXPECT_FALSE(key.second.empty() || (words >> extra)) << entry.path() << ": bad line \"" << line << "\"";
      keys.insert(key);
    }
  }
  return keys;
}

std::set<KeyPair> keys_from_source() {
  const std::regex call(R"re(locale::text\(\s*[^,()]+,\s*"([^"]+)"\s*,\s*"([^"]+)"\s*\))re");
  std::set<KeyPair> keys;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(TK_SOURCE_DIR) / "src")) {
    std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::string source = test::read_file(entry.path());
    for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator(); ++it) {
      keys.insert({(*it)[1].str(), (*it)[2].str()});
    }
  }
  return keys;
}

TEST(EnglishTexts, EveryLookedUpTextExists) {
  Locale en = Locale::load(fs::path(TK_SOURCE_DIR) / "locale/en");
  EXPECT_EQ(en.name, "English");
  std::set<KeyPair> keys = keys_from_lists();
  std::set<KeyPair> in_source = keys_from_source();
  keys.insert(in_source.begin(), in_source.end());
  EXPECT_TRUE(keys.count({"UI_Text_Date_Format", "text"}));  // the lists were found
  for (const auto& [entry, field] : keys) {
    std::string text = locale::text(en, entry, field);
    EXPECT_NE(text, entry + " " + field + " MISSING") << "no English text for " << entry << " " << field;
    EXPECT_FALSE(text.empty()) << entry << " " << field;
  }
}

TEST(EnglishTexts, EveryReferenceResolves) {
  Locale en = Locale::load(fs::path(TK_SOURCE_DIR) / "locale/en");
  for (const auto& [key, text] : en.texts) {
    EXPECT_EQ(text.find("|("), std::string::npos) << key << " keeps an unresolved reference: " << text;
  }
}

}  // namespace
}  // namespace tk
