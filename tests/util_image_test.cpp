/*
 * Checks an RGBA image type and its PNG reading and writing. PNG forms that the image's own saving
 * is not asked for are built here with the spng encoder and then decoded, so the expected pixels
 * do not depend on the code under test. The remaining tests work on the pixel bytes directly, four
 * to a pixel and row by row, and pin how colours turn into bytes and how writes outside the image
 * are dropped.
 */
#include "util/image.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>

#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

// Encodes raw samples as a PNG of the given colour type and bit depth, so the
// decoder can be tested on the forms other tools write.
std::vector<uint8_t> encode_raw(uint32_t w, uint32_t h, uint8_t colour_type, uint8_t depth,
                                const std::vector<uint8_t>& samples, const spng_plte* plte = nullptr,
                                const spng_trns* trns = nullptr) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  // Makes the encoder keep its output in memory, which the call to spng_get_png_buffer below
  // relies on.
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  // The bit depth comes before the colour type here, the reverse of this function's parameters.
  // The three zeros are the compression, filter and interlace methods.
  spng_ihdr ihdr{w, h, depth, colour_type, 0, 0, 0};
  spng_set_ihdr(ctx, &ihdr);
  if (plte) spng_set_plte(ctx, const_cast<spng_plte*>(plte));
  if (trns) spng_set_trns(ctx, const_cast<spng_trns*>(trns));
  // SPNG_FMT_PNG means that the samples already have the layout named in the header, so none are
  // converted. Finalizing writes the end chunk, without which the file would be incomplete.
  int err = spng_encode_image(ctx, samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  EXPECT_EQ(err, 0) << spng_strerror(err);
  size_t len = 0;
  // Ownership of the buffer passes to the caller, so it is copied into the vector and then
  // released with free, apart from the context.
  void* buf = spng_get_png_buffer(ctx, &len, &err);
  std::vector<uint8_t> out(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + len);
  std::free(buf);
  spng_ctx_free(ctx);
  return out;
}

