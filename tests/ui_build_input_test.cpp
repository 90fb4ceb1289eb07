// The build input in the running game, frame by frame: the pointer and the
// buttons go in through the platform's operations, the hand, the map, the
// build bar, the undo history, "level.dat" and the sounds come out.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "app/game.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "ui/build.h"
#include "ui/build_input.h"
#include "ui/ui_world.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Kinds that the board and the cases share. Knife, house and rock stand on a fresh Board once
// each, so a count after one successful build reads 2; an archer is there only where a test puts
// it.
const EntityType knife = EntityType::tumkin(TumkinKind::KnifeTumkin);
const EntityType archer = EntityType::tumkin(TumkinKind::ArcherTumkin);
const EntityType house{EntityType::House};
const EntityType rock{EntityType::Rock};

// Positions of the alternatives in the hand's variant, compared directly with hand.index().
// Reordering those alternatives means renumbering here, or the frame checks would silently mean
// another state. The enum is unscoped so that a name converts to size_t inside a Step.
enum HandCode : size_t {
  Empty = 0,
  Moving = 1,
  Building = 2,
  ImmediateDrag = 3,
  StartBox = 4,
  CopyReady = 5,
  StartBoxCopy = 6,
  BuildingMultiple = 7
};

// One chunk of grass with a knife tumkin on (1, 1), a rock on (3, 3) and a
// house on (0, 4); the camera puts cell (0, 0) at view (320, 180). Build
// phase, game screen on top, tutorial done, tumkins need no housing.
struct Board {
  // Input, the clock, the sounds and the setup go through h itself, while h-> reaches the state of
  // the running game.
  test::HeadlessGame h;

  // Leaves a settled starting point: the pointer rests on the empty cell (4, 0), the hand is empty
  // and one frame has already run. Sounds from that frame are counted too, which is why some tests
  // take a baseline before they act.
  Board() {
    h.setup()
        .tutorial(false)
        .phase(GameState::Build)
        .stack({MenuState::Game})
        .gold(1000)
        .relics({Relic::GoldTop})
        .build_menu({house, EntityType{EntityType::Wheat}, knife, EntityType{EntityType::Corn},
                     EntityType{EntityType::Coffee}});
    h->camera = {0.0f, 0.0f};
    // Rows are y and columns are x, both counted from the top left, so the k in the second row,
    // second column is cell (1, 1).
    h->level.world = test::world_from_picture({
        ".....",
        ".k...",
        ".....",
        "...#.",
        "H....",
    });
    h->level.hand = Hand::Empty{};
    h.move_to(at({4, 0}));
    h.frame();
  }

  // The centre of a map cell in the view.
  static Vec2 at(IVec2 cell) { return {328.0f + 16.0f * float(cell.x), 188.0f + 16.0f * float(cell.y)}; }

  // Null for an empty cell, so a test that isn't sure of the cell checks the pointer before
  // reading through it.
  const Entity* entity(IVec2 cell) { return h->level.world.entity(cell.x, cell.y); }
  // Writes straight into the slot, replacing what stood there, and goes around the hand, the gold
  // and the undo history.
  void put(IVec2 cell, EntityType ty) { *h->level.world.slot_mut(cell.x, cell.y) = test::placed_entity(ty, 7); }
  // Draws from the game's rng_free, so two calls in a row give entities with different random
  // parts.
  Entity fresh(EntityType ty) { return Entity::make(ty, h->rng_free, h->locale); }
  // Scans the whole five by five picture and compares the full type, so a knife and an archer
  // count apart. What has left the map for the hand isn't counted, but entities under an open move
  // box still stand on the map and are.
  size_t count_of(EntityType ty) {
    size_t n = 0;
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 5; ++x) {
        const Entity* e = entity({x, y});
        if (e && e->ty == ty) ++n;
      }
    }
    return n;
  }
};

// What the left button does before a frame. Click: down and up within the
// frame. UpDown: a held button let go and pressed again within the frame.
// DoubleClick: down, up, down, up within the frame.
enum class Btn { None, Press, Release, Click, UpDown, DoubleClick };

// One frame: the pointer on a cell, what the left button does before the
// frame, and the hand's variant the frame leaves.
struct Step {
  // The pointer is moved here before the button acts, so a press or release happens on this cell.
  IVec2 cell;
  Btn btn;
  // A HandCode, checked after the frame has run.
  size_t hand;
};

