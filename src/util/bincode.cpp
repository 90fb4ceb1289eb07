/*
 * Holds the bounded copy behind the Writer, the text read of the Reader, and the throwing halves
 * of their checks. The inline operations in the header test a value first and call a refusal here
 * while the read position still stands at the bad value, so the offset in the message is where it
 * begins. A refusal that throws leaves that position unmoved.
 */
#include "util/bincode.h"

#include <algorithm>

#include <fmt/format.h>

#include "lib/lib.h"
#include "util/utf8.h"

namespace tk::bincode {

// A count equal to the limit passes. Sizer calls this too, so an overlong list throws before the
// output buffer is allocated.
void refuse_over_limit(size_t n, size_t limit, std::string_view what) {
  if (n <= limit) return;
  throw EncodeError(
      fmt::format("{} holds {}, more than the {} its reader accepts", what.empty() ? "a list" : what, n, limit));
}

void refuse_long_text(size_t n, size_t limit, std::string_view what) {
  if (n <= limit) return;
  throw EncodeError(fmt::format("{} of {} bytes is longer than the {} its reader accepts",
                                what.empty() ? "a text" : what, n, limit));
}

void Writer::put(const void* data, size_t n) {
  // Comparing with the room left, instead of adding n to pos_, cannot overflow.
  TK_ASSERT(n <= out_.size() - pos_, "encoder ran past its buffer of {} bytes at {}", out_.size(), pos_);
  // An empty text may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (n > 0) std::memcpy(out_.data() + pos_, data, n);
  pos_ += n;
}

void Reader::fail_at(size_t offset, const std::string& message) const {
  throw DecodeError(fmt::format("{} (at byte {})", message, offset));
}

void Reader::refuse_end(size_t n, std::string_view what) const {
  fail_at(pos_, fmt::format("unexpected end of file: needed {} bytes for {}, {} left", n, what, remaining()));
}

std::span<const uint8_t> Reader::take(size_t n, std::string_view what) {
  if (n > remaining()) refuse_end(n, what);
  std::span<const uint8_t> b = bytes_.subspan(pos_, n);
  pos_ += n;
  return b;
}

void Reader::refuse_bool(std::string_view what) const {
  // Both a missing byte and a byte above 1 lead here, so the end must be ruled out before
  // bytes_[pos_] is read.
  if (remaining() < 1) refuse_end(1, "a bool");
  fail_at(pos_, fmt::format("invalid bool byte {}{}{}, expected 0 or 1", bytes_[pos_], what.empty() ? "" : " in ",
                            what));
}

void Reader::text(std::string& s, size_t limit, std::string_view what) {
  // Kept because pos_ moves past the length before the checks; refusals below point at the length.
  size_t at = pos_;
  const uint64_t n = peek_le<uint64_t>("a u64");
  pos_ += 8;
  if (n > limit) {
    fail_at(at, fmt::format("text{}{} of {} bytes is longer than the {} the game ever makes", what.empty() ? "" : " ",
                            what, n, limit));
  }
  // Compared as 64 bits, so the later cast to size_t loses nothing.
  if (n > remaining()) {
    fail_at(at, fmt::format("unexpected end of file: text{}{} of {} bytes, {} left", what.empty() ? "" : " ", what, n,
                            remaining()));
  }
  std::span<const uint8_t> b = take(static_cast<size_t>(n), "a text");
  std::string_view view(reinterpret_cast<const char*>(b.data()), b.size());
  // Names are mostly plain ASCII, which is valid UTF-8 as it is.
  const bool ascii = std::all_of(b.begin(), b.end(), [](uint8_t c) { return c < 0x80; });
  if (auto fault = ascii ? std::nullopt : utf8::find_fault(view)) {
    std::string hex;
    for (size_t k = 0; k < fault->length; ++k) {
      hex += fmt::format("{}{:02x}", k ? " " : "", static_cast<uint8_t>(view[fault->position + k]));
    }
    // The position counts from the text's first byte: position 3 of a text at byte 100 is byte 111
    // of the input, after the 8-byte length.
    fail_at(at, fmt::format("invalid UTF-8 in text{}{}: byte sequence [{}] at position {}", what.empty() ? "" : " ",
                            what, hex, fault->position));
  }
  s.assign(view);
}

void Reader::refuse_count(uint64_t n, size_t limit, std::string_view what) const {
  if (n > limit) {
    fail_at(pos_, fmt::format("count {}{}{} is more than the {} the game ever makes", n, what.empty() ? "" : " of ",
                              what, limit));
  }
  // The caller has already read the 8-byte count without advancing, so this cannot wrap: 30
  // remaining means 22 for elements.
  fail_at(pos_, fmt::format("count {}{}{} is more than the {} bytes left", n, what.empty() ? "" : " of ", what,
                            remaining() - 8));
}

void Reader::refuse_tag(uint32_t code, uint32_t variants, std::string_view what) const {
  fail_at(pos_, fmt::format("unknown {} code {}, expected one of {} variants", what.empty() ? "variant" : what, code,
                            variants));
}

void Reader::refuse_option_tag(std::string_view what) const {
  if (remaining() < 1) refuse_end(1, "an option tag");
  fail_at(pos_, fmt::format("invalid option tag {}{}{}, expected 0 or 1", bytes_[pos_], what.empty() ? "" : " of ",
                            what));
}

}  // namespace tk::bincode
