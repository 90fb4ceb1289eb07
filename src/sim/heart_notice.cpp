#include "sim/heart_notice.h"

#include <algorithm>

#include "sim/effect.h"

namespace tk::levelns {

void prune_heart_notices(std::vector<HeartNotice>& notices, double now) {
  // The age is compared in single precision: a notice stamped t0 goes exactly at t0 + 0.66.
  std::erase_if(notices, [&](const HeartNotice& n) {
    return static_cast<float>(now - n.time) >= static_cast<float>(heart_notice_seconds);
  });
}

void push_heart_notice(std::vector<HeartNotice>& notices, HeartNotice notice) {
  if (notices.size() < Effects::pool_capacity) notices.push_back(notice);
}

}  // namespace tk::levelns
