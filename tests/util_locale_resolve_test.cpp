// Resolving the references between texts: the resolver remembers what each
// text resolves to and takes it whole into the texts that refer to it. These
// tests hold its results to a plain resolver that reads every text in place
// from scratch (the one it replaced, kept here as the reference), weighing and
// building the texts in any order.
#include "util/locale_resolve.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tk {
namespace {

// ---------------------------------------------------------------------------
// The reference: each text read from its start with a stack of the texts it is
// inside, scanning the stack for cycles, resolving every text it meets anew.

using RawMap = std::unordered_map<std::string, std::string>;

std::string reference_resolve(const std::string& key, const RawMap& raw, size_t longest_key) {
  struct Pending {
    std::string_view key;
    std::string_view text;
  };
  const std::string& raw_text = raw.at(key);
  std::vector<Pending> stack{{key, raw_text}};
  size_t unread = raw_text.size();
  std::string out;
  auto next_char = [&](char& c) {
    while (!stack.empty() && stack.back().text.empty()) stack.pop_back();
    if (stack.empty()) return false;
    c = stack.back().text.front();
    stack.back().text.remove_prefix(1);
    --unread;
    return true;
  };
  int substitutions = 0;
  for (char c = 0;;) {
    if (!next_char(c)) break;
    if (c != '(' || out.empty() || out.back() != '|') {
      out.push_back(c);
      continue;
    }
    out.pop_back();
    std::string name;
    bool closed = false;
    while (name.size() <= longest_key && next_char(c)) {
      if (c == ')') {
        closed = true;
        break;
      }
      name.push_back(c);
    }
    std::string reference = "|(" + name + (closed ? ")" : "");
    auto target = closed ? raw.find(name) : raw.end();
    if (target == raw.end()) {
      std::string text = out + reference;
      for (auto it = stack.rbegin(); it != stack.rend(); ++it) text.append(it->text);
      return text;
    }
    if (substitutions == 1000 || out.size() + unread + target->second.size() > 64 * 1024) return raw_text;
    for (const Pending& p : stack) {
      if (p.key == name) return raw_text;
    }
    ++substitutions;
    stack.push_back({target->first, target->second});
    unread += target->second.size();
  }
  return out;
}

// Resolves every text with the resolver, weighing them in one random order and
// building them in another, and compares each with the reference: the text,
// the size its weight gave before it was built, and a text kept as written.
void expect_same_as_reference(const RawMap& raw, std::mt19937& rng) {
  std::vector<locale::RawText> texts;
  std::unordered_map<std::string_view, uint32_t> ids;
  size_t longest_key = 0;
  for (const auto& [key, text] : raw) {
    ids.emplace(key, uint32_t(texts.size()));
    texts.push_back({key, text});
    longest_key = std::max(longest_key, key.size());
  }
  locale::Resolver resolver(texts, ids);
  std::vector<uint32_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0u);
  std::shuffle(order.begin(), order.end(), rng);
  std::vector<locale::Weight> weights(texts.size());
  for (uint32_t id : order) weights[id] = resolver.weigh(id);
  std::shuffle(order.begin(), order.end(), rng);
  for (uint32_t id : order) {
    const std::string key(texts[id].key);
    const std::string built = resolver.build(id);
    ASSERT_EQ(built, reference_resolve(key, raw, longest_key))
        << key << " of " << testing::PrintToString(std::map<std::string, std::string>(raw.begin(), raw.end()));
    ASSERT_EQ(weights[id].size, built.size()) << key;
    if (weights[id].kept) {
      ASSERT_EQ(built, texts[id].text) << key;
    }
  }
}

// Texts made of pieces that exercise every rule: references found and not,
// names running across the end of a text, "|" and "(" meeting across a seam,
// cycles, empty texts.
TEST(LocaleResolve, RandomTextsResolveAsTheReferenceDoes) {
  const char* const keys[] = {"A_x", "B_x", "C_x", "D_x", "E_x", "F_x", "G_x", "H_x"};
  std::vector<std::string> pieces = {"|",     "(",      ")",      "||",     "|(",    "a",   "A_x",   "B_x",  "_x",
                                     "|(Z_x)", "C_x)",  "|(C",    "|(D_",   "D_x)",  "()",  "|()"};
  for (const char* key : keys) {
    for (const char* form : {"|({})", "({})", "||({})", "|({}", "{})"}) pieces.push_back(fmt::format(fmt::runtime(form), key));
  }
  std::mt19937 rng(11);
  for (int round = 0; round < 3000; ++round) {
    RawMap raw;
    for (const char* key : keys) {
      std::string text;
      const int n = int(rng() % 12);
      for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
      raw[key] = text;
    }
    expect_same_as_reference(raw, rng);
    if (HasFatalFailure()) return;
  }
}

