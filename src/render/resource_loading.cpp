#include "render/resource_loading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "util/log.h"
#include "util/my_walk_dir.h"
#include "util/per_reason_log.h"

namespace tk::resource_loading {
namespace fs = std::filesystem;

namespace {

// Reads a whole disk file into the buffer, reusing its memory: one size query and
// reads straight into place, no intermediate chunks. The error is the system's text.
// A file over `max_bytes` is refused before it is read.
std::optional<std::string> read_file_into(const fs::path& path, std::vector<uint8_t>& buffer, uint64_t max_bytes) {
  auto system_text = [](int err) { return fmt::format("{} (os error {})", std::strerror(err), err); };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return system_text(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return system_text(err);
  }
  auto too_large = [&] { return fmt::format("larger than the {} MiB cap of an asset", max_bytes >> 20); };
  if (uint64_t(std::max<off_t>(st.st_size, 0)) > max_bytes) {
    ::close(fd);
    return too_large();
  }
  // One byte past the expected size, so a file that grew since fstat is still read whole.
  buffer.resize(size_t(std::max<off_t>(st.st_size, 0)) + 1);
  size_t used = 0;
  for (;;) {
    if (used > max_bytes) {
      ::close(fd);
      return too_large();
    }
    if (used == buffer.size()) buffer.resize(buffer.size() * 2);
    ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      return system_text(err);
    }
    if (n == 0) break;
    used += size_t(n);
  }
  ::close(fd);
  buffer.resize(used);
  return std::nullopt;
}

// Calls visit(sprite name, path text, path relative to the root, bytes) for
// every readable PNG under the root, in walk order; errors are logged and
// skipped. The bytes are only valid during the call: files are decoded one by
// one, never all held at once.
template <typename Visit>
void for_each_png(const fs::path& root, PerReasonLog& log, Visit visit) {
  std::vector<uint8_t> buffer;
  MyWalkDir walk(root, WalkOptions{{"png"}});
  while (std::optional<Result<WalkEntry>> next = walk.next_entry()) {
    if (!*next) {
      log.add("walk", "skipping asset: {}", next->error());
      continue;
    }
    const WalkEntry& e = next->value();
    if (e.is_folder || dir::extension(e.name_path()) != "png") continue;
    std::span<const uint8_t> bytes;
    if (e.kind == WalkEntry::Kind::Archive) {
      bytes = e.contents;  // already in memory, within the walk's cap
    } else if (std::optional<std::string> error = read_file_into(e.path, buffer, max_asset_bytes)) {
      log.add("read", "skipping asset {}: {}", e.name_path().string(), *error);
      continue;
    } else {
      bytes = buffer;
    }
    visit(dir::sprite_name(e.name_path()), e.name_path().string(),
          e.name_path().lexically_relative(root).generic_string(), bytes);
  }
}

// The game's own pictures by path relative to the assets folder, with their
// sizes and the pixels they add up to with the built-in images.
struct GameArt {
  std::unordered_map<std::string_view, std::pair<uint32_t, uint32_t>> sizes;
  int64_t pixels = 0;
};

GameArt index_game_art(std::span<const GameArtPicture> pictures) {
  GameArt art;
  int64_t apostrophe = 0;
  for (const GameArtPicture& p : pictures) {
    art.sizes.insert_or_assign(p.path, std::pair{uint32_t(p.width), uint32_t(p.height)});
    const int64_t pixels = int64_t(p.width) * p.height;
    art.pixels += pixels;
    if (dir::sprite_name(fs::path(p.path)) == "'") apostrophe = pixels;
  }
  // The built-ins are the game's own too: debug_square, the two spaces, the
  // copy of the apostrophe and the white pixel.
  art.pixels += 16 * 16 + 2 * 7 * 16 + apostrophe + 1;
  return art;
}

// The picture's size from its PNG header (the signature, then the IHDR chunk),
// read before anything is decoded.
std::optional<std::pair<uint32_t, uint32_t>> png_header_size(std::span<const uint8_t> png) {
  static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 24 || !std::equal(std::begin(signature), std::end(signature), png.begin()) ||
      std::memcmp(png.data() + 12, "IHDR", 4) != 0) {
    return std::nullopt;
  }
  auto be32 = [&](size_t at) {
    return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | uint32_t(png[at + 3]);
  };
  return std::pair{be32(16), be32(20)};
}

Image filled(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Image img(w, h);
  for (size_t i = 0; i < img.bytes.size(); i += 4) {
    img.bytes[i] = r;
    img.bytes[i + 1] = g;
    img.bytes[i + 2] = b;
    img.bytes[i + 3] = a;
  }
  return img;
}

// The typographic apostrophe of translated texts looks like the plain one.
void add_typographic_apostrophe(RenderContext& rc) {
  if (const Image* apostrophe = rc.atlas.find_image("'")) add_sprite(rc, "\u2019", *apostrophe);
}

