/*
 * Checks a binary record codec in both directions: records are encoded, compared with known bytes,
 * damaged or cut at known offsets, and decoded again. One visitor per record usually drives both
 * writer and reader, so the order of its calls is the byte layout, and the offsets used for
 * patching hold only while that order and the sample values stay as they are. Refusals come back
 * as a Result with an error text, which the tests match. The last two tests share a stop flag that
 * their fixture clears around each one.
 */
#include "util/bincode.h"

#include "util/stop_check.h"
#include "util/utf8.h"

#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace tk {
namespace {

using Bytes = std::vector<uint8_t>;

enum class Colour : uint8_t { Red, Green, Blue };

// A small record using every shape of the encoding.
struct Sample {
  int32_t a = 0;
  uint64_t b = 0;
  float f = 0;
  double d = 0;
  bool flag = false;
  std::string name;
  Colour colour = Colour::Red;
  std::optional<uint32_t> maybe;
  std::vector<int32_t> list;
  std::unordered_map<uint32_t, uint32_t> table;
  uint8_t byte = 0;

  // Floats compare by value here, so a Sample holding a NaN is not equal even to itself, and a
  // test that stores one must compare bits. The table compares without regard to its order.
  friend bool operator==(const Sample&, const Sample&) = default;
};

template <typename T>
constexpr bincode::Range<T> any = bincode::whole<T>();

// S is left to deduction so that one body can take the record being written or the one being
// filled. No field names reach the bytes: swapping two calls shifts or mixes up fields and breaks
// both the golden bytes and the at_ offsets.
template <typename IO, typename S>
void visit(IO& io, S& s) {
  io.i32(s.a, any<int32_t>, "a");
  io.u64(s.b, any<uint64_t>, "b");
  io.f32(s.f, any<float>, "f");
  io.f64(s.d, any<double>, "d");
  io.boolean(s.flag, "flag");
  io.text(s.name, "name");
  // The 3 is the number of variants, so codes 0 to 2 are accepted and 3 is the first refused. It
  // must grow with Colour.
  bincode::unit_enum(io, s.colour, 3, "Colour");
  bincode::option(io, s.maybe, [](auto& sub, auto& v) { sub.u32(v, any<uint32_t>, "maybe"); }, "maybe");
  // SIZE_MAX sets no limit of its own, which leaves the check of the count against the bytes still
  // to be read.
  bincode::list(io, s.list, SIZE_MAX, [](auto& sub, auto& v) { sub.i32(v, any<int32_t>, "element"); }, "list");
  bincode::map(
      io, s.table, SIZE_MAX, [](auto& sub, auto& k) { sub.u32(k, any<uint32_t>, "key"); },
      [](auto& sub, auto& v) { sub.u32(v, any<uint32_t>, "value"); }, "table");
  io.u8(s.byte, any<uint8_t>, "byte");
}

auto visitor = [](auto& io, auto& s) { visit(io, s); };

Bytes encode(const Sample& s) { return bincode::encode(s, visitor).value(); }
Result<Sample> decode(const Bytes& b) { return bincode::decode<Sample>(b, visitor); }

Sample small_sample() {
  Sample s;
  s.a = -1;
  s.b = 0x0102030405060708ull;
  s.f = 1.5f;
  s.d = -2.0;
  s.flag = true;
  s.name = "grass";
  s.colour = Colour::Blue;
  s.maybe = 7;
  s.list = {3, -1};
  // One entry only: an unordered_map with more could be walked in any order, and the encoding
  // would then have no fixed bytes.
  s.table = {{9, 10}};
  s.byte = 255;
  return s;
}

// Pins the layout itself, which a round trip cannot: if writer and reader changed together,
// decoding would still succeed. Numbers are little-endian, lengths and counts take eight bytes and
// nothing pads the fields, which gives 80 bytes in all.
TEST(Bincode, GoldenBytesOfEveryShape) {
  const Bytes expected = {
      0xFF, 0xFF, 0xFF, 0xFF,                          // a = -1
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // b
      0x00, 0x00, 0xC0, 0x3F,                          // f = 1.5
      0, 0, 0, 0, 0, 0, 0x00, 0xC0,                    // d = -2.0
      0x01,                                            // flag
      5, 0, 0, 0, 0, 0, 0, 0, 'g', 'r', 'a', 's', 's', // name
      2, 0, 0, 0,                                      // Blue
      1, 7, 0, 0, 0,                                   // maybe = 7
      2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  // list
      1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0,  // table
      0xFF,                                             // byte
  };
  Bytes bytes = encode(small_sample());
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(bytes.capacity(), bytes.size()) << "one exact-size buffer";
  Result<Sample> back = decode(bytes);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back.value(), small_sample());
}

