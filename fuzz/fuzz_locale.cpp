// Loads a language folder made of the input, references resolved as the game
// does at start-up. The input is cut at NUL bytes into up to four files: two
// translation files, one in a sub-folder, and "name.txt". The load must keep
// exactly the keys the files define and bound every resolved text.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fuzz_support.h"
#include "lib/lib.h"
#include "util/locale.h"
#include "util/utf8.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 4> fuzz_files = {"a.json", "sub/b.json", "z.json", "name.txt"};
// Resolution keeps a text as written once it would grow past this (see util/locale).
constexpr size_t resolved_bound = 64 * 1024;

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// A translation file the game refuses to start with (not UTF-8, not JSON) is
// a fatal error by design, so such inputs say nothing about the loader.
bool loads_without_fatal_error(std::string_view text) {
  if (!tk::utf8::is_valid(text)) return false;
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  if (text.starts_with(byte_order_mark)) return false;
  return nlohmann::json::accept(text.begin(), text.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < fuzz_files.size()) {
    size_t cut = in.find('\0');
    if (cut == std::string_view::npos) break;
    parts.push_back(in.substr(0, cut));
    in.remove_prefix(cut + 1);
  }
  parts.push_back(in);
  // The last part is "name.txt" only when all four are given.
  size_t json_parts = parts.size() == fuzz_files.size() ? parts.size() - 1 : parts.size();

  // The keys the game makes of the files: entry + "_" + field of string fields.
  std::unordered_map<std::string, size_t> raw_sizes;
  for (size_t i = 0; i < json_parts; ++i) {
    std::string_view text = parts[i];
    if (!loads_without_fatal_error(text)) return 0;
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end());
    if (!doc.is_object()) continue;
    for (const auto& [entry, fields] : doc.items()) {
      if (!fields.is_object()) continue;
      for (const auto& [field, value] : fields.items()) {
        if (value.is_string()) raw_sizes.insert_or_assign(entry + "_" + field, value.get<std::string>().size());
      }
    }
  }

  const fs::path folder = tk::fuzz::scratch_folder() / "locale" / "xx";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder);
  for (size_t i = 0; i < parts.size(); ++i) {
    const size_t slot = i < json_parts ? i : fuzz_files.size() - 1;
    tk::fuzz::write_file(folder / fuzz_files[slot], std::span(reinterpret_cast<const uint8_t*>(parts[i].data()), parts[i].size()));
  }

  tk::Locale locale = tk::Locale::load(folder);
  // A "name.txt" of blanks gives an empty name, which is only logged.
  TK_ASSERT(tk::utf8::is_valid(locale.name), "a display name that is not UTF-8");
  TK_ASSERT(locale.texts.size() == raw_sizes.size(), "{} texts for {} keys", locale.texts.size(), raw_sizes.size());
  for (const auto& [key, text] : locale.texts) {
    auto raw = raw_sizes.find(key);
    TK_ASSERT(raw != raw_sizes.end(), "a text for a key no file defines: {}", key);
    TK_ASSERT(text.size() <= std::max(raw->second, resolved_bound), "text {} grew to {} bytes", key, text.size());
    TK_ASSERT(tk::utf8::is_valid(text), "text {} is no longer UTF-8", key);
  }
  return 0;
}
