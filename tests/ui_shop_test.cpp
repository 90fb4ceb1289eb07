// The shop panel through whole frames of a headless game: where the offers and
// buttons sit (also while the panel slides), what each button does to the
// level, the undo history and the sounds, and the prices it shows.
#include "ui/shop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "sim/level_phase.h"
#include "sim/relic_acquire.h"
#include "sim/shop_offers.h"
#include "support/headless_game.h"
#include "support/shop_buttons.h"

namespace tk {
namespace {

using K = EntityType::Kind;

// These two entity kinds fill most offers below. Where both appear, wheat usually sits in a
// neighbouring slot, so a refill or reroll can be checked against it.
const Upgrade sunflower = Upgrade::entity(EntityType(K::Sunflower));
const Upgrade wheat = Upgrade::entity(EntityType(K::Wheat));

// The price is unsigned, which lets a test pass values beyond the int32_t range. Offers are
// unlocked unless a test says otherwise.
ShopEntry offer(Upgrade item, uint32_t price, bool locked = false) { return ShopEntry{item, price, locked}; }

// The shop open on day 3, four offers, the pointer away from every button.
void open_shop(test::HeadlessGame& h, std::vector<std::optional<ShopEntry>> offers) {
  // The sums expected below start from this 100 gold. Tests that need other relics, slots or a
  // build bar set them after this call, on top of the frame already run here.
  h.setup().stack({MenuState::Game}).phase(GameState::ShopOpen).day(3).tutorial(false).gold(100);
  h->phase_started = h.seconds();
  h->level.choices_upgrade = std::move(offers);
  // The credit count and its displayed copy start equal at 3, so a banish can be checked on both.
  h->level.banish_credits = h->level.disp_banish = 3;
  h.move_to({600, 200});
  h.frame();
}

using test::banish_button;
using test::buy_button;
using test::click;
using test::lock_button;
using test::reroll_button;

// Pushes n copies of the current level. Afterwards the count tells what an action did to the
// history: 0 means it was cleared, n means it was left alone.
void fill_undo(test::HeadlessGame& h, int n) {
  for (int i = 0; i < n; ++i) h->undo_history.push(h->level);
}

// Returns the x of each sprite of the last frame whose name begins with "frame_". Sorting makes
// the result independent of the draw order; equal values are kept, so a frame drawn twice would
// show up.
std::vector<float> frame_xs(const test::HeadlessGame& h) {
  std::vector<float> xs;
  for (const Sprite& s : h.sprites()) {
    if (std::string_view(s.name).starts_with("frame_")) xs.push_back(s.position.x);
  }
  std::sort(xs.begin(), xs.end());
  return xs;
}

// Slots are 96 px apart and centred on x = 320, half the 640 px screen: slot i of n sits at 320 +
// 96 * (i - (n - 1) / 2). With four slots the first is at 320 - 144 = 176, with five at 320 - 192
// = 128.
TEST(ShopLayout, OfferSlotsAreCentredForFourAndFiveSlotsAndEmptySlotsLeaveGaps) {
  struct Case {
    size_t n;
    std::vector<float> xs;
  };
  for (const Case& c : {Case{4, {176, 272, 368, 464}}, Case{5, {128, 224, 320, 416, 512}}}) {
    for (size_t i = 0; i < c.n; ++i) EXPECT_FLOAT_EQ(shop::offer_slot_x(c.n, i, 0.0f), c.xs[i]) << c.n << " " << i;
  }
  test::HeadlessGame h;
  // Slot 1 of five is empty. The frame at 224 is missing from the result while the others keep
  // their places, so offers do not close up around a gap.
  open_shop(h, {offer(sunflower, 5), std::nullopt, offer(wheat, 5), offer(Upgrade::relic(Relic::Dice), 5),
                offer(Upgrade::relic(Relic::Hammer), 5)});
  EXPECT_EQ(frame_xs(h), (std::vector<float>{128, 320, 416, 512}));
}

// From 5 to 21 slots the price is 2 to the power (slots - 5): 6 slots give 2, 12 give 128 and 21
// give 65536. Fewer slots stay at 1, and from 22 on there is no price, which also means no button.
TEST(ShopLayout, RelicSlotPricesDoubleUpToTheTwentySecondSlot) {
  struct Case {
    int32_t slots;
    std::optional<int32_t> price;
  };
  // Below six slots (and at either end of the type, which no file holds but
  // the level may) the price neither shifts out of range nor wraps.
  for (const Case& c : {Case{6, 2}, Case{7, 4}, Case{8, 8}, Case{12, 128}, Case{21, 65536}, Case{22, std::nullopt},
                        Case{30, std::nullopt}, Case{5, 1}, Case{0, 1}, Case{-1, 1}, Case{INT32_MIN, 1},
                        Case{INT32_MAX, std::nullopt}}) {
    EXPECT_EQ(shop::relic_slot_price(c.slots), c.price) << c.slots;
  }
  test::HeadlessGame h;
  open_shop(h, {});
  for (const Case& c : {Case{6, 2}, Case{21, 65536}, Case{22, std::nullopt}}) {
    h.setup().relic_slots(c.slots);
    // Emptied before the frame, so that the search below finds just what this slot count draws and
    // no label from the previous case.
    h.texts().clear();
    h.frame();
    // Relic slot i is centred at 24 * i + 15, so the button stands one place past the last slot:
    // with 6 slots at x = 159, with 21 at 519. These are whole numbers that a float holds exactly,
    // which is why the search may compare with ==.
    const float x = 24.0f * float(c.slots) + 15.0f;
    const bool button = std::any_of(h.sprites().begin(), h.sprites().end(), [&](const Sprite& s) {
      return std::string_view(s.name).starts_with("tiny_button") && s.position.x == x && s.position.y == 28.0f;
    });
    EXPECT_EQ(button, c.price.has_value()) << c.slots;
    if (c.price) {
      // The player has 100 gold, so 65536 carries the red colour prefix and 2 is drawn plain. The
      // label starts 10 px right of the button's centre and 4 px above it.
      const std::string text = (*c.price > 100 ? "|cCF573CFF$" : "$") + std::to_string(*c.price);
      const render_text::CapturedText* t = h.texts().find(text);
      ASSERT_NE(t, nullptr) << text;
      EXPECT_FLOAT_EQ(t->x, 24.0f * float(c.slots) + 25.0f);
      EXPECT_FLOAT_EQ(t->y, 24.0f);
    }
  }
}

// With 7 slots the price is 4, so 100 gold becomes 96, in the displayed amount as well. Unlike
// buying an offer, this leaves the undo history as it was.
TEST(ShopRules, BuyingARelicSlot) {
  test::HeadlessGame h;
  open_shop(h, {});
  h.setup().relic_slots(7);
  fill_undo(h, 2);
  click(h, {24.0f * 7 + 15.0f, 28.0f});
  EXPECT_EQ(h->level.relic_slots, 8);
  EXPECT_EQ(h->level.gold, 96);
  EXPECT_EQ(h->level.disp_gold, 96);
  EXPECT_EQ(h->undo_history.count(), 2u);
  EXPECT_EQ(h.sound_count("event:/Events/BuyRelicSlot"), 1u);
}

// Each paid reroll raises the next price by one: gold goes 100, 97, 93, 88 while the cost goes 3,
// 4, 5, 6. A free reroll uses up its flag and leaves both gold and cost alone, so the last part
// still faces a price of 6.
TEST(ShopRules, RerollsCostThreeFourFiveAndAFreeOneShowsNothingToPay) {
  test::HeadlessGame h;
  open_shop(h, {offer(sunflower, 5), offer(wheat, 5, true), std::nullopt, std::nullopt});
  h->level.reroll_cost = 3;
  for (int32_t cost : {3, 4, 5}) {
    h.texts().clear();
    h.frame();
    EXPECT_TRUE(h.texts().drew("$" + std::to_string(cost)));
    const int32_t gold = h->level.gold;
    // Filled again on each pass because the reroll empties the history. Without this the later
    // passes would find it at 0 whatever the reroll did.
    fill_undo(h, 1);
    click(h, reroll_button);
    EXPECT_EQ(h->level.gold, gold - cost);
    EXPECT_EQ(h->level.disp_gold, gold - cost);
    EXPECT_EQ(h->level.reroll_cost, cost + 1);
    EXPECT_EQ(h->undo_history.count(), 0u);
    // The comparison covers price and lock flag as well as the item, so a locked offer must come
    // through a reroll wholly unchanged.
    EXPECT_EQ(h->level.choices_upgrade[1], offer(wheat, 5, true)) << "locked offers stay";
  }
  EXPECT_EQ(h.sound_count("event:/Events/UpgradeReroll"), 3u);

  h->level.free_reroll = true;
  h.texts().clear();
  h.frame();
  const render_text::CapturedText* t = h.texts().find("$0");
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->x, 354.0f);
  EXPECT_FLOAT_EQ(t->y, 282.0f);
  const int32_t gold = h->level.gold;
  click(h, reroll_button);
  EXPECT_EQ(h->level.gold, gold);
  EXPECT_FALSE(h->level.free_reroll);
  EXPECT_EQ(h->level.reroll_cost, 6);