TEST(Bincode, FloatsKeepTheirBits) {
  Sample s;
  s.f = std::bit_cast<float>(0x7FC00123u);  // NaN with a payload
  s.d = -std::numeric_limits<double>::infinity();
  Result<Sample> back = decode(encode(s));
  ASSERT_TRUE(back);
  // A NaN differs from itself under ==, so the bits are compared, which also shows that the
  // payload survived. Infinity can be compared as a value.
  EXPECT_EQ(std::bit_cast<uint32_t>(back.value().f), 0x7FC00123u);
  EXPECT_EQ(back.value().d, s.d);
}

TEST(Bincode, TrailingBytesAreIgnoredAndRepeatedMapKeysKeepTheLast) {
  Sample s;
  s.table = {{1, 5}};
  Bytes bytes = encode(s);
  // Turn the one-entry map into two entries of the same key: 1 -> 5, 1 -> 6.
  size_t table_at = bytes.size() - 1 - 8 - 8;
  // Counting back from the end, 1 byte is the byte field, 8 are the single key and value, and 8
  // are the count, so table_at is the count's lowest byte and the count becomes 2.
  bytes[table_at] = 2;
  Bytes second = {1, 0, 0, 0, 6, 0, 0, 0};
  // The second entry goes in front of the last byte, which belongs to the byte field. Placed after
  // it, that field's 0 would be read as the start of the key.
  bytes.insert(bytes.end() - 1, second.begin(), second.end());
  bytes.push_back(0xAB);  // trailing garbage
  Result<Sample> back = decode(bytes);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back.value().table.size(), 1u);
  EXPECT_EQ(back.value().table.at(1), 6u);
}

// Offsets of the fields of small_sample()'s encoding.
constexpr size_t at_flag = 24, at_name = 25, at_name_text = 33, at_colour = 38, at_maybe = 42, at_list = 47,
                 at_table = 63;

// Each case damages one field of the 80-byte sample. The offsets add up the sizes before them: the
// flag lies at 4 + 8 + 4 + 8 = 24, and the name's text at 25 + 8 = 33.
TEST(Bincode, EveryRejectionNamesItsCause) {
  struct Case {
    const char* what;
    size_t offset;      // where to patch
    Bytes patch;        // bytes written there
    const char* error;  // expected part of the error text
  };
  // The list's count ends at byte 55 and leaves 80 - 55 = 25 bytes; the table's ends at 71 and
  // leaves 9. A top byte of 0x10 makes the list count 2^60, and 0x80 makes the enum code 2^31,
  // which must be read as unsigned. A text length of 2^64 - 1 would wrap around if it were added
  // to the position.
  const Case cases[] = {
      {"bool byte 2", at_flag, {2}, "invalid bool byte 2 in flag, expected 0 or 1 (at byte 24)"},
      {"bool byte 255", at_flag, {255}, "invalid bool byte 255"},
      {"unknown enum code", at_colour, {3, 0, 0, 0}, "unknown Colour code 3, expected one of 3 variants (at byte 38)"},
      {"huge enum code", at_colour, {0, 0, 0, 0x80}, "unknown Colour code 2147483648"},
      {"option tag 2", at_maybe, {2}, "invalid option tag 2 of maybe, expected 0 or 1 (at byte 42)"},
      {"text past the end", at_name, {0xFF, 0, 0, 0, 0, 0, 0, 0}, "text name of 255 bytes"},
      {"text length 2^64-1", at_name, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "unexpected end of file"},
      {"invalid UTF-8", at_name_text + 1, {0xC0, 0x80}, "invalid UTF-8 in text name: byte sequence [c0] at position 1"},
      {"surrogate", at_name_text, {0xED, 0xA0, 0x80}, "byte sequence [ed] at position 0"},
      {"a lone continuation byte", at_name_text + 2, {0xBF}, "invalid UTF-8 in text name: byte sequence [bf] at position 2"},
      {"list count past the end", at_list, {0, 0, 0, 0, 0, 0, 0, 0x10}, "count 1152921504606846976 of list is more than the 25 bytes left (at byte 47)"},
      {"map count past the end", at_table, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0},
       "count 4294967295 of table is more than the 9 bytes left (at byte 63)"},
  };
  for (const Case& c : cases) {
    Bytes bytes = encode(small_sample());
    std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<ptrdiff_t>(c.offset));
    Result<Sample> r = decode(bytes);
    ASSERT_FALSE(r) << c.what;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
  }
}

