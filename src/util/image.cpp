#include "util/image.h"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <spng.h>
#include <unistd.h>

#include <fmt/format.h>

#include "util/log.h"

namespace tk {
namespace {

struct SpngCtxDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using SpngCtx = std::unique_ptr<spng_ctx, SpngCtxDeleter>;

void set_error(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

float byte_channel(uint8_t b) { return float(b) / 255.0f; }

// Writes the bytes to a temporary file beside the path, syncs it and renames it
// over the path: readers see the old file or the whole new one, never a torn one.
std::optional<std::string> write_file_atomically(const std::string& path, std::span<const uint8_t> bytes) {
  std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fmt::format("cannot create {}: {}", temp, std::strerror(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string err = fmt::format("cannot write {}: {}", temp, std::strerror(errno));
      ::close(fd);
      ::unlink(temp.c_str());
      return err;
    }
    done += size_t(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::string err = fmt::format("cannot finish {}: {}", temp, std::strerror(errno));
    ::unlink(temp.c_str());
    return err;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::string err = fmt::format("cannot rename {} to {}: {}", temp, path, std::strerror(errno));
    ::unlink(temp.c_str());
    return err;
  }
  return std::nullopt;
}

}  // namespace

uint8_t image::channel_byte(float v) {
  if (std::isnan(v)) return 0;
  float s = std::clamp(v * 255.0f, 0.0f, 255.0f);
  return uint8_t(s);
}

Image::Image(int32_t w, int32_t h) : width(w), height(h) {
  if (w > 0 && h > 0) bytes.assign(size_t(w) * size_t(h) * 4, 0);
}

void Image::fill(Colour c) {
  if (width <= 0 || height <= 0) return;
  const uint8_t px[4] = {image::channel_byte(c.r), image::channel_byte(c.g), image::channel_byte(c.b),
                         image::channel_byte(c.a)};
  size_t n = std::min(bytes.size() / 4, size_t(width) * size_t(height));
  for (size_t i = 0; i < n; ++i) std::copy(px, px + 4, bytes.begin() + i * 4);
}

Colour Image::get_pixel(int32_t x, int32_t y) const {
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

void Image::blit_tinted(const Image& src, int32_t dx, int32_t dy, int32_t x0, int32_t y0, int32_t x1,
                        int32_t y1, Colour tint) {
  int32_t w = x1 - x0;
  int32_t h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  for (int32_t i = 0; i < w; ++i) {
    int64_t tx = int64_t(dx) + i;
    if (tx < 0 || tx >= width) continue;
    for (int32_t j = 0; j < h; ++j) {
      int64_t ty = int64_t(dy) + j;
      if (ty < 0 || ty >= height) continue;
      size_t s = (size_t(y0 + j) * size_t(src.width) + size_t(x0 + i)) * 4;
      const uint8_t* sp = &src.bytes.at(s);
      (void)src.bytes.at(s + 3);
      float u = float(sp[3]) / 255.0f * tint.a;
      if (u == 0.0f) continue;
      float r = float(sp[0]) / 255.0f * tint.r;
      float g = float(sp[1]) / 255.0f * tint.g;
      float b = float(sp[2]) / 255.0f * tint.b;
      uint8_t* dp = &bytes.at((size_t(ty) * size_t(width) + size_t(tx)) * 4);
      if (u == 1.0f) {
        dp[0] = image::channel_byte(r);
        dp[1] = image::channel_byte(g);
        dp[2] = image::channel_byte(b);
        dp[3] = 255;
        continue;
      }
      // Straight-alpha source-over: the destination's colour is weighted by (1 - u) alone.
      float keep = 1.0f - u;
      dp[0] = image::channel_byte(float(dp[0]) / 255.0f * keep + r * u);
      dp[1] = image::channel_byte(float(dp[1]) / 255.0f * keep + g * u);
      dp[2] = image::channel_byte(float(dp[2]) / 255.0f * keep + b * u);
      dp[3] = image::channel_byte(u + keep * float(dp[3]) / 255.0f);
    }
  }
}

std::optional<Image> image::decode_png(std::span<const uint8_t> png, std::string* error) {
  SpngCtx ctx(spng_ctx_new(0));
  if (!ctx) {
    set_error(error, "cannot create PNG decoder");
    return std::nullopt;
  }
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_set_chunk_limits(ctx.get(), decode_memory_limit, decode_memory_limit);
  if (int e = spng_set_png_buffer(ctx.get(), png.data(), png.size())) {
    set_error(error, spng_strerror(e));
    return std::nullopt;
  }
  spng_ihdr ihdr{};
  if (int e = spng_get_ihdr(ctx.get(), &ihdr)) {
    set_error(error, fmt::format("not a PNG file: {}", spng_strerror(e)));
    return std::nullopt;
  }
  size_t out_size = 0;
  if (int e = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &out_size)) {
    set_error(error, spng_strerror(e));
    return std::nullopt;
  }
  if (out_size > decode_memory_limit) {
    set_error(error, fmt::format("PNG of {}x{} needs more than {} bytes", ihdr.width, ihdr.height,
                                 decode_memory_limit));
    return std::nullopt;
  }
  Image img;
  img.width = int32_t(ihdr.width);
  img.height = int32_t(ihdr.height);
  img.bytes.resize(out_size);
  // RGBA8 output expands palettes and low bit depths, turns grey into RGB, takes
  // alpha from tRNS and reduces 16-bit samples, so the atlas always gets
  // width * height * 4 bytes it can upload.
  if (int e = spng_decode_image(ctx.get(), img.bytes.data(), img.bytes.size(), SPNG_FMT_RGBA8,
                                SPNG_DECODE_TRNS)) {
    set_error(error, fmt::format("cannot decode PNG: {}", spng_strerror(e)));
    return std::nullopt;
  }
  if (img.width == 0 || img.height == 0 || img.width > 8192 || img.height > 8192) {
    TK_LOG("WARNING: PNG has suspicious dimensions: {}x{}", img.width, img.height);
  }
  return img;
}

std::optional<std::vector<uint8_t>> image::encode_png(const Image& img, std::string* error) {
  if (img.width <= 0 || img.height <= 0 || img.bytes.size() != size_t(img.width) * size_t(img.height) * 4) {
    set_error(error, fmt::format("cannot encode an image of {}x{} with {} bytes", img.width, img.height,
                                 img.bytes.size()));
    return std::nullopt;
  }
  SpngCtx ctx(spng_ctx_new(SPNG_CTX_ENCODER));
  if (!ctx) {
    set_error(error, "cannot create PNG encoder");
    return std::nullopt;
  }
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = uint32_t(img.width);
  ihdr.height = uint32_t(img.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  ihdr.interlace_method = SPNG_INTERLACE_NONE;
  spng_set_ihdr(ctx.get(), &ihdr);
  spng_set_gama_int(ctx.get(), 45455);
  spng_chrm_int chrm{31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
  spng_set_chrm_int(ctx.get(), &chrm);
  if (int e = spng_encode_image(ctx.get(), img.bytes.data(), img.bytes.size(), SPNG_FMT_PNG,
                                SPNG_ENCODE_FINALIZE)) {
    set_error(error, fmt::format("cannot encode PNG: {}", spng_strerror(e)));
    return std::nullopt;
  }
  size_t len = 0;
  int e = 0;
  void* buf = spng_get_png_buffer(ctx.get(), &len, &e);
  if (!buf) {
    set_error(error, fmt::format("cannot encode PNG: {}", spng_strerror(e)));
    return std::nullopt;
  }
  std::vector<uint8_t> out(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + len);
  std::free(buf);
  return out;
}

std::optional<std::string> Image::save_png(const std::string& path) const {
  std::string error;
  std::optional<std::vector<uint8_t>> png = image::encode_png(*this, &error);
  if (!png) return error;
  return write_file_atomically(path, *png);
}

}  // namespace tk
