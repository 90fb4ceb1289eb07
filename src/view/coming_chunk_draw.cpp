#include "view/coming_chunk_draw.h"

#include "sim/coming_chunks.h"
#include "sim/sim_context.h"

namespace tk::coming_chunk {

void draw_coming_chunks(SimContext& ctx, SpriteList& sprites, const ArenaShelf16& atlas) {
  give_landing_effects(ctx);
  const Level& level = ctx.level;
  const Vec2 cam = ctx.view_offset;
  for (const ComingChunk& coming : level.coming_chunks) {
    const float d = drop_offset(coming, ctx.now);
    const Vec2 top_left{80.0f * static_cast<float>(coming.pos.x) + 320.0f - cam.x,
                        80.0f * static_cast<float>(coming.pos.y) - d + 180.0f - cam.y};
    coming.chunk.draw(top_left, -0.2f, sprites, level.fake_tick, level.biome, false, level.relics, atlas);
    // At depth 0 the square is drawn before the tiles at -0.2: it sits behind
    // the chunk and falls with it.
    sprites.push_back(Sprite{SpriteName("debug_square"), Colour{0.0f, 0.0f, 0.0f, 1.0f}, Vec2{80.0f, 80.0f},
                             IVec2{1, 1}, IVec2{0, 0}, Vec2{top_left.x + 40.0f, top_left.y + 40.0f}, 0.0f, true,
                             true});
  }
}

}  // namespace tk::coming_chunk