// Runs the steps in order and checks the hand after each frame. The button keeps its state between
// steps, so None after Press means held, and a later call to play goes on from where the last one
// stopped. A failed check ends play but not the test that called it, so checks further down still
// run.
void play(Board& b, const std::vector<Step>& steps, const std::string& what) {
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    b.h.move_to(Board::at(s.cell));
    switch (s.btn) {
      case Btn::None: break;
      case Btn::Press: b.h.press_left(); break;
      case Btn::Release: b.h.release_left(); break;
      case Btn::Click:
        b.h.press_left();
        b.h.release_left();
        break;
      // Presumes that an earlier step left the button down; the frame then sees both the end of
      // the old press and the start of a new one.
      case Btn::UpDown:
        b.h.release_left();
        b.h.press_left();
        break;
      case Btn::DoubleClick:
        for (int twice = 0; twice < 2; ++twice) {
          b.h.press_left();
          b.h.release_left();
        }
        break;
    }
    b.h.frame();
    // Frames are numbered from 0, so "frame 2" in a failure is the third step of the case.
    ASSERT_EQ(b.h->level.hand.index(), s.hand) << what << ", frame " << i;
  }
}

// Covers the two ways of carrying a tumkin, by dragging and by click and click, and what ends
// them. A release on the lifting cell keeps the tumkin in the hand if the pointer has not left
// that cell since the press; once it has been away, the same release puts the tumkin down.
TEST(BuildInput, LiftingAndDroppingFrameByFrame) {
  struct Case {
    std::string what;
    std::vector<Step> steps;
    IVec2 knife_ends_on;  // {-1, -1}: in the hand
    // Total for the case, as each case gets its own Board.
    size_t invalid_sounds;
  };
  // In the case pressed again at once, frame 2 both drops the knife on (3, 1) and lifts it from
  // there, so the hand still reads Moving. The release in frame 3 then ends a lifting press that
  // has not moved, and the click on (2, 1) finally lays it down.
  const std::vector<Case> cases = {
      {"drag and drop",
       {{{1, 1}, Btn::Press, Moving}, {{3, 1}, Btn::None, Moving}, {{3, 1}, Btn::Release, Empty}},
       {3, 1},
       0},
      {"click, then click",
       {{{1, 1}, Btn::Press, Moving},
        {{1, 1}, Btn::Release, Moving},
        {{3, 1}, Btn::None, Moving},
        {{3, 1}, Btn::Press, Moving},
        {{3, 1}, Btn::Release, Empty}},
       {3, 1},
       0},
      {"a second click without moving puts it back",
       {{{1, 1}, Btn::Press, Moving},
        {{1, 1}, Btn::Release, Moving},
        {{1, 1}, Btn::Press, Moving},
        {{1, 1}, Btn::Release, Empty}},
       {1, 1},
       0},
      {"dragged away and back, released on its own cell",
       {{{1, 1}, Btn::Press, Moving}, {{2, 1}, Btn::None, Moving}, {{1, 1}, Btn::Release, Empty}},
       {1, 1},
       0},
      {"click, then click, each within one frame",
       {{{1, 1}, Btn::Click, Moving}, {{3, 1}, Btn::None, Moving}, {{3, 1}, Btn::Click, Empty}},
       {3, 1},
       0},
      {"a double click within one frame is one click",
       {{{1, 1}, Btn::DoubleClick, Moving}, {{3, 1}, Btn::Click, Empty}},
       {3, 1},
       0},
      {"a quick second click puts it back: the first release still ends the lifting press",
       {{{1, 1}, Btn::Press, Moving}, {{1, 1}, Btn::UpDown, Moving}, {{1, 1}, Btn::Release, Empty}},
       {1, 1},
       0},
      {"dragged and dropped, pressed again at once: lifted again",
       {{{1, 1}, Btn::Press, Moving}, {{3, 1}, Btn::None, Moving}, {{3, 1}, Btn::UpDown, Moving},
        {{3, 1}, Btn::Release, Moving}, {{2, 1}, Btn::Click, Empty}},
       {2, 1},
       0},
      {"dropped on a rock it stays in the hand",
       {{{1, 1}, Btn::Press, Moving}, {{3, 3}, Btn::None, Moving}, {{3, 3}, Btn::Release, Moving}},
       {-1, -1},
       1},
      {"a right click returns it",
       {{{1, 1}, Btn::Press, Moving}, {{1, 1}, Btn::Release, Moving}, {{4, 2}, Btn::None, Moving}},
       {1, 1},
       0},
  };
  for (const Case& c : cases) {
    Board b;
    // A copy, because the lift takes the original off the map. Equal name and seed afterwards show
    // that the same tumkin was moved and not a new one made.
    const Entity before = *b.entity({1, 1});
    play(b, c.steps, c.what);
    // Steps know only the left button, so the right click is added by hand. The branch hangs on
    // the label: renaming the case without changing this string would skip the click, and the
    // tumkin would still be in the hand.
    if (c.what == "a right click returns it") {
      b.h.press_right();
      b.h.release_right();
      b.h.frame();
      EXPECT_EQ(b.h->level.hand.index(), Empty) << c.what;
    }
    // A negative x marks a tumkin that stays in the hand, so the map must then hold no knife at
    // all.
    EXPECT_EQ(b.count_of(knife), c.knife_ends_on.x < 0 ? 0u : 1u) << c.what;
    if (c.knife_ends_on.x >= 0) {
      const Entity* e = b.entity(c.knife_ends_on);
      ASSERT_NE(e, nullptr) << c.what;
      EXPECT_EQ(e->name, before.name) << c.what;
      EXPECT_EQ(e->seed, before.seed) << c.what;
    }
    EXPECT_EQ(b.h.sound_count("event:/Events/UiInvalid"), c.invalid_sounds) << c.what;
  }
}