// A record of one number of each width, each with a narrow range, inside a
// named list so a refusal names where the field lies.
struct Ranged {
  uint8_t byte = 0;
  int32_t i = 0;
  uint32_t u = 0;
  uint64_t wide = 0;
  float f = 0.0f;
  double d = 0.0;
};
constexpr bincode::Range<uint8_t> byte_range{1, 9};
constexpr bincode::Range<int32_t> i_range{-3, 5};
constexpr bincode::Range<uint32_t> u_range{2, 7};
constexpr bincode::Range<uint64_t> wide_range{0, 1'000};
constexpr bincode::Range<float> f_range{-1.0f, std::numeric_limits<float>::infinity()};
// The third value lets a NaN through. f_range leaves it out and so refuses one, although its upper
// limit accepts infinity itself.
constexpr bincode::Range<double> d_range{0.0, 2.0, true};

// enter and leave add no bytes: they build the path put before a field's name in an error,
// outer/inner for the first two fields and outer for the rest. Each enter needs its leave, or
// later fields would be reported under the wrong path.
auto ranged_visitor = [](auto& io, auto& r) {
  io.enter("outer");
  io.enter("inner");
  io.u8(r.byte, byte_range, "byte");
  io.i32(r.i, i_range, "i");
  io.leave();
  io.u32(r.u, u_range, "u");
  io.u64(r.wide, wide_range, "wide");
  io.f32(r.f, f_range, "f");
  io.f64(r.d, d_range, "d");
  io.leave();
};

TEST(Bincode, ANumberIsReadAndWrittenOnlyWithinItsRange) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  const Ranged lowest{1, -3, 2, 0, -1.0f, 0.0};
  const Ranged highest{9, 5, 7, 1'000, inf, 2.0};
  const Ranged with_nan{1, -3, 2, 0, -1.0f, std::numeric_limits<double>::quiet_NaN()};
  for (const Ranged& r : {lowest, highest, with_nan}) {
    Result<Bytes> bytes = bincode::encode(r, ranged_visitor);
    ASSERT_TRUE(bytes) << bytes.error();
    Result<Ranged> back = bincode::decode<Ranged>(bytes.value(), ranged_visitor);
    ASSERT_TRUE(back) << back.error();
    // Compares encodings, not records, since the NaN in with_nan would make two matching records
    // look different.
    EXPECT_EQ(bincode::encode(back.value(), ranged_visitor).value(), bytes.value()) << "read back as it was";
  }

  // One field a step outside its range: the writer refuses it and the reader,
  // given the bytes, refuses it at the field, naming where it lies.
  struct Case {
    const char* what;
    void (*edit)(Ranged&);
    const char* error;
    size_t at;
  };
  // The sizes 1, 4, 4, 8, 4 and 8 put the fields at 0, 1, 5, 9, 17 and 21, and the position
  // reported is where the refused field starts. The nextafter case is the closest float below -1,
  // so the error must print enough digits to tell it from the limit.
  const Case cases[] = {
      {"byte below", [](Ranged& r) { r.byte = 0; }, "outer/inner byte 0 is below 1", 0},
      {"byte above", [](Ranged& r) { r.byte = 10; }, "outer/inner byte 10 is above 9", 0},
      {"i32 below", [](Ranged& r) { r.i = -4; }, "outer/inner i -4 is below -3", 1},
      {"i32 above", [](Ranged& r) { r.i = 6; }, "outer/inner i 6 is above 5", 1},
      {"i32 at the bottom of its type", [](Ranged& r) { r.i = INT32_MIN; }, "outer/inner i -2147483648 is below -3", 1},
      {"u32 below", [](Ranged& r) { r.u = 1; }, "outer u 1 is below 2", 5},
      {"u32 at the top of its type", [](Ranged& r) { r.u = UINT32_MAX; }, "outer u 4294967295 is above 7", 5},
      {"u64 above", [](Ranged& r) { r.wide = 1'001; }, "outer wide 1001 is above 1000", 9},
      {"f32 below", [](Ranged& r) { r.f = std::nextafter(-1.0f, -2.0f); }, "outer f -1.0000001 is below -1", 17},
      {"f32 not a number", [](Ranged& r) { r.f = nan; }, "outer f nan is not a number", 17},
      {"f32 at minus infinity", [](Ranged& r) { r.f = -inf; }, "outer f -inf is below -1", 17},
      {"f64 above", [](Ranged& r) { r.d = 2.5; }, "outer d 2.5 is above 2", 21},
      {"f64 at infinity", [](Ranged& r) { r.d = std::numeric_limits<double>::infinity(); }, "outer d inf is above 2",
       21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from a record that passes, so the edited field is the only one that can be refused.
    Ranged r = lowest;
    c.edit(r);
    Result<Bytes> refused = bincode::encode(r, ranged_visitor);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), c.error);

    // The same bytes from a writer that takes any value.
    auto unchecked = [](auto& io, auto& rec) {
      io.u8(rec.byte, any<uint8_t>, "byte");
      io.i32(rec.i, any<int32_t>, "i");
      io.u32(rec.u, any<uint32_t>, "u");
      io.u64(rec.wide, any<uint64_t>, "wide");
      io.f32(rec.f, any<float>, "f");
      io.f64(rec.d, any<double>, "d");
    };
    // unchecked visits the fields in the same order as ranged_visitor, so the bytes line up. The
    // reader's error must be the writer's text with the position added.
    Result<Ranged> read = bincode::decode<Ranged>(bincode::encode(r, unchecked).value(), ranged_visitor);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), fmt::format("{} (at byte {})", c.error, c.at));
  }
}

