// Asset loading: every PNG under "./assets", loose or inside zip archives, is
// decoded, placed in the atlas, uploaded to the atlas texture and kept as a CPU
// copy under its sprite name (the file stem, case kept). Then the built-in images
// are added and the glyph files whose character a file name cannot hold are
// renamed. A language may bring same-sized replacement images in its folder.
//
// These take the render context, which owns the atlas and its texture; the game
// object passes its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/render_context.h"
#include "util/image.h"

namespace tk::resource_loading {

// The game's own art: a list the data generator writes beside the pictures it
// makes, one line "<width> <height> <path relative to the assets folder>" per
// picture. Any other picture under the assets folder is a player's. Without a
// readable list every picture counts as a player's.
inline constexpr std::string_view game_art_list = "game_art.txt";
// The list names some 800 pictures in about 22 KiB; a larger one is not read.
inline constexpr uint64_t max_art_list_bytes = uint64_t{1} << 20;

// Decoded pixels held at once while loading. Nothing beyond the atlas's own
// area (4096 x 4096) could ever be placed, so that is the budget: 64 MiB of
// RGBA at most, and the game's own art (about 4.5 million pixels, a quarter of
// it) leaves room to spare for a player's. The game's own pictures are decoded
// first out of the budget; a picture that would pass it is skipped unread,
// judged by the size in its PNG header.
inline constexpr int64_t max_decoded_pixels = int64_t{RenderContext::atlas_size} * RenderContext::atlas_size;

// Every image under the root, read and decoded but not yet placed: shelf-high
// (16) images in walk order, the others largest first. Needs no render
// context, so start-up runs it on a worker thread while the window and GL
// context are made. Files that cannot be read or decoded, pictures past the
// budget and archives that cannot be opened are logged and skipped; the rest
// still loads.
struct DecodedAssets {
  struct Named {
    std::string name;
    Image image;
    // Listed in the game's art list (path and size): placed before any of a
    // player's pictures, so a player's pictures never push it out of the atlas.
    bool own = false;
  };
  std::vector<Named> shelf_images;
  std::vector<Named> other_images;
  std::chrono::nanoseconds decode_time{0};
};
DecodedAssets decode_assets(const std::filesystem::path& root);
// Places and uploads decoded images into the current atlas (the game's own,
// then a player's, which replace same-named ones of the game's), then the
// built-ins and the glyph renames, and logs "Loaded assets in <total> (of which
// reading and decoding <time>)".
void place_assets(RenderContext& rc, DecodedAssets assets);
// Both of the above on the calling thread.
void load_assets(RenderContext& rc, const std::filesystem::path& root);
// Allocates the image's rectangle, uploads its pixels and keeps the image; an
// image the atlas has no room left for is skipped with a log line naming it.
void add_sprite(RenderContext& rc, std::string_view name, Image img);
// Replaces existing sprites by same-named PNG files of the same size under the folder.
void apply_asset_overrides(RenderContext& rc, const std::filesystem::path& folder);
// Overwrites one existing sprite's pixels in place; a sprite the atlas lacks is
// left alone, an image that does not fit is refused with an "ERROR: Cannot
// replace asset" line.
void replace_asset(RenderContext& rc, std::string_view name, const Image& img,
                   const std::optional<std::filesystem::path>& file);
// The atlas part of a language switch: a new empty allocator, all assets of the
// assets folder again, then the language folder's overrides.
void rebuild_atlas(RenderContext& rc, const std::filesystem::path& assets, const std::filesystem::path& locale_folder);

// The glyph files whose character a file name cannot hold, stored under a word.
inline constexpr std::pair<std::string_view, std::string_view> glyph_renames[] = {
    {"lt", "<"}, {"gt", ">"}, {"slash", "/"}, {"question", "?"}, {"colon", ":"}};

// A duration as "1.5ms", "250µs", "2.000001s" or "15ns": the largest unit with a
// non-zero whole part, trailing zeros of the fraction dropped.
std::string duration_debug_text(std::chrono::nanoseconds d);

}  // namespace tk::resource_loading