// The knife takes the archer's cell and the archer goes to the cell the knife came from, so the
// hand ends empty instead of picking up the archer.
TEST(BuildInput, DroppingOnALiftableTumkinSwapsTheTwo) {
  Board b;
  b.put({3, 1}, archer);
  const Entity moved = *b.entity({1, 1});
  play(b, {{{1, 1}, Btn::Press, Moving}, {{3, 1}, Btn::None, Moving}}, "lift");
  // Moves the clock on between lift and drop, so a t_placed at or after t0 can only come from the
  // drop and not from the lift or the setup.
  b.h.advance_seconds(2.0);
  const double t0 = b.h.seconds();
  play(b, {{{3, 1}, Btn::Release, Empty}}, "drop");
  ASSERT_NE(b.entity({3, 1}), nullptr);
  ASSERT_NE(b.entity({1, 1}), nullptr);
  EXPECT_EQ(b.entity({3, 1})->ty, knife);
  EXPECT_EQ(b.entity({3, 1})->name, moved.name);
  EXPECT_EQ(b.entity({1, 1})->ty, archer);
  for (IVec2 cell : {IVec2{3, 1}, IVec2{1, 1}}) {
    // Both tumkins count as just placed, including the archer that the pointer did not carry.
    EXPECT_EQ(b.entity(cell)->pop, 1.0f);
    EXPECT_TRUE(b.entity(cell)->t_placed >= t0 && b.entity(cell)->t_placed <= b.h.seconds());
  }
  // The two share one time stamp, so they start settling together.
  EXPECT_EQ(b.entity({3, 1})->t_placed, b.entity({1, 1})->t_placed);
}

TEST(BuildInput, ASelectionThatFitsOnlyInPartKeepsTheRest) {
  Board b;
  // Two lifted tumkins side by side, anchored on the left one; laid down with
  // the right one on the rock.
  const Entity first = b.fresh(knife);
  const Entity second = b.fresh(archer);
  // Each item carries its offset from the anchor cell. With the anchor laid on (2, 3) the knife
  // goes to (2, 3) and the archer to (2 + 1, 3), which is the rock.
  b.h->level.hand = Hand::Moving{{{first, {0, 0}}, {second, {1, 0}}}};
  // The hand is filled without a lift here, so the list of where things go back to has to be
  // filled alongside it with the same items.
  b.h->return_list = {{first, {0, 0}}, {second, {1, 0}}};
  play(b, {{{2, 3}, Btn::Press, Moving}, {{2, 3}, Btn::Release, Moving}}, "drop");
  EXPECT_EQ(b.entity({2, 3})->ty, knife);
  EXPECT_EQ(b.entity({3, 3})->ty, rock);
  const auto& held = std::get<Hand::Moving>(b.h->level.hand).items;
  // Stops the test before held[0] is read from an empty list.
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].entity.ty, archer);
  // The remaining item keeps its old offset and is not moved to the anchor, so it still hangs one
  // cell to the right of the pointer.
  EXPECT_EQ(held[0].cell, (IVec2{1, 0}));
  // What was laid down must also leave the return list; otherwise a later return could bring the
  // knife back a second time.
  EXPECT_EQ(b.h->return_list, held);
}

// While the box is open its tumkins stay in their cells and only change pop and t_placed: -1 on
// entering, 1 on leaving. Each crossing of the edge plays one hover sound, in either direction.
TEST(BuildInput, AMoveBoxLiftsAndSettlesWhatEntersAndLeavesIt) {
  Board b;
  b.put({2, 2}, archer);
  play(b, {{{0, 0}, Btn::Press, StartBox}}, "press on grass");
  // The box starts at a world pixel and not at a cell: the centre of (0, 0) is view (328, 188),
  // less (320, 180) gives (8, 8).
  EXPECT_EQ(std::get<Hand::StartBox>(b.h->level.hand).point, (IVec2{8, 8}));
  b.h.advance_seconds(1.0);
  // Taken after the press and before the box grows, so the later counts hold just what crosses its
  // edge.
  const size_t hovers = b.h.sound_count("event:/Events/TumkinHover");
  const double t0 = b.h.seconds();
  play(b, {{{3, 2}, Btn::None, StartBox}}, "box over both");
  // Read once and compared again below: everything that enters in one frame shares this stamp, and
  // a tumkin that stays inside must keep it.
  const double lifted_at = b.entity({1, 1})->t_placed;
  EXPECT_TRUE(lifted_at >= t0 && lifted_at <= b.h.seconds());
  EXPECT_EQ(b.h.sound_count("event:/Events/TumkinHover"), hovers + 2);
  for (IVec2 cell : {IVec2{1, 1}, IVec2{2, 2}}) {
    EXPECT_EQ(b.entity(cell)->pop, -1.0f);
    EXPECT_EQ(b.entity(cell)->t_placed, lifted_at);
  }
  // The rock is not liftable: untouched.
  EXPECT_NE(b.entity({3, 3})->pop, -1.0f);
  b.h.advance_seconds(1.0);
  const double t1 = b.h.seconds();
  // The box now spans columns 0 to 1 and rows 0 to 3, so (2, 2) drops out while (1, 1) stays. That
  // is one more sound, the third since the baseline.
  play(b, {{{1, 3}, Btn::None, StartBox}}, "box shrunk");
  EXPECT_EQ(b.h.sound_count("event:/Events/TumkinHover"), hovers + 3);
  EXPECT_EQ(b.entity({2, 2})->pop, 1.0f);
  EXPECT_TRUE(b.entity({2, 2})->t_placed >= t1 && b.entity({2, 2})->t_placed <= b.h.seconds());
  EXPECT_EQ(b.entity({1, 1})->t_placed, lifted_at);
  // Held off the play area the box goes on following the pointer.
  b.h.move_to({300.0f, 330.0f});
  b.h.frame();
  EXPECT_EQ(b.h->level.hand.index(), StartBox);
}

