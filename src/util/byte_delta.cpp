#include "util/byte_delta.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "lib/lib.h"

namespace tk::byte_delta {
namespace {

// Blocks of the base are found by the hash of their 16 bytes; a copy shorter
// than 8 bytes costs more to describe than to carry as literal bytes.
constexpr size_t block = 16;
constexpr size_t min_match = 8;

uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

uint32_t block_hash(const uint8_t* p, int shift) {
  uint64_t h = load64(p) * 0x9E3779B97F4A7C15ull ^ load64(p + 8) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<uint32_t>(h >> shift);
}

// How many bytes from a[0] and b[0] agree, up to `max`.
size_t common_length(const uint8_t* a, const uint8_t* b, size_t max) {
  size_t n = 0;
  while (n + 8 <= max) {
    uint64_t x = load64(a + n) ^ load64(b + n);
    if (x != 0) {
      if constexpr (std::endian::native == std::endian::little) return n + static_cast<size_t>(std::countr_zero(x)) / 8;
      break;
    }
    n += 8;
  }
  while (n < max && a[n] == b[n]) ++n;
  return n;
}

void put_varint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

uint64_t get_varint(std::span<const uint8_t> in, size_t& at) {
  uint64_t v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    TK_ASSERT(at < in.size(), "byte delta ends inside a number");
    uint8_t b = in[at++];
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return v;
  }
  TK_FATAL("byte delta holds a number of more than 64 bits");
}

}  // namespace

std::vector<uint8_t> make(std::span<const uint8_t> base, std::span<const uint8_t> target) {
  const uint8_t* b = base.data();
  const uint8_t* t = target.data();
  const size_t bn = base.size();
  const size_t tn = target.size();

  // Where each aligned block of the base starts, by hash; a later block with the
  // same hash replaces an earlier one (a missed match only costs bytes).
  int bits = 4;
  while ((size_t{1} << bits) < 2 * (bn / block) + 1) ++bits;
  const int shift = 64 - bits;
  std::vector<uint32_t> table(size_t{1} << bits, UINT32_MAX);
  for (size_t at = 0; at + block <= bn; at += block) table[block_hash(b + at, shift)] = static_cast<uint32_t>(at);

  std::vector<uint8_t> out;
  size_t i = 0;       // scan position in the target
  size_t lit = 0;     // start of the literal bytes not yet written
  size_t follow = 0;  // the base position right after the last copy
  auto emit = [&](size_t copy_start, size_t copy_length) {
    put_varint(out, i - lit);
    out.insert(out.end(), t + lit, t + i);
    put_varint(out, copy_start);
    put_varint(out, copy_length);
  };
  while (i < tn) {
    size_t best_at = 0;
    size_t best_length = 0;
    auto consider = [&](size_t at) {
      if (at >= bn) return;
      size_t n = common_length(t + i, b + at, std::min(tn - i, bn - at));
      if (n > best_length) {
        best_length = n;
        best_at = at;
      }
    };
    // A changed field keeps the alignment; bytes only the target holds hold
    // the base where it was; anything else is found by its block.
    consider(follow + (i - lit));
    consider(follow);
    if (i + block <= tn) {
      uint32_t at = table[block_hash(t + i, shift)];
      if (at != UINT32_MAX) consider(at);
    }
    if (best_length < min_match) {
      ++i;
      continue;
    }
    while (i > lit && best_at > 0 && t[i - 1] == b[best_at - 1]) {
      --i;
      --best_at;
      ++best_length;
    }
    emit(best_at, best_length);
    i += best_length;
    lit = i;
    follow = best_at + best_length;
  }
  if (lit < tn || out.empty()) emit(0, 0);
  return out;
}

std::vector<uint8_t> apply(std::span<const uint8_t> base, std::span<const uint8_t> delta) {
  std::vector<uint8_t> out;
  size_t at = 0;
  while (at < delta.size()) {
    uint64_t literal = get_varint(delta, at);
    TK_ASSERT(literal <= delta.size() - at, "byte delta literal runs past its end");
    out.insert(out.end(), delta.begin() + static_cast<ptrdiff_t>(at),
               delta.begin() + static_cast<ptrdiff_t>(at + literal));
    at += literal;
    uint64_t start = get_varint(delta, at);
    uint64_t length = get_varint(delta, at);
    TK_ASSERT(start <= base.size() && length <= base.size() - start, "byte delta copies past the end of its base");
    out.insert(out.end(), base.begin() + static_cast<ptrdiff_t>(start),
               base.begin() + static_cast<ptrdiff_t>(start + length));
  }
  return out;
}

}  // namespace tk::byte_delta
