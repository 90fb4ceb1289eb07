#include "ui/build_input.h"

namespace tk::build {

void handle_build_input(Game& /*game*/) {}
void draw_hand_preview(Game& /*game*/, SpriteList& /*list*/) {}

}  // namespace tk::build