// The press alone is enough to go from CopyReady to an open copy box, with the same starting pixel
// as a move box from that cell.
TEST(BuildInput, CopyModeStartsACopyBoxOnThePress) {
  Board b;
  b.h->level.hand = Hand::CopyReady{};
  play(b, {{{0, 0}, Btn::Press, StartBoxCopy}}, "press");
  EXPECT_EQ(std::get<Hand::StartBoxCopy>(b.h->level.hand).point, (IVec2{8, 8}));
}

// A build-bar drag let go over the bar: the bar's five kinds, the drag taken
// from slot 1.
TEST(BuildInput, ABuildBarDragLetGoOverTheBar) {
  struct Case {
    std::string what;
    Vec2 mouse;
    // False leaves the button down, so the drag must stay undecided even above a filled slot.
    bool release;
    size_t hand;
    // The kinds expected on the bar afterwards, from left to right.
    std::vector<EntityType::Kind> bar;
  };
  using K = EntityType::Kind;
  // Centres of the slots lie 42 pixels apart: slot 3 is at x = 257 and slot 7 at x = 425. The bar
  // here has entries for slots 0 to 4, so slot 7 can be pointed at but holds nothing to trade
  // with.
  const auto slot = [](float i) { return Vec2{131.0f + 42.0f * i, 330.0f}; };
  // Only a release over another filled slot changes the bar, and it empties the hand. Over the
  // drag's own slot or an unfilled one the drag turns into a Building hand. At x = 152, halfway
  // between slots 0 and 1, no slot is hit and the drag stays open.
  const std::vector<Case> cases = {
      {"onto filled slot 3: the two slots trade kinds", slot(3), true, Empty,
       {K::House, K::Corn, K::Tumkin, K::Wheat, K::Coffee}},
      {"onto slot 7 past the entries", slot(7), true, Building, {K::House, K::Wheat, K::Tumkin, K::Corn, K::Coffee}},
      {"onto its own slot", slot(1), true, Building, {K::House, K::Wheat, K::Tumkin, K::Corn, K::Coffee}},
      {"between two slots", {152.0f, 330.0f}, true, ImmediateDrag,
       {K::House, K::Wheat, K::Tumkin, K::Corn, K::Coffee}},
      {"still held over slot 3", slot(3), false, ImmediateDrag, {K::House, K::Wheat, K::Tumkin, K::Corn, K::Coffee}},
  };
  for (const Case& c : cases) {
    Board b;
    b.h->level.hand = Hand::BuildingImmediateDrag{b.fresh(EntityType{EntityType::Wheat}), 1};
    // The press gets a frame of its own, so the later release ends a button that the game has
    // already seen held.
    b.h.press_left();
    b.h.frame();
    b.h.move_to(c.mouse);
    if (c.release) b.h.release_left();
    b.h.frame();
    EXPECT_EQ(b.h->level.hand.index(), c.hand) << c.what;
    std::vector<EntityType::Kind> bar;
    for (const EntityType& k : b.h->level.build_menu) bar.push_back(k.kind);
    EXPECT_EQ(bar, c.bar) << c.what;
    // In both cases that end in Building, the hand must still be tied to slot 1 and its wheat,
    // whichever slot the pointer was over.
    if (const auto* held = std::get_if<Hand::Building>(&b.h->level.hand)) {
      EXPECT_EQ(held->slot, 1u) << c.what;
      EXPECT_EQ(held->entity.ty.kind, K::Wheat) << c.what;
    }
    // After the release the drag resolves as soon as the pointer reaches a slot.
    if (c.what == "between two slots") {
      b.h.move_to(slot(7));
      b.h.frame();
      EXPECT_EQ(b.h->level.hand.index(), Building) << c.what;
    }
  }
}

