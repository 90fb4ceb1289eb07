// One queued tooltip. Parts of the interface push requests during the frame,
// and once per frame the one with the highest priority is drawn
// (ui/tooltip_queue).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/upgrade.h"
#include "render/sprite.h"

namespace tk {

struct TooltipRequest {
  std::vector<std::string> lines;  // text lines with markup, wrapped when drawn
  std::optional<Upgrade> preview;  // the item whose icon, frame and tiles go beside the text in the shop layout
  int32_t priority = 0;  // larger wins; among equals the latest pushed
  bool centred = false;
};

}  // namespace tk
