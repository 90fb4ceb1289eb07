// The build interaction's rules on a small map: what may go where, building,
// the kind effects, lifting, copying, turning and returning the hand.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "app/game.h"
#include "sim/path_requests.h"
#include "sim/tumkin_attack.h"
#include "sim/wave_tick.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "ui/action.h"
#include "ui/build.h"
#include "ui/tutorial.h"
#include "ui/warning.h"
#include "util/log.h"

namespace tk {
namespace {

using R = PlacementReason;
const EntityType knife = EntityType::tumkin(TumkinKind::KnifeTumkin);
const EntityType archer = EntityType::tumkin(TumkinKind::ArcherTumkin);
const EntityType house{EntityType::House};
const EntityType wheat{EntityType::Wheat};
const EntityType corn{EntityType::Corn};

const std::vector<std::string_view> open_field = {
    ".....", ".....", ".....", ".....", ".....",
};

// A build phase on the picture's map, no tutorial, the sounds counted afresh.
void start(test::HeadlessGame& h, const std::vector<std::string_view>& picture = open_field,
           std::vector<Relic> relics = {}, int32_t gold = 100) {
  // Setup runs first and the world is swapped in after it, so the map is exactly the picture,
  // whatever setup left. Clearing both lists lets a test count snapshots and lifted items from
  // zero.
  h.setup().stack({MenuState::Game}).phase(GameState::Build).tutorial(false).relics(std::move(relics)).gold(gold);
  h->level.world = test::world_from_picture(picture);
  h->level.hand = Hand::Empty{};
  h->undo_history.clear();
  h->return_list.clear();
  h->sound.budget = 0;
}

// Writes straight into the slot, past every placement rule: no gold, sound, snapshot or stale
// mark. The cell must lie on the map, because the slot pointer is dereferenced unchecked.
void put(test::HeadlessGame& h, IVec2 c, EntityType ty, uint32_t seed = 0) {
  *h->level.world.slot_mut(c.x, c.y) = test::placed_entity(ty, seed);
}
// Changes only the ground and leaves an occupant where it is. As with put, the cell must lie on
// the map.
void set_tile(test::HeadlessGame& h, IVec2 c, Tile tile) { *h->level.world.tile_mut(c.x, c.y) = tile; }

// Remembers how many sound events existed when it was made, so that a check sees only later ones.
// It keeps a reference to the game, which must outlive it, and needs the event list to only grow:
// after a clear, the stored index could point past the end.
struct SoundMark {
  test::HeadlessGame& h;
  size_t at = h.sounds().events.size();
  std::vector<std::string> since() const {
    const auto& e = h.sounds().events;
    return {e.begin() + std::ptrdiff_t(at), e.end()};
  }
  // Compares the whole event path, so a prefix or a different case does not match.
  bool played(std::string_view event) const {
    const auto s = since();
    return std::find(s.begin(), s.end(), event) != s.end();
  }
};

// ---------------------------------------------------------------------------
// Placement rules

TEST(BuildRules, HousingNeedAndCapacityFollowTheRelics) {
  struct Case {
    std::vector<Relic> relics;
    int32_t need;
  };
  // The bare need is 1. Gold top takes one off and morel raises it to 2, so both together leave 2
  // - 1 = 1. Doubling after the deduction would have given 0. Shackles bring the need to 0.
  const Case needs[] = {
      {{}, 1},
      {{Relic::GoldTop}, 0},
      {{Relic::Shackles}, 0},
      {{Relic::Morel}, 2},
      {{Relic::GoldTop, Relic::Morel}, 1},
      {{Relic::GoldTop, Relic::Shackles}, 0},
  };
  for (const Case& c : needs) {
    EXPECT_EQ(tumkin::housing_need(knife, c.relics), c.need) << c.relics.size();
    // Only the tumkin has a need; a house asks for none under the same relics.
    EXPECT_EQ(tumkin::housing_need(house, c.relics), 0);
  }
  // Two houses and a barrel tell the relics apart: the houses hold one each, and the barrel counts
  // only with the spoon.
  World w = test::world_from_picture({"HH...", ".....", ".....", ".....", "....."});
  *w.slot_mut(4, 4) = test::placed_entity(EntityType(EntityType::Barrel));
  EXPECT_EQ(tumkin::housing_capacity(w, std::vector<Relic>{}), 2);
  EXPECT_EQ(tumkin::housing_capacity(w, std::vector<Relic>{Relic::BunkBed}), 4);
  EXPECT_EQ(tumkin::housing_capacity(w, std::vector<Relic>{Relic::PhilosophersSpoon}), 3);
  // The bunk bed doubles the barrel's place as well: (2 + 1) * 2 = 6, not 2 * 2 + 1 = 5.
  EXPECT_EQ(tumkin::housing_capacity(w, std::vector<Relic>{Relic::PhilosophersSpoon, Relic::BunkBed}), 6);
}

TEST(BuildRules, PopulationCountsLiftedTumkinsButNotBuildHands) {
  test::HeadlessGame h;
  // With morel each tumkin weighs 2, so the population is a sum of needs and not a head count: one
  // tumkin on the map already gives 2.
  start(h, {"k....", ".....", ".....", ".....", "....."}, {Relic::Morel});
  EXPECT_EQ(logic::population(h->level), 2);
  // A lifted tumkin has left the map but still needs its housing, so it adds its 2. Otherwise
  // lifting one would free room for another purchase.
  h->level.hand = Hand::Moving{{HeldItem{test::placed_entity(knife), {3, 3}}}};
  EXPECT_EQ(logic::population(h->level), 4);
  // The entity in a build hand is a template that has not been bought yet, so the count falls back
  // to the one on the map.
  h->level.hand = Hand::Building{test::placed_entity(knife), 0};
  EXPECT_EQ(logic::population(h->level), 2);
}

TEST(BuildRules, CanBuyTestsGoldThenHousing) {
  struct Case {
    const char* name;
    std::vector<std::string_view> picture;
    std::vector<Relic> relics;
    EntityType kind;
    int32_t gold_over_cost;  // gold = cost + this
    bool can_buy;
  };
  const std::vector<std::string_view> empty = open_field;
  const std::vector<std::string_view> one_house = {"H....", ".....", ".....", ".....", "....."};
  const std::vector<std::string_view> full_house = {"Hk...", ".....", ".....", ".....", "....."};
  // A purchase fits when the population plus the new need stays within capacity. For "house full"
  // that is 1 + 1 > 1; the bunk bed raises capacity to 2 and 1 + 1 fits; morel on an empty house
  // asks 0 + 2 > 1. Gold equal to the cost is enough, one less is not.
  const Case cases[] = {
      {"no house", empty, {}, knife, 0, false},
      {"a house", one_house, {}, knife, 0, true},
      {"short of gold", one_house, {}, knife, -1, false},
      {"house full", full_house, {}, knife, 0, false},
      {"bunk bed", full_house, {Relic::BunkBed}, knife, 0, true},
      {"gold top, no house", empty, {Relic::GoldTop}, knife, 0, true},
      {"shackles, no house", empty, {Relic::Shackles}, knife, 0, true},
      {"morel needs two", one_house, {Relic::Morel}, knife, 0, false},
      {"house needs none", empty, {}, house, 0, true},
      {"house short of gold", empty, {}, house, -1, false},
  };
  // Each case gets a game of its own, so relics and gold do not carry over.
  for (const Case& c : cases) {
    test::HeadlessGame h;
    start(h, c.picture, c.relics, c.kind.build_cost() + c.gold_over_cost);
    EXPECT_EQ(build::can_buy_item(h.game(), c.kind), c.can_buy) << c.name;
  }
}

TEST(BuildRules, PerCellReasons) {
  test::HeadlessGame h;
  start(h, {"H.k..", ".....", "i....", ".....", "....."});
  // Three fertile cells differ only in their occupant: none, wheat, and corn. That separates
  // Valid, SameKind and Blocked for the same wheat.
  set_tile(h, {0, 4}, Tile{Tile::Fertile, 0});
  set_tile(h, {1, 4}, Tile{Tile::Fertile, 0});
  set_tile(h, {2, 4}, Tile{Tile::Fertile, 0});
  put(h, {1, 4}, wheat);
  put(h, {2, 4}, corn);
  struct Case {
    EntityType kind;
    IVec2 cell;
    int32_t gold;
    R reason;
  };
  const int32_t k = knife.build_cost();
  // The order of the tests shows in the last knife case: the house is full there too, yet the
  // answer is SameKind, so the occupant is looked at before housing.
  const Case cases[] = {
      {knife, {1, 1}, k, R::NoHousing},      // the one house holds the tumkin at (2, 0)
      {knife, {1, 1}, k - 1, R::NoGold},     // gold is tested before housing
      {house, {1, 1}, 100, R::Valid},
      {house, {1, 1}, house.build_cost() - 1, R::NoGold},
      {wheat, {0, 4}, 100, R::Valid},
      {wheat, {1, 4}, 100, R::SameKind},
      {wheat, {2, 4}, 100, R::Blocked},
      {wheat, {1, 1}, 100, R::Blocked},      // plain grass
      {archer, {2, 0}, 100, R::Blocked},     // a tumkin of another kind
      {knife, {2, 0}, 100, R::SameKind},
      {house, {9, 9}, 100, R::Blocked},      // outside every chunk
  };
  for (const Case& c : cases) {
    // One game serves all cases because asking for a reason changes nothing; only the gold has to
    // be set again.
    h->level.gold = c.gold;
    EXPECT_EQ(build::placement_reason(h.game(), c.kind, c.cell), c.reason)
        << to_debug_string(c.cell) << " gold " << c.gold;
  }
}

TEST(BuildRules, GroupReasonsCommitGoldAndHousingInListOrder) {
  test::HeadlessGame h;
  start(h);
  const Entity t = test::placed_entity(knife);
  const Entity hs = test::placed_entity(house);
  // Exactly enough for one tumkin and one house, so any item charged twice or one coin missing
  // shows up in the reasons.
  const int32_t both = knife.build_cost() + house.build_cost();
  struct Case {
    std::vector<HeldItem> items;
    int32_t gold;
    std::vector<R> reasons;
  };
  // Each valid item uses up gold and changes the housing for those after it. House first gives the
  // tumkin its place; tumkin first finds capacity 0 and gets NoHousing, though the house behind it
  // is still Valid. With both - 1 gold the house is paid and the tumkin comes up one coin short.
  const Case cases[] = {
      {{{hs, {0, 0}}, {t, {1, 0}}}, both, {R::Valid, R::Valid}},
      {{{t, {0, 0}}, {hs, {1, 0}}}, both, {R::NoHousing, R::Valid}},
      {{{hs, {0, 0}}, {t, {1, 0}}}, both - 1, {R::Valid, R::NoGold}},
      {{{hs, {0, 0}}, {hs, {1, 0}}, {hs, {2, 0}}}, 2 * house.build_cost(), {R::Valid, R::Valid, R::NoGold}},
      {{{hs, {0, 0}}, {hs, {0, 0}}}, 100, {R::Valid, R::Valid}},  // reasons read the map, not the group
  };
  for (const Case& c : cases) {
    h->level.gold = c.gold;
    // The cell passed is where the group's first item lands; the others keep their distance from
    // it, so {1, 0} is tested at (2, 1).
    EXPECT_EQ(build::placement_reasons(h.game(), c.items, IVec2{1, 1}), c.reasons) << c.gold;
  }
}

TEST(BuildRules, SwapNeedsAnOccupantThatFitsTheOrigin) {
  test::HeadlessGame h;
  start(h, {"k.#..", ".....", ".....", ".....", "....."});
  const Entity held = test::placed_entity(archer);
  // The third argument is the cell dropped on and the fourth is where the occupant would be sent.
  // Both have to work out: something liftable at the target, and an origin that accepts it.
  EXPECT_TRUE(build::can_swap_entities(h.game(), held, {0, 0}, {4, 4}));
  EXPECT_FALSE(build::can_swap_entities(h.game(), held, {1, 0}, {4, 4}));  // nothing there
  EXPECT_FALSE(build::can_swap_entities(h.game(), held, {2, 0}, {4, 4}));  // a rock is not liftable
  EXPECT_FALSE(build::can_swap_entities(h.game(), held, {0, 0}, {9, 9}));  // the tumkin fits no origin off the map

  // Split: an item on a free cell or on a swappable tumkin is placeable.
  const std::vector<HeldItem> items{{held, {3, 3}}, {held, {4, 3}}, {held, {3, 4}}};
  // An item's target is its own cell plus the drop cell minus the anchor. With drop (0, 0) and
  // anchor (3, 3), the item at (4, 3) aims at (1, 0).
  build::SplitPlacements split = build::split_blocked_placements(h.game(), items, IVec2{0, 0}, IVec2{3, 3});
  // targets (0, 0) tumkin: swap; (1, 0) free; (0, 1) free
  EXPECT_EQ(split.placeable.size(), 3u);
  split = build::split_blocked_placements(h.game(), items, IVec2{1, 0}, IVec2{3, 3});
  // targets (1, 0) free; (2, 0) rock; (1, 1) free
  ASSERT_EQ(split.blocked.size(), 1u);
  // A blocked item is handed back with its original cell (4, 3), not the target (2, 0) that
  // refused it, so it can still be sent home or stay held.
  EXPECT_EQ(split.blocked[0].cell, (IVec2{4, 3}));
}

TEST(BuildRules, GroupFeedback) {
  struct Case {
    std::vector<R> reasons;
    bool invalid_sound;
    std::optional<WarningKind> warning;
    bool hand_kept;
  };
  // One Valid or SameKind among the reasons is enough to keep the hand and stay quiet. Otherwise
  // the hand is emptied with the invalid sound, and an empty list counts as such a failure. When
  // both gold and housing are lacking, only the gold warning appears.
  const Case cases[] = {
      {{}, true, std::nullopt, false},
      {{R::Blocked, R::Blocked}, true, std::nullopt, false},
      {{R::Blocked, R::SameKind}, false, std::nullopt, true},
      {{R::Valid, R::NoGold}, false, std::nullopt, true},
      {{R::NoHousing, R::NoGold}, true, WarningKind::Gold, false},
      {{R::Blocked, R::NoHousing}, true, WarningKind::Houses, false},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    start(h);
    h->level.hand = Hand::BuildingMultiple{{HeldItem{test::placed_entity(house), {0, 0}}}};
    // Cleared so that the size check below counts only what this call adds.
    h->warnings.clear();
    SoundMark mark{h};
    warning::warn_placement_failure(h.game(), c.reasons);
    EXPECT_EQ(mark.played("event:/Events/UiInvalid"), c.invalid_sound) << c.reasons.size();
    if (c.warning) {
      ASSERT_EQ(h->warnings.size(), 1u);
      EXPECT_EQ(h->warnings[0].kind, *c.warning);
    } else {
      EXPECT_TRUE(h->warnings.empty());
    }
    EXPECT_EQ(h->level.hand.is_empty(), !c.hand_kept);
  }
}

// ---------------------------------------------------------------------------
// Placing

TEST(BuildPlace, ChargesAndBuildingHandsGiveFreshIdentities) {
  test::HeadlessGame h;
  // One house with the bunk bed holds two, which is just enough for the two purchases below.
  start(h, {"H....", ".....", ".....", ".....", "....."}, {Relic::BunkBed}, 100);
  const Entity tmpl = Entity::make(knife, h->rng_free, h->locale);
  h->level.hand = Hand::Building{tmpl, 0};
  // The same template is placed twice. While the hand is a build hand, each placement has to roll
  // a new identity, or every tumkin bought in a row would share one seed and name.
  build::place_entity(h.game(), tmpl, {1, 1}, {.charge = true, .sound = true, .grant = true});
  build::place_entity(h.game(), tmpl, {2, 1}, {.charge = true, .sound = true, .grant = true});
  EXPECT_EQ(h->level.gold, 100 - 2 * knife.build_cost());
  // The displayed gold follows at once, with no frame run in between.
  EXPECT_EQ(h->level.disp_gold, h->level.gold);
  const Entity* a = h->level.world.entity(1, 1);
  const Entity* b = h->level.world.entity(2, 1);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->seed, b->seed);
  EXPECT_NE(a->seed, tmpl.seed);
  // Placing sets the flag; turning the held selection clears it again, as the rotation test
  // checks.
  EXPECT_TRUE(h->level.same_square_flag);