// Success leaves a Building hand, so more can be built at once. A blocked cell keeps the drag and
// only sounds, while missing gold empties the hand, sounds and warns.
TEST(BuildInput, ABuildBarDragLetGoOverTheMap) {
  struct Case {
    std::string what;
    EntityType kind;
    int32_t gold;
    IVec2 cell;
    size_t hand;
    size_t invalid;
    std::vector<WarningKind> warnings;
    bool built;
  };
  // Taken from the game's own price, so one less is short by exactly one whatever a house costs.
  const int32_t house_cost = house.build_cost();
  const std::vector<Case> cases = {
      {"on free grass", house, 1000, {2, 0}, Building, 0, {}, true},
      {"on the rock", house, 1000, {3, 3}, ImmediateDrag, 1, {}, false},
      {"short of gold", house, house_cost - 1, {2, 0}, Empty, 1, {WarningKind::Gold}, false},
  };
  for (const Case& c : cases) {
    Board b;
    // Replaces the 1000 gold that Board gives before the drag is set up.
    b.h.setup().gold(c.gold);
    b.h->level.hand = Hand::BuildingImmediateDrag{b.fresh(c.kind), 0};
    b.h.press_left();
    b.h.frame();
    b.h.move_to(Board::at(c.cell));
    b.h.release_left();
    b.h.frame();
    EXPECT_EQ(b.h->level.hand.index(), c.hand) << c.what;
    EXPECT_EQ(b.h.sound_count("event:/Events/UiInvalid"), c.invalid) << c.what;
    std::vector<WarningKind> warnings;
    for (const Warning& w : b.h->warnings) warnings.push_back(w.kind);
    EXPECT_EQ(warnings, c.warnings) << c.what;
    // The board's own house on (0, 4) is the one that is counted even when nothing gets built.
    EXPECT_EQ(b.count_of(c.kind), c.built ? 2u : 1u) << c.what;
    if (c.built) {
      EXPECT_EQ(b.h->level.gold, c.gold - c.kind.build_cost()) << c.what;
    }
  }
}

TEST(BuildInput, ABuildBarDragOfATumkinWithoutRoomWarnsOfHouses) {
  Board b;
  // Takes away the relic that Board hands out, so that housing matters here.
  b.h.setup().relics({});
  b.h->level.world.slot_mut(0, 4)->reset();  // no house at all
  b.h->level.hand = Hand::BuildingImmediateDrag{b.fresh(archer), 2};
  b.h.press_left();
  b.h.frame();
  b.h.move_to(Board::at({2, 0}));
  b.h.release_left();
  b.h.frame();
  EXPECT_TRUE(b.h->level.hand.is_empty());
  // Exactly one warning, which also rules out a gold warning beside it.
  ASSERT_EQ(b.h->warnings.size(), 1u);
  EXPECT_EQ(b.h->warnings[0].kind, WarningKind::Houses);
}

// The distance is measured in a straight line from the press: 2 pixels each way give 2.83 and
// still count as a click, 3 each way give 4.24 and do not.
TEST(BuildInput, ARightClickIsARightReleaseWithinFourPixelsOfItsPress) {
  struct Case {
    std::string what;
    bool press;
    Vec2 release_at;
    size_t hand;
  };
  const std::vector<Case> cases = {
      {"2.83 px away", true, {102.0f, 102.0f}, Empty},
      {"4.24 px away", true, {103.0f, 103.0f}, Building},
      {"on the spot", true, {100.0f, 100.0f}, Empty},
      {"a release with no press ever", false, {100.0f, 100.0f}, Building},
  };
  for (const Case& c : cases) {
    Board b;
    b.h->level.hand = Hand::Building{b.fresh(house), 0};
    b.h.move_to({100.0f, 100.0f});
    // The press runs through a frame at (100, 100) before the pointer moves, so that the game has
    // a place to measure from. Without a press, a release on the very same spot must leave the
    // hand alone.
    if (c.press) {
      b.h.press_right();
      b.h.frame();
    }
    b.h.move_to(c.release_at);
    b.h.release_right();
    b.h.frame();
    EXPECT_EQ(b.h->level.hand.index(), c.hand) << c.what;
  }
}

