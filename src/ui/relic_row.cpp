/*
 * Builds the relic row in two passes, frames by slot count and then icons by relics owned, testing
 * the pointer against each icon as it is drawn.
 */
#include "ui/relic_row.h"

#include "app/game.h"
#include "content/relic.h"
#include "content/upgrade.h"
#include "ui/ui_component.h"
#include "view/hud_draw.h"
#include "view/tooltip.h"

namespace tk::ui_main {

bool show_relic_slots(Game& game, SpriteList& list) {
  const Level& level = game.level;
  const size_t frames = hud::relic_frames_to_draw(level.relic_slots, 0.0f, sprite::view_width);
  // Frames can outnumber relics: with 5 frames and 2 relics, frames 2 to 4 have no relic, so the
  // size is tested before the index is used.
  for (size_t i = 0; i < frames; ++i) {
    // A frame marks a curse only while a curse sits in it.
    const bool curse = i < level.relics.size() && relic::rarity(level.relics[i]) == Rarity::Curse;
    hud::push_relic_frame(list, curse ? SpriteName("curse_slot") : SpriteName("relic_slot"),
                          hud::relic_slot_centre(i));
  }
  bool hovered = false;
  for (size_t i = 0; i < level.relics.size(); ++i) {
    const Relic r = level.relics[i];
    const Vec2 corner = hud::relic_icon_corner(i);
    relic::push_icon(r, list, corner.x, corner.y, -0.941f, Colour{1.0f, 1.0f, 1.0f, 1.0f});
    // Corner plus 8 is the middle of the 16 by 16 icon.
    if (ui_component::rect_contains(corner + Vec2{8.0f, 8.0f}, Vec2{16.0f, 16.0f}, game.input.mouse)) {
      game.tooltip_requests.push_back(TooltipRequest{
          .lines = relic::tooltip_lines(r, game.locale),
          .preview = Upgrade::relic(r),
          .priority = 200,
          .centred = false,
      });
      hovered = true;
    }
  }
  return hovered;
}

}  // namespace tk::ui_main