void add_built_in_images(RenderContext& rc) {
  Image debug_square(16, 16);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) {
      uint8_t* p = &debug_square.bytes[size_t(y * 16 + x) * 4];
      bool magenta = (x + y) % 2 == 0;
      p[0] = magenta ? 255 : 0;
      p[1] = 0;
      p[2] = magenta ? 255 : 0;
      p[3] = 255;
    }
  }
  add_sprite(rc, "debug_square", std::move(debug_square));
  add_sprite(rc, " ", filled(7, 16, 255, 255, 255, 0));
  add_sprite(rc, "\u00A0", filled(7, 16, 255, 255, 255, 0));
  add_typographic_apostrophe(rc);
  add_sprite(rc, "pixel", filled(1, 1, 255, 255, 255, 255));
}

bool is_built_in(std::string_view name) {
  return std::find(std::begin(built_in_names), std::end(built_in_names), name) != std::end(built_in_names);
}

}  // namespace

std::string duration_debug_text(std::chrono::nanoseconds d) {
  uint64_t ns = uint64_t(std::max<int64_t>(d.count(), 0));
  auto decimal = [](uint64_t whole, uint64_t frac, int digits, std::string_view unit) {
    std::string text = std::to_string(whole);
    if (frac != 0) {
      std::string f = fmt::format("{:0{}}", frac, digits);
      while (!f.empty() && f.back() == '0') f.pop_back();
      text += "." + f;
    }
    return text + std::string(unit);
  };
  if (ns >= 1'000'000'000) return decimal(ns / 1'000'000'000, ns % 1'000'000'000, 9, "s");
  if (ns >= 1'000'000) return decimal(ns / 1'000'000, ns % 1'000'000, 6, "ms");
  if (ns >= 1'000) return decimal(ns / 1'000, ns % 1'000, 3, "µs");
  return decimal(ns, 0, 0, "ns");
}

namespace {

void add_sprite(RenderContext& rc, std::string_view name, Image img, PerReasonLog& log) {
  // The name's earlier rectangle keeps its pixels in the texture; a pending
  // atlas writes only what names refer to, so it is written now.
  if (rc.atlas_pending() && rc.atlas.rect_of(name)) rc.finish_atlas();
  std::optional<Rect> placed = rc.atlas.try_alloc(name, img);
  if (!placed) {
    // Pictures from the player's files can be of any size and number.
    log.add("room", "skipping asset {}: no room left in the sprite atlas for {}x{}", name, img.width, img.height);
    return;
  }
  const Rect r = *placed;
  rc.upload(r, img);
  rc.atlas.replace_image(name, std::move(img));
}

// Why an image cannot replace the sprite's pixels, or nothing when it can.
std::optional<std::string> replace_problem(const Rect& r, const Image& img) {
  const int32_t x = r.position.x, y = r.position.y, w = r.size.x, h = r.size.y;
  if (img.width != w || img.height != h) {
    return fmt::format("Dimension mismatch: existing {}x{}, new {}x{}", w, h, img.width, img.height);
  }
  if (int64_t(img.bytes.size()) != int64_t(w) * h * 4) {
    return fmt::format("Buffer size mismatch: expected {} bytes, got {} bytes", int64_t(w) * h * 4, img.bytes.size());
  }
  if (y + h > RenderContext::atlas_size || x + w > RenderContext::atlas_size || x < 0 || y < 0) {
    return fmt::format("Texture coordinates out of bounds: position ({}, {}), size {}x{}, atlas {}x{}", x, y, w, h,
                       RenderContext::atlas_size, RenderContext::atlas_size);
  }
  if (w <= 0 || h <= 0) return fmt::format("Invalid dimensions: {}x{}", w, h);
  if (img.bytes.empty()) return "Empty data buffer";
  return std::nullopt;
}

}  // namespace

void add_sprite(RenderContext& rc, std::string_view name, Image img) {
  PerReasonLog log;
  add_sprite(rc, name, std::move(img), log);
}

DecodedAssets decode_assets(const fs::path& root, std::span<const GameArtPicture> own_art) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point start = Clock::now();
  DecodedAssets out;
  const GameArt game_art = index_game_art(own_art);
  // The game's own art has its share of the budget set aside, whatever order
  // the walk meets the pictures in; a player's pictures share the rest.
  const int64_t own_budget = std::min(game_art.pixels, max_decoded_pixels);
  int64_t own_used = 0;
  int64_t player_used = 0;
  PerReasonLog log;
  for_each_png(root, log, [&](std::string name, const std::string& path, const std::string& relative,
                              std::span<const uint8_t> bytes) {
    std::optional<std::pair<uint32_t, uint32_t>> size = png_header_size(bytes);
    if (!size) {
      log.add("header", "skipping asset {}: not a PNG file (no PNG header)", path);
      return;
    }
    auto listed = game_art.sizes.find(std::string_view(relative));
    const bool own = listed != game_art.sizes.end() && listed->second == *size;
    int64_t& used = own ? own_used : player_used;
    const int64_t left = (own ? own_budget : max_decoded_pixels - own_budget) - used;
    const int64_t pixels = int64_t(size->first) * size->second;
    if (pixels > left) {
      log.add("pixels", "skipping asset {}: {}x{} pixels, more than the {} left of the {} decoded pixels the art may take",
              path, size->first, size->second, left, max_decoded_pixels);
      return;
    }
    Result<Image> img = image::decode_png(bytes);
    if (!img) {
      log.add("decode", "skipping asset {}: {}", path, img.error());
      return;
    }
    used += pixels;
    std::vector<DecodedAssets::Named>& list = img.value().height == 16 ? out.shelf_images : out.other_images;
    list.push_back(DecodedAssets::Named{std::move(name), std::move(img).value(), own});
  });
  // Largest first keeps the packer area dense.
  std::stable_sort(out.other_images.begin(), out.other_images.end(),
                   [](const DecodedAssets::Named& a, const DecodedAssets::Named& b) {
                     auto key = [](const Image& i) { return i.width * i.width + i.height * i.height; };
                     return key(a.image) > key(b.image);
                   });
  log.flush();
  out.decode_time = Clock::now() - start;
  return out;
}

void place_assets(RenderContext& rc, DecodedAssets assets) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point start = Clock::now();
  PerReasonLog log;
  auto place = [&](bool own) {
    bool apostrophe = false;
    for (std::vector<DecodedAssets::Named>* list : {&assets.shelf_images, &assets.other_images}) {
      for (DecodedAssets::Named& n : *list) {
        if (n.own != own) continue;
        if (!own && is_built_in(n.name)) {
          log.add("built-in", "skipping asset {}: the game's built-in picture of that name is kept", n.name);
          continue;
        }
        apostrophe |= n.name == "'";
        add_sprite(rc, n.name, std::move(n.image), log);
      }
    }
    return apostrophe;
  };
  // The game's own art and the built-ins first, so a player's pictures take
  // only the room they leave (and a player's picture that shares a name with
  // one of the game's pictures wins, one of the built-ins' does not).
  place(true);
  add_built_in_images(rc);
  if (place(false)) add_typographic_apostrophe(rc);
  for (auto [from, to] : glyph_renames) {
    // As in add_sprite: a rectangle the rename leaves without a name is written first.
    if (rc.atlas_pending() && rc.atlas.rect_of(to) && rc.atlas.rect_of(from)) rc.finish_atlas();
    rc.atlas.rename_sprite(from, to);
  }
  log.flush();
  std::chrono::nanoseconds total = assets.decode_time + (Clock::now() - start);
  TK_LOG("Loaded assets in {} (of which reading and decoding {})", duration_debug_text(total),
         duration_debug_text(assets.decode_time));
}