// A held button tries to build in each cell it enters. Cells that are taken, by the sweep's own
// houses or by the rock, are passed over in silence; the invalid sound is kept for a press on such
// a cell.
TEST(BuildInput, SweepingABuildingHandBuildsOncePerCellAndComplainsOnlyOnThePress) {
  Board b;
  b.h->level.hand = Hand::Building{b.fresh(house), 0};
  // Board's opening frame may already have sounded, so the count is taken from here.
  const size_t drags = b.h.sound_count("event:/Events/DragObject");
  play(b,
       {{{2, 0}, Btn::Press, Building},
        {{3, 0}, Btn::None, Building},
        {{2, 0}, Btn::None, Building},
        {{3, 0}, Btn::None, Building},
        {{3, 3}, Btn::None, Building},
        {{3, 0}, Btn::Release, Building}},
       "sweep");
  EXPECT_EQ(b.count_of(house), 3u);  // the one on (0, 4) and two new ones
  EXPECT_EQ(b.entity({2, 0})->ty, house);
  EXPECT_EQ(b.entity({3, 0})->ty, house);
  EXPECT_EQ(b.h.sound_count("event:/Events/PlaceObject"), 2u);
  EXPECT_EQ(b.h.sound_count("event:/Events/UiInvalid"), 0u);
  // One snapshot for each house and not one for the whole sweep, so each house can be undone by
  // itself.
  EXPECT_EQ(b.h->undo_history.count(), 2u);
  // Entering (2, 0) and (3, 0) the first time, where a house could still go.
  EXPECT_EQ(b.h.sound_count("event:/Events/DragObject"), drags + 2);
  // Two houses built from one hand differ in seed.
  EXPECT_NE(b.entity({2, 0})->seed, b.entity({3, 0})->seed);

  // Starting on the rock gives the one invalid sound. The sweep stays alive after it: the old
  // house on (0, 4) is passed silently and free (4, 0) is still built on.
  play(b, {{{3, 3}, Btn::Press, Building}, {{0, 4}, Btn::None, Building}, {{4, 0}, Btn::None, Building}},
       "press on the rock, sweep on");
  EXPECT_EQ(b.h.sound_count("event:/Events/UiInvalid"), 1u);
  EXPECT_EQ(b.entity({4, 0})->ty, house);
}

// The gold pays for exactly one house. When the sweep reaches (3, 0) with nothing left, the hand
// empties without sound or warning, unlike a build-bar drag dropped without enough gold.
TEST(BuildInput, HoldingABuildingHandWhenTheGoldRunsOutEmptiesItSilently) {
  Board b;
  b.h.setup().gold(house.build_cost());
  b.h->level.hand = Hand::Building{b.fresh(house), 0};
  play(b, {{{2, 0}, Btn::Press, Building}, {{3, 0}, Btn::None, Empty}}, "sweep");
  EXPECT_EQ(b.count_of(house), 2u);
  EXPECT_EQ(b.h->level.gold, 0);
  EXPECT_EQ(b.h.sound_count("event:/Events/UiInvalid"), 0u);
  EXPECT_TRUE(b.h->warnings.empty());
}

TEST(BuildInput, TheHandIsReturnedOutsideTheBuildPhaseAndBehindMenus) {
  struct Case {
    std::string what;
    GameState phase;
    std::vector<MenuState> stack;
  };
  const std::vector<Case> cases = {
      {"raid", GameState::Raid, {MenuState::Game}},
      {"shop open", GameState::ShopOpen, {MenuState::Game}},
      {"pause menu on top", GameState::Build, {MenuState::Game, MenuState::PauseMenu}},
      {"empty stack", GameState::Build, {}},
  };
  for (const Case& c : cases) {
    Board b;
    // The knife is carried over (2, 1) with the button still down, so the return cuts off a
    // running drag.
    play(b, {{{1, 1}, Btn::Press, Moving}, {{2, 1}, Btn::None, Moving}}, c.what);
    b.h.setup().phase(c.phase).stack(c.stack);
    b.h.frame();
    EXPECT_TRUE(b.h->level.hand.is_empty()) << c.what;
    // It goes back to the cell it was lifted from, not to the one under the pointer.
    EXPECT_EQ(b.entity({1, 1})->ty, knife) << c.what;
  }
}

// The click on the pause menu's Resume closes the menu within its frame, over
// the map: that press belongs to the menu, so it starts no box, and holding it
// across the knife and letting go lifts nothing. The next press on the map does.
TEST(BuildInput, APressThatClosedAMenuBuildsAndLiftsNothing) {
  Board b;
  b.h.setup().stack({MenuState::Game, MenuState::PauseMenu});
  b.h.move_to({320, 109});  // Resume, the pause menu's first row
  b.h.press_left();
  b.h.frame();
  // The rest makes sense only if the menu is really gone, so the test stops here otherwise.
  ASSERT_EQ(b.h->menu_stack, (std::vector<MenuState>{MenuState::Game}));
  EXPECT_EQ(b.h->level.hand.index(), Empty);
  play(b, {{{1, 1}, Btn::None, Empty}, {{3, 3}, Btn::None, Empty}, {{3, 3}, Btn::Release, Empty}}, "held over the map");
  EXPECT_EQ(b.entity({1, 1})->ty, knife);
  // The release above ended the menu's press, so this one counts for the map again.
  play(b, {{{1, 1}, Btn::Press, Moving}}, "a press on the map");
}

