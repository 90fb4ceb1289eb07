// Heart notices: the small broken-heart animation where a life was lost.
// Drawing them waits for the in-game interface; pruning by age is here.
#pragma once

#include <vector>

#include "render/sprite.h"

namespace tk {

struct Game;

struct HeartNotice {
  double time = 0.0;  // seconds since start when it began
  float x = 0.0f;
  float y = 0.0f;
  bool in_world = false;  // a place on the map that follows the camera, else a fixed view place
};

namespace levelns {

inline constexpr double heart_notice_seconds = 0.66;

// Appends the heart notices' sprites. Waiting for the in-game interface: draws nothing yet.
void draw_heart_notices(Game& game, SpriteList& list);
// Drops the notices older than 0.66 s at `now` (seconds since start).
void prune_heart_notices(std::vector<HeartNotice>& notices, double now);

}  // namespace levelns
}  // namespace tk
