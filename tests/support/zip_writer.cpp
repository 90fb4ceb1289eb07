/*
 * Builds a zip archive in memory and can write it to disk. Each entry is packed by its compression
 * library, altered if its header is to claim another dictionary or its bytes are to be damaged,
 * and appended behind a local header. A matching central directory record is gathered on the side
 * and appended once the entries are done, followed by the end record. The checksum and plain size
 * come from the unpacked data, so damage shows up against them.
 */
#include "support/zip_writer.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <fstream>
#include <stdexcept>

namespace tk::test {
namespace {

// Low byte first, as zip stores its numbers: 0x031E becomes 1E 03.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

std::vector<uint8_t> deflate_raw(const std::vector<uint8_t>& in) {
  z_stream z{};
  // Negative window bits make zlib leave out its own header and checksum, which a zip entry must
  // not have.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  // deflateBound covers the worst case, so the single Z_FINISH call below can end the stream.
  std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())) + 16);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::vector<uint8_t> bzip2(const std::vector<uint8_t>& in) {
  // bzip2 asks for 1% plus 600 bytes over the input; the extra 100 covers the rounded-down
  // division.
  std::vector<uint8_t> out(in.size() + in.size() / 100 + 700);
  unsigned int len = unsigned(out.size());
  if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &len,
                               const_cast<char*>(reinterpret_cast<const char*>(in.data())), unsigned(in.size()), 9, 0,
                               0) != BZ_OK) {
    throw std::runtime_error("bzip2");
  }
  out.resize(len);
  return out;
}

// Zip's LZMA entry: LZMA SDK version (2 bytes), properties size (2 bytes), the
// 5 property bytes, then the raw LZMA1 stream ending in its end marker.
std::vector<uint8_t> lzma_zip(const std::vector<uint8_t>& in) {
  lzma_options_lzma opts;
  lzma_lzma_preset(&opts, 6);
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &opts}, {LZMA_VLI_UNKNOWN, nullptr}};
  constexpr size_t header = 4 + 5;
  std::vector<uint8_t> out(header + in.size() * 2 + 1024);
  out[0] = 9;
  out[1] = 20;
  out[2] = 5;
  out[3] = 0;
  if (lzma_properties_encode(filters, &out[4]) != LZMA_OK) throw std::runtime_error("lzma props");
  lzma_stream s = LZMA_STREAM_INIT;
  // The raw encoder writes no header of its own, so the nine bytes in front are what describes the
  // stream.
  if (lzma_raw_encoder(&s, filters) != LZMA_OK) throw std::runtime_error("lzma_raw_encoder");
  s.next_in = in.data();
  s.avail_in = in.size();
  s.next_out = out.data() + header;
  s.avail_out = out.size() - header;
  lzma_ret r = lzma_code(&s, LZMA_FINISH);
  if (r != LZMA_STREAM_END) throw std::runtime_error("lzma_code");
  out.resize(header + s.total_out);
  lzma_end(&s);
  return out;
}

// An XZ stream; a claimed dictionary is written into the first block's LZMA2
// property byte (rounded up to the next size it can say) and the block
// header's check sum made right again.
std::vector<uint8_t> xz(const std::vector<uint8_t>& in, std::optional<uint32_t> claimed_dictionary) {
  std::vector<uint8_t> out(lzma_stream_buffer_bound(in.size()));
  size_t out_pos = 0;
  if (lzma_easy_buffer_encode(0, LZMA_CHECK_CRC32, nullptr, in.data(), in.size(), out.data(), &out_pos,
                              out.size()) != LZMA_OK) {
    throw std::runtime_error("xz");
  }
  out.resize(out_pos);
  if (claimed_dictionary) {
    // The byte codes sizes of 2 or 3 times a power of two: 0 is 4096, 1 is 6144, 2 is 8192. A
    // claim of 100000 stops at 10, which is 2 << 16 or 131072; 40 is the largest code.
    uint8_t bits = 0;
    while (bits < 40 && (uint64_t(2 | (bits & 1)) << (bits / 2 + 11)) < *claimed_dictionary) ++bits;
    // The block header follows the 12-byte stream header and stores its length in four-byte units,
    // less one: a stored 2 means 12 bytes.
    size_t header_size = (size_t(out[12]) + 1) * 4;
    // Past the size and flags bytes, look for filter id 0x21 (LZMA2) with one property byte;
    // optional size fields may stand before it.
    size_t at = 14;
    while (at + 2 < 12 + header_size - 4 && !(out[at] == 0x21 && out[at + 1] == 0x01)) ++at;
    out[at + 2] = bits;
    uint32_t crc = uint32_t(crc32(0, &out[12], uInt(header_size - 4)));
    for (int i = 0; i < 4; ++i) out[12 + header_size - 4 + size_t(i)] = uint8_t(crc >> (8 * i));
  }
  return out;
}

