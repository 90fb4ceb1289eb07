// Image: an RGBA picture in main memory, 8 bits per channel, straight alpha,
// rows from the top. Every asset is decoded into one, the atlas keeps a copy of
// each sprite's pixels, and screenshots are built in one and saved as PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "util/result.h"

namespace tk {

// A colour as four multipliers in 0..1 (red, green, blue, alpha).
struct Colour {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  friend constexpr bool operator==(Colour, Colour) = default;
};

struct Image {
  // Four bytes per pixel (r, g, b, a); pixel (x, y) starts at (y * width + x) * 4.
  std::vector<uint8_t> bytes;
  int32_t width = 0;
  int32_t height = 0;

  Image() = default;
  // All pixels transparent black. Negative sizes give an empty image.
  Image(int32_t width, int32_t height);

  // Every pixel set to the colour; writes nothing when width or height is 0 or less.
  void fill(Colour c);
  // The pixel must lie inside the image.
  Colour get_pixel(int32_t x, int32_t y) const;
  // Does nothing outside the image.
  void set_pixel(int32_t x, int32_t y, Colour c);
  // Copies the source rectangle [x0, x1) x [y0, y1), tinted, onto this image with
  // its top-left corner at (dx, dy), blending straight alpha source-over. Parts
  // falling outside this image are clipped; the rectangle must lie inside src.
  void blit_tinted(const Image& src, int32_t dx, int32_t dy, int32_t x0, int32_t y0, int32_t x1,
                   int32_t y1, Colour tint);

  // Writes the image as an 8-bit RGBA PNG with gAMA (1/2.2) and sRGB-primaries
  // cHRM chunks. The file is written beside its final name and renamed over it,
  // so a failure never leaves a torn file. Returns an error text on failure.
  std::optional<std::string> save_png(const std::string& path) const;
};

namespace image {

// The decoder may use at most this much memory for one picture.
inline constexpr size_t decode_memory_limit = 64u * 1024u * 1024u;

// Decodes PNG bytes of any colour type and bit depth to 8-bit RGBA: palettes are
// expanded (alpha from tRNS), grey becomes (g, g, g), a tRNS chunk of grey or
// RGB pictures gives alpha, 16-bit samples are reduced to their high byte.
// An error when the bytes are not a decodable PNG or the picture needs more than
// the memory limit.
Result<Image> decode_png(std::span<const uint8_t> png);

// Encodes an image as PNG bytes (as save_png writes them).
Result<std::vector<uint8_t>> encode_png(const Image& img);

// A float channel in 0..1 as a byte: truncation of clamp(v * 255, 0, 255); NaN gives 0.
uint8_t channel_byte(float v);

}  // namespace image
}  // namespace tk