void load_assets(RenderContext& rc, const fs::path& root, std::span<const GameArtPicture> own_art) {
  place_assets(rc, decode_assets(root, own_art));
}

void replace_asset(RenderContext& rc, std::string_view name, const Image& img, const std::optional<fs::path>& file) {
  const Rect* found = rc.atlas.rect_of(name);
  if (!found) return;
  const Rect r = *found;
  if (std::optional<std::string> problem = replace_problem(r, img)) {
    TK_LOG("ERROR: Cannot replace asset '{}' from '{}'. {}", name, file ? file->string() : std::string("unknown"),
           *problem);
    return;
  }
  rc.upload(r, img);
  rc.atlas.replace_image(name, img);
}

void apply_asset_overrides(RenderContext& rc, const fs::path& folder) {
  PerReasonLog log;
  for_each_png(folder, log, [&](const std::string& name, const std::string& path, const std::string&,
                                std::span<const uint8_t> bytes) {
    Result<Image> img = image::decode_png(bytes);
    if (!img) {
      log.add("override decode", "skipping asset override {}: {}", path, img.error());
      return;
    }
    log.add("replacing", "replacing asset: {} from {}", name, path);
    const Rect* found = rc.atlas.rect_of(name);
    if (!found) return;
    const Rect r = *found;
    if (std::optional<std::string> problem = replace_problem(r, img.value())) {
      log.add("refused", "ERROR: Cannot replace asset '{}' from '{}'. {}", name, path, *problem);
      return;
    }
    rc.upload(r, img.value());
    rc.atlas.replace_image(name, std::move(img).value());
  });
}

void rebuild_atlas(RenderContext& rc, const fs::path& assets, const fs::path& locale_folder) {
  rc.atlas = ArenaShelf16();
  // The new layout may leave space the old one filled; it must read as empty.
  rc.clear_atlas();
  load_assets(rc, assets);
  apply_asset_overrides(rc, locale_folder);
}

}  // namespace tk::resource_loading
