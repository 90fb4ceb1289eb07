/*
 * Checks directory and archive walking from the outside: the walking tests build a small tree
 * under a relative "root", pull results from next_entry until it comes back empty, and compare
 * names, errors and bytes with fixed expectations. A result is either an entry or an error, and an
 * error does not end the walk, so many tests put a good file after a bad one to show that it is
 * still reached. Some tests collect results through walk_all, while those that read contents drive
 * the walker themselves. The first test needs no disk and checks only how names and extensions are
 * split.
 */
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

// Errors and entries are kept apart, each in walk order, so a test cannot tell from this where an
// error fell between two entries.
struct Walked {
  std::vector<std::string> entries;  // name paths relative to the root, folders with a trailing "/"
  std::vector<std::string> errors;
};

Walked walk_all(const fs::path& root, WalkOptions options = {}) {
  Walked w;
  MyWalkDir walk(root, std::move(options));
  // Two levels are tested: an empty outer value ends the walk, while a filled one may still hold
  // an error in place of an entry.
  while (auto next = walk.next_entry()) {
    if (!*next) {
      w.errors.push_back(next->error());
      continue;
    }
    const WalkEntry& e = next->value();
    // The relative path is worked out from the text alone, so it also works for paths inside an
    // archive, which do not exist on disk: root/tiles.zip/icons/coin.png becomes
    // tiles.zip/icons/coin.png.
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
    // No value means there is no extension at all, which differs from the empty extension of a
    // name ending in a dot.
    std::optional<std::string> ext;
  };
  // The last dot splits the name unless it is the leading one: ".hidden" has no extension, but
  // "..png" splits into "." and "png". Case is kept. A stem that is not valid UTF-8, such as a
  // lone FF byte or the overlong pair C0 AF, becomes "unknown", while its extension is still
  // returned.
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
  // Names come out sorted although b.png was written first, and a folder's contents follow the
  // rest of its parent's level, so sub/c.png comes after the tiles.zip entries. The tiles folder
  // is missing altogether because tiles.zip has the same stem and hides it. An archive inside an
  // archive is listed as an ordinary file and not opened.
  EXPECT_EQ(w.entries, (std::vector<std::string>{"a.png", "b.png", "sub/", "tiles.zip/icons/",
                                                 "tiles.zip/icons/coin.png", "tiles.zip/inner.zip", "sub/c.png",
                                                 "sub/deeper/", "sub/deeper/d.png"}));
}

TEST(MyWalkDir, EveryCompressionMethodReadsBack) {
  test::TempCwd cwd;
  fs::create_directories("root");
  std::vector<uint8_t> payload;
  // The largest value is 12 + 49 = 61, so the cast to a byte loses nothing. The pattern repeats
  // every 13 bytes and shifts every 100, which gives the compressors repetition without a constant
  // run.
  for (int i = 0; i < 5000; ++i) payload.push_back(uint8_t((i * 7) % 13 + (i / 100)));
  const ZipMethod methods[] = {ZipMethod::Stored, ZipMethod::Deflate, ZipMethod::Bzip2, ZipMethod::Lzma,
                               ZipMethod::Zstd,   ZipMethod::Xz};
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
  // Without this count, a walk that ended early would pass, since the checks inside the loop would
  // simply not run.
  EXPECT_EQ(read, 6);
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
  // Errors follow the sorted order of the archives, so broken.zip comes before mixed.zip.
  ASSERT_EQ(w.errors.size(), 2u);
  EXPECT_NE(w.errors[0].find("broken.zip"), std::string::npos) << w.errors[0];
  EXPECT_NE(w.errors[1].find("bad.png"), std::string::npos) << w.errors[1];
  EXPECT_NE(w.errors[1].find("mixed.zip"), std::string::npos) << w.errors[1];
  // An archive that cannot be opened does not hide the folder with its stem, so broken/ and its
  // file still appear. Damage to one entry costs only that entry: good2.png, stored after bad.png,
  // is still delivered.
  EXPECT_EQ(w.entries, (std::vector<std::string>{"broken/", "mixed.zip/good1.png", "mixed.zip/good2.png", "z.png",
                                                 "broken/inside.png"}));
}

