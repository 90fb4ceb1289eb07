// The generated map art has the sheets the map drawing asks for: every kind's
// sheet has the drawing's grid and the body's size per cell, and the connected
// overlays show an arm exactly towards each neighbour bit of their column.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "view/chunk_draw.h"
#include "sim/coin.h"
#include "view/entity_draw.h"
#include "support/temp_dir.h"
#include "util/image.h"

namespace tk {
namespace {

// A file that does not decode is recorded as a failure and gives an empty image, so the caller
// goes on to its own size checks.
Image load(std::string_view name, std::string_view folder = "assets/map") {
  std::filesystem::path file = std::filesystem::path(TK_RUN_DIR) / folder / (std::string(name) + ".png");
  std::string bytes = test::read_file(file);
  // The span only looks into bytes, which has to live until decoding is done.
  auto img = image::decode_png(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(img.has_value()) << file;
  return img.has_value() ? std::move(img).value() : Image();
}

// Walks the kind codes, so a new plain kind or tumkin is covered without a change here. Spawners
// and ruins carry a further value that picks their variant; for these a few chosen ones stand in,
// and a new variant has to be added by hand.
std::vector<EntityType> every_kind() {
  std::vector<EntityType> out;
  for (uint32_t code = 0; code < EntityType::kind_count; ++code) {
    EntityType ty(*EntityType::kind_from_code(code));
    if (ty.kind == EntityType::Tumkin) {
      for (uint32_t t = 0; t < tumkin::kind_count; ++t) out.push_back(EntityType::tumkin(*tumkin::kind_from_code(t)));
    } else if (ty.kind == EntityType::Spawner) {
      out.push_back(EntityType::spawner(EnemyType::Regular));
      out.push_back(EntityType::spawner(EnemyType::king(Biome::Underworld)));
    } else if (ty.kind == EntityType::Ruins) {
      for (Biome b : {Biome::Forest, Biome::Graveyard, Biome::Underworld}) out.push_back(EntityType::ruins(b));
    } else {
      out.push_back(ty);
    }
  }
  return out;
}

TEST(MapArt, EveryKindsSheetMatchesItsDrawing) {
  for (const EntityType& ty : every_kind()) {
    std::string name = ty.asset_name({});
    SCOPED_TRACE(name);
    Image img = load(name);
    entity::SheetLayout layout = entity::sheet_layout(ty);
    entity::BodyGeometry body = entity::body_geometry(ty);
    // The drawing cuts the sheet by its grid, so the image must be exactly grid times body: a 2 x
    // 1 grid of 16 x 16 bodies needs 32 x 16 pixels.
    EXPECT_EQ(img.width, layout.grid.x * body.size.x);
    EXPECT_EQ(img.height, layout.grid.y * body.size.y);
  }
}

TEST(MapArt, OverlayArmsFollowTheNeighbourMask) {
  for (std::string_view name : {"road_tiles", "hedge_tiles", "ruins_tiles", "hell_ruins", "ruins_graveyard"}) {
    SCOPED_TRACE(name);
    Image img = load(name);
    // The pixel reads below index the bytes directly, so a sheet of another size has to end the
    // test first.
    ASSERT_EQ(img.width, 16 * 16);
    ASSERT_EQ(img.height, 16);
    for (int32_t mask = 0; mask < 16; ++mask) {
      int32_t cx = 16 * mask + 8;
      auto px = [&](int32_t x, int32_t y) {
        size_t at = size_t(y * img.width + x) * 4;
        return std::array<uint8_t, 4>{img.bytes[at], img.bytes[at + 1], img.bytes[at + 2], img.bytes[at + 3]};
      };
      for (size_t bit = 0; bit < 4; ++bit) {
        IVec2 d = chunk::overlay_offsets[bit];
        // Seven pixels from the centre is near the cell's edge: 8 + 7 = 15 or 8 - 7 = 1. An arm
        // reaches it in the centre's own colour. Column 5 has bits 0 and 2 set, so it must show
        // those two arms and must not show the other two.
        bool arm = px(cx + 7 * d.x, 8 + 7 * d.y) == px(cx, 8);
        EXPECT_EQ(arm, (mask & (1 << bit)) != 0) << "column " << mask << " bit " << bit;
      }
    }
  }
}

// The route preview's tiles: 16 mask columns by 4 frames, each frame with the
// band reaching exactly the sides of its mask, and the frames differing.
TEST(MapArt, PathTilesFollowTheirMaskInEveryFrame) {
  for (std::string_view name : {"4con_path_green", "4con_path_yellow", "4con_path_purple", "4con_path_red"}) {
    SCOPED_TRACE(name);
    Image img = load(name, "assets/paths");
    ASSERT_EQ(img.width, 16 * 16);
    ASSERT_EQ(img.height, 16 * 4);
    auto alpha = [&](int32_t x, int32_t y) { return img.bytes[size_t(y * img.width + x) * 4 + 3]; };
    for (int32_t row = 0; row < 4; ++row) {
      for (int32_t mask = 0; mask < 16; ++mask) {
        const int32_t cx = 16 * mask + 8, cy = 16 * row + 8;
        // The centre is painted for every mask, including 0, which has no arms.
        EXPECT_NE(alpha(cx, cy), 0);
        for (size_t bit = 0; bit < 4; ++bit) {
          IVec2 d = chunk::overlay_offsets[bit];
          // Here transparency decides, not colour, so a band may change its shade along the way as
          // long as it is there.
          EXPECT_EQ(alpha(cx + 7 * d.x, cy + 7 * d.y) != 0, (mask & (1 << bit)) != 0) << mask << " " << bit;
        }
      }
    }
    auto centre_line = [&](int32_t row) {
      // Takes 16 pixels of 4 bytes from the start of the frame's middle row, which is the cell of
      // mask 0. For frame 1 that is pixel row 24.
      auto from = img.bytes.begin() + ptrdiff_t(size_t((16 * row + 8) * img.width) * 4);
      return std::vector<uint8_t>(from, from + 16 * 4);
    };
    // The comparison covers the first two frames.
    EXPECT_NE(centre_line(0), centre_line(1));
  }
  for (std::string_view name : {"Exclamation_Red", "Exclamation_yellow"}) {
    Image img = load(name, "assets/paths");
    // Six cells of 16 pixels side by side in a single row.
    EXPECT_EQ(img.width, 6 * 16) << name;
    EXPECT_EQ(img.height, 16) << name;
  }
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

Image load_coin_art(std::string_view name) {
  std::filesystem::path file = std::filesystem::path(TK_RUN_DIR) / "assets/coins" / (std::string(name) + ".png");
  std::string bytes = test::read_file(file);
  auto img = image::decode_png(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  EXPECT_TRUE(img.has_value()) << file;
  return img.has_value() ? std::move(img).value() : Image();
}

TEST(MapArt, CoinsSpinInFiveRowsAndIconsSitOnTheTextLine) {
  for (Coin::Kind k : {Coin::Gold, Coin::Life, Coin::Banish}) {
    Image img = load_coin_art(Coin::asset_name(k));
    EXPECT_EQ(img.height % 5, 0) << Coin::asset_name(k);
    // A height of 0 would pass the division by five, so it is ruled out separately.
    EXPECT_GT(img.height, 0);
  }
  // Apart from skull, these are the names that tooltip lines put between |{ and } to show an icon.
  for (std::string_view name : {"skull", "damage", "cooldown", "stun", "crit", "critdmg", "xp", "level", "hp",
                                "armor", "speed", "goblins"}) {
    Image img = load_coin_art(name);
    EXPECT_EQ(img.height, 16) << name;
    // The top three rows must be fully transparent, which leaves the drawing in the lower 13 of
    // the 16 rows.
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < img.width; ++x) EXPECT_EQ(img.bytes[size_t(y * img.width + x) * 4 + 3], 0) << name;
    }
  }
}

}  // namespace
}  // namespace tk