  // A dropped lifted tumkin keeps who it is.
  h->level.hand = Hand::Empty{};
  Entity lifted = tmpl;
  lifted.xp = 42.0f;
  // Without charge the gold stays put, and with a hand that is not building, the entity's seed,
  // name and xp are kept. It also lands although two tumkins already fill the housing, so
  // place_entity does not test the rules itself: callers do that first.
  build::place_entity(h.game(), lifted, {3, 1}, {.sound = true});
  const Entity* c = h->level.world.entity(3, 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->seed, tmpl.seed);
  EXPECT_EQ(c->name, tmpl.name);
  EXPECT_EQ(c->xp, 42.0f);
  EXPECT_EQ(h->level.gold, 100 - 2 * knife.build_cost());
}

TEST(BuildPlace, TheFirstHousePurchaseCompletesItsStageAndEmptiesTheHand) {
  test::HeadlessGame h;
  start(h);
  // Loads the stages afresh so that the house stage is still open for the first purchase.
  h->tutorial_stages = tutorial::all_stages(false);
  const Entity tmpl = test::placed_entity(house);
  h->level.hand = Hand::Building{tmpl, 0};
  SoundMark mark{h};
  build::place_entity(h.game(), tmpl, {1, 1}, {.charge = true, .sound = true, .grant = true});
  EXPECT_TRUE(mark.played("event:/Events/QuestComplete"));
  // Completing the stage takes the build hand away, even though the purchase itself would let it
  // go on building.
  EXPECT_TRUE(h->level.hand.is_empty());
  h->level.hand = Hand::Building{tmpl, 0};
  build::place_entity(h.game(), tmpl, {2, 1}, {.charge = true, .sound = true, .grant = true});
  // The stage is already done by now, so a second purchase leaves the build hand in place.
  EXPECT_TRUE(std::holds_alternative<Hand::Building>(h->level.hand));
}

TEST(BuildPlace, KindEffectsChangeTheCell) {
  // One tool used on one cell. The field occupant_stays is read only when there is an occupant;
  // without one the cell must simply stay empty.
  struct Case {
    const char* name;
    Biome biome;
    Tile before;
    std::optional<EntityType> occupant;
    EntityType tool;
    Tile::Kind after;
    bool occupant_stays;
    const char* sound;
  };
  const EntityType dynamite{EntityType::Dynamite};
  // Dynamite on a road uncovers the ground of the biome (grass in Caves, sand in Desert) and
  // spares the tumkin on it, while on a tree it removes the tree and leaves the tile. Ice turns to
  // swamp. The ice wand costs the wheat its place, but toxic waste leaves the tumkin standing.
  const Case cases[] = {
      {"dynamite on a Caves road", Biome::Caves, {Tile::Road, 0}, knife, dynamite, Tile::Grass, true,
       "event:/Events/BuildDynamite"},
      {"dynamite on a Desert road tile", Biome::Desert, {Tile::RoadTile, 0}, std::nullopt, dynamite, Tile::Sand,
       true, "event:/Events/BuildDynamite"},
      {"dynamite on ice", Biome::Forest, {Tile::Ice, 0}, std::nullopt, dynamite, Tile::Swamp, true,
       "event:/Events/BuildDynamite"},
      {"dynamite on a tree", Biome::Forest, {Tile::Grass, 0}, EntityType(EntityType::Tree), dynamite, Tile::Grass,
       false, "event:/Events/BuildDynamite"},
      {"hose", Biome::Forest, {Tile::Grass, 0}, std::nullopt, EntityType(EntityType::Hose), Tile::Swamp, true,
       "event:/Events/BuildGardenHose"},
      {"dirt wand on toxic waste", Biome::Tundra, {Tile::ToxicWaste, 3}, std::nullopt,
       EntityType(EntityType::DirtWand), Tile::Snow, true, "event:/Events/DirtWand"},
      {"ice wand under a crop", Biome::Forest, {Tile::Fertile, 0}, wheat, EntityType(EntityType::IceWand),
       Tile::Ice, false, "event:/Events/IceWand"},
      {"toxic waste under a tumkin", Biome::Forest, {Tile::Grass, 0}, knife, EntityType(EntityType::ToxicWaste),
       Tile::ToxicWaste, true, "event:/Events/NuclearWaste"},
  };
  for (const Case& c : cases) {
    test::HeadlessGame h;
    start(h);
    h->level.biome = c.biome;
    set_tile(h, {2, 2}, c.before);
    if (c.occupant) put(h, {2, 2}, *c.occupant);
    SoundMark mark{h};
    build::place_entity(h.game(), test::placed_entity(c.tool), {2, 2}, {.charge = true, .sound = true});
    h->effects.destroy_queue.clear();
    // No frame runs between the call and these checks, so the tile and the occupant must have
    // changed within place_entity itself.
    EXPECT_EQ(h->level.world.tile(2, 2).kind, c.after) << c.name;
    const Entity* now = h->level.world.entity(2, 2);
    if (c.occupant) {
      EXPECT_EQ(now != nullptr && now->ty == *c.occupant, c.occupant_stays) << c.name;
    } else {
      EXPECT_EQ(now, nullptr) << c.name;
    }
    EXPECT_TRUE(mark.played(c.sound)) << c.name;
    if (c.tool.kind == EntityType::Dynamite) {
      // The explosion is drawn in screen pixels: 16 per cell plus a fixed offset, so cell (2, 2)
      // gives (360, 220).
      const bool shown = std::any_of(h->effects.effects.begin(), h->effects.effects.end(), [](const Effect& e) {
        return e.sprite.name.view() == "small_explosion" && e.sprite.position == Vec2{2 * 16 + 328, 2 * 16 + 188};
      });
      EXPECT_TRUE(shown) << c.name;
    }
  }
}

TEST(BuildPlace, MysterySeedsGrowAPlantAndCannotBeUndone) {
  test::HeadlessGame h;
  start(h);
  set_tile(h, {1, 1}, Tile{Tile::Fertile, 0});
  // Fills the history first; without snapshots in it, the check that planting empties it would
  // pass by itself.
  h->undo_history.push(h->level);
  build::push_undo(h.game());
  // The plant is drawn from the level's own generator, so its state must have moved. As the result
  // depends on that draw, the test asks only for some plant and not for a certain kind.
  const uint32_t world_rng = h->level.rng_world;
  build::place_entity(h.game(), test::placed_entity(EntityType(EntityType::MysterySeeds)), {1, 1},
                      {.charge = true, .sound = true, .grant = true});
  EXPECT_TRUE(h->undo_history.is_empty());
  EXPECT_NE(h->level.rng_world, world_rng);
  const Entity* plant = h->level.world.entity(1, 1);
  ASSERT_NE(plant, nullptr);
  EXPECT_NE(plant->ty.kind, EntityType::MysterySeeds);
  EXPECT_TRUE(type_entity::is_plant(plant->ty.kind));
  // Plants carry no name, unlike the tumkins made for the hand.
  EXPECT_TRUE(plant->name.empty());
  // With the history emptied the action is disabled too, so the button and the key cannot offer a
  // step that does not exist.
  EXPECT_FALSE(action::is_enabled(Action(Action::Kind::Undo), h.game()));
}

TEST(BuildPlace, BoxFillBuildsRowByRowWhileTheGoldLasts) {
  test::HeadlessGame h;
  const EntityType kind = house;
  const int32_t cost = kind.build_cost();
  // One coin short of three houses: two get built and cost - 1 is left over.
  start(h, open_field, {}, 3 * cost - 1);
  // The slot passed to the fill is an index into this bar: 0 is wheat, 1 the house, and 2 is
  // already past the end.
  h->level.build_menu = {wheat, kind};
  h->level.hand = Hand::StartBox{{16, 16}};
  const Level before = h->level.clone();
  // The corners come in reverse order, and the fill must still start at the top left. It builds
  // (1, 1) and (2, 1), then runs out of gold at (3, 1).
  build::fill_box_with_kind(h.game(), {3, 3}, {1, 1}, 1);
  std::vector<IVec2> built;
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      if (h->level.world.entity(x, y)) built.push_back({x, y});
    }
  }
  EXPECT_EQ(built, (std::vector<IVec2>{{1, 1}, {2, 1}}));
  EXPECT_EQ(h->level.gold, cost - 1);
  // The box hand survives the fill, so another box can be drawn without choosing the kind again.
  EXPECT_TRUE(std::holds_alternative<Hand::StartBox>(h->level.hand));
  // The fill also writes the level to the game's folder.
  EXPECT_TRUE(std::filesystem::exists(h.folder() / "level.dat"));
  // The one snapshot dates from before the first house, so a single undo takes back the whole
  // fill. Popping it also leaves the history empty for the checks in the loop below.
  std::optional<Level> snapshot = h->undo_history.pop();
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->world, before.world);
  EXPECT_EQ(snapshot->gold, before.gold);

  // A slot past the bar, or a kind that fits nowhere, builds nothing and complains.
  for (uint64_t slot : {uint64_t{0}, uint64_t{2}}) {
    SoundMark mark{h};
    const World w = h->level.world;
    build::fill_box_with_kind(h.game(), {3, 3}, {1, 1}, slot);
    EXPECT_TRUE(mark.played("event:/Events/UiInvalid")) << slot;
    EXPECT_EQ(h->level.world, w);
    EXPECT_TRUE(h->undo_history.is_empty());
  }
}