TEST(Image, DecodesEveryColourTypeToRgba8) {
  spng_plte plte{};
  plte.n_entries = 2;
  plte.entries[0] = {10, 20, 30, 0};
  plte.entries[1] = {200, 100, 50, 0};
  spng_trns palette_alpha{};
  palette_alpha.n_type3_entries = 1;
  palette_alpha.type3_alpha[0] = 77;  // entry 1 has no alpha in tRNS: opaque
  spng_trns grey_key{};
  // Grey 0 becomes the transparent value: in the case that uses it, sample 0 gets alpha 0 and
  // sample 9 stays opaque.
  grey_key.gray = 0;
  struct Case {
    const char* what;
    uint32_t w, h;
    uint8_t type, depth;
    std::vector<uint8_t> samples;
    const spng_plte* plte;
    const spng_trns* trns;
    std::vector<uint8_t> rgba;
  };
  // Samples narrower than a byte fill it from the top: 0x40 at one bit is 0 then 1, black then
  // white, and 0x10 at four bits is palette entry 1 then 0. In the 16-bit case FF 00 is the sample
  // 0x00FF, whose high byte is 0, so the low byte is dropped and not rounded in.
  const Case cases[] = {
      {"1x1 grey 128", 1, 1, SPNG_COLOR_TYPE_GRAYSCALE, 8, {128}, nullptr, nullptr, {128, 128, 128, 255}},
      {"grey 1-bit", 2, 1, SPNG_COLOR_TYPE_GRAYSCALE, 1, {0x40}, nullptr, nullptr, {0, 0, 0, 255, 255, 255, 255, 255}},
      {"grey with tRNS key", 2, 1, SPNG_COLOR_TYPE_GRAYSCALE, 8, {0, 9}, nullptr, &grey_key, {0, 0, 0, 0, 9, 9, 9, 255}},
      {"grey alpha", 1, 1, SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, 8, {50, 60}, nullptr, nullptr, {50, 50, 50, 60}},
      {"rgb", 1, 1, SPNG_COLOR_TYPE_TRUECOLOR, 8, {1, 2, 3}, nullptr, nullptr, {1, 2, 3, 255}},
      {"palette with tRNS", 2, 1, SPNG_COLOR_TYPE_INDEXED, 8, {0, 1}, &plte, &palette_alpha,
       {10, 20, 30, 77, 200, 100, 50, 255}},
      {"palette 4-bit", 2, 1, SPNG_COLOR_TYPE_INDEXED, 4, {0x10}, &plte, nullptr, {200, 100, 50, 255, 10, 20, 30, 255}},
      // The encoder takes 16-bit samples in host (little-endian) order; the
      // decoder keeps each sample's high byte.
      {"rgba 16-bit", 1, 1, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, 16, {0x01, 0xAB, 0x34, 0x12, 0xFF, 0x00, 0xFF, 0xFF},
       nullptr, nullptr, {0xAB, 0x12, 0x00, 0xFF}},
      {"grey 16-bit", 1, 1, SPNG_COLOR_TYPE_GRAYSCALE, 16, {0x80, 0x80}, nullptr, nullptr, {0x80, 0x80, 0x80, 255}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> png = encode_raw(c.w, c.h, c.type, c.depth, c.samples, c.plte, c.trns);
    Result<Image> decoded = image::decode_png(png);
    ASSERT_TRUE(decoded) << c.what << ": " << decoded.error();
    const Image* img = &decoded.value();
    EXPECT_EQ(img->width, int32_t(c.w)) << c.what;
    EXPECT_EQ(img->height, int32_t(c.h)) << c.what;
    EXPECT_EQ(img->bytes, c.rgba) << c.what;
  }
}

TEST(Image, SaveAndDecodeRoundTripWithColourChunks) {
  test::TempCwd cwd;
  Image img(3, 2);
  // The image has 3 * 2 * 4 = 24 bytes, and the largest value, 230, still fits in one.
  for (int32_t i = 0; i < 24; ++i) img.bytes[size_t(i)] = uint8_t(i * 10);
  ASSERT_EQ(img.save_png("round.png"), std::nullopt);
  std::string file = test::read_file("round.png");
  std::vector<uint8_t> bytes(file.begin(), file.end());
  Result<Image> decoded = image::decode_png(bytes);
  ASSERT_TRUE(decoded);
  const Image* back = &decoded.value();
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->bytes, img.bytes);

  // A new 2x2 image saves as transparent black with gAMA and cHRM.
  ASSERT_EQ(Image(2, 2).save_png("blank.png"), std::nullopt);
  std::string blank = test::read_file("blank.png");
  spng_ctx* ctx = spng_ctx_new(0);
  // The context reads from this buffer without copying it, so blank must outlive the context.
  spng_set_png_buffer(ctx, blank.data(), blank.size());
  uint32_t gamma = 0;
  spng_chrm_int chrm{};
  EXPECT_EQ(spng_get_gama_int(ctx, &gamma), 0);
  // PNG stores gamma times 100000, and 1 / 2.2 gives 45455. The chromaticities below use the same
  // scale: 31270 is 0.3127.
  EXPECT_EQ(gamma, 45455u);
  EXPECT_EQ(spng_get_chrm_int(ctx, &chrm), 0);
  EXPECT_EQ(chrm.white_point_x, 31270u);
  EXPECT_EQ(chrm.blue_y, 6000u);
  spng_ctx_free(ctx);
  EXPECT_FALSE(std::filesystem::exists("blank.png.tmp"));
}

TEST(Image, BadPngBytesAreAnErrorNotACrash) {
  std::vector<uint8_t> good = encode_raw(4, 4, SPNG_COLOR_TYPE_TRUECOLOR, 8, std::vector<uint8_t>(48, 7));
  std::vector<uint8_t> truncated(good.begin(), good.begin() + ptrdiff_t(good.size() / 2));
  std::vector<uint8_t> corrupt = good;
  // The file ends with the 12-byte IEND chunk, and the 4 bytes before it are the IDAT checksum, so
  // the byte 20 from the end is still IDAT data.
  corrupt[corrupt.size() - 20] ^= 0xFF;  // inside IDAT: the CRC no longer matches
  const std::vector<uint8_t> cases[] = {{}, {1, 2, 3}, truncated, corrupt};
  for (const auto& bytes : cases) {
    Result<Image> decoded = image::decode_png(bytes);
    EXPECT_FALSE(decoded);
    EXPECT_FALSE(decoded.error().empty());
  }
}

TEST(Image, SuspiciousDimensionsAreLoggedButDecoded) {
  // Must exist before the decode, or the warning would be logged with nothing to catch it.
  log::LogCapture capture;
  std::vector<uint8_t> png = encode_raw(9000, 1, SPNG_COLOR_TYPE_GRAYSCALE, 8, std::vector<uint8_t>(9000, 1));
  Result<Image> img = image::decode_png(png);
  ASSERT_TRUE(img);
  EXPECT_EQ(img.value().bytes.size(), 9000u * 4);
  EXPECT_TRUE(capture.contains("WARNING: PNG has suspicious dimensions: 9000x1"));
}