  // One gold short of the price of 6: the label turns red and the click must change nothing.
  h.setup().gold(5);
  h.texts().clear();
  h.frame();
  EXPECT_TRUE(h.texts().drew("|cCF573CFF$6"));
  click(h, reroll_button);
  EXPECT_EQ(h->level.gold, 5) << "the disabled reroll does nothing";
}

// Buys the offer in slot 1 while wheat waits in slot 0. A kind joins the build bar, a relic joins
// the relic row, and either way the gold is paid, the undo history is cleared and the slot is
// refilled.
TEST(ShopRules, BuyingAnItem) {
  struct Case {
    const char* name;
    Upgrade item;
    uint32_t price;
    int32_t gold_after;
    std::vector<Relic> relics_after;
    size_t build_menu_after;
    bool free_reroll;
  };
  // Build bar sizes include the House set up below, so 2 means the kind was added. A price equal
  // to the gold held is affordable. The pot costs 20 and gives back 10, hence 100 - 20 + 10 = 90,
  // and it takes no relic slot. Dice grants a free reroll as soon as it is bought.
  const Case cases[] = {
      {"entity kind", sunflower, 7, 93, {}, 2, false},
      {"all the gold there is", sunflower, 100, 0, {}, 2, false},
      {"relic", Upgrade::relic(Relic::Dice), 12, 88, {Relic::Dice}, 1, true},
      {"pot of gold, not kept", Upgrade::relic(Relic::PotOfGold), 20, 90, {}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    open_shop(h, {offer(wheat, 5), offer(c.item, c.price), std::nullopt, std::nullopt});
    h.setup().build_menu({EntityType(K::House)});
    fill_undo(h, 3);
    click(h, buy_button(1));
    EXPECT_EQ(h->level.gold, c.gold_after);
    EXPECT_EQ(h->level.disp_gold, c.gold_after);
    EXPECT_EQ(h->level.relics, c.relics_after);
    EXPECT_EQ(h->level.build_menu.size(), c.build_menu_after);
    EXPECT_EQ(h->level.free_reroll, c.free_reroll);
    // Equality, not a bit test: the purchase must set the flags the item itself brings plus the
    // bit of value 2, and no others.
    EXPECT_EQ(h->level.flags, upgrade::gain_flags(c.item) | 2u);
    EXPECT_EQ(h->undo_history.count(), 0u);
    EXPECT_EQ(h.sound_count("event:/Events/Buy"), 1u);
    ASSERT_TRUE(h->level.choices_upgrade[1].has_value()) << "refilled at once";
    EXPECT_NE(h->level.choices_upgrade[1]->item, c.item);
    EXPECT_NE(h->level.choices_upgrade[1]->item, wheat) << "never a second copy of another slot's item";
  }
}

// The relic's five credits arrive on top of the starting three within the purchase itself. Each
// credit has its own coin, which starts within 8 px of the Buy button on both axes, because the
// click left the pointer there.
TEST(ShopRules, ABoughtRelicActsAtOnceAndItsCoinsStartAtThePointer) {
  test::HeadlessGame h;
  open_shop(h, {offer(Upgrade::relic(Relic::BlackHole), 10), std::nullopt, std::nullopt, std::nullopt});
  click(h, buy_button(0));
  EXPECT_EQ(h->level.banish_credits, 3 + 5);
  size_t coins = 0;
  for (const Coin& c : h->effects.coins) {
    if (c.kind != Coin::Banish) continue;
    ++coins;
    EXPECT_LE(std::abs(c.pos.x - buy_button(0).x), 8.0f);
    EXPECT_LE(std::abs(c.pos.y - buy_button(0).y), 8.0f);
  }
  EXPECT_EQ(coins, 5u);
}

// Two DreamCatchers still pay a single credit, 3 + 1 = 4, and the coin comes from the first of
// them in slot 2, at x = 63. The basket in slot 1 pays one life from x = 39. That makes two coins
// in all, not three.
TEST(ShopRules, DreamCatcherAndShoppingBasketPayOnEveryPurchaseFromTheirSlots) {
  test::HeadlessGame h;
  open_shop(h, {offer(sunflower, 5), std::nullopt, std::nullopt, std::nullopt});
  h.setup().relics({Relic::Dice, Relic::ShoppingBasket, Relic::DreamCatcher, Relic::DreamCatcher});
  const int32_t lives = h->level.lives;
  click(h, buy_button(0));
  EXPECT_EQ(h->level.banish_credits, 4);
  EXPECT_EQ(h->level.lives, lives + 1);
  ASSERT_EQ(h->effects.coins.size(), 2u);
  for (const Coin& c : h->effects.coins) {
    const float slot_x = c.kind == Coin::Banish ? 24.0f * 2 + 15.0f : 24.0f * 1 + 15.0f;
    EXPECT_LE(std::abs(c.pos.x - slot_x), 8.0f);
  }
}

// Room is checked only in the place the item would go: relics against the relic slots, kinds
// against the ten places of the build bar. The last two cases show that a full row of the other
// sort does not matter. The pot of gold is refused too, although buying it would not occupy a
// slot.
TEST(ShopRules, ABuyWithoutRoomIsRefusedWithTheSlotsWarning) {
  struct Case {
    const char* name;
    Upgrade item;
    std::vector<Relic> relics;
    size_t build_menu;
    bool accepted;
  };
  const std::vector<Relic> seven = {Relic::Dice, Relic::Hammer, Relic::Salt, Relic::Poverty,
                                    Relic::Whetstone, Relic::Sundial, Relic::Trowel};
  const Case cases[] = {
      {"relic, slots full", Upgrade::relic(Relic::Mirror), {seven.begin(), seven.end() - 1}, 0, false},
      {"relic, more relics than slots (edited level)", Upgrade::relic(Relic::Mirror), seven, 0, false},
      {"pot of gold, slots full", Upgrade::relic(Relic::PotOfGold), seven, 0, false},
      {"kind, bar full", sunflower, {}, 10, false},
      {"relic, bar full", Upgrade::relic(Relic::Mirror), {}, 10, true},
      {"kind, slots full", sunflower, seven, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    open_shop(h, {offer(c.item, 5), std::nullopt, std::nullopt, std::nullopt});
    h.setup().relics(c.relics).build_menu(std::vector<EntityType>(c.build_menu, EntityType(K::House)));
    fill_undo(h, 1);
    // A copy taken just before the click. A refused purchase must match it in each field compared
    // below, and the undo history must keep its one entry.
    const Level before = h->level;
    click(h, buy_button(0));
    if (c.accepted) {
      EXPECT_EQ(h->level.gold, 95);
      EXPECT_EQ(h.sound_count("event:/Events/Buy"), 1u);
      continue;
    }
    EXPECT_EQ(h->level.gold, before.gold);
    EXPECT_EQ(h->level.relics, before.relics);
    EXPECT_EQ(h->level.build_menu, before.build_menu);
    EXPECT_EQ(h->level.choices_upgrade, before.choices_upgrade);
    EXPECT_EQ(h->level.flags, before.flags);
    EXPECT_EQ(h->level.banish_credits, before.banish_credits);
    EXPECT_EQ(h->undo_history.count(), 1u);
    EXPECT_EQ(h.sound_count("event:/Events/UiInvalid"), 1u);
    EXPECT_EQ(h.sound_count("event:/Events/Buy"), 0u);
    ASSERT_FALSE(h->warnings.empty());
    EXPECT_EQ(h->warnings.back().kind, WarningKind::Slots);
  }
}

TEST(ShopRules, UnaffordableOffersCannotBeBoughtWhateverTheirPrice) {
  // A price beyond the signed range (only an edited file holds one) is not a
  // negative price.
  for (uint32_t price : {101u, 0x80000000u, 0xFFFFFFFFu}) {
    test::HeadlessGame h;
    open_shop(h, {offer(sunflower, price), std::nullopt, std::nullopt, std::nullopt});
    h.texts().clear();
    h.frame();
    EXPECT_TRUE(h.texts().drew("|cCF573CFF$" + std::to_string(price))) << price;
    click(h, buy_button(0));
    EXPECT_EQ(h->level.gold, 100) << price;
    EXPECT_TRUE(h->level.build_menu.empty()) << price;
  }
}

// Banishing an offer costs one credit, clears the undo history and refills the slot. A kind goes
// on the banished list; the Mirror leaves the shop without being listed.
TEST(ShopRules, BanishingAnOffer) {
  struct Case {
    const char* name;
    Upgrade item;
    bool recorded;
  };
  for (const Case& c : {Case{"kind", sunflower, true}, Case{"mirror", Upgrade::relic(Relic::Mirror), false}}) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    open_shop(h, {offer(wheat, 5), offer(c.item, 5), std::nullopt, std::nullopt});
    h.setup().relics({Relic::Dice, Relic::BoneChimes});
    fill_undo(h, 2);
    click(h, banish_button(1));
    EXPECT_EQ(h->level.banish_credits, 2);
    EXPECT_EQ(h->level.disp_banish, 2);
    EXPECT_EQ(h->level.banished, c.recorded ? std::vector<Upgrade>{c.item} : std::vector<Upgrade>{});
    EXPECT_EQ(h->level.gold, 102) << "BoneChimes: two gold coins";
    EXPECT_EQ(h->undo_history.count(), 0u);
    EXPECT_EQ(h.sound_count("event:/Events/UpgradeBanish"), 1u);
    ASSERT_TRUE(h->level.choices_upgrade[1].has_value());
    EXPECT_NE(h->level.choices_upgrade[1]->item, wheat);
  }
}

// The same banish is made on both days, and the achievement is sent on day 2 but not on day 1.
TEST(ShopRules, BanishingEverythingIsAwardedFromDayTwo) {
  for (int32_t day : {1, 2}) {
    test::HeadlessGame h;
    open_shop(h, {offer(Upgrade::relic(Relic::Mirror), 5), offer(sunflower, 5), std::nullopt, std::nullopt});
    h.setup().day(day);
    // Nothing is left to refill with.
    for (const Upgrade& u : upgrade::full_item_list()) {
      if (u != sunflower && u != Upgrade::relic(Relic::Mirror)) h->level.banished.push_back(u);
    }
    click(h, banish_button(1));
    EXPECT_FALSE(h->level.choices_upgrade[1].has_value());
    EXPECT_EQ(h->effects.achievements_sent.contains(Achievement(Achievement::BANISH_EVERYTHING)), day >= 2) << day;
  }
}

// The steps build on one another, so their order matters. Credits go 3, 2, 1, 1, 0 and gold goes
// 100, 102, 104, 104, 104 over the first four clicks; the click on the curse costs nothing and the
// one on BoneChimes pays nothing.
TEST(ShopRules, BanishingFromTheBuildBarAndTheRelicRow) {
  test::HeadlessGame h;
  open_shop(h, {});
  h.setup()
      .build_menu({EntityType(K::House), EntityType(K::Sunflower), EntityType(K::Wheat)})
      .relics({Relic::BoneChimes, Relic::Poverty, Relic::Mirror, Relic::Dice});
  fill_undo(h, 2);
  h.frame();
  click(h, test::build_bar_banish_button(1));
  EXPECT_EQ(h->level.build_menu, (std::vector<EntityType>{EntityType(K::House), EntityType(K::Wheat)}));
  EXPECT_EQ(h->level.banished, (std::vector<Upgrade>{sunflower}));
  EXPECT_EQ(h->level.gold, 102) << "BoneChimes";

  click(h, test::relic_banish_button(2));  // Mirror: removed, not recorded
  EXPECT_EQ(h->level.relics, (std::vector<Relic>{Relic::BoneChimes, Relic::Poverty, Relic::Dice}));
  EXPECT_EQ(h->level.banished.size(), 1u);

  // Taking out the Mirror moved Dice down to index 2, while Poverty stays at index 1 and
  // BoneChimes at 0, so both indices used from here on still fit.
  click(h, test::relic_banish_button(1));  // Poverty: a curse has no button
  EXPECT_EQ(h->level.relics.size(), 3u);

  click(h, test::relic_banish_button(0));  // BoneChimes itself: no second copy pays
  EXPECT_EQ(h->level.relics, (std::vector<Relic>{Relic::Poverty, Relic::Dice}));
  EXPECT_EQ(h->level.banished.back(), Upgrade::relic(Relic::BoneChimes));
  EXPECT_EQ(h->level.gold, 104) << "two BoneChimes coins for the Mirror, none for itself";
  EXPECT_EQ(h->level.banish_credits, 0);
  EXPECT_EQ(h->undo_history.count(), 2u) << "these banishes keep the undo history";
  // One sound each for Sunflower, Mirror and BoneChimes; the click on Poverty made none.
  EXPECT_EQ(h.sound_count("event:/Events/UpgradeBanish"), 3u);

  click(h, test::build_bar_banish_button(0));  // out of credits
  EXPECT_EQ(h->level.build_menu.size(), 2u);
}

// An item already banished (the cheats banish whole rarities) is listed once
// when the build bar or the relic row banishes it again.
TEST(ShopRules, BanishingAnItemAlreadyBanishedListsItOnce) {
  test::HeadlessGame h;
  open_shop(h, {});
  h.setup().build_menu({EntityType(K::House), EntityType(K::Sunflower)}).relics({Relic::Dice});
  const std::vector<Upgrade> banished = {sunflower, Upgrade::relic(Relic::Dice)};
  h->level.banished = banished;
  h.frame();
  click(h, test::build_bar_banish_button(1));  // Sunflower off the build bar
  click(h, test::relic_banish_button(0));  // Dice off the relic row
  EXPECT_EQ(h->level.build_menu, std::vector<EntityType>{EntityType(K::House)});
  EXPECT_TRUE(h->level.relics.empty());
  // Both banishes are still paid for, 3 - 2 = 1, although the list gains no entry and keeps its
  // order.
  EXPECT_EQ(h->level.banish_credits, 1);
  EXPECT_EQ(h->level.banished, banished);
}

TEST(ShopRules, LockPlaysUnlockItemWhenLockingAndLockItemWhenUnlocking) {
  test::HeadlessGame h;
  open_shop(h, {offer(sunflower, 5), std::nullopt, std::nullopt, std::nullopt});
  fill_undo(h, 1);
  click(h, lock_button(0));
  EXPECT_TRUE(h->level.choices_upgrade[0]->locked);
  EXPECT_EQ(h.sound_count("event:/Events/UnlockItem"), 1u);
  // Takes the pointer off the button for a frame, so that the second click is a separate hover and
  // press.
  h.move_to({600, 200});
  h.frame();
  click(h, lock_button(0));
  EXPECT_FALSE(h->level.choices_upgrade[0]->locked);
  EXPECT_EQ(h.sound_count("event:/Events/LockItem"), 1u);
  // Neither locking nor unlocking touches the undo history, unlike buying, rerolling or banishing
  // an offer.
  EXPECT_EQ(h->undo_history.count(), 1u);
}

TEST(ShopPanel, ButtonsWorkAtTheirSlidingPlaces) {
  test::HeadlessGame h;
  open_shop(h, {offer(sunflower, 5), std::nullopt, std::nullopt, std::nullopt});
  h.setup().phase(GameState::ShopSlideIn);
  h->phase_started = h.seconds();
  // Near the overshoot's lowest point, about 35 px below the resting place,
  // where the panel hardly moves from one frame to the next.
  h.advance_seconds(0.18);
  // Works out the panel's current offset from the same clock the slide started on: 0.18 s of 0.3 s
  // is t = 0.6. It is a lambda because frames run between the uses, and the second click needs the
  // offset of its own moment.
  auto offset_now = [&] {
    const float t = static_cast<float>(std::clamp((h.seconds() - h->phase_started) / double(0.3f), 0.0, 1.0));
    return level::shop_slide_offset(GameState::ShopSlideIn, t);
  };
  // Makes sure the panel is far enough from rest for the next click to miss the button. Otherwise
  // that click could buy the offer and the test would say nothing about sliding.
  ASSERT_GT(offset_now(), 25.0f);
  // The Buy button's resting place is empty now.
  click(h, buy_button(0));
  EXPECT_TRUE(h->level.build_menu.empty());
  // The second click proves something only while the panel is still sliding, so the test stops
  // here if the first click's frames ended the phase.
  ASSERT_EQ(h->level.game_state, GameState::ShopSlideIn);
  click(h, buy_button(0) + Vec2{0.0f, offset_now()});
  EXPECT_EQ(h->level.build_menu, (std::vector<EntityType>{EntityType(K::Sunflower)}));
}

// The winning tooltip changes with the pointer: the centred help text at priority 32 when nothing
// is hovered, the offer at 200 with a preview of its item, and the banish button's own text at
// 256.
TEST(ShopPanel, TooltipsOfTheOffersAndTheHelpText) {
  test::HeadlessGame h;
  open_shop(h, {offer(sunflower, 5), std::nullopt, std::nullopt, std::nullopt});
  ASSERT_NE(h.tooltip_winner(), nullptr);
  EXPECT_EQ(h.tooltip_winner()->priority, 32);
  EXPECT_TRUE(h.tooltip_winner()->centred);
  ASSERT_EQ(h.tooltip_winner()->lines.size(), 3u);
  EXPECT_TRUE(h.tooltip_winner()->lines[0].starts_with("|cA8CA58FF"));

  h.move_to({176.0f, 70.0f});
  h.frame();
  ASSERT_NE(h.tooltip_winner(), nullptr);
  EXPECT_EQ(h.tooltip_winner()->priority, 200);
  EXPECT_FALSE(h.tooltip_winner()->centred);
  EXPECT_EQ(h.tooltip_winner()->preview, sunflower);

  // The offer's hover area reaches 48 px sideways and 32 px up from its centre at (176, 80). The
  // point (128, 48) lies exactly on that border and must fall back to the help text, so the test
  // for being inside is strict.
  h.move_to({176.0f - 48.0f, 80.0f - 32.0f});  // the exact corner is outside
  h.frame();
  EXPECT_EQ(h.tooltip_winner()->priority, 32);

  h.move_to(banish_button(0));
  h.frame();
  EXPECT_EQ(h.tooltip_winner()->priority, 256);
  EXPECT_TRUE(h.tooltip_winner()->centred);
}

TEST(ShopPanel, PricesAndBanishLabelsTurnRedWhenShort) {
  test::HeadlessGame h;
  open_shop(h, {offer(sunflower, 5), offer(wheat, 500), std::nullopt, std::nullopt});
  h.texts().clear();
  h.frame();
  // The price label belongs to slot 0 of four, centred at (176, 80), which puts it at (210, 115).
  const render_text::CapturedText* cheap = h.texts().find("$5");
  ASSERT_NE(cheap, nullptr);
  EXPECT_FLOAT_EQ(cheap->x, 176.0f + 34.0f);
  EXPECT_FLOAT_EQ(cheap->y, 80.0f + 35.0f);
  EXPECT_TRUE(h.texts().drew("|cCF573CFF$500"));
  EXPECT_TRUE(h.texts().drew("|{banish}1"));
  // A banish costs one credit. With three in hand the label was plain; with none it turns red, and
  // the click below must leave the banished list empty.
  h->level.banish_credits = 0;
  h.texts().clear();
  h.frame();
  EXPECT_TRUE(h.texts().drew("|cA53030FF|{banish}1"));
  click(h, banish_button(0));
  EXPECT_TRUE(h->level.banished.empty());
}

}  // namespace
}  // namespace tk
