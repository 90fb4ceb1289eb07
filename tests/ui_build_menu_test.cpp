// The build bar through whole frames of a headless game: the live bar's
// panel, backgrounds, icons, prices and slot clicks, and the read-only twin
// of the delay before a raid.
#include "ui/build_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "render/render_text.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "util/hash_rng.h"

namespace tk {
namespace {

using K = EntityType::Kind;

// Two building kinds that differ, so a slot's content can be told apart, and a tumkin as the kind
// that needs housing.
const EntityType house{K::House};
const EntityType sunflower{K::Sunflower};
const EntityType knife = EntityType::tumkin(TumkinKind::KnifeTumkin);

// The dearest and the cheapest of a few kinds that need no housing.
EntityType by_cost(bool dearest) {
  // Chosen by the game's own prices at run time, so the tests hold no price themselves. Among
  // equal prices the first in this list wins, for the dearest as for the cheapest.
  std::vector<EntityType> kinds = {house, sunflower, EntityType(K::Wheat), EntityType(K::Coffee),
                                   EntityType(K::Rice), EntityType(K::Pumpkin), EntityType(K::Sprinkler)};
  auto cheaper = [](const EntityType& a, const EntityType& b) { return a.build_cost() < b.build_cost(); };
  return dearest ? *std::max_element(kinds.begin(), kinds.end(), cheaper)
                 : *std::min_element(kinds.begin(), kinds.end(), cheaper);
}

// Prepares a game with the given bar but runs no frame, so a test can still change gold, map or
// hand before anything is drawn. The phase starts at the current clock time, and the pointer waits
// at (320, 150), away from the bar.
void bar(test::HeadlessGame& h, GameState phase, std::vector<EntityType> kinds) {
  h.setup().stack({MenuState::Game}).phase(phase).day(2).tutorial(false).gold(100).build_menu(std::move(kinds));
  h->phase_started = h.seconds();
  h.move_to({320, 150});
}

// Finds sprites by name and depth together, since the name alone is not enough: "button_in" is
// both a slot's background and a pressed button, at different depths. Depths are compared exactly,
// so a caller must pass the very same float. Sorting by x makes the index run from left to right.
std::vector<Vec2> places_of(const test::HeadlessGame& h, std::string_view name, float depth) {
  std::vector<Vec2> out;
  for (const Sprite& s : h.sprites()) {
    if (std::string_view(s.name) == name && s.depth == depth) out.push_back(s.position);
  }
  std::sort(out.begin(), out.end(), [](Vec2 a, Vec2 b) { return a.x < b.x; });
  return out;
}

// Live slots start at 131 however many kinds there are, while the twin is centred on 320: three
// slots give 320 - 42 = 278, 320 and 362. With ten slots the first is at 320 - 4.5 * 42 = 131, so
// the two layouts meet.
TEST(BuildBar, SlotPlacesOfTheLiveBarAndTheReadOnlyTwin) {
  struct Case {
    size_t n, i;
    float live_x, twin_x;
  };
  for (const Case& c : {Case{3, 0, 131, 278}, Case{3, 1, 173, 320}, Case{3, 2, 215, 362}, Case{1, 0, 131, 320},
                        Case{10, 0, 131, 131}, Case{10, 9, 509, 509}}) {
    EXPECT_FLOAT_EQ(build_menu::slot_centre(c.i, 330.0f).x, c.live_x);
    EXPECT_FLOAT_EQ(build_menu::readonly_slot_centre(c.n, c.i, 330.0f).x, c.twin_x) << c.n << " " << c.i;
  }
}

TEST(BuildBar, AnEmptyBarStillShowsItsPanelButtonsAndTenBackgrounds) {
  test::HeadlessGame h;
  bar(h, GameState::Build, {});
  h.frame();
  const std::vector<Vec2> backgrounds = places_of(h, "button_in", -0.900001f);
  ASSERT_EQ(backgrounds.size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(backgrounds[i], (Vec2{131.0f + 42.0f * float(i), 330.0f}));
  EXPECT_EQ(places_of(h, "ui_bottom", -0.9f), (std::vector<Vec2>{{320.0f, 324.0f}}));
  // The buttons are recognised by place alone, so a sprite of another name at the same spot would
  // also do.
  const bool shop_button = std::any_of(h.sprites().begin(), h.sprites().end(), [](const Sprite& s) {
    return s.position == Vec2{36.0f, 330.0f};
  });
  const bool end_turn = std::any_of(h.sprites().begin(), h.sprites().end(), [](const Sprite& s) {
    return s.position == Vec2{604.0f, 330.0f};
  });
  EXPECT_TRUE(shop_button);
  EXPECT_TRUE(end_turn);
}

TEST(BuildBar, PricesShowInTheBuildPhaseOnlyAndTurnRedWhenShort) {
  test::HeadlessGame h;
  const EntityType dear = by_cost(true);
  const EntityType cheap = by_cost(false);
  bar(h, GameState::Build, {dear, cheap});
  // One short of the dear kind, which overrides the 100 gold from bar.
  h.setup().gold(dear.build_cost() - 1);
  // Guards the choice of kinds: if the cheap one were out of reach too, its price would also be
  // red and the plain text below could not be found.
  ASSERT_LE(cheap.build_cost(), dear.build_cost() - 1);
  // Drops texts captured earlier, so a match must come from the frame that follows.
  h.texts().clear();
  h.frame();
  const std::string red = "|cA53030FF$" + std::to_string(dear.build_cost());
  const render_text::CapturedText* t = h.texts().find(red);
  ASSERT_NE(t, nullptr);
  // The price is centred one pixel right of the slot's centre. The width is measured on the same
  // string, colour code included, that is drawn.
  EXPECT_FLOAT_EQ(t->x, 131.0f + 1.0f - render_text::measure_text(red, h->render_context.atlas) / 2.0f);
  EXPECT_FLOAT_EQ(t->y, 330.0f + 16.0f);
  EXPECT_FLOAT_EQ(t->depth, -0.952f);
  EXPECT_TRUE(h.texts().drew("$" + std::to_string(cheap.build_cost())));

  h.setup().phase(GameState::ShopOpen);
  h.texts().clear();
  h.frame();
  EXPECT_FALSE(h.texts().drew(red));
}

TEST(BuildBar, TakingAKindByMouseOrHotkey) {
  test::HeadlessGame h;
  // Slots 1, 3 and 5 all hold the same kind, so the slot number in the hand shows which one was
  // used.
  bar(h, GameState::Build, {house, sunflower, house, sunflower, house, sunflower});
  h.frame();

  // The mouse: held after the press, so the entity is dragged.
  uint32_t rng = h->level.rng_other;
  // Made from a copy of the game's random state before the click. It foretells the entity, and the
  // copy, advanced by the call, foretells the state afterwards: taking a kind must draw exactly
  // one entity's worth of numbers.
  const Entity expected = Entity::make(sunflower, rng, h->locale);
  h.click_at({131.0f + 42.0f, 330.0f});
  h.frame();
  const auto* drag = std::get_if<HandBuildingImmediateDrag>(&h->level.hand);
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->slot, 1u);
  EXPECT_EQ(drag->entity, expected);
  EXPECT_EQ(h->level.rng_other, rng);
  // The drag is dropped by hand and the pointer taken off the bar before the next frame, so the
  // release can't turn it into something else over a slot.
  h.release_left();
  h->level.hand = Hand{};
  h.move_to({320, 150});
  h.frame();

  // Hotkeys: slot 5, then slot 3 while holding slot 5's kind.
  h->level.same_square_flag = true;
  for (uint64_t slot : {5u, 3u}) {
    const uint64_t before = h->level_stale.clear_number;
    h.inject(Action::build_menu(int32_t(slot)));
    h.frame();
    // A hotkey gives a plain Building hand and not a drag, as there is no held button to wait for.
    const auto* held = std::get_if<HandBuilding>(&h->level.hand);
    ASSERT_NE(held, nullptr) << slot;
    EXPECT_EQ(held->slot, slot);
    EXPECT_EQ(held->entity.ty, sunflower);
    EXPECT_FALSE(h->level.same_square_flag);
    EXPECT_GT(h->level_stale.clear_number, before) << "marked stale";
  }
}

TEST(BuildBar, ARefusedKindWarnsAndLeavesTheHandEmpty) {
  struct Case {
    const char* name;
    EntityType kind;
    int32_t gold;
    WarningKind warning;
  };
  const Case cases[] = {
      {"too dear", by_cost(true), by_cost(true).build_cost() - 1, WarningKind::Gold},
      {"no housing", knife, 1000, WarningKind::Houses},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    bar(h, GameState::Build, {by_cost(false), c.kind});
    // A map without houses, so the knife tumkin fails for want of room although there is gold
    // enough.
    h->level.world = test::world_from_picture({".....", ".....", ".....", ".....", "....."});
    h.setup().gold(c.gold);
    h.frame();
    // Takes the cheap kind first, so that the refusal has something in the hand to clear.
    h.inject(Action::build_menu(0));
    h.frame();
    ASSERT_TRUE(std::holds_alternative<HandBuilding>(h->level.hand)) << "the cheap kind is taken";
    const uint32_t rng = h->level.rng_other;
    h.inject(Action::build_menu(1));
    h.frame();
    EXPECT_TRUE(std::holds_alternative<HandEmpty>(h->level.hand)) << "the held kind went back first";
    // A refused kind must not use up random numbers, so the next entity taken comes out the same
    // as if the attempt had not been made.
    EXPECT_EQ(h->level.rng_other, rng);
    ASSERT_FALSE(h->warnings.empty());
    EXPECT_EQ(h->warnings.back().kind, c.warning);
  }
}

TEST(BuildBar, SlotsDoNothingWhileABoxIsDraggedOrTheShopIsOpen) {
  test::HeadlessGame h;
  bar(h, GameState::Build, {house});
  h->level.hand = Hand{HandStartBox{{3, 4}}};
  h.inject(Action::build_menu(0));
  h.frame();
  // Compares the starting point as well as the kind of hand, so the box must be left exactly as it
  // was.
  EXPECT_EQ(h->level.hand, (Hand{HandStartBox{{3, 4}}}));

  h->level.hand = Hand{};
  h.setup().phase(GameState::ShopOpen);
  h.inject(Action::build_menu(0));
  h.frame();
  // With the shop open the hotkey and the mouse are tried one after the other, and neither may
  // fill the hand.
  h.click_at({131.0f, 330.0f});
  h.frame();
  h.release_left();
  EXPECT_TRUE(std::holds_alternative<HandEmpty>(h->level.hand));
}

TEST(BuildBar, TheReadOnlyTwinCentresItsSlotsAndSinksAway) {
  test::HeadlessGame h;
  bar(h, GameState::PreRaid, {house, sunflower, house});
  h.frame();
  // Buttons that are not pressed; the count is checked first because the next lines read three
  // entries.
  const std::vector<Vec2> buttons = places_of(h, "button_out", -0.90005f);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_FLOAT_EQ(buttons[0].x, 278.0f);
  EXPECT_FLOAT_EQ(buttons[1].x, 320.0f);
  EXPECT_FLOAT_EQ(buttons[2].x, 362.0f);
  EXPECT_TRUE(places_of(h, "button_in", -0.900001f).empty()) << "no backgrounds";

  // Holding slot 1's kind presses slot 1; the clicks do nothing.
  uint32_t rng = 5;
  h->level.hand = Hand{HandBuilding{Entity::make(sunflower, rng, h->locale), 1}};
  // This is slot 0 of the centred layout. The click still shows the button as pressed, but it must
  // not take the house.
  h.click_at({278.0f, 330.0f});
  h.frame();
  h.release_left();
  EXPECT_EQ(places_of(h, "button_in", -0.90005f).size(), 2u) << "the held slot and the clicked one";
  // Outside the build phase the build input hands the kind back at the end of the frame.
  EXPECT_TRUE(h->level.hand.is_empty());
}

}  // namespace
}  // namespace tk
