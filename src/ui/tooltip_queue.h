// Drawing the frame's tooltip: of all requests queued during the frame, the
// one with the highest priority (the latest pushed among equals). Outside the
// shop it is a block of shadowed lines in the lower left; in the shop phases it
// is centred in the shop panel, follows the panel's slide and shows the
// previewed item beside the text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/sprite.h"
#include "view/tooltip.h"

namespace tk {

struct Game;
enum class GameState : uint8_t;

namespace tooltip {

struct Origin {
  float x;
  float y;
  float depth;
};

// The index of the request that is drawn: the last of the highest priority.
// None for an empty queue.
std::optional<size_t> winner(std::span<const TooltipRequest> requests);

// The shop panel's offset is the phase machine's (level::shop_slide_offset).
// The slide progress now: the time since the last phase change over 0.3 s.
float shop_slide_t(const Game& game);

// Sorts the queue by priority (stable) and draws a copy of the last request.
// Does not empty the queue.
void draw_top_tooltip(Game& game, SpriteList& sprites);
void draw_tooltip(Game& game, SpriteList& sprites, TooltipRequest request);
// The request's lines wrapped to `width`, in order.
std::vector<std::string> collect_entries(const std::vector<std::string>& lines, float width, const Game& game);
// The lines from the origin, 15 px apart: centred on x, or left-aligned with a
// one-pixel shadow unless `plain`.
void draw_tooltip_lines(Game& game, Origin origin, const std::vector<std::string>& lines, bool centred,
                        SpriteList& sprites, bool plain);

}  // namespace tooltip
}  // namespace tk