TEST(MyWalkDir, EntriesLibarchiveRefusesWithoutATextAreSkipped) {
  test::TempCwd cwd;
  fs::create_directories("root");
  // 0x2041 claims encryption in the local header only; libarchive then fails
  // with no error text at all.
  test::write_zip("root/locked.zip", {{"secret.png", bytes_of("x"), ZipMethod::Stored, false, 0x2041}});
  test::write_zip("root/mixed.zip", {{"a.png", bytes_of("a"), ZipMethod::Deflate},
                                     {"locked.png", bytes_of(std::string(100, 'l')), ZipMethod::Deflate, false, 0x2041},
                                     {"b.png", bytes_of("b"), ZipMethod::Stored}});
  Walked w;
  // libarchive's error string is null when no text was set, and building a std::string from null
  // can throw in some standard libraries. Such a throw would lose the rest of the walk, including
  // the second archive.
  ASSERT_NO_THROW(w = walk_all("root"));
  // libarchive cannot read past such an entry, so the entries after it are lost.
  ASSERT_EQ(w.errors.size(), 2u);
  EXPECT_NE(w.errors[0].find("secret.png in archive root/locked.zip"), std::string::npos) << w.errors[0];
  EXPECT_NE(w.errors[1].find("locked.png in archive root/mixed.zip"), std::string::npos) << w.errors[1];
  EXPECT_EQ(w.entries, (std::vector<std::string>{"mixed.zip/a.png"}));
}

TEST(MyWalkDir, OnlyAskedForExtensionsAreRead) {
  test::TempCwd cwd;
  fs::create_directories("root");
  test::write_zip("root/a.zip", {{"a.png", bytes_of("png"), ZipMethod::Deflate},
                                 {"b.bin", bytes_of("bin"), ZipMethod::Deflate},
                                 {"c.PNG", bytes_of("PNG"), ZipMethod::Deflate}});
  // Extensions are matched with case, so c.PNG is left out along with b.bin. Entries left out are
  // still returned, marked contents_skipped, and asking for their bytes gives an error.
  MyWalkDir walk("root", WalkOptions{{"png"}});
  std::vector<std::string> read, skipped;
  while (auto next = walk.next_entry()) {
    ASSERT_TRUE(*next) << next->error();
    WalkEntry& e = next->value();
    std::string name = e.entry_path.filename().string();
    (e.contents_skipped ? skipped : read).push_back(name);
    // The name is copied beforehand because reading through an rvalue may use up the entry. The
    // flag is looked at again afterwards, so it has to keep its value through the call.
    Result<std::vector<uint8_t>> bytes = std::move(e).read_bytes();
    if (e.contents_skipped) {
      EXPECT_FALSE(bytes) << name;
    } else {
      EXPECT_EQ(bytes.value(), bytes_of("png"));
    }
  }
  EXPECT_EQ(read, std::vector<std::string>{"a.png"});
  EXPECT_EQ(skipped, (std::vector<std::string>{"b.bin", "c.PNG"}));
}

