// Asset loading: every PNG under "./assets", loose or inside zip archives, is
// decoded, placed in the atlas, uploaded to the atlas texture and kept as a CPU
// copy under its sprite name (the file stem, case kept). The game's own art and
// the built-in images are placed before a player's pictures; then the glyph
// files whose character a file name cannot hold are renamed. A language may
// bring same-sized replacement images in its folder.
//
// These take the render context, which owns the atlas and its texture; the game
// object passes its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/game_art.h"
#include "render/render_context.h"
#include "util/image.h"

namespace tk::resource_loading {

// Decoded pixels held at once while loading. Nothing beyond the atlas's own
// area (4096 x 4096) could ever be placed, so that is the budget: 64 MiB of
// RGBA at most, and the game's own art with the built-in images (about 4.5
// million pixels, a quarter of it) leaves room to spare for a player's. The
// game's own pictures are decoded out of their share of the budget, a player's
// out of the rest; a picture that would pass its share is skipped unread,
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
    // One of the game's own pictures (its path and size are in the list of
    // the game's art): placed, with the built-in images, before any of a
    // player's pictures, so a player's pictures never push it out of the atlas.
    bool own = false;
  };
  std::vector<Named> shelf_images;
  std::vector<Named> other_images;
  std::chrono::nanoseconds decode_time{0};
};
// `own_art` tells the game's own pictures apart; tests pass lists of their own.
DecodedAssets decode_assets(const std::filesystem::path& root,
                            std::span<const GameArtPicture> own_art = game_art::pictures());
// Places and uploads decoded images into the current atlas: the game's own,
// then the built-ins, then a player's (which replace same-named ones of the
// game's, but never a built-in), then the glyph renames; logs "Loaded assets
// in <total> (of which reading and decoding <time>)".
void place_assets(RenderContext& rc, DecodedAssets assets);
// Both of the above on the calling thread.
void load_assets(RenderContext& rc, const std::filesystem::path& root,
                 std::span<const GameArtPicture> own_art = game_art::pictures());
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

// The images the loader makes itself, in the order it adds them: a magenta
// and black 16x16 checkerboard, the space, the no-break space, the typographic
// apostrophe (a copy of "'") and a white pixel.
inline constexpr std::string_view built_in_names[] = {"debug_square", " ", "\u00A0", "\u2019", "pixel"};

// The glyph files whose character a file name cannot hold, stored under a word.
inline constexpr std::pair<std::string_view, std::string_view> glyph_renames[] = {
    {"lt", "<"}, {"gt", ">"}, {"slash", "/"}, {"question", "?"}, {"colon", ":"}};

// A duration as "1.5ms", "250µs", "2.000001s" or "15ns": the largest unit with a
// non-zero whole part, trailing zeros of the fraction dropped.
std::string duration_debug_text(std::chrono::nanoseconds d);

}  // namespace tk::resource_loading