// For floats the whole range has to hold NaN as well, though a NaN fails a plain comparison with
// two limits.
TEST(Bincode, TheWholeRangeOfATypeHoldsEveryValue) {
  EXPECT_TRUE(bincode::whole<int32_t>().contains(INT32_MIN));
  EXPECT_TRUE(bincode::whole<int32_t>().contains(INT32_MAX));
  EXPECT_TRUE(bincode::whole<uint64_t>().contains(UINT64_MAX));
  EXPECT_TRUE(bincode::whole<uint8_t>().contains(0));
  for (float f : {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                  -std::numeric_limits<float>::max(), std::bit_cast<float>(0x7FC00123u)}) {
    EXPECT_TRUE(bincode::whole<float>().contains(f)) << f;
  }
  EXPECT_TRUE(bincode::whole<double>().contains(std::numeric_limits<double>::quiet_NaN()));
}

// Tries the 80 prefixes of length 0 to 79. Two messages are possible because a cut can fall right
// after a count: at length 55 the list announces 2 elements with 0 bytes left.
TEST(Bincode, EveryTruncationFails) {
  Bytes bytes = encode(small_sample());
  for (size_t n = 0; n < bytes.size(); ++n) {
    Result<Sample> r = decode(Bytes(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n)));
    ASSERT_FALSE(r) << "length " << n;
    EXPECT_TRUE(r.error().find("unexpected end of file") != std::string::npos ||
                r.error().find("is more than the") != std::string::npos)
        << r.error();
  }
}

