#include "util/bincode.h"

#include <fmt/format.h>

#include "lib/lib.h"

namespace tk::bincode {

std::optional<Utf8Fault> find_utf8_fault(std::string_view text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    // Length of the sequence and the allowed range of its second byte; the
    // narrowed ranges exclude overlong forms, surrogates and values past U+10FFFF.
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return Utf8Fault{i, 1};
    }
    for (size_t k = 1; k < len; ++k) {
      if (i + k >= n) return Utf8Fault{i, n - i};
      unsigned char c = s[i + k];
      unsigned char min = k == 1 ? lo : 0x80;
      unsigned char max = k == 1 ? hi : 0xBF;
      if (c < min || c > max) return Utf8Fault{i, k};
    }
    i += len;
  }
  return std::nullopt;
}

void Writer::put(const void* data, size_t n) {
  TK_ASSERT(n <= out_.size() - pos_, "encoder ran past its buffer of {} bytes at {}", out_.size(), pos_);
  if (n > 0) std::memcpy(out_.data() + pos_, data, n);
  pos_ += n;
}

void Reader::fail_at(size_t offset, const std::string& message) const {
  throw DecodeError(fmt::format("{} (at byte {})", message, offset));
}

std::span<const uint8_t> Reader::take(size_t n, std::string_view what) {
  if (n > remaining()) {
    fail_at(pos_, fmt::format("unexpected end of file: needed {} bytes for {}, {} left", n, what, remaining()));
  }
  std::span<const uint8_t> b = bytes_.subspan(pos_, n);
  pos_ += n;
  return b;
}

void Reader::boolean(bool& v, std::string_view what) {
  size_t at = pos_;
  uint8_t b = take(1, "a bool")[0];
  if (b > 1) {
    fail_at(at, fmt::format("invalid bool byte {}{}{}, expected 0 or 1", b, what.empty() ? "" : " in ", what));
  }
  v = b == 1;
}

void Reader::text(std::string& s, std::string_view what) {
  size_t at = pos_;
  uint64_t n = 0;
  u64(n, what);
  if (n > remaining()) {
    fail_at(at, fmt::format("unexpected end of file: text{}{} of {} bytes, {} left", what.empty() ? "" : " ", what, n,
                            remaining()));
  }
  std::span<const uint8_t> b = take(static_cast<size_t>(n), "a text");
  std::string_view view(reinterpret_cast<const char*>(b.data()), b.size());
  if (auto fault = find_utf8_fault(view)) {
    std::string hex;
    for (size_t k = 0; k < fault->length; ++k) {
      hex += fmt::format("{}{:02x}", k ? " " : "", static_cast<uint8_t>(view[fault->position + k]));
    }
    fail_at(at, fmt::format("invalid UTF-8 in text{}{}: byte sequence [{}] at position {}", what.empty() ? "" : " ",
                            what, hex, fault->position));
  }
  s.assign(view);
}

size_t Reader::count(size_t, std::string_view what) {
  size_t at = pos_;
  uint64_t n = 0;
  u64(n, what);
  if (n > remaining()) {
    fail_at(at, fmt::format("count {}{}{} is more than the {} bytes left", n, what.empty() ? "" : " of ", what,
                            remaining()));
  }
  return static_cast<size_t>(n);
}

uint32_t Reader::tag(uint32_t, uint32_t variants, std::string_view what) {
  size_t at = pos_;
  uint32_t code = 0;
  u32(code, what);
  if (code >= variants) {
    fail_at(at, fmt::format("unknown {} code {}, expected one of {} variants", what.empty() ? "variant" : what, code,
                            variants));
  }
  return code;
}

bool Reader::option_tag(bool, std::string_view what) {
  size_t at = pos_;
  uint8_t b = take(1, "an option tag")[0];
  if (b > 1) {
    fail_at(at, fmt::format("invalid option tag {}{}{}, expected 0 or 1", b, what.empty() ? "" : " of ", what));
  }
  return b == 1;
}

}  // namespace tk::bincode