// Which building by hand pushes an undo snapshot and which saves "level.dat".
TEST(BuildInput, UndoSnapshotsAndLevelSavesOfBuildingByHand) {
  struct Case {
    std::string what;
    std::function<void(Board&)> act;
    // How many undo steps the action adds, not the total in the history.
    size_t snapshots;
    bool saved;
  };
  // Wraps plain steps as an action. The list is captured by value because the action runs later,
  // when the parameter no longer exists.
  const auto steps = [](std::vector<Step> s) { return [s](Board& b) { play(b, s, "steps"); }; };
  // Among these cases each one that writes the file also pushes a snapshot, but not the other way
  // round: moving, swapping and placing a group can be undone yet don't save. Lifting, copying,
  // returning and a drop that lays nothing do neither.
  const std::vector<Case> cases = {
      {"building from a Building hand",
       [](Board& b) {
         b.h->level.hand = Hand::Building{b.fresh(house), 0};
         play(b, {{{2, 0}, Btn::Press, Building}}, "build");
       },
       1, true},
      {"dropping a build-bar drag",
       [](Board& b) {
         b.h->level.hand = Hand::BuildingImmediateDrag{b.fresh(house), 0};
         b.h.press_left();
         b.h.frame();
         play(b, {{{2, 0}, Btn::Release, Building}}, "drop");
       },
       1, true},
      {"dropping a lifted tumkin",
       steps({{{1, 1}, Btn::Press, Moving}, {{2, 1}, Btn::None, Moving}, {{2, 1}, Btn::Release, Empty}}), 1, false},
      {"swapping two tumkins",
       [](Board& b) {
         b.put({3, 1}, archer);
         play(b, {{{1, 1}, Btn::Press, Moving}, {{3, 1}, Btn::None, Moving}, {{3, 1}, Btn::Release, Empty}}, "swap");
       },
       1, false},
      {"a drop that lays nothing",
       steps({{{1, 1}, Btn::Press, Moving}, {{3, 3}, Btn::None, Moving}, {{3, 3}, Btn::Release, Moving}}), 0, false},
      {"placing a group",
       [](Board& b) {
         b.h->level.hand = Hand::BuildingMultiple{{{b.fresh(house), {0, 0}}}};
         play(b, {{{2, 0}, Btn::Press, BuildingMultiple}, {{2, 0}, Btn::Release, BuildingMultiple}}, "group");
       },
       1, false},
      {"filling a move box with a build-bar kind",
       [](Board& b) {
         // The box covers columns 2 to 4 and rows 0 to 1, which is six free cells.
         play(b, {{{2, 0}, Btn::Press, StartBox}, {{4, 1}, Btn::None, StartBox}}, "box");
         b.h.inject(Action::build_menu(0));
         play(b, {{{4, 1}, Btn::None, StartBox}}, "fill");
         // Six new houses and the one on (0, 4). They share a single snapshot, so one undo step
         // covers the whole fill.
         EXPECT_EQ(b.count_of(house), 7u);
       },
       1, true},
      {"lifting", steps({{{1, 1}, Btn::Press, Moving}}), 0, false},
      {"lifting with a box",
       steps({{{0, 0}, Btn::Press, StartBox}, {{2, 2}, Btn::None, StartBox}, {{2, 2}, Btn::Release, Moving}}), 0,
       false},
      {"a copy box",
       [](Board& b) {
         // The box runs down column 0 and picks up the house on (0, 4). The copy goes to the hand
         // while the map stays as it was.
         b.h->level.hand = Hand::CopyReady{};
         play(b, {{{0, 0}, Btn::Press, StartBoxCopy}, {{0, 4}, Btn::Release, BuildingMultiple}}, "copy");
       },
       0, false},
      {"returning by a right click",
       [](Board& b) {
         play(b, {{{1, 1}, Btn::Press, Moving}, {{2, 1}, Btn::None, Moving}}, "lift");
         b.h.press_right();
         b.h.release_right();
         b.h.frame();
       },
       0, false},
  };
  for (const Case& c : cases) {
    Board b;
    const fs::path file = b.h.folder() / "level.dat";
    // Removes a file left by the setup, so one found afterwards was written by the action.
    // Removing a file that isn't there is no error.
    fs::remove(file);
    const size_t before = b.h->undo_history.count();
    c.act(b);
    // The difference is unsigned: a history that shrank would wrap to a huge number and fail the
    // check.
    EXPECT_EQ(b.h->undo_history.count() - before, c.snapshots) << c.what;
    EXPECT_EQ(fs::exists(file), c.saved) << c.what;
  }
}

