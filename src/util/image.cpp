/*
 * Converts between stored bytes and float colours, composites pictures and moves them to and from
 * PNG. Drawing reads a byte as b / 255, works in floats and stores the result through
 * channel_byte. decode_png learns the size from the header before it allocates, and encode_png
 * refuses an image whose byte count does not match its size. Failures the PNG library reports come
 * back as error text, and its context is freed on every return path.
 */
#include "util/image.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <spng.h>

#include <fmt/format.h>

#include "util/atomic_file.h"
#include "util/log.h"

namespace tk {
namespace {

struct SpngCtxDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngCtx = std::unique_ptr<spng_ctx, SpngCtxDeleter>;

float byte_channel(uint8_t b) { return float(b) / 255.0f; }

}  // namespace

uint8_t image::channel_byte(float v) {
  // NaN would pass through the clamp, and converting it to an integer is undefined.
  if (std::isnan(v)) return 0;
  // The cast below drops the fraction: 0.5 gives 127.5, stored as 127.
  float s = std::clamp(v * 255.0f, 0.0f, 255.0f);
  return uint8_t(s);
}

Image::Image(int32_t w, int32_t h) : width(w), height(h) {
  // Widened before multiplying, so large sizes do not overflow 32 bits. A negative size leaves
  // `bytes` empty, but width and height keep the values given.
  if (w > 0 && h > 0) bytes.assign(size_t(w) * size_t(h) * 4, 0);
}

void Image::fill(Colour c) {
  if (width <= 0 || height <= 0) return;
  const uint8_t px[4] = {image::channel_byte(c.r), image::channel_byte(c.g), image::channel_byte(c.b),
                         image::channel_byte(c.a)};
  // The fields are public and may disagree with the buffer, so the smaller pixel count bounds the
  // writes.
  size_t n = std::min(bytes.size() / 4, size_t(width) * size_t(height));
  for (size_t i = 0; i < n; ++i) std::copy(px, px + 4, bytes.begin() + i * 4);
}

Colour Image::get_pixel(int32_t x, int32_t y) const {
  // An x beyond the row is not caught here: with width 4, (4, 0) gives byte 16, the start of row
  // 1. at() throws only past the end of the buffer.
  size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
  return {byte_channel(bytes.at(i)), byte_channel(bytes.at(i + 1)), byte_channel(bytes.at(i + 2)),
          byte_channel(bytes.at(i + 3))};
}

void Image::set_pixel(int32_t x, int32_t y, Colour c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
  if (i + 4 > bytes.size()) return;
  bytes[i] = image::channel_byte(c.r);
  bytes[i + 1] = image::channel_byte(c.g);
  bytes[i + 2] = image::channel_byte(c.b);
  bytes[i + 3] = image::channel_byte(c.a);
}

// Clips pixel by pixel against this image, so the source is read only for pixels that land inside
// it.
void Image::blit_tinted(const Image& src, int32_t dx, int32_t dy, int32_t x0, int32_t y0, int32_t x1,
                        int32_t y1, Colour tint) {
  int32_t w = x1 - x0;
  int32_t h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  for (int32_t i = 0; i < w; ++i) {
    // 64 bits, since dx + i could overflow int32 when dx is near its limit.
    int64_t tx = int64_t(dx) + i;
    if (tx < 0 || tx >= width) continue;
    for (int32_t j = 0; j < h; ++j) {
      int64_t ty = int64_t(dy) + j;
      if (ty < 0 || ty >= height) continue;
      size_t s = (size_t(y0 + j) * size_t(src.width) + size_t(x0 + i)) * 4;
      const uint8_t* sp = &src.bytes.at(s);
      (void)src.bytes.at(s + 3);
      // Coverage is the source alpha times the tint's alpha; at 0 the destination keeps its bytes.
      float u = float(sp[3]) / 255.0f * tint.a;
      if (u == 0.0f) continue;
      float r = float(sp[0]) / 255.0f * tint.r;
      float g = float(sp[1]) / 255.0f * tint.g;
      float b = float(sp[2]) / 255.0f * tint.b;
      uint8_t* dp = &bytes.at((size_t(ty) * size_t(width) + size_t(tx)) * 4);
      // With u at 1 the blend below would give the same bytes, so it is skipped.
      if (u == 1.0f) {
        dp[0] = image::channel_byte(r);
        dp[1] = image::channel_byte(g);
        dp[2] = image::channel_byte(b);
        dp[3] = 255;
        continue;
      }
      // Straight-alpha source-over: the destination's colour is weighted by (1 - u) alone.
      float keep = 1.0f - u;
      // Black at u = 0.5 over opaque red: red becomes 1.0 * 0.5 + 0 = 0.5, stored as 127, and
      // alpha 0.5 + 0.5 = 1, stored as 255.
      dp[0] = image::channel_byte(float(dp[0]) / 255.0f * keep + r * u);
      dp[1] = image::channel_byte(float(dp[1]) / 255.0f * keep + g * u);
      dp[2] = image::channel_byte(float(dp[2]) / 255.0f * keep + b * u);
      dp[3] = image::channel_byte(u + keep * float(dp[3]) / 255.0f);
    }
  }
}

Result<Image> image::decode_png(std::span<const uint8_t> png) {
  SpngCtx ctx(spng_ctx_new(0));
  if (!ctx) {
    return Result<Image>::err("cannot create PNG decoder");
  }
  // A checksum mismatch is an error in critical and ancillary chunks alike.
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_set_chunk_limits(ctx.get(), decode_memory_limit, decode_memory_limit);
  if (int e = spng_set_png_buffer(ctx.get(), png.data(), png.size())) {
    return Result<Image>::err(spng_strerror(e));
  }
  spng_ihdr ihdr{};
  if (int e = spng_get_ihdr(ctx.get(), &ihdr)) {
    return Result<Image>::err(fmt::format("not a PNG file: {}", spng_strerror(e)));
  }
  size_t out_size = 0;
  if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &out_size)) {
    return Result<Image>::err(spng_strerror(e));
  }
  // Checked before the buffer is allocated, as the header alone can ask for any size. 4096x4096
  // needs exactly 64 MiB and passes; one more row is refused.
  if (out_size > decode_memory_limit) {
    return Result<Image>::err(fmt::format("PNG of {}x{} needs more than {} bytes", ihdr.width, ihdr.height,
                                 decode_memory_limit));
  }
  Image img;
  // The limit above keeps both sides far below the int32 maximum, so the casts lose nothing.
  img.width = int32_t(ihdr.width);
  img.height = int32_t(ihdr.height);
  img.bytes.resize(out_size);
  // RGBA8 output expands palettes and low bit depths, turns grey into RGB, takes
  // alpha from tRNS and reduces 16-bit samples, so the atlas always gets
  // width * height * 4 bytes it can upload.
  if (int e = spng_decode_image(ctx.get(), img.bytes.data(), img.bytes.size(), SPNG_FMT_RGBA8,
                                SPNG_DECODE_TRNS)) {
    return Result<Image>::err(fmt::format("cannot decode PNG: {}", spng_strerror(e)));
  }
  // Only a warning: a long, thin picture such as 16384x1024 fits the memory limit and is still
  // returned.
  if (img.width == 0 || img.height == 0 || img.width > 8192 || img.height > 8192) {
    TK_LOG("WARNING: PNG has suspicious dimensions: {}x{}", img.width, img.height);
  }
  return Result<Image>::ok(std::move(img));
}