TEST(Bincode, Utf8Faults) {
  struct Case {
    std::string text;
    std::optional<size_t> position;
    // How many bytes the fault covers. A character cut short counts its good bytes, so E2 82 at
    // the end gives 2, while E2 28 gives 1 because 28 cannot continue the character.
    size_t length;
  };
  const Case cases[] = {
      {"plain", std::nullopt, 0},
      {"\xC3\xA9t\xC3\xA9", std::nullopt, 0},        // été
      {"\xF0\x9F\x8E\x83", std::nullopt, 0},         // a four-byte character
      {"a\xFF", 1, 1},                               // never valid
      {"\xE0\x80\x80", 0, 1},                        // overlong
      {"\xF4\x90\x80\x80", 0, 1},                    // past U+10FFFF
      {"ab\xE2\x82", 2, 2},                          // cut short
      {"\xE2\x28\xA1", 0, 1},                        // bad continuation
  };
  for (const Case& c : cases) {
    auto fault = utf8::find_fault(c.text);
    ASSERT_EQ(fault.has_value(), c.position.has_value()) << c.text;
    if (fault) {
      EXPECT_EQ(fault->position, *c.position) << c.text;
      EXPECT_EQ(fault->length, c.length) << c.text;
    }
  }
}

// A list of at most three bytes.
struct Short {
  std::vector<uint8_t> v;
};
// The limit of 3 holds in both directions, so the writer does not make a list that the reader
// would refuse for its count.
auto short_visitor = [](auto& io, auto& s) {
  bincode::list(io, s.v, 3, [](auto& sub, auto& b) { sub.u8(b, any<uint8_t>, "b"); }, "v");
};

TEST(Bincode, ACountOverItsLimitIsNeitherReadNorWritten) {
  // Refused at the count, though the four entries are there.
  Result<Short> r = bincode::decode<Short>(Bytes{4, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}, short_visitor);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "count 4 of v is more than the 3 the game ever makes (at byte 0)");
  Result<Bytes> w = bincode::encode(Short{{1, 2, 3, 4}}, short_visitor);
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error(), "v holds 4, more than the 3 its reader accepts");
  // The limit itself is taken both ways.
  Result<Bytes> three = bincode::encode(Short{{1, 2, 3}}, short_visitor);
  ASSERT_TRUE(three) << three.error();
  EXPECT_TRUE(bincode::decode<Short>(three.value(), short_visitor));
}

TEST(Bincode, AnEncodingLongerThanItsFileMayBeIsRefused) {
  const Short s{{1, 2, 3}};  // 8 + 3 bytes
  EXPECT_TRUE(bincode::encode(s, short_visitor, 11));
  Result<Bytes> w = bincode::encode(s, short_visitor, 10);
  ASSERT_FALSE(w);
  EXPECT_EQ(w.error(), "the record encodes to 11 bytes, more than the 10 its file may hold");
}

// Running out of memory while reading is a bad file like any other: an error
// text, never an exception past the decoder.
TEST(Bincode, AnAllocationFailureWhileDecodingIsAnError) {
  const Bytes bytes = {1, 2, 3};
  // Reads one byte before throwing, so the error carries position 1, the point the reader had
  // reached.
  auto bad_alloc = [](auto& io, Short&) {
    uint8_t b = 0;
    io.u8(b, any<uint8_t>, "b");
    throw std::bad_alloc();
  };
  Result<Short> r = bincode::decode<Short>(bytes, bad_alloc);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "out of memory for what the file holds (at byte 1)");
  auto too_long = [](auto& io, Short& s) {
    uint8_t b = 0;
    io.u8(b, any<uint8_t>, "b");
    io.u8(b, any<uint8_t>, "b");
    s.v.reserve(s.v.max_size() + 1);  // std::length_error
  };
  r = bincode::decode<Short>(bytes, too_long);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "a list too long to hold in memory (at byte 2)");
}

TEST(Bincode, PreallocationIsCapped) {
  EXPECT_EQ(bincode::prealloc_cap<uint32_t>(10), 10u);
  // The cap is 2^20 bytes, so a count of 2^40 four-byte elements comes down to 2^20 / 4 = 262144.
  // A wrong count in a file therefore cannot ask for a huge buffer up front.
  EXPECT_EQ(bincode::prealloc_cap<uint32_t>(size_t(1) << 40), (size_t(1) << 20) / 4);
  struct Big {
    char bytes[4 << 20];
  };
  // One element of 4 * 2^20 bytes is already over the cap and the division would give 0; the
  // result is held at 1.
  EXPECT_EQ(bincode::prealloc_cap<Big>(1000), 1u);
}


