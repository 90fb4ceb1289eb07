// settings.json and controls.json as the game writes them on a first start,
// and the same files with members the game does not know in front of their
// fields, as a hand-edited or damaged file may hold them. The names are short,
// so 100,000 of them stay under the 1 MiB the reader takes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "state/keybinds.h"
#include "state/settings.h"
#include "util/atomic_file.h"

namespace tk::bench {

// `text` (an object) with `count` members before its own, each named by its
// number in base 36 with capital letters, which no field of the game's uses.
inline std::string with_unknown_keys(const std::string& text, int count) {
  static constexpr char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string members;
  for (int i = 0; i < count; ++i) {
    std::string name;
    int n = i;
    do {
      name.insert(name.begin(), digits[n % 36]);
      n /= 36;
    } while (n > 0);
    members += "\"" + name + "\":0,";
  }
  return "{" + members + text.substr(1);
}

// Writes both files into `folder` as the game writes them, with `unknown_keys`
// members added to each; the error of the first write that failed.
inline std::optional<std::string> write_settings_and_controls(const std::filesystem::path& folder,
                                                              int unknown_keys) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::optional<std::string> error = Settings::create("en").write_file();
  if (!error) error = Keybinds::defaults().write_file();
  for (const char* name : {settings::file_name, "controls.json"}) {
    if (error || unknown_keys == 0) break;
    Result<std::vector<uint8_t>> bytes = atomic_file::read(name, uint64_t{1} << 20);
    if (!bytes) {
      error = bytes.error();
      break;
    }
    const std::string text(bytes.value().begin(), bytes.value().end());
    error = atomic_file::write(name, std::string_view(with_unknown_keys(text, unknown_keys)));
  }
  std::filesystem::current_path(previous);
  return error;
}

}  // namespace tk::bench