TEST(BuildPlace, GroupPlacementBuildsTheValidItemsWithOneSnapshot) {
  test::HeadlessGame h;
  start(h);
  set_tile(h, {1, 1}, Tile{Tile::Fertile, 0});
  const Entity w = test::placed_entity(wheat, 7);
  // The first item is the anchor: with the drop at (1, 1) the cells (10, 10), (11, 10) and (10,
  // 11) become (1, 1), (2, 1) and (1, 2).
  const std::vector<HeldItem> items{{w, {10, 10}}, {w, {11, 10}}, {test::placed_entity(house), {10, 11}}};
  h->level.hand = Hand::BuildingMultiple{items};
  put(h, {1, 2}, EntityType(EntityType::Rock));
  h->warnings.clear();
  SoundMark mark{h};
  build::place_multiple(h.game(), std::get<Hand::BuildingMultiple>(h->level.hand).items, {1, 1});
  // Only the first wheat finds fertile ground; the house finds a rock.
  ASSERT_NE(h->level.world.entity(1, 1), nullptr);
  EXPECT_EQ(h->level.world.entity(1, 1)->ty, wheat);
  EXPECT_EQ(h->level.world.entity(2, 1), nullptr);
  // Only the wheat that was really planted is paid for; the two refused items cost nothing.
  EXPECT_EQ(h->level.gold, 100 - wheat.build_cost());
  EXPECT_EQ(h->undo_history.count(), 1u);
  // One success is enough to keep the failure sound and the warnings away, the same rule the group
  // feedback follows.
  EXPECT_FALSE(mark.played("event:/Events/UiInvalid"));
  EXPECT_TRUE(h->warnings.empty());
  // The hand keeps all three items, including those that did not fit, so the same group can be
  // placed again elsewhere.
  EXPECT_EQ(std::get<Hand::BuildingMultiple>(h->level.hand).items, items);
}

