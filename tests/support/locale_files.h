// A language of many translation files that each stay inside the language's
// budget on their own but pass it together: each file holds a 60,000-byte text
// and 1,100 short texts that bring it in, about 93 KB that resolve to 66 MB.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "support/temp_dir.h"

namespace tk::test {

inline constexpr size_t referring_texts = 1100;
inline constexpr size_t referred_bytes = 60'000;

// Writes files "f00.json" … into `folder`; file k's texts are "Big<k>_x" and
// "T<k>_<i>_x".
inline void write_referring_files(const std::filesystem::path& folder, size_t files) {
  for (size_t k = 0; k < files; ++k) {
    std::string json = fmt::format(R"js({{"Big{}": {{"x": "{}"}})js", k, std::string(referred_bytes, 'b'));
    for (size_t i = 0; i < referring_texts; ++i) json += fmt::format(R"js(, "T{0}_{1}": {{"x": "|(Big{0}_x)"}})js", k, i);
    write_file(folder / fmt::format("f{:02}.json", k), json + "}");
  }
}

}  // namespace tk::test
