/*
 * Checks that a delta made from a base and a target rebuilds the target when applied to the same
 * base. Hand-picked edits cover the edge cases, a size limit shows that unchanged stretches are
 * not stored again, and seeded random edits cover combinations. A delta is tied to its base:
 * applied to a shorter one it ends the process.
 */
#include "util/byte_delta.h"

#include <string>

#include <gtest/gtest.h>

namespace tk {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Text long enough that a match is worth a copy, with no block repeated.
std::string numbered(int from, int to) {
  std::string s;
  for (int i = from; i < to; ++i) s += "<" + std::to_string(i) + ">";
  return s;
}

TEST(ByteDelta, RebuildsTheTargetFromItsBase) {
  const std::string text = numbered(0, 400);
  struct Case {
    const char* name;
    std::string base;
    std::string target;
  };
  // The text is 1890 bytes long, so the cut points up to 1000 lie inside it. The changed field
  // swaps bytes 500 to 503 for four others and keeps the length.
  const Case cases[] = {
      {"identical", text, text},
      {"both empty", "", ""},
      {"empty base", "", text},
      {"empty target", text, ""},
      {"a changed field", text, text.substr(0, 500) + "XXXX" + text.substr(504)},
      {"bytes only the target holds", text, text.substr(0, 700) + numbered(900, 930) + text.substr(700)},
      {"bytes only the base holds", text, text.substr(0, 300) + text.substr(600)},
      {"moved blocks", text, text.substr(1000) + text.substr(0, 1000)},
      {"a change at each end", text, "A" + text.substr(1, text.size() - 2) + "Z"},
      {"nothing in common", text, numbered(5000, 5400)},
      {"shorter than a block", "abc", "abd"},
  };
  for (const Case& c : cases) {
    Bytes base = bytes_of(c.base);
    Bytes target = bytes_of(c.target);
    Bytes delta = byte_delta::make(base, target);
    EXPECT_EQ(byte_delta::apply(base, delta), target) << c.name;
  }
}

TEST(ByteDelta, ADeltaOfASmallEditIsSmall) {
  const Bytes base = bytes_of(numbered(0, 2000));
  Bytes target = base;
  target[100] ^= 1;
  target.insert(target.begin() + 5000, 37, '!');
  target.erase(target.begin() + 9000, target.begin() + 9100);
  Bytes delta = byte_delta::make(base, target);
  EXPECT_EQ(byte_delta::apply(base, delta), target);
  // The target is 10890 + 37 - 100 = 10827 bytes, so a delta under 100 has to copy the stretches
  // around the three edits.
  EXPECT_LT(delta.size(), 100u);
}

TEST(ByteDelta, RandomEditsRoundTrip) {
  uint32_t rng = 1;
  auto next = [&] { return rng = rng * 1664525u + 1013904223u; };
  Bytes base(20000);
  // Takes the top byte because the low bits of such a generator repeat after short periods. The
  // fixed seed makes each run the same.
  for (uint8_t& b : base) b = static_cast<uint8_t>(next() >> 24);
  for (int round = 0; round < 50; ++round) {
    Bytes target = base;
    for (int edit = 0; edit < 8; ++edit) {
      size_t at = next() % target.size();
      size_t n = next() % 64;
      switch (next() % 3) {
        case 0:
          for (size_t k = at; k < std::min(target.size(), at + n); ++k) target[k] = static_cast<uint8_t>(next());
          break;
        case 1: target.insert(target.begin() + static_cast<ptrdiff_t>(at), n, static_cast<uint8_t>(next())); break;
        default:
          target.erase(target.begin() + static_cast<ptrdiff_t>(at),
                       target.begin() + static_cast<ptrdiff_t>(std::min(target.size(), at + n)));
      }
    }
    ASSERT_EQ(byte_delta::apply(base, byte_delta::make(base, target)), target) << round;
    // Each round edits the result of the one before, so the base drifts away from the first random
    // bytes.
    base = std::move(target);
  }
}

TEST(ByteDeltaDeathTest, ADeltaThatDoesNotFitItsBaseIsFatal) {
  const Bytes base = bytes_of(numbered(0, 100));
  const Bytes delta = byte_delta::make(base, base);
  // The delta copies from a base of 390 bytes, which 10 bytes cannot supply. The lone 0x80 below
  // starts a number whose remaining bytes are absent.
  EXPECT_DEATH(byte_delta::apply(Bytes(10), delta), "copies past the end");
  EXPECT_DEATH(byte_delta::apply(base, Bytes{0x80}), "ends inside a number");
}

}  // namespace
}  // namespace tk
