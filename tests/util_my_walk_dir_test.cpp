#include "util/my_walk_dir.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/zip_writer.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using test::ZipEntry;
using test::ZipMethod;

std::vector<uint8_t> bytes_of(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

struct Walked {
  std::vector<std::string> entries;  // name paths relative to the root, folders with a trailing "/"
  std::vector<std::string> errors;
};

Walked walk_all(const fs::path& root) {
  Walked w;
  MyWalkDir walk(root);
  while (auto next = walk.next_entry()) {
    if (!*next) {
      w.errors.push_back(next->error());
      continue;
    }
    const WalkEntry& e = next->value();
    std::string rel = e.name_path().lexically_relative(root).generic_string();
    if (e.is_folder && !rel.ends_with("/")) rel += "/";
    w.entries.push_back(rel);
  }
  return w;
}

TEST(MyWalkDir, NamesStemsAndExtensions) {
  struct Case {
    const char* path;
    std::string name;
    std::optional<std::string> ext;
  };
  const Case cases[] = {
      {"assets/coin.png", "coin", "png"},
      {"a/b/Coin.PNG", "Coin", "PNG"},
      {"x/.hidden", ".hidden", std::nullopt},
      {"x/..png", ".", "png"},
      {"x/a.b.png", "a.b", "png"},
      {"x/noext", "noext", std::nullopt},
      {"x/trailing.", "trailing", ""},
      {"x/\xC3\xA9.png", "\xC3\xA9", "png"},
      {"x/bad\xFF.png", "unknown", "png"},
      {"x/over\xC0\xAF.png", "unknown", "png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dir::sprite_name(c.path), c.name) << c.path;
    EXPECT_EQ(dir::extension(c.path), c.ext) << c.path;
  }
}

TEST(MyWalkDir, OrderArchivesAndHiddenFolders) {
  test::TempCwd cwd;
  fs::create_directories("root/sub/deeper");
  fs::create_directories("root/tiles");
  test::write_file("root/b.png", "b");
  test::write_file("root/a.png", "a");
  test::write_file("root/sub/c.png", "c");
  test::write_file("root/sub/deeper/d.png", "d");
  test::write_file("root/tiles/hidden.png", "hidden");
  test::write_zip("root/tiles.zip", {{"icons/", {}, ZipMethod::Stored},
                                      {"icons/coin.png", bytes_of("coin"), ZipMethod::Deflate},
                                      {"inner.zip", bytes_of("not opened"), ZipMethod::Stored}});
  Walked w = walk_all("root");
  EXPECT_TRUE(w.errors.empty());
  EXPECT_EQ(w.entries, (std::vector<std::string>{"a.png", "b.png", "sub/", "tiles.zip/icons/",
                                                 "tiles.zip/icons/coin.png", "tiles.zip/inner.zip", "sub/c.png",
                                                 "sub/deeper/", "sub/deeper/d.png"}));
}

TEST(MyWalkDir, EveryCompressionMethodReadsBack) {
  test::TempCwd cwd;
  fs::create_directories("root");
  std::vector<uint8_t> payload;
  for (int i = 0; i < 5000; ++i) payload.push_back(uint8_t((i * 7) % 13 + (i / 100)));
  const ZipMethod methods[] = {ZipMethod::Stored, ZipMethod::Deflate, ZipMethod::Bzip2, ZipMethod::Lzma,
                               ZipMethod::Zstd};
  std::vector<ZipEntry> entries;
  for (ZipMethod m : methods) entries.push_back({"m" + std::to_string(int(m)) + ".bin", payload, m});
  test::write_zip("root/all.zip", entries);
  MyWalkDir walk("root");
  int read = 0;
  while (auto next = walk.next_entry()) {
    ASSERT_TRUE(*next) << next->error();
    Result<std::vector<uint8_t>> bytes = next->value().read_bytes();
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(bytes.value(), payload) << next->value().entry_path;
    ++read;
  }
  EXPECT_EQ(read, 5);
}

TEST(MyWalkDir, DamagedArchivesAreReportedAndTheRestStillWalks) {
  test::TempCwd cwd;
  fs::create_directories("root/broken");
  test::write_file("root/broken.zip", "this is not a zip archive at all");
  test::write_file("root/broken/inside.png", "x");
  test::write_file("root/z.png", "z");
  test::write_zip("root/mixed.zip", {{"good1.png", bytes_of(std::string(3000, 'g')), ZipMethod::Deflate},
                                     {"bad.png", bytes_of(std::string(3000, 'b')), ZipMethod::Deflate, true},
                                     {"good2.png", bytes_of(std::string(3000, 'h')), ZipMethod::Zstd}});
  Walked w = walk_all("root");
  ASSERT_EQ(w.errors.size(), 2u);
  EXPECT_NE(w.errors[0].find("broken.zip"), std::string::npos) << w.errors[0];
  EXPECT_NE(w.errors[1].find("bad.png"), std::string::npos) << w.errors[1];
  EXPECT_NE(w.errors[1].find("mixed.zip"), std::string::npos) << w.errors[1];
  EXPECT_EQ(w.entries, (std::vector<std::string>{"broken/", "mixed.zip/good1.png", "mixed.zip/good2.png", "z.png",
                                                 "broken/inside.png"}));
}

TEST(MyWalkDir, FoldersAndMissingRoots) {
  test::TempCwd cwd;
  fs::create_directories("root");
  test::write_zip("root/a.zip", {{"dir/", {}, ZipMethod::Stored}});
  MyWalkDir walk("root");
  auto e = walk.next_entry();
  ASSERT_TRUE(e && *e);
  EXPECT_TRUE(e->value().is_folder);
  Result<std::vector<uint8_t>> bytes = e->value().read_bytes();
  EXPECT_EQ(bytes.error(), "Cannot read directory as file");
  EXPECT_FALSE(walk.next_entry());

  Walked missing = walk_all("no_such_folder");
  EXPECT_TRUE(missing.entries.empty());
  EXPECT_EQ(missing.errors.size(), 1u);
}

}  // namespace
}  // namespace tk
