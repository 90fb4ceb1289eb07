// Heart notices: pruned by age, and never more than the screen can use.
#include "sim/heart_notice.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/effect.h"

namespace tk {
namespace {

TEST(HeartNotices, NoMoreShowThanTheScreenCanUse) {
  std::vector<HeartNotice> notices;
  for (size_t k = 0; k < Effects::pool_capacity + 10; ++k) {
    levelns::push_heart_notice(notices, HeartNotice{1.0, float(k), 0.0f, true});
  }
  ASSERT_EQ(notices.size(), Effects::pool_capacity);
  EXPECT_EQ(notices.back().x, float(Effects::pool_capacity - 1));
  // Once the shown ones age out, new ones show again.
  levelns::prune_heart_notices(notices, 1.0 + levelns::heart_notice_seconds);
  levelns::push_heart_notice(notices, HeartNotice{2.0, 7.0f, 0.0f, true});
  EXPECT_EQ(notices.size(), 1u);
}

}  // namespace
}  // namespace tk