// A reader that heeds stops ends its read at the record after a stop is
// asked and gives nothing; a finished read is kept however late the stop
// comes, and a reader that does not heed stops reads on. The stop is asked
// from inside the read, as record `stop_at` of a list or map is read.
class BincodeStop : public ::testing::Test {
 protected:
  // The stop flag outlives a test, so a stop left by an earlier one would end a read here.
  // TearDown does the same for the tests that follow.
  void SetUp() override { stop_check::reset(); }
  void TearDown() override { stop_check::reset(); }
};

struct ManyRecords {
  std::vector<uint32_t> list;
  std::unordered_map<uint32_t, uint32_t> table;
  friend bool operator==(const ManyRecords&, const ManyRecords&) = default;
};

TEST_F(BincodeStop, AHeededStopEndsTheReadAtTheNextRecord) {
  constexpr size_t n = 10'000;
  ManyRecords many;
  for (uint32_t i = 0; i < n; ++i) {
    many.list.push_back(i);
    many.table[i] = i + 1;
  }
  struct Case {
    const char* what;
    bincode::OnStop on_stop;
    size_t stop_at;  // the record (lists first, then the map) whose read asks the stop
    bool stopped;
    size_t records_read;
  };
  // Records count from 0 and the one that asks is itself counted, so a stop at 5000 leaves 5001
  // read. Map entries follow the list: the middle one is record 10000 + 5000, and 15001 are read.
  // At record 19999 nothing is left to stop, so the result is kept.
  const Case cases[] = {
      {"at the first record", bincode::OnStop::Stop, 0, true, 1},
      {"midway through the list", bincode::OnStop::Stop, n / 2, true, n / 2 + 1},
      {"midway through the map", bincode::OnStop::Stop, n + n / 2, true, n + n / 2 + 1},
      {"at the last record: the read is done", bincode::OnStop::Stop, 2 * n - 1, false, 2 * n},
      {"never asked", bincode::OnStop::Stop, SIZE_MAX, false, 2 * n},
      {"asked, not heeded", bincode::OnStop::ReadOn, n / 2, false, 2 * n},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stop_check::reset();
    size_t read = 0;
    auto counted = [&](auto& io, auto& v, std::string_view name) {
      io.u32(v, any<uint32_t>, name);
      // The same visitor also encodes, and the writer must neither count records nor ask for a
      // stop.
      if constexpr (std::remove_cvref_t<decltype(io)>::reading) {
        if (read++ == c.stop_at) stop_check::request();
      }
    };
    auto many_visitor = [&](auto& io, auto& m) {
      bincode::list(io, m.list, n, [&](auto& sub, auto& v) { counted(sub, v, "element"); }, "list");
      // Only the key is counted, so a map entry is one record, not two.
      bincode::map(
          io, m.table, n, [&](auto& sub, auto& k) { counted(sub, k, "key"); },
          [](auto& sub, auto& v) { sub.u32(v, any<uint32_t>, "value"); }, "table");
    };
    const Bytes bytes = bincode::encode(many, many_visitor).value();
    read = 0;
    // Two layers: the outer optional is empty when the read was stopped, and the Result inside
    // tells a decoded record from a refused one.
    const std::optional<Result<ManyRecords>> back =
        bincode::decode_unless_stopped<ManyRecords>(bytes, many_visitor, c.on_stop);
    EXPECT_EQ(read, c.records_read);
    ASSERT_EQ(!back.has_value(), c.stopped);
    if (back) {
      ASSERT_TRUE(*back) << back->error();
      EXPECT_EQ(back->value(), many);
    }
  }
}

// A plain decode never heeds a stop: the undo history and the tools read on.
TEST_F(BincodeStop, APlainDecodeReadsOnThroughAStop) {
  stop_check::request();
  const Result<Sample> back = decode(encode(small_sample()));
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back.value(), small_sample());
}

}  // namespace
}  // namespace tk