std::vector<uint8_t> zstd(const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out(ZSTD_compressBound(in.size()));
  size_t n = ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3);
  if (ZSTD_isError(n)) throw std::runtime_error("zstd");
  out.resize(n);
  return out;
}

}  // namespace

std::vector<uint8_t> make_zip(const std::vector<ZipEntry>& entries) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> central;
  for (const ZipEntry& e : entries) {
    bool folder = !e.name.empty() && e.name.back() == '/';
    ZipMethod method = folder ? ZipMethod::Stored : e.method;
    std::vector<uint8_t> packed;
    switch (method) {
      case ZipMethod::Stored: packed = e.data; break;
      case ZipMethod::Deflate: packed = deflate_raw(e.data); break;
      case ZipMethod::Bzip2: packed = bzip2(e.data); break;
      case ZipMethod::Lzma: packed = lzma_zip(e.data); break;
      case ZipMethod::Zstd: packed = zstd(e.data); break;
      case ZipMethod::Xz: packed = xz(e.data, e.claimed_dictionary); break;
    }
    if (method == ZipMethod::Lzma && e.claimed_dictionary) {
      // Byte 4 holds the coding parameters and bytes 5 to 8 the dictionary size, low byte first.
      for (int i = 0; i < 4; ++i) packed[5 + size_t(i)] = uint8_t(*e.claimed_dictionary >> (8 * i));
    }
    // Damage starts a third of the way in: of 9 bytes, 3 to 8 change. The entry's length stays the
    // same.
    if (e.corrupt && !packed.empty()) {
      for (size_t i = packed.size() / 3; i < packed.size(); ++i) packed[i] ^= 0x5A;
    }
    uint32_t crc = uint32_t(crc32(0, e.data.data(), uInt(e.data.size())));
    uint16_t version = method == ZipMethod::Stored || method == ZipMethod::Deflate ? 20 : 63;
    uint16_t flags = method == ZipMethod::Lzma ? 0x0002 : 0;  // bit 1: the LZMA stream has an end marker
    // Taken before the local header is appended: the central record must point at that header's
    // first byte.
    uint32_t offset = uint32_t(out.size());
    // Both headers share these fields in this order; only the flags can differ between them.
    auto header_fields = [&](std::vector<uint8_t>& h, uint16_t header_flags) {
      put16(h, version);
      put16(h, header_flags);
      put16(h, uint16_t(method));
      put16(h, 0);       // time
      put16(h, 0x21);    // date: 1980-01-01
      put32(h, crc);
      put32(h, uint32_t(packed.size()));
      put32(h, uint32_t(e.data.size()));
      put16(h, uint16_t(e.name.size()));
      put16(h, 0);  // extra length
    };
    put32(out, 0x04034b50);
    header_fields(out, e.local_flags.value_or(flags));
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), packed.begin(), packed.end());

    put32(central, 0x02014b50);
    put16(central, 0x031E);  // made by: Unix, 3.0
    header_fields(central, flags);
    put16(central, 0);  // comment length
    put16(central, 0);  // disk number
    put16(central, 0);  // internal attributes
    // The upper 16 bits hold the Unix mode, in octal; 0x10 is the DOS folder bit.
    put32(central, folder ? (040755u << 16) | 0x10 : (0100644u << 16));
    put32(central, offset);
    central.insert(central.end(), e.name.begin(), e.name.end());
  }
  uint32_t central_offset = uint32_t(out.size());
  out.insert(out.end(), central.begin(), central.end());
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, uint16_t(entries.size()));
  put16(out, uint16_t(entries.size()));
  put32(out, uint32_t(central.size()));
  put32(out, central_offset);
  put16(out, 0);
  return out;
}

void write_zip(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  std::vector<uint8_t> bytes = make_zip(entries);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace tk::test