TEST(Image, PixelsFillAndConversions) {
  Image img(2, 2);
  img.fill({1.0f, 0.5f, 0.0f, 1.0f});
  // 0.5 * 255 = 127.5 gives 127: the fraction is cut off, not rounded.
  EXPECT_EQ((std::vector<uint8_t>(img.bytes.begin(), img.bytes.begin() + 4)), (std::vector<uint8_t>{255, 127, 0, 255}));
  img.set_pixel(-1, 0, {0, 0, 0, 0});
  // In a row-by-row layout an unchecked x of 2 would land on the first pixel of the next row,
  // which the loop below would notice.
  img.set_pixel(2, 0, {0, 0, 0, 0});
  img.set_pixel(0, 2, {0, 0, 0, 0});
  for (size_t i = 0; i < 16; i += 4) EXPECT_EQ(img.bytes[i], 255);
  img.set_pixel(1, 1, {0.2f, 0.4f, 0.6f, 0.8f});
  Colour c = img.get_pixel(1, 1);
  // A byte read as a float and written back is unchanged.
  Image copy(1, 1);
  copy.set_pixel(0, 0, c);
  EXPECT_EQ(copy.bytes, (std::vector<uint8_t>(img.bytes.end() - 4, img.bytes.end())));
  // NaN needs a defined result of its own, because converting it to an integer is undefined in
  // C++.
  EXPECT_EQ(image::channel_byte(NAN), 0);
  EXPECT_EQ(image::channel_byte(2.0f), 255);
  EXPECT_EQ(image::channel_byte(-1.0f), 0);
  Image empty(0, 5);
  empty.fill({1, 1, 1, 1});
  EXPECT_TRUE(empty.bytes.empty());
}

TEST(Image, BlitTinted) {
  Image src(2, 2);
  src.bytes = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255};
  struct Case {
    const char* what;
    Colour tint;
    // The shift picks the source pixel that lands on (0, 0): dx = -1 brings the half-transparent
    // green one, dy = -1 the fully transparent one.
    int32_t dx, dy;
    std::vector<uint8_t> dst_pixel_0;  // destination (0, 0) after the blit, over opaque grey
  };
  // In the half-alpha case the weight is 128 / 255 = 0.502, so green is 255 * 0.502 + 100 * 0.498
  // = 177.8, kept as 177, and red and blue are 49.8, kept as 49.
  const Case cases[] = {
      {"tint alpha 0 changes nothing", {1, 1, 1, 0}, 0, 0, {100, 100, 100, 255}},
      {"opaque pixel, white tint copies exactly", {1, 1, 1, 1}, 0, 0, {255, 0, 0, 255}},
      {"tinted opaque", {0.5f, 1, 1, 1}, 0, 0, {127, 0, 0, 255}},
      {"half alpha over opaque keeps alpha 255", {1, 1, 1, 1}, -1, 0, {49, 177, 49, 255}},
      {"transparent source pixel leaves it", {1, 1, 1, 1}, 0, -1, {100, 100, 100, 255}},
  };
  for (const Case& c : cases) {
    Image dst(2, 2);
    dst.fill({100.0f / 255, 100.0f / 255, 100.0f / 255, 1});
    dst.blit_tinted(src, c.dx, c.dy, 0, 0, 2, 2, c.tint);
    EXPECT_EQ((std::vector<uint8_t>(dst.bytes.begin(), dst.bytes.begin() + 4)), c.dst_pixel_0) << c.what;
  }
  // Clipping: a blit reaching past every edge writes only inside.
  Image dst(1, 1);
  // Only source pixel (1, 1) falls inside the 1x1 target. In the 3x3 case below only source pixel
  // (0, 0) does, in the last corner.
  dst.blit_tinted(src, -1, -1, 0, 0, 2, 2, {1, 1, 1, 1});
  EXPECT_EQ(dst.bytes, (std::vector<uint8_t>{10, 20, 30, 255}));
  Image big(3, 3);
  big.blit_tinted(src, 2, 2, 0, 0, 2, 2, {1, 1, 1, 1});
  EXPECT_EQ((std::vector<uint8_t>(big.bytes.end() - 4, big.bytes.end())), (std::vector<uint8_t>{255, 0, 0, 255}));
  // An empty source rectangle does nothing.
  Image untouched(2, 2);
  // The last two numbers are the right and bottom edges, not a size: x runs from 1 up to but not
  // including 1, so there is no column to copy.
  untouched.blit_tinted(src, 0, 0, 1, 1, 1, 2, {1, 1, 1, 1});
  EXPECT_EQ(untouched.bytes, std::vector<uint8_t>(16, 0));
}

}  // namespace
}  // namespace tk
