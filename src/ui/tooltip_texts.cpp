#include "ui/tooltip_texts.h"

namespace tk::tooltip {

void request_entity_tooltip(Game& /*game*/, SpriteList& /*list*/) {}
void play_hover_sound(Game& /*game*/) {}
void request_resource_tooltips(Game& /*game*/) {}

}  // namespace tk::tooltip