TEST(MyWalkDir, EntriesPastTheSizeCapAreSkipped) {
  test::TempCwd cwd;
  fs::create_directories("root");
  const uint32_t big_dictionary = 0xA0000000;  // 2.5 GiB
  struct Case {
    const char* what;
    ZipEntry entry;
    uint64_t cap;
    const char* error;  // nothing: read back whole
  };
  // The cap is inclusive: 4096 bytes pass a cap of 4096 and 4097 do not. It also limits the LZMA
  // dictionary, since a tiny entry can demand a huge one for decoding. XZ stores dictionary sizes
  // only as 2^n or 2^n + 2^(n-1), so the requested 2.5 GiB is rounded up and reported as
  // 3221225472 bytes, while plain LZMA reports the exact figure.
  const std::vector<Case> cases = {
      {"zeros past the default cap", {"zeros.png", std::vector<uint8_t>(max_asset_bytes + 1), ZipMethod::Deflate},
       max_asset_bytes, "declares 16777217 bytes, more than the 16 MiB"},
      {"zeros at the cap", {"zeros.png", std::vector<uint8_t>(4096), ZipMethod::Zstd}, 4096, nullptr},
      {"one byte past a small cap", {"over.png", std::vector<uint8_t>(4097), ZipMethod::Zstd}, 4096,
       "declares 4097 bytes, more than the 4096 bytes"},
      {"a huge LZMA dictionary",
       {"dict.png", bytes_of("small"), ZipMethod::Lzma, false, {}, big_dictionary},
       max_asset_bytes, "LZMA dictionary of 2684354560 bytes"},
      {"a huge XZ dictionary",
       {"dict.png", bytes_of("small"), ZipMethod::Xz, false, {}, big_dictionary},
       max_asset_bytes, "LZMA dictionary of 3221225472 bytes"},
      {"an LZMA dictionary within the cap",
       {"dict.png", bytes_of("small"), ZipMethod::Lzma, false, {}, 1u << 20}, max_asset_bytes, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one temporary directory, so the tree is rebuilt to keep one case's files out
    // of the next.
    fs::remove_all("root");
    fs::create_directories("root");
    test::write_zip("root/a.zip", {c.entry, {"after.png", bytes_of("after"), ZipMethod::Deflate}});
    // Even the entry of over 16 MiB packs into a small archive, so the archive's own size gives no
    // hint of what unpacking would cost.
    EXPECT_LT(fs::file_size("root/a.zip"), 100'000u);
    // An empty extension list means no filter, so the cap alone decides what is refused.
    MyWalkDir walk("root", WalkOptions{{}, c.cap});
    std::vector<std::string> errors;
    std::vector<std::vector<uint8_t>> read;
    while (auto next = walk.next_entry()) {
      if (!*next) {
        errors.push_back(next->error());
        continue;
      }
      read.push_back(std::move(next->value()).read_bytes().value());
    }
    if (c.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find(c.entry.name + " in archive root/a.zip"), std::string::npos) << errors[0];
      EXPECT_EQ(read, std::vector<std::vector<uint8_t>>{bytes_of("after")});
    } else {
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(read, (std::vector<std::vector<uint8_t>>{c.entry.data, bytes_of("after")}));
    }
  }
}

TEST(MyWalkDir, DiskFilesPastTheCapAreNotRead) {
  test::TempCwd cwd;
  fs::create_directories("root");
  test::write_file("root/big.png", std::string(2000, 'b'));
  test::write_file("root/small.png", std::string(1000, 's'));
  MyWalkDir walk("root", WalkOptions{{}, 1000});
  // Unlike an oversized archive entry, an oversized disk file is still returned by next_entry, and
  // the error appears only when its bytes are read. The file of exactly 1000 bytes reads whole.
  auto big = walk.next_entry();
  ASSERT_TRUE(big && *big);
  Result<std::vector<uint8_t>> bytes = std::move(big->value()).read_bytes();
  EXPECT_NE(bytes.error().find("larger than the 1000 bytes"), std::string::npos) << bytes.error();
  auto small = walk.next_entry();
  ASSERT_TRUE(small && *small);
  EXPECT_EQ(std::move(small->value()).read_bytes().value().size(), 1000u);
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

  // A root that does not exist gives one error and then ends the walk, so a caller that ignores
  // errors would see it as an empty folder.
  Walked missing = walk_all("no_such_folder");
  EXPECT_TRUE(missing.entries.empty());
  EXPECT_EQ(missing.errors.size(), 1u);
}

}  // namespace
}  // namespace tk