// ---------------------------------------------------------------------------
// Lifting and copying

TEST(BuildLift, SingleLiftTakesOnlyLiftableEntitiesIntoAnEmptyHand) {
  test::HeadlessGame h;
  start(h, {"kt...", ".....", ".....", ".....", "....."});
  EXPECT_FALSE(build::pick_up_entity(h.game(), {1, 0}));  // a tree
  EXPECT_FALSE(build::pick_up_entity(h.game(), {2, 0}));  // nothing
  // Set beforehand so that the check below proves the lift clears it.
  h->level.has_clicked_flag = true;
  ASSERT_TRUE(build::pick_up_entity(h.game(), {0, 0}));
  EXPECT_EQ(h->level.world.entity(0, 0), nullptr);
  const auto& moving = std::get<Hand::Moving>(h->level.hand);
  ASSERT_EQ(moving.items.size(), 1u);
  EXPECT_EQ(moving.items[0].cell, (IVec2{0, 0}));
  EXPECT_EQ(moving.items[0].entity.pop, -1.0f);
  // The return list repeats what was lifted and from where. It is what sends the entity home
  // later, whatever happens to the hand's own cells in the meantime.
  EXPECT_EQ(h->return_list, moving.items);
  EXPECT_FALSE(h->level.has_clicked_flag);
  put(h, {3, 3}, knife);
  // A second lift is refused as a whole: the tumkin stays on the map and what is already held is
  // not replaced.
  EXPECT_FALSE(build::pick_up_entity(h.game(), {3, 3}));  // the hand is full
  EXPECT_NE(h->level.world.entity(3, 3), nullptr);
}