// The centre comes from the outermost cells, not from the average of all of them, and an empty
// selection gives (0, 0).
TEST(BuildInput, SelectionCentreHalvesTheBoundsTowardZero) {
  struct Case {
    std::vector<IVec2> cells;
    IVec2 centre;
  };
  // Halving cuts toward zero: bounds -3 and 0 give -3 / 2 = -1, and -3 and 2 give -1 / 2 = 0. In
  // the last case the two bounds add up to more than 32 bits hold, so the sum needs a wider type
  // to come back to the same cell.
  const std::vector<Case> cases = {
      {{}, {0, 0}},
      {{{4, -2}}, {4, -2}},
      {{{0, 0}, {1, 0}}, {0, 0}},
      {{{-1, 0}, {0, 3}}, {0, 1}},
      {{{-3, -3}, {0, 0}, {-1, 2}}, {-1, 0}},
      {{{2147483647, -2147483647 - 1}, {2147483647, -2147483647 - 1}}, {2147483647, -2147483647 - 1}},
  };
  for (const Case& c : cases) {
    std::vector<HeldItem> items;
    for (IVec2 cell : c.cells) items.push_back({test::placed_entity(knife), cell});
    EXPECT_EQ(build::selection_center(items), c.centre) << items.size();
  }
}

TEST(BuildInput, BoxesOfLiftableCellsAndTheirDifference) {
  Board b;
  b.put({2, 2}, archer);
  b.put({2, 3}, EntityType{EntityType::Tree});
  // The corners are given last to first, so the function has to sort them itself. The rock on (3,
  // 3) and the tree on (2, 3) lie inside the box but are not liftable and stay out of the list.
  const std::vector<IVec2> box = build::pickable_positions_in_box(b.h.game(), {3, 3}, {0, 0});
  EXPECT_EQ(box, (std::vector<IVec2>{{1, 1}, {2, 2}}));
  const std::vector<IVec2> smaller = build::pickable_positions_in_box(b.h.game(), {1, 0}, {1, 4});
  EXPECT_EQ(smaller, (std::vector<IVec2>{{1, 1}}));
  // The order of the arguments matters: this keeps what is in the first list and missing from the
  // second. Swapped, nothing remains, because the smaller box lies wholly inside the larger.
  EXPECT_EQ(build::positions_not_in(box, smaller), (std::vector<IVec2>{{2, 2}}));
  EXPECT_TRUE(build::positions_not_in(smaller, box).empty());
  // A box as large as the coordinates go costs what the map holds, not what the box spans.
  const IVec2 far_corner{2147483647, 2147483647};
  const IVec2 near_corner{-2147483647 - 1, -2147483647 - 1};
  EXPECT_EQ(build::pickable_positions_in_box(b.h.game(), far_corner, near_corner), box);
}

// Neighbouring squares don't touch: x = 152 is 21 pixels from the centres of slots 0 and 1 and
// belongs to neither. One Board serves all the cases because just the pointer changes.
TEST(BuildInput, TheHoveredBuildSlotIsTheFirstWhoseSquareHoldsThePointer) {
  Board b;
  struct Case {
    Vec2 mouse;
    std::optional<uint64_t> slot;
  };
  const std::vector<Case> cases = {
      {{131.0f, 330.0f}, 0}, {{131.0f + 42.0f * 9.0f, 330.0f}, 9}, {{152.0f, 330.0f}, std::nullopt},
      {{300.0f, 100.0f}, std::nullopt}};
  for (const Case& c : cases) {
    b.h.move_to(c.mouse);
    EXPECT_EQ(build::find_hovered_build_slot(0, 10, b.h.game()), c.slot) << c.mouse.x;
  }
}

// Cells round down, also below zero, where plain integer division would round toward zero and
// merge the cells on both sides of the origin.
TEST(BuildInput, CellsAndPointsUnderThePointer) {
  Board b;
  b.h->camera = {-5.0f, 3.0f};
  struct Case {
    Vec2 view;
    IVec2 cell;
    IVec2 point;
  };
  // World pixel = camera offset + view - (320, 180).
  const std::vector<Case> cases = {
      {{320.0f, 180.0f}, {-1, 0}, {-5, 3}},
      {{325.0f, 177.0f}, {0, 0}, {0, 0}},
      {{324.5f, 176.5f}, {-1, -1}, {0, 0}},
      {{336.0f, 193.0f}, {0, 1}, {11, 16}},
  };
  // View (324.5, 176.5) is world (-0.5, -0.5), which lies in cell (-1, -1) although its whole
  // point is (0, 0). So the cell has to be found from the exact position and not from the point.
  for (const Case& c : cases) {
    EXPECT_EQ(ui_world::screen_to_tile(b.h.game(), c.view), c.cell) << c.view.x << "," << c.view.y;
    EXPECT_EQ(build::world_point_under(b.h.game(), c.view), c.point) << c.view.x << "," << c.view.y;
  }
  // With 16 pixels to a cell, -16 is still in cell -1 and -17 is in -2. The lowest 32-bit value
  // lands on -134217728 without overflowing.
  for (auto [p, cell] : std::vector<std::pair<IVec2, IVec2>>{
           {{0, 0}, {0, 0}}, {{15, 16}, {0, 1}}, {{-1, -16}, {-1, -1}}, {{-17, -2147483647 - 1}, {-2, -134217728}}}) {
    EXPECT_EQ(build::cell_of_point(p), cell);
  }
}

}  // namespace
}  // namespace tk
