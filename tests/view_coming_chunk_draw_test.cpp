// The falling chunks: where each is drawn for its drop and the view offset,
// the black square behind it, and the landing effects given on the way.
#include "view/coming_chunk_draw.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "support/sim_records.h"

namespace tk {
namespace {

TEST(ComingChunkDraw, ChunkAndSquareFallTogether) {
  test::SimRecords r;
  r.phase_started = 0.0;
  r.now = 4.1;
  r.view_offset = Vec2{10.0f, -20.0f};
  Level& level = r.level;
  const auto& record = r.sounds;
  static const ArenaShelf16 atlas;

  Chunk grass;  // 25 tiles and nothing on them
  level.coming_chunks = {ComingChunk{{2, -1}, 600.0f, 4.0, grass, false},
                         ComingChunk{{-3, 0}, 0.0f, 4.0, grass, false}};
  SimContext ctx = r.ctx();
  ctx.camera_shake = &r.camera_shake;
  SpriteList sprites;
  coming_chunk::draw_coming_chunks(ctx, sprites, atlas);

  // 400 pixels still to fall for the first; the second has landed.
  const Vec2 corners[] = {Vec2{160.0f + 320.0f - 10.0f, -80.0f - 400.0f + 180.0f + 20.0f},
                          Vec2{-240.0f + 320.0f - 10.0f, 0.0f + 180.0f + 20.0f}};
  std::vector<Sprite> squares;
  std::copy_if(sprites.begin(), sprites.end(), std::back_inserter(squares),
               [](const Sprite& s) { return s.name == "debug_square"; });
  ASSERT_EQ(squares.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const Sprite& sq = squares[i];
    EXPECT_EQ(sq.position, (Vec2{corners[i].x + 40.0f, corners[i].y + 40.0f})) << i;
    EXPECT_EQ(sq.size, (Vec2{80.0f, 80.0f}));
    EXPECT_EQ(sq.colour, (Colour{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(sq.depth, 0.0f);
    EXPECT_TRUE(sq.centre_x && sq.centre_y);
    // The chunk's top-left tile at the corner, in front of the square.
    const bool tile_there = std::any_of(sprites.begin(), sprites.end(), [&](const Sprite& s) {
      return s.name != "debug_square" && s.position == corners[i] && s.depth == -0.2f;
    });
    EXPECT_TRUE(tile_there) << i;
  }
  // Only the landed one has sounded.
  EXPECT_FALSE(level.coming_chunks[0].sounded);
  EXPECT_TRUE(level.coming_chunks[1].sounded);
  EXPECT_EQ(record->events, std::vector<std::string>{"event:/Events/ChunkPlace"});
}

}  // namespace
}  // namespace tk
