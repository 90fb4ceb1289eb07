#include "ui/menu/daily_run_screen.h"

namespace tk::daily_run_screen {

void show_daily_run_screen(Game& /*game*/, SpriteList& /*list*/) {}

}  // namespace tk::daily_run_screen
