#include "sim/heart_notice.h"

#include <algorithm>

namespace tk::levelns {

void prune_heart_notices(std::vector<HeartNotice>& notices, double now) {
  std::erase_if(notices, [&](const HeartNotice& n) { return now - n.time > heart_notice_seconds; });
}

}  // namespace tk::levelns
