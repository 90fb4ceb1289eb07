// Biome previews: which recipe and seed each biome shows, where the chunk is
// drawn, and the hover tooltip with its strict edges and priorities.
#include "view/biome_preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "content/requirement.h"
#include "sim/chunk_archetype.h"
#include "util/locale.h"

namespace tk {
namespace {

namespace bp = biome_preview;

// Loaded on the first call and kept for the whole run, so the reference stays valid in every frame
// and comparison that uses it.
const Locale& english() {
  static const Locale en = Locale::load(std::filesystem::path(TK_SOURCE_DIR) / "locale/en");
  return en;
}

const ArenaShelf16& no_atlas() {
  static const ArenaShelf16 atlas;
  return atlas;
}

// The chunk a preview shows, generated the way the preview does.
Chunk shown_chunk(Biome b, uint32_t clock) {
  // Recipe and seed come from the same functions the first two tests pin down. The hover test
  // takes its expected tiles and entities from this chunk, so the arguments to generate must match
  // those of the drawing code.
  uint32_t rng = bp::preview_seed(b, clock);
  return ChunkArchetype{bp::preview_archetype(b, clock)}.generate({0, 0}, rng, {}, 1, {}, english());
}

struct Hover {
  SpriteList sprites;
  std::vector<TooltipRequest> tooltips;
};

// Forest's preview centred on (200, 100) at depth -0.95, the mouse at `mouse`.
Hover hover(Vec2 mouse, Biome b = Biome::Forest) {
  Hover h;
  // The frame is given h's own tooltip list, so whatever the draw requests is still in `h` when it
  // is returned.
  bp::PreviewFrame frame{.clock = 0, .mouse = mouse, .locale = english(), .atlas = no_atlas(), .tooltips = h.tooltips};
  bp::draw_preview(b, h.sprites, {200.0f, 100.0f}, -0.95f, frame);
  return h;
}

TEST(BiomePreview, EachBiomeHasItsRecipeAndSeed) {
  struct Case {
    Biome biome;
    uint8_t archetype;
    uint32_t seed;
  };
  // Swamp and Islands share recipe 12 and differ only by seed, 4 against 1. Portal is left out
  // because its recipe follows the clock.
  const Case cases[] = {
      {Biome::Swamp, 12, 4},     {Biome::Forest, 0, 1},     {Biome::Jungle, 26, 1},
      {Biome::Desert, 8, 1},     {Biome::Caves, 16, 1},     {Biome::Graveyard, 22, 5},
      {Biome::Wasteland, 31, 1}, {Biome::Islands, 12, 1},   {Biome::Tundra, 40, 1},
      {Biome::Underworld, 44, 1}, {Biome::EnchantedForest, 58, 1}, {Biome::Sewers, 51, 1},
      {Biome::Steppe, 56, 1},
  };
  for (const Case& c : cases) {
    // 17 lies past the first 16-tick step and the last value is the largest clock, so a biome that
    // wrongly followed the clock would show here.
    for (uint32_t clock : {0u, 17u, 0xFFFFFFFFu}) {
      EXPECT_EQ(bp::preview_archetype(c.biome, clock), c.archetype) << biome::fmt_name(c.biome);
      EXPECT_EQ(bp::preview_seed(c.biome, clock), c.seed) << biome::fmt_name(c.biome);
    }
  }
}

// Portal shows one of its spawner recipes, the same for 16 ticks at a time.
TEST(BiomePreview, PortalFollowsTheClockInStepsOf16) {
  const std::vector<uint8_t> list = biome::spawner_archetypes(Biome::Portal);
  std::set<uint8_t> seen;
  for (uint32_t step = 0; step < 64; ++step) {
    // The first tick of a step sets the recipe that the other 15 must repeat. The seed is the step
    // number: clock 35 is 2 * 16 + 3, so its seed is 2.
    const uint8_t first = bp::preview_archetype(Biome::Portal, step * 16);
    EXPECT_NE(std::find(list.begin(), list.end(), first), list.end());
    seen.insert(first);
    for (uint32_t tick = 1; tick < 16; ++tick) {
      EXPECT_EQ(bp::preview_archetype(Biome::Portal, step * 16 + tick), first);
      EXPECT_EQ(bp::preview_seed(Biome::Portal, step * 16 + tick), step);
    }
  }
  // Without this, a preview stuck on one valid recipe would pass every check above.
  EXPECT_GT(seen.size(), 5u) << "the Portal preview cycles through its recipes";
}

TEST(BiomePreview, TheChunkIsCentredInFrontOfTheGivenDepth) {
  const Hover h = hover({0.0f, 0.0f});
  // Stops the test before the loop reads 25 sprites; more may follow the tiles.
  ASSERT_GE(h.sprites.size(), 25u);
  // The 25 tiles come first, row by row, the chunk's top-left at (160, 60).
  for (int32_t i = 0; i < 25; ++i) {
    // Five tiles of 16 make the chunk 80 wide, so its top-left is the centre (200, 100) less 40
    // each way. Tile 7 is column 2, row 1, at (192, 76).
    EXPECT_EQ(h.sprites[i].position, (Vec2{160.0f + 16.0f * float(i % 5), 60.0f + 16.0f * float(i / 5)}));
    EXPECT_FLOAT_EQ(h.sprites[i].depth, -0.96f);
  }
  // The mouse at (0, 0) is outside the chunk, so nothing asks for a tooltip.
  EXPECT_TRUE(h.tooltips.empty());
}

TEST(BiomePreview, HoverShowsTheTileOrTheEntityOnlyStrictlyInside) {
  const Chunk chunk = shown_chunk(Biome::Forest, 0);
  int32_t empty = -1;
  int32_t occupied = -1;
  for (int32_t i = 0; i < 25; ++i) {
    (chunk.entities[i] ? occupied : empty) = i;
  }
  // Both stay -1 when no such cell exists. The test needs one of each kind and must stop here
  // rather than index with -1.
  ASSERT_GE(empty, 0);
  ASSERT_GE(occupied, 0);
  // The extra 8 is half a tile: cell 12 is column 2, row 2, which gives (200, 100), the middle of
  // the chunk.
  auto centre_of = [](int32_t i) { return Vec2{160.0f + 16.0f * float(i % 5) + 8.0f, 60.0f + 16.0f * float(i / 5) + 8.0f}; };

  const Hover on_empty = hover(centre_of(empty));
  ASSERT_EQ(on_empty.tooltips.size(), 1u);
  EXPECT_EQ(on_empty.tooltips[0].priority, 64);
  EXPECT_EQ(on_empty.tooltips[0].lines, Tile::tooltip_lines(chunk.tiles[empty].kind, english()));
  EXPECT_FALSE(on_empty.tooltips[0].preview.has_value());

  const Hover on_entity = hover(centre_of(occupied));
  // An occupied cell gives one tooltip, the entity's, and not a second one for the tile beneath.
  // Its priority is 128 where a bare tile has 64.
  ASSERT_EQ(on_entity.tooltips.size(), 1u);
  EXPECT_EQ(on_entity.tooltips[0].priority, 128);
  EXPECT_EQ(on_entity.tooltips[0].lines, chunk.entities[occupied]->ty.tooltip_lines({}, english()));

  // The chunk spans (160, 60) .. (240, 140); its edges are outside.
  struct Case {
    Vec2 mouse;
    bool tooltip;
  };
  // Strict edges keep the cell index in range: at x = 240 the column would be 80 / 16 = 5, past
  // the last column, 4.
  const Case cases[] = {
      {{160.0f, 100.0f}, false}, {{240.0f, 100.0f}, false}, {{200.0f, 60.0f}, false}, {{200.0f, 140.0f}, false},
      {{160.5f, 100.0f}, true},  {{239.99f, 139.99f}, true}, {{200.0f, 60.01f}, true},  {{100.0f, 100.0f}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hover(c.mouse).tooltips.size(), c.tooltip ? 1u : 0u) << c.mouse.x << ", " << c.mouse.y;
  }
  // Just inside the far corner is the last cell.
  const Hover corner = hover({239.99f, 139.99f});
  // Both offsets are 79.99, and 79.99 / 16 rounds down to 4, so the cell is 4 * 5 + 4 = 24. It may
  // hold an entity or not, and the expected lines follow whichever the chunk has.
  const std::vector<std::string> last_lines = chunk.entities[24] ? chunk.entities[24]->ty.tooltip_lines({}, english())
                                                                 : Tile::tooltip_lines(chunk.tiles[24].kind, english());
  EXPECT_EQ(corner.tooltips[0].lines, last_lines);
}

TEST(BiomePreview, TheBackdropLiesCentredBehindTheChunk) {
  SpriteList sprites;
  // Here the position is the chunk's top-left corner, not its centre as in draw_preview. The
  // backdrop's centre is therefore 40 further each way, at (340, 80), while the first tile sits at
  // (300, 40) itself.
  bp::draw_preview_with_backdrop(Biome::Desert, sprites, {300.0f, 40.0f}, -0.9f, 0, no_atlas(), english());
  ASSERT_GE(sprites.size(), 26u);
  const Sprite& dirt = sprites[0];
  EXPECT_EQ(dirt.name.view(), "chunk_dirt");
  EXPECT_EQ(dirt.position, (Vec2{340.0f, 80.0f}));
  EXPECT_TRUE(dirt.centre_x && dirt.centre_y);
  EXPECT_EQ(dirt.size, (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(dirt.grid, (IVec2{1, 1}));
  EXPECT_FLOAT_EQ(dirt.depth, -0.9f);
  EXPECT_EQ(sprites[1].position, (Vec2{300.0f, 40.0f}));
  // The tiles' depth is 0.01 below the backdrop's, the same step draw_preview takes from the depth
  // it is given.
  EXPECT_FLOAT_EQ(sprites[1].depth, -0.91f);
}

// Only animated tiles change with the clock: the same sprites in the same
// places on every frame.
TEST(BiomePreview, APreviewOtherThanPortalLooksTheSameOnEveryFrame) {
  auto layout = [](uint32_t clock) {
    SpriteList sprites;
    std::vector<TooltipRequest> tooltips;
    bp::PreviewFrame frame{.clock = clock, .mouse = {}, .locale = english(), .atlas = no_atlas(), .tooltips = tooltips};
    bp::draw_preview(Biome::Swamp, sprites, {100.0f, 100.0f}, 0.0f, frame);
    std::vector<std::pair<std::string, Vec2>> out;
    // Names are copied into strings because the sprite list ends with this call. Only name and
    // position are kept, so a change in any other sprite field does not count as a difference.
    for (const Sprite& s : sprites) out.emplace_back(std::string(s.name.view()), s.position);
    return out;
  };
  // Clock 12345 falls in step 771 of 16 ticks, so a biome that took its seed from the clock as
  // Portal does would be drawn from another seed than at clock 0.
  EXPECT_EQ(layout(0), layout(12345));
}

// Biome titles and the unlock chain of the biomes.
TEST(BiomePreview, TitlesAndRequirementsOfTheBiomes) {
  EXPECT_EQ(biome::title(Biome::EnchantedForest, english()), locale::text(english(), "Biome_EnchantedForest", "title"));
  // A locale with no texts loaded gives a visible placeholder naming the key and the field, not an
  // empty title.
  EXPECT_EQ(biome::title(Biome::Forest, Locale{}), "Biome_Forest title MISSING");
  using R = Requirement;
  // Each biome in the chain asks for day 15 in the one listed before it, starting from Forest,
  // which is open. Caves and Islands stand outside the chain.
  const std::pair<Biome, R> chain[] = {
      {Biome::Forest, R::open()},
      {Biome::Swamp, R::survive_day(Biome::Forest, 15)},
      {Biome::Desert, R::survive_day(Biome::Swamp, 15)},
      {Biome::Tundra, R::survive_day(Biome::Desert, 15)},
      {Biome::Jungle, R::survive_day(Biome::Tundra, 15)},
      {Biome::Graveyard, R::survive_day(Biome::Jungle, 15)},
      {Biome::Wasteland, R::survive_day(Biome::Graveyard, 15)},
      {Biome::Portal, R::survive_day(Biome::Wasteland, 15)},
      {Biome::Steppe, R::survive_day(Biome::Portal, 15)},
      {Biome::Sewers, R::survive_day(Biome::Steppe, 15)},
      {Biome::EnchantedForest, R::survive_day(Biome::Sewers, 15)},
      {Biome::Underworld, R::survive_day(Biome::EnchantedForest, 15)},
      {Biome::Caves, R::coming_soon()},
      {Biome::Islands, R::coming_soon()},
  };
  // The whole list is compared, so a biome with a second requirement, or with none, fails too.
  for (const auto& [b, r] : chain) EXPECT_EQ(biome::requirements(b), std::vector<R>{r}) << biome::fmt_name(b);
}

}  // namespace
}  // namespace tk
