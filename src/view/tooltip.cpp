#include "view/tooltip.h"

namespace tk::tooltip {

void draw_top_tooltip(std::span<const TooltipRequest> /*requests*/, SpriteList& /*list*/) {
  // The tooltip's text block and shop layout are the in-game interface's to draw.
}

}  // namespace tk::tooltip
