/*
 * Turns the window's pixels into an upright image and stores images as PNG files in one shared
 * folder. A window picture starts in read_window, which needs the context's OpenGL functions,
 * passes through read_window_pixels and flip_vertically, and can then be handed to save. There
 * free_path picks the name before ensure_folder runs, and a failure of either the folder or the
 * PNG write comes back as text. No state is kept between calls except the files on disk.
 */
#include "render/screenshot.h"

#include <ctime>
#include <system_error>
#include <utility>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "platform/open_url.h"
#include "util/log.h"

namespace tk::screenshot {

std::string time_stamp(std::chrono::system_clock::time_point t) {
  std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  // Fills the caller's own struct, where plain localtime would hand out a shared static one.
  localtime_r(&seconds, &local);
  return fmt::format("{:%Y-%m-%d_%H-%M-%S}", local);
}

std::optional<std::string> ensure_folder() {
  const std::filesystem::path folder(folder_name);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A file of that name may pass as made on some libraries; it still is no folder.
  if (!ec && !std::filesystem::is_directory(folder, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (!ec) return std::nullopt;
  return fmt::format("cannot make the folder {}: {} (os error {})", folder.string(), ec.message(), ec.value());
}

std::filesystem::path free_path(std::string_view name) {
  const std::filesystem::path folder(folder_name);
  std::filesystem::path path = folder / fmt::format("{}.png", name);
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as a taken name. A
  // missing folder or a failed query reads as "does not exist" and ends the loop with the current
  // candidate.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path, ec)); ++n) {
    path = folder / fmt::format("{}_{}.png", name, n);
  }
  return path;
}

Result<std::filesystem::path> save(const Image& image, std::string_view name) {
  std::filesystem::path path = free_path(name);
  std::optional<std::string> error = ensure_folder();
  if (!error) error = image.save_png(path.string());
  if (error) {
    TK_LOG("Error saving screenshot {}: {}", path.string(), *error);
    return Result<std::filesystem::path>::err(*error);
  }
  return Result<std::filesystem::path>::ok(path);
}

void open_folder(open_url::Openers& openers) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::canonical(std::filesystem::path(folder_name), ec);
  // The file manager needs an absolute location; the relative name is the
  // best left when the folder cannot be resolved.
  std::string url = ec ? std::string(folder_name) : open_url::file_url(folder);
  // Captures nothing, so it stays valid if it is run after this function has returned.
  auto report = [](const std::optional<std::string>& error) {
    if (error) {
      TK_LOG("Error opening screenshots folder: {}", *error);
    } else {
      TK_LOG("Opened screenshots folder");
    }
  };
  if (std::optional<std::string> error = openers.open(url, report)) report(error);
}

void flip_vertically(Image& image) {
  if (image.width <= 0 || image.height < 2) return;
  // Whole rows are exchanged as bytes: a round trip through float colours
  // could change a channel by one.
  const size_t row = size_t(image.width) * 4;
  // With width 3 and height 5 a row is 12 bytes: y = 1 swaps bytes 12..23 with 36..47, and row 2
  // is never touched.
  for (int32_t y = 0; y < image.height / 2; ++y) {
    auto top = image.bytes.begin() + std::ptrdiff_t(size_t(y) * row);
    auto bottom = image.bytes.begin() + std::ptrdiff_t(size_t(image.height - 1 - y) * row);
    std::swap_ranges(top, top + std::ptrdiff_t(row), bottom);
  }
}

Image read_window_pixels(const GlFunctions& gl, IVec2 size) {
  Image image(std::max(size.x, 0), std::max(size.y, 0));
  if (image.width > 0 && image.height > 0) {
    // Four bytes a pixel make every row a multiple of 4, so OpenGL's default pack alignment adds
    // no padding between rows.
    gl.ReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes.data());
  }
  flip_vertically(image);
  return image;
}

std::optional<Image> read_window(const RenderContext& rc) {
  const GlFunctions* gl = rc.gl();
  if (gl == nullptr) {
    TK_LOG("No window to take a screenshot of");
    return std::nullopt;
  }
  return read_window_pixels(*gl, rc.window_size);
}

}  // namespace tk::screenshot
