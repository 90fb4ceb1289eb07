#include "ui/warning.h"

namespace tk::warning {

void draw_warnings(Game& /*game*/, SpriteList& /*list*/) {
  // The warning line and its fading are the in-game interface's to draw.
}

}  // namespace tk::warning

namespace tk::levelns {

void draw_heart_notices(Game& /*game*/, SpriteList& /*list*/) {
  // The broken-heart animation is the in-game interface's to draw.
}

}  // namespace tk::levelns