// A knife tumkin far from the one route (tent to shed): the preview lists it idle.
const std::vector<std::string_view> corridor_with_idle_tumkin = {
    "..S.......", "##.##.....", "##.##...k.", "##.##.....", "##T##.....",
};
// Column 8 of row 2 in the picture above, where its only tumkin stands; the two must be changed
// together.
constexpr IVec2 idle_cell{8, 2};

// The route preview is traced again once the tumkin leaves its cell, so no
// idle "!" stays over the empty cell while the tumkin is held.
TEST(BuildLift, ALiftedIdleTumkinLeavesTheIdleList) {
  struct Case {
    const char* name;
    std::function<void(test::HeadlessGame&)> lift;
  };
  // Three ways into the same lift. The first is injected as an action and so takes effect only
  // once frames run, while the other two act at once.
  const Case cases[] = {
      {"X", [](test::HeadlessGame& h) { h.inject(Action::Kind::IdleTumkin); }},
      {"a click", [](test::HeadlessGame& h) { build::pick_up_entity(h.game(), idle_cell); }},
      {"a move box",
       [](test::HeadlessGame& h) {
         // The first corner of a lift box is in pixels and the second in cells, hence the factor
         // 16 on one of them: (128, 32) against (8, 2).
         build::lift_box(h.game(), IVec2{idle_cell.x * 16, idle_cell.y * 16}, idle_cell);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    start(h, corridor_with_idle_tumkin);
    // The picture was put in without going through the hand, so the level has to be marked by hand
    // before a route is requested for it.
    level_stale::mark_stale(h->level_stale);
    h.frames(2);  // one sends the request, the next takes its answer
    const PathPreview* shown = level_stale::preview(h->level_stale);
    ASSERT_NE(shown, nullptr);
    // Makes sure that the tumkin was listed before the lift; otherwise its absence afterwards
    // would prove nothing.
    ASSERT_EQ(shown->idle_tumkins.count(idle_cell), 1u);
    c.lift(h);
    // The HUD's X button lifts after the frame's request went out: the next
    // frame sends, the one after takes the answer.
    h.frames(3);
    ASSERT_TRUE(std::holds_alternative<Hand::Moving>(h->level.hand));
    ASSERT_EQ(h->level.world.entity(idle_cell.x, idle_cell.y), nullptr);
    shown = level_stale::preview(h->level_stale);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->idle_tumkins.count(idle_cell), 0u);
  }
}

// Each hand action that changes the world, or what the hand holds at the
// cursor (which the path request weighs), marks the level stale.
TEST(BuildHand, EveryChangeByTheHandMarksTheLevelStale) {
  struct Case {
    const char* name;
    std::function<void(test::HeadlessGame&)> before;  // the hand it starts from
    std::function<void(test::HeadlessGame&)> act;
  };
  // A failed ASSERT leaves only this lambda and not the test around it, so the case would go on
  // with an empty hand.
  const auto lift = [](test::HeadlessGame& h) { ASSERT_TRUE(build::pick_up_entity(h.game(), {0, 0})); };
  const auto none = [](test::HeadlessGame&) {};
  const Case cases[] = {
      {"lift one", none, lift},
      {"lift a box", none, [](test::HeadlessGame& h) { build::lift_box(h.game(), {0, 0}, {4, 4}); }},
      {"copy a box", none, [](test::HeadlessGame& h) { build::pick_up_box(h.game(), {0, 0}, {4, 4}); }},
      {"turn", lift, [](test::HeadlessGame& h) { build::rotate_held_selection(h.game(), -1, 1); }},
      {"return", lift, [](test::HeadlessGame& h) { build::return_held_entity(h.game()); }},
      {"lay down", lift, [](test::HeadlessGame& h) {
         build::place_entity(h.game(), std::get<Hand::Moving>(h->level.hand).items[0].entity, {3, 3}, {});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::HeadlessGame h;
    start(h, {"k.H..", ".....", ".....", ".....", "....."});
    // Copying a box takes only kinds found in the build bar, so without these entries the copy
    // case would pick up nothing.
    h->level.build_menu = {knife, house};
    c.before(h);
    // Read after the preparation, because the lift that some cases start with raises the number
    // itself and would hide an action that does not.
    const uint64_t before = h->level_stale.clear_number;
    c.act(h);
    // Only a rise is asked for, as one action may mark the level more than once.
    EXPECT_GT(h->level_stale.clear_number, before);
  }
}

TEST(BuildLift, BoxLiftVisitsChunksInOrderAndColumnsFromTheTop) {
  test::HeadlessGame h;
  // Ten columns by five rows make two chunks side by side, split between columns 4 and 5.
  start(h, {"k.k..k....", "..t..k....", "k.........", "..........", ".........."});
  for (int32_t i = 0; i < 10; ++i) {
    for (int32_t j = 0; j < 5; ++j) {
      // Gives each entity a seed built from its cell, such as 100 + 10 * 5 + 1 = 151 at (5, 1), so
      // that two knife tumkins never compare equal by accident.
      if (Entity* e = h->level.world.entity_mut(i, j)) e->seed = uint32_t(100 + 10 * i + j);
    }
  }
  // The chunk order is asked of the world and not assumed: the test accepts either chunk first, as
  // long as the lift follows the same order.
  const std::vector<IVec2> order = build::world_chunk_coords(h->level.world);
  ASSERT_EQ(order.size(), 2u);
  build::lift_box(h.game(), IVec2{0, 0}, IVec2{9, 2});
  const auto& moving = std::get<Hand::Moving>(h->level.hand);
  std::vector<IVec2> cells;
  for (const HeldItem& item : moving.items) cells.push_back(item.cell);
  // Within a chunk the walk goes column by column, each from the top: (0, 2) comes before (2, 0),
  // though a walk by rows would meet it later.
  std::vector<IVec2> first{{0, 0}, {0, 2}, {2, 0}};
  std::vector<IVec2> second{{5, 0}, {5, 1}};
  std::vector<IVec2> expected = order[0] == IVec2{0, 0} ? first : second;
  const std::vector<IVec2>& rest = order[0] == IVec2{0, 0} ? second : first;
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(h->return_list, moving.items);
  EXPECT_NE(h->level.world.entity(2, 1), nullptr);  // the tree stays

  // Only trees: nothing changes and the hand is empty.
  test::HeadlessGame g;
  start(g, {"tt...", ".....", ".....", ".....", "....."});
  // The box hand is what the player holds while dragging; a lift that finds nothing must still let
  // go of it.
  g->level.hand = Hand::StartBox{{0, 0}};
  const World w = g->level.world;
  build::lift_box(g.game(), IVec2{0, 0}, IVec2{4, 4});
  EXPECT_TRUE(g->level.hand.is_empty());
  EXPECT_EQ(g->level.world, w);
}

TEST(BuildLift, CopyBoxSortsByNeedCostAndPlace) {
  test::HeadlessGame h;
  start(h, {"k.H..", ".....", ".....", ".....", "....."});
  set_tile(h, {1, 1}, Tile{Tile::Fertile, 0});
  put(h, {1, 1}, wheat);
  put(h, {4, 4}, EntityType(EntityType::Rock));
  // Experience and a sideways look are set on the source so that the copy can be seen to carry
  // neither.
  h->level.world.entity_mut(0, 0)->xp = 50.0f;
  h->level.world.entity_mut(0, 0)->dir = IVec2{1, 0};
  // The rock is not in the bar, so the copy holds three items out of the four entities in the box.
  h->level.build_menu = {knife, wheat, house};
  const World w = h->level.world;
  SoundMark mark{h};
  build::pick_up_box(h.game(), IVec2{0, 0}, IVec2{4, 4});
  EXPECT_TRUE(mark.played("event:/Events/PickupObject"));
  EXPECT_EQ(h->level.world, w);  // the sources stay
  const auto& held = std::get<Hand::BuildingMultiple>(h->level.hand);
  ASSERT_EQ(held.items.size(), 3u);
  // House and wheat need no housing and are ordered by cost, which is read here so that a change
  // of price does not break the test. The tumkin comes last because it needs a place, which lets a
  // copied house provide one first.
  const bool house_cheaper = house.build_cost() <= wheat.build_cost();
  EXPECT_EQ(held.items[0].entity.ty, house_cheaper ? house : wheat);
  EXPECT_EQ(held.items[1].entity.ty, house_cheaper ? wheat : house);
  const Entity& copy = held.items[2].entity;
  EXPECT_EQ(copy.ty, knife);
  EXPECT_EQ(held.items[2].cell, (IVec2{0, 0}));
  // The copy is a new tumkin: it faces down, has no experience and bears a name of its own.
  EXPECT_EQ(copy.dir, (IVec2{0, 1}));
  EXPECT_EQ(copy.xp, 0.0f);
  EXPECT_FALSE(copy.name.empty());
  ASSERT_EQ(h->remembered_selection.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // The same entities and cells are also stored outside the hand, in the same order.
    EXPECT_EQ(h->remembered_selection[i], (std::pair<Entity, IVec2>{held.items[i].entity, held.items[i].cell}));
  }

  // Nothing of the build bar in the box.
  h->level.build_menu = {EntityType(EntityType::Sunflower)};
  SoundMark mark2{h};
  build::pick_up_box(h.game(), IVec2{0, 0}, IVec2{4, 4});
  EXPECT_TRUE(mark2.played("event:/Events/UiInvalid"));
  EXPECT_TRUE(h->level.hand.is_empty());
}

// ---------------------------------------------------------------------------
// Turning and returning

TEST(BuildHand, SpiralOrder) {
  // Starts right of the centre, goes up (y grows downwards) and round through the left side and
  // the bottom, then steps out to the next ring at (2, 1). The centre itself is not part of the
  // list, so callers have to try it first.
  const std::vector<IVec2> expected{{1, 0},  {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1},
                                    {0, 1},  {1, 1},  {2, 1},  {2, 0},   {2, -1}, {2, -2}};
  EXPECT_EQ(build::spiral_offsets(12), expected);
  const std::vector<IVec2> all = build::spiral_offsets(build::max_spiral_steps);
  EXPECT_EQ(all.size(), size_t{build::max_spiral_steps});
  // Every cell of the spiral is new.
  std::vector<IVec2> sorted = all;
  // Sorting by x and then y brings equal cells next to each other, which is all adjacent_find can
  // detect.
  std::sort(sorted.begin(), sorted.end(), [](IVec2 a, IVec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(BuildHand, TwoTurnsNegateAndFourGiveBackTheStart) {
  test::HeadlessGame h;
  start(h);
  Entity a = test::placed_entity(knife, 1);
  a.dir = IVec2{1, 0};
  Entity b = test::placed_entity(knife, 2);
  const std::vector<HeldItem> items{{a, {2, 3}}, {b, {-1, 4}}};
  // Both kinds of group hand must turn alike, so each runs through the full circle.
  for (const Hand& start_hand : {Hand(Hand::Moving{items}), Hand(Hand::BuildingMultiple{items})}) {
    h->level.hand = start_hand;
    h->return_list = items;
    for (int turn = 1; turn <= 4; ++turn) {
      // Set again before each turn, since the turn itself clears it.
      h->level.same_square_flag = true;
      action::perform(Action(Action::Kind::RotateCW), h.game());
      EXPECT_FALSE(h->level.same_square_flag);
      // Half a turn negates cells and directions: (2, 3) becomes (-2, -3) and (-1, 4) becomes (1,
      // -4). The cells turn about (0, 0), not about the first item.
      if (turn == 2) {
        const Hand& now = h->level.hand;
        // Relies on Moving being the second alternative of the hand's variant. If that order
        // changes, std::get picks the wrong type and throws.
        const auto& held = now.index() == 1 ? std::get<Hand::Moving>(now).items
                                            : std::get<Hand::BuildingMultiple>(now).items;
        EXPECT_EQ(held[0].cell, (IVec2{-2, -3}));
        EXPECT_EQ(held[1].cell, (IVec2{1, -4}));
        EXPECT_EQ(held[0].entity.dir, (IVec2{-1, 0}));
        EXPECT_EQ(held[1].entity.dir, (IVec2{0, -1}));
      }
    }
    EXPECT_EQ(h->level.hand, start_hand);
    // The return list keeps the cells as they were lifted, so turning cannot change where the
    // items go back to.
    EXPECT_EQ(h->return_list, items);  // never turned
  }
}

TEST(BuildHand, ReturningATurnedBoxPutsBothBackAsLifted) {
  test::HeadlessGame h;
  start(h, {"kk...", ".....", ".....", ".....", "....."});
  // Distinct seeds show which tumkin ends up where; two alike would hide a swap.
  h->level.world.entity_mut(0, 0)->seed = 1;
  h->level.world.entity_mut(1, 0)->seed = 2;
  const World before = h->level.world;
  build::lift_box(h.game(), IVec2{0, 0}, IVec2{1, 0});
  action::perform(Action(Action::Kind::RotateCW), h.game());
  // The turn has moved the held cells, so going back by them would miss the origins. The return
  // reads the unturned return list instead.
  build::return_held_entity(h.game());
  EXPECT_TRUE(h->level.hand.is_empty());
  std::vector<std::pair<IVec2, uint32_t>> seeds;
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      if (const Entity* e = h->level.world.entity(x, y)) seeds.push_back({{x, y}, e->seed});
    }
  }
  EXPECT_EQ(seeds, (std::vector<std::pair<IVec2, uint32_t>>{{{0, 0}, 1}, {{1, 0}, 2}}));
}

TEST(BuildHand, ATakenOriginSendsTheEntityAlongTheSpiral) {
  test::HeadlessGame h;
  start(h, {"..........", "..........", "..........", "..........", ".........."});
  put(h, {5, 2}, knife, 9);
  ASSERT_TRUE(build::pick_up_entity(h.game(), {5, 2}));
  put(h, {5, 2}, EntityType(EntityType::Rock));  // the origin is taken
  put(h, {6, 2}, EntityType(EntityType::Rock));  // and the first spiral cell
  put(h, {6, 1}, EntityType(EntityType::Tree));   // and the second
  build::return_held_entity(h.game());
  // The spiral around (5, 2) tries (6, 2), then (6, 1), then (5, 1), which is the first free cell.
  const Entity* e = h->level.world.entity(5, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->seed, 9u);
  EXPECT_EQ(h->level.world.entity(5, 2)->ty.kind, EntityType::Rock);  // nothing pushed off

  // No free cell anywhere: logged and dropped, nothing else changes.
  test::HeadlessGame g;
  start(g, {"k####", "#####", "#####", "#####", "#####"});
  ASSERT_TRUE(build::pick_up_entity(g.game(), {0, 0}));
  // Fills the only gap, so that none of the 25 cells is free when the hand returns.
  put(g, {0, 0}, EntityType(EntityType::Rock));
  const World w = g->level.world;
  build::return_held_entity(g.game());
  EXPECT_TRUE(g->level.hand.is_empty());
  EXPECT_EQ(g->level.world, w);
}

TEST(BuildHand, AMovingHandReadFromAFileGoesBackWhole) {
  test::HeadlessGame h;
  start(h);
  Entity a = test::placed_entity(knife, 5);
  a.name = "Abel";
  Entity b = test::placed_entity(EntityType(EntityType::Barrel), 6);
  h->level.hand = Hand::Moving{{HeldItem{a, {1, 1}}, HeldItem{b, {2, 1}}}};
  h->return_list.clear();  // the list is never saved
  build::return_loaded_hand(h.game());
  EXPECT_TRUE(h->level.hand.is_empty());
  ASSERT_NE(h->level.world.entity(1, 1), nullptr);
  // Compares the whole entity, so the name and the seed have to survive the way back too.
  EXPECT_EQ(*h->level.world.entity(1, 1), a);
  ASSERT_NE(h->level.world.entity(2, 1), nullptr);
  EXPECT_EQ(*h->level.world.entity(2, 1), b);

  // A build hand with a slot past the bar is only dropped.
  h->level.hand = Hand::Building{a, 99};
  build::return_loaded_hand(h.game());
  EXPECT_TRUE(h->level.hand.is_empty());
}

// A hand read from a file may hold anything up to the held-items limit. Its
// return puts back what lands on a free cell of its own or finds one within
// a bounded search, and drops the rest (items off the map first) with one
// log line, where the in-play return would search the whole map for each.
TEST(BuildHand, ALoadedHandDropsWhatFindsNoPlaceInOneLine) {
  test::HeadlessGame h;
  start(h);
  put(h, {3, 3}, EntityType(EntityType::Rock));
  const Entity a = test::placed_entity(knife, 1);
  const Entity b = test::placed_entity(house, 2);
  const Entity c = test::placed_entity(house, 3);
  const Entity d = test::placed_entity(house, 4);
  // One item for each outcome: a free cell of its own, off the map, onto the rock, and very far
  // off the map. The second and fourth are dropped, which are the 2 of 4 in the log line.
  h->level.hand = Hand::Moving{{HeldItem{a, {1, 1}}, HeldItem{b, {40, -7}}, HeldItem{c, {3, 3}},
                                HeldItem{d, {-30000, 9}}}};
  log::LogCapture capture;
  build::return_loaded_hand(h.game());
  EXPECT_TRUE(h->level.hand.is_empty());
  EXPECT_TRUE(h->return_list.empty());
  EXPECT_EQ(h->level.world.entity(1, 1)->seed, 1u);
  EXPECT_EQ(h->level.world.entity(3, 3)->ty.kind, EntityType::Rock) << "nothing pushed off";
  // The rock holds (3, 3), and the first spiral offset (1, 0) leads to (4, 3).
  EXPECT_EQ(h->level.world.entity(4, 3)->seed, 3u) << "the first cell of the spiral";
  EXPECT_EQ(capture.messages(),
            std::vector<std::string>{"2 of the 4 held items read with the level found no place on the map and were dropped"});

  // Items whose cells are taken search the spiral around them, but the whole
  // return looks at a bounded number of cells: with every free cell far
  // away, 300 items on one taken cell do not all find theirs, though the map
  // has room for them and the in-play return puts every one back.
  auto far_field = [](test::HeadlessGame& g) {
    start(g);
    World& world = g->level.world;
    world = World{};
    // Twenty by twenty chunks of five cells a side cover -50 to 49 both ways. The rocks fill the
    // 89 by 89 cells in the middle, which leaves 10000 - 7921 = 2079 free cells on the rim, far
    // more than the 300 items need.
    for (int32_t cy = -10; cy < 10; ++cy) {
      for (int32_t cx = -10; cx < 10; ++cx) {
        Chunk chunk;
        for (int32_t i = 0; i < Chunk::cell_count; ++i) {
          chunk.tiles[size_t(i)] = Tile{Tile::Grass};
          const IVec2 cell = chunk::cell_of({cx, cy}, i);
          // Free only on the outer rim, 45 cells and more from the origin.
          if (std::max(std::abs(cell.x), std::abs(cell.y)) < 45) {
            chunk.entities[size_t(i)] = test::placed_entity(EntityType(EntityType::Rock));
          }
        }
        world.insert_chunk({cx, cy}, chunk);
      }
    }
    // Every item claims the same rock-covered cell, so each one has to search, and the free cells
    // nearest to it fill up one by one.
    g->level.hand = Hand::Moving{std::vector<HeldItem>(300, HeldItem{test::placed_entity(house), {0, 0}})};
  };
  auto houses = [](const World& world) {
    return world::count_kind(world, EntityType::House);
  };
  test::HeadlessGame loaded;
  far_field(loaded);
  build::return_loaded_hand(loaded.game());
  const uint64_t placed = houses(loaded->level.world);
  // The limits are loose on purpose of the check: some items must get through and some must not,
  // without tying the test to the exact size of the search.
  EXPECT_GT(placed, 50u);
  EXPECT_LT(placed, 300u);

  test::HeadlessGame in_play;
  far_field(in_play);
  // The in-play return works from the return list, which a real lift would have filled, so it is
  // filled by hand here.
  in_play->return_list = std::get<Hand::Moving>(in_play->level.hand).items;
  build::return_held_entity(in_play.game());
  EXPECT_EQ(houses(in_play->level.world), 300u);
}

TEST(BuildHand, UndoRestoresTheReturnListOfItsMoment) {
  test::HeadlessGame h;
  start(h, {"kk...", ".....", ".....", ".....", "....."});
  h->level.world.entity_mut(0, 0)->seed = 1;
  h->level.world.entity_mut(1, 0)->seed = 2;
  // Lift the first and snapshot (as a drop does), drop it, lift the second.
  ASSERT_TRUE(build::pick_up_entity(h.game(), {0, 0}));
  build::push_undo(h.game());
  build::place_entity(h.game(), std::get<Hand::Moving>(h->level.hand).items[0].entity, {3, 3}, {.sound = true});
  // Emptied by hand, as a lift into a full hand is refused.
  h->level.hand = Hand::Empty{};
  // This overwrites the return list with the second tumkin. An undo that restored only the level
  // would pair the first tumkin's hand with the second one's way home.
  ASSERT_TRUE(build::pick_up_entity(h.game(), {1, 0}));
  // Undo: the snapshot's hand holds the first tumkin and goes back through
  // the return list of that moment, not the second tumkin's.
  action::perform(Action(Action::Kind::Undo), h.game());
  EXPECT_TRUE(h->level.hand.is_empty());
  std::vector<std::pair<IVec2, uint32_t>> seeds;
  for (int32_t y = 0; y < 5; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      if (const Entity* e = h->level.world.entity(x, y)) seeds.push_back({{x, y}, e->seed});
    }
  }
  // Both stand where they began, each once: the drop at (3, 3) is undone and the second tumkin is
  // back from the later lift.
  EXPECT_EQ(seeds, (std::vector<std::pair<IVec2, uint32_t>>{{{0, 0}, 1}, {{1, 0}, 2}}));
}

}  // namespace
}  // namespace tk