// Ten texts that bring each other in many times over (mostly the next few,
// now and then an earlier one, making cycles), with plain runs of up to 30 KB:
// texts that pass the 1,000 substitutions or the 64 KiB in every way.
TEST(LocaleResolve, RandomTextsNearTheLimitsResolveAsTheReferenceDoes) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    RawMap raw;
    const int n = 10;
    for (int k = 0; k < n; ++k) {
      std::string text;
      const int pieces = int(rng() % 6);
      for (int i = 0; i < pieces; ++i) {
        const int target = rng() % 8 == 0 ? int(rng() % n) : std::min(n - 1, k + 1 + int(rng() % 3));
        switch (rng() % 10) {
          case 0: text += std::string(1 + rng() % 3000 * (rng() % 8 == 0 ? 10 : 1), 'z'); break;
          case 1: text += "|"; break;
          case 2: text += "("; break;
          case 3: text += fmt::format("(K{}_x)", target); break;
          default: text += fmt::format("|(K{}_x)", target); break;
        }
      }
      raw[fmt::format("K{}_x", k)] = text;
    }
    expect_same_as_reference(raw, rng);
    if (HasFatalFailure()) return;
  }
}

// The limits at their edges: chains of 999 to 1002 substitutions, through
// texts taken whole and read in place, and texts that grow to the 64 KiB cap.
TEST(LocaleResolve, LimitsCountAsTheReferenceDoes) {
  std::mt19937 rng(3);
  struct Case {
    const char* what;
    int chain;       // texts C0 … each referring to the next
    const char* link;  // how a link refers to the next ({} is its number)
    size_t end_bytes;  // the last text's size
  };
  const Case cases[] = {
      {"a chain of 999", 999, "|(C{}_x)", 1},
      {"a chain of 1000", 1000, "|(C{}_x)", 1},
      {"a chain of 1001", 1001, "|(C{}_x)", 1},
      {"a chain of 1002", 1002, "|(C{}_x)", 1},
      {"two references a link", 600, "|(C{0}_x)|(C{0}_x)", 1},
      {"a chain through seams", 1001, "||(C{}_x)", 1},
      {"a chain ending in a wide text", 10, "ab|(C{}_x)", 64 * 1024 - 30},
      {"a chain ending at the cap", 10, "ab|(C{}_x)", 64 * 1024 - 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawMap raw;
    for (int i = 0; i < c.chain; ++i) {
      raw[fmt::format("C{}_x", i)] = fmt::format(fmt::runtime(c.link), i + 1);
    }
    raw[fmt::format("C{}_x", c.chain)] = std::string(c.end_bytes, 'e');
    // Texts that reach into the chain at a few places, and one that doubles.
    raw["Mid_x"] = fmt::format("<|(C{}_x)>", c.chain / 2);
    raw["Wide_x"] = fmt::format("|(C{0}_x)|(C{0}_x)", c.chain - 1);
    expect_same_as_reference(raw, rng);
  }
}

// The substitution limit reached while reading in place: a text brought in
// after a "|" that starts with "(" reads differently from its own resolution,
// so it is read in place with the texts it brings in, each substitution
// counted one by one, after a text taken whole or from the start.
TEST(LocaleResolve, SubstitutionsCountedInPlaceStopAtTheLimit) {
  std::mt19937 rng(5);
  struct Case {
    int whole;     // substitutions of a chain taken whole first (0: none)
    int in_place;  // substitutions read in place after it
  };
  for (const Case& c : {Case{0, 999}, Case{0, 1000}, Case{0, 1001}, Case{400, 599}, Case{400, 600}, Case{400, 601}}) {
    SCOPED_TRACE(testing::Message() << c.whole << " taken whole, then " << c.in_place << " in place");
    RawMap raw;
    // "||(B_x)" brings in B after a "|": its "(" makes the reference "|(D0_x)",
    // and the chain D0 … goes on from there.
    raw["A_x"] = (c.whole > 0 ? "|(E0_x)" : "") + std::string("||(B_x)");
    raw["B_x"] = "(D0_x)";
    const int chain = c.in_place - 2;  // B and D0 count too
    for (int i = 0; i < chain; ++i) raw[fmt::format("D{}_x", i)] = fmt::format("|(D{}_x)", i + 1);
    raw[fmt::format("D{}_x", chain)] = "d";
    for (int i = 0; i + 1 < c.whole; ++i) raw[fmt::format("E{}_x", i)] = fmt::format("|(E{}_x)", i + 1);
    if (c.whole > 0) raw[fmt::format("E{}_x", c.whole - 1)] = "e";
    expect_same_as_reference(raw, rng);
  }
}

}  // namespace
}  // namespace tk
