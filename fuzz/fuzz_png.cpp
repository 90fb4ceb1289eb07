// Feeds arbitrary bytes to the PNG decoder every sprite and override goes
// through. A decoded picture must hold exactly width * height RGBA pixels
// within the decoder's memory limit, and encoding it must give a PNG that
// decodes to the same pixels.
#include <cstddef>
#include <cstdint>
#include <span>

#include "lib/lib.h"
#include "util/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tk::Result<tk::Image> img = tk::image::decode_png(std::span(data, size));
  if (!img) {
    TK_ASSERT(!img.error().empty(), "a rejection without a reason");
    return 0;
  }
  const tk::Image& pic = img.value();
  TK_ASSERT(pic.width >= 0 && pic.height >= 0, "negative size {}x{}", pic.width, pic.height);
  TK_ASSERT(pic.bytes.size() == size_t(pic.width) * size_t(pic.height) * 4, "{} bytes for {}x{}", pic.bytes.size(),
            pic.width, pic.height);
  TK_ASSERT(pic.bytes.size() <= tk::image::decode_memory_limit, "past the memory limit");
  // Large pictures from tiny inputs (a highly compressed IDAT) would make the
  // round trip the whole cost of a run; the decode above is the point.
  if (pic.bytes.size() > 1024 * 1024 || pic.width == 0 || pic.height == 0) return 0;
  tk::Result<std::vector<uint8_t>> png = tk::image::encode_png(pic);
  TK_ASSERT(png.has_value(), "a decoded picture does not encode: {}", png.error());
  tk::Result<tk::Image> again = tk::image::decode_png(png.value());
  TK_ASSERT(again.has_value(), "a PNG the game wrote does not decode: {}", again.error());
  TK_ASSERT(again.value().width == pic.width && again.value().height == pic.height && again.value().bytes == pic.bytes,
            "the round trip changed the pixels");
  return 0;
}
