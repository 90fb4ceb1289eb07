// Resolving the references between one language's texts: "|(" + key + ")" in
// a text stands for the text of that key. A text resolves as if each reference
// were replaced in place and the whole text searched again from its start for
// the first "|(" each time, so a "|" before a text brought in that starts with
// "(" forms a new reference. A reference that names no text stays, and
// everything after it stays as written.
//
// The resolver reads each text once instead, remembering what every text
// resolves to (and how large that is, before anything is built) and taking
// it whole into the texts that refer to it wherever that gives what reading
// it in place would: a language costs time linear in its texts and in what
// the texts built hold, and no call stack however long its chains.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tk::locale {

// A text whose references keep producing references (a cycle, such as a text
// that refers to itself, directly or through others) would grow without end.
// Resolution gives up when a text is reached again while its own text is still
// being read, after this many substitutions, or at this size; the text is then
// kept exactly as written, so the cycle stays visible to whoever edits the
// translation. Real texts stay far below both limits.
inline constexpr int max_substitutions = 1000;
inline constexpr uint64_t max_text_bytes = 64 * 1024;

// Why a text is kept as written.
enum class KeptReason : uint8_t { Cycle, Substitutions, Size };

// One text as written, by its key.
struct RawText {
  std::string_view key;
  std::string_view text;
};

// What a text resolves to, known before it is built.
struct Weight {
  uint64_t size = 0;               // of the resolved text (the raw text's when kept as written)
  std::optional<KeptReason> kept;  // why it is kept as written, when it is
};

// Resolves the texts of one table: `raw` holds each key once, and `ids` gives
// each key's index in `raw`. Both outlive the resolver.
class Resolver {
 public:
  Resolver(std::span<const RawText> raw, const std::unordered_map<std::string_view, uint32_t>& ids);
  ~Resolver();
  Resolver(const Resolver&) = delete;
  Resolver& operator=(const Resolver&) = delete;

  // What the text of `id` resolves to; worked out once, with every text it
  // brings in, and remembered.
  Weight weigh(uint32_t id);
  // The resolved text of `id`, of exactly the size its weight gives. A text
  // built along the way for another's sake is kept until it is asked for, and
  // then handed over (asked for again, it is built again).
  std::string build(uint32_t id);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk::locale
