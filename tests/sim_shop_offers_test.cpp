#include "sim/shop_offers.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

TEST(Upgrade, FullItemListHolds162DistinctItemsWithoutCurses) {
  std::span<const Upgrade> items = upgrade::full_item_list();
  ASSERT_EQ(items.size(), 162u);
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_NE(items[i].rarity(), Rarity::Curse) << upgrade::full_item_names[i];
    EXPECT_FALSE(items[i].is_in_list(items.subspan(0, i))) << upgrade::full_item_names[i] << " twice";
  }
  EXPECT_EQ(items.front(), Upgrade::entity(EntityType(EntityType::Sunflower)));
  EXPECT_EQ(items[35], Upgrade::entity(EntityType::tumkin(TumkinKind::KnifeTumkin)));
  EXPECT_EQ(items.back(), Upgrade::relic(*relic::from_name("FullMoon")));
  EXPECT_EQ(Upgrade::relic(Relic::BunkBed).rarity(), relic::rarity(Relic::BunkBed));
}

}  // namespace
}  // namespace tk
