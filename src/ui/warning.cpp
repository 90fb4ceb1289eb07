#include "ui/warning.h"

namespace tk::warning {

void draw_warnings(Game& /*game*/, SpriteList& /*list*/) {
  // The warning line and its fading are the in-game interface's to draw.
}

}  // namespace tk::warning
