// Heart notices: the small broken-heart animation where a life was lost.
// Pruning by age is here; the in-game interface draws them (ui/warning).
#pragma once

#include <vector>

namespace tk {

struct HeartNotice {
  double time = 0.0;  // seconds since start when it began
  float x = 0.0f;
  float y = 0.0f;
  bool in_world = false;  // a place on the map that follows the camera, else a fixed view place
};

namespace levelns {

inline constexpr double heart_notice_seconds = 0.66;

// Drops the notices whose age at `now` (seconds since start) is 0.66 s or more.
void prune_heart_notices(std::vector<HeartNotice>& notices, double now);
// Adds a notice while fewer show than the screen can use (`Effects::pool_capacity`,
// however many enemies reach a shed at once); past that it is not shown.
void push_heart_notice(std::vector<HeartNotice>& notices, HeartNotice notice);

}  // namespace levelns
}  // namespace tk
