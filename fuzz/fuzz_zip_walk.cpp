// Walks a folder holding one zip archive made of the input, as the asset
// loader and the locale overrides do, and reads every entry. The walk must
// end, every entry must name a path inside the archive, and an archive that
// opened must hide the folder of the same name beside it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "support/fuzz_support.h"
#include "lib/lib.h"
#include "util/my_walk_dir.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  const fs::path root = tk::fuzz::scratch_folder() / "walk";
  static bool prepared = false;
  if (!prepared) {
    const uint8_t hidden[] = {'x'};
    tk::fuzz::write_file(root / "pack" / "hidden.txt", hidden);
    prepared = true;
  }
  const fs::path archive = root / "pack.zip";
  tk::fuzz::write_file(archive, in);

  bool archive_entries = false;
  bool hidden_seen = false;
  size_t results = 0;
  tk::MyWalkDir walk(root);
  for (;;) {
    std::optional<tk::Result<tk::WalkEntry>> next = walk.next_entry();
    if (!next) break;
    // Every entry and error needs at least one header byte in the input.
    TK_ASSERT(++results <= size + 8, "the walk does not end");
    if (!next->has_value()) {
      TK_ASSERT(!next->error().empty(), "an error without a text");
      continue;
    }
    const tk::WalkEntry& e = next->value();
    if (e.kind == tk::WalkEntry::Kind::Archive) {
      archive_entries = true;
      TK_ASSERT(e.path == archive, "an entry of another archive: {}", e.path.string());
      tk::Result<std::vector<uint8_t>> bytes = e.read_bytes();
      TK_ASSERT(bytes.has_value() != e.is_folder, "a folder entry read as a file or a file that does not read");
    } else if (e.path.filename() == "hidden.txt") {
      hidden_seen = true;
    }
  }
  TK_ASSERT(!(archive_entries && hidden_seen), "an archive that opened did not hide its folder");
  return 0;
}
