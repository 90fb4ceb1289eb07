#include "ui/shop.h"

namespace tk::shop {

void show_shop(Game& /*game*/, SpriteList& /*list*/, Vec2 /*offset*/, float /*t*/) {}

}  // namespace tk::shop