Result<std::vector<uint8_t>> image::encode_png(const Image& img) {
  // The encoder is handed the raw buffer, so its length must be exactly four bytes per pixel.
  if (img.width <= 0 || img.height <= 0 || img.bytes.size() != size_t(img.width) * size_t(img.height) * 4) {
    return Result<std::vector<uint8_t>>::err(fmt::format("cannot encode an image of {}x{} with {} bytes", img.width, img.height,
                                 img.bytes.size()));
  }
  SpngCtx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) {
    return Result<std::vector<uint8_t>>::err("cannot create PNG encoder");
  }
  // Makes the library collect its output in memory; spng_get_png_buffer below depends on it.
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = uint32_t(img.width);
  ihdr.height = uint32_t(img.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  ihdr.interlace_method = SPNG_INTERLACE_NONE;
  spng_set_ihdr(ctx.get(), &ihdr);
  // gAMA and cHRM store their values times 100000, so 1/2.2 = 0.45455 is written as 45455.
  spng_set_gama_int(ctx.get(), 45455);
  spng_chrm_int chrm{31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
  spng_set_chrm_int(ctx.get(), &chrm);
  // SPNG_FMT_PNG takes the pixels in the layout the header declares, so the header must be set
  // first. Finalizing writes the closing chunk.
  if (int e = spng_encode_image(ctx.get(), img.bytes.data(), img.bytes.size(), SPNG_FMT_PNG,
                                SPNG_ENCODE_FINALIZE)) {
    return Result<std::vector<uint8_t>>::err(fmt::format("cannot encode PNG: {}", spng_strerror(e)));
  }
  size_t len = 0;
  int e = 0;
  // Ownership of the buffer passes to the caller: it is copied into the vector, then released with
  // free, as the context no longer does so.
  void* buf = spng_get_png_buffer(ctx.get(), &len, &e);
  if (!buf) {
    return Result<std::vector<uint8_t>>::err(fmt::format("cannot encode PNG: {}", spng_strerror(e)));
  }
  std::vector<uint8_t> out(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + len);
  std::free(buf);
  return Result<std::vector<uint8_t>>::ok(std::move(out));
}

std::optional<std::string> Image::save_png(const std::string& path) const {
  // Encoding finishes before the path is touched, so an encoding error leaves an existing file as
  // it was.
  Result<std::vector<uint8_t>> png = image::encode_png(*this);
  if (!png) return png.error();
  return atomic_file::write(path, png.value());
}

}  // namespace tk
