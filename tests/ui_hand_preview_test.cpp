// The hand preview: the pointer, the ghosts of what the hand holds and their
// colours, the range markers, the dragged box's outline, and the held items
// stacked under the pointer off the map.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "support/entities.h"
#include "support/headless_game.h"
#include "support/world_builder.h"
#include "ui/build_input.h"

namespace tk {
namespace {

// Puts a hand on a small fixed board, moves the pointer and inspects the sprites that the hand
// preview appends. Tests tell the parts of the preview apart by depth: ghosts, range markers, the
// stack off the map and the pointer each have their own. The usual order is to build a Board, set
// the hand and the same-square flag, move the pointer, then call preview. Each case gets a new
// Board, so nothing carries over from the case before.
const EntityType knife = EntityType::tumkin(TumkinKind::KnifeTumkin);
const EntityType house{EntityType::House};

constexpr Colour white{1, 1, 1, 1};
constexpr Colour yellow{1, 1, 0, 1};
constexpr Colour red{1, 0, 0, 1};
constexpr Colour blue{0, 0, 1, 1};
constexpr Colour green{0, 1, 0, 1};
constexpr Colour faint_green{0, 1, 0, 0.5f};

// These depths are matched exactly when sprites are sorted into groups, so a change of drawing
// depth must be repeated here or the tests find no sprites.
constexpr float ghost_depth = -0.52f;
constexpr float range_depth = -0.51f;
constexpr float stacked_depth = -0.99999f;

// One chunk of grass with a knife tumkin on (2, 2), a rock on (3, 3) and a
// house on (0, 4); cell (0, 0) is drawn at view (320, 180).
struct Board {
  test::HeadlessGame h;

  Board() {
    // The order of the build menu matters: hands made below pass 0 with the house and 1 with the
    // knife tumkin, their places in this list.
    h.setup().tutorial(false).phase(GameState::Build).stack({MenuState::Game}).gold(1000).build_menu({house, knife});
    // The cell positions worked out by at() hold only while the camera stays at the origin.
    h->camera = {0.0f, 0.0f};
    h->level.world = test::world_from_picture({
        ".....",
        ".....",
        "..k..",
        "...#.",
        "H....",
    });
    h.frame();
  }

  // The centre of a cell in view coordinates: cells are 16 wide and the extra 8 is half a cell, so
  // (2, 2) gives (360, 220).
  static Vec2 at(IVec2 cell) { return {328.0f + 16.0f * float(cell.x), 188.0f + 16.0f * float(cell.y)}; }
  Entity fresh(EntityType ty) { return test::placed_entity(ty, 5); }

  // Calls the preview alone, so the list holds nothing from the rest of the frame and its first
  // and last sprites can be relied on.
  SpriteList preview() {
    SpriteList list;
    build::draw_hand_preview(h.game(), list);
    return list;
  }
};

std::vector<Colour> colours_at_depth(const SpriteList& list, float depth) {
  std::vector<Colour> out;
  for (const Sprite& s : list) {
    if (s.depth == depth) out.push_back(s.colour);
  }
  return out;
}

// An empty list counts as a failure, since all_of alone would accept it and a ghost that was never
// drawn would pass.
bool all_are(const std::vector<Colour>& colours, Colour c) {
  return !colours.empty() && std::all_of(colours.begin(), colours.end(), [&](Colour x) { return x == c; });
}

TEST(HandPreview, ThePointerOfEachHand) {
  struct Case {
    std::string what;
    std::function<Hand(Board&)> hand;
    std::string_view sprite;
    Vec2 at;
    Colour colour;
    bool first;  // appended before the hand's other sprites
  };
  // With the pointer at (100.4, 50.6), which rounds to (100, 51), the arrow lands 8 left and 10 up
  // at (92, 41), and the grabbing hand 2 left and 2 up at (98, 49).
  const std::vector<Case> cases = {
      {"empty", [](Board&) { return Hand{Hand::Empty{}}; }, "cursor_pointer", {92, 41}, white, false},
      {"copy ready", [](Board&) { return Hand{Hand::CopyReady{}}; }, "cursor_pointer", {92, 41}, green, false},
      {"move box", [](Board&) { return Hand{Hand::StartBox{{0, 0}}}; }, "cursor_pointer", {92, 41}, white, false},
      {"copy box", [](Board&) { return Hand{Hand::StartBoxCopy{{0, 0}}}; }, "cursor_pointer", {92, 41}, green,
       false},
      {"building", [](Board& b) { return Hand{Hand::Building{b.fresh(house), 0}}; }, "cursor_hand_grab", {98, 49},
       white, true},
      {"build-bar drag", [](Board& b) { return Hand{Hand::BuildingImmediateDrag{b.fresh(house), 0}}; },
       "cursor_hand_grab", {98, 49}, white, true},
      {"moving", [](Board& b) { return Hand{Hand::Moving{{{b.fresh(knife), {2, 2}}}}}; }, "cursor_hand_grab",
       {98, 49}, white, true},
      {"group", [](Board& b) { return Hand{Hand::BuildingMultiple{{{b.fresh(house), {0, 0}}}}}; },
       "cursor_hand_grab", {98, 49}, white, true},
  };
  for (const Case& c : cases) {
    Board b;
    b.h->level.hand = c.hand(b);
    // Lets the ghosts of the building hands be drawn, so that the pointer coming first is tested
    // against real sprites after it.
    b.h->level.same_square_flag = false;
    b.h.move_to({100.4f, 50.6f});
    const SpriteList list = b.preview();
    ASSERT_FALSE(list.empty()) << c.what;
    // Hands that hold something put the pointer in front of their ghosts; the others append it
    // last.
    const Sprite& cursor = c.first ? list.front() : list.back();
    EXPECT_EQ(cursor.name, c.sprite) << c.what;
    EXPECT_EQ(cursor.position, c.at) << c.what;
    EXPECT_EQ(cursor.colour, c.colour) << c.what;
    EXPECT_EQ(cursor.depth, -1.0f) << c.what;
    EXPECT_EQ(cursor.size, (Vec2{0, 0})) << c.what;
    EXPECT_FALSE(cursor.centre_x || cursor.centre_y) << c.what;
  }
}

// Goes through a whole frame instead of calling the preview, which shows that the running game
// draws it too. Other sprites are present, hence the search.
TEST(HandPreview, TheFrameDrawsThePointer) {
  Board b;
  b.h.move_to({100.4f, 50.6f});
  b.h.frame();
  const SpriteList& drawn = b.h.sprites();
  EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const Sprite& s) {
    return s.name == "cursor_pointer" && s.position == Vec2{92, 41} && s.depth == -1.0f;
  }));
}

TEST(HandPreview, SelectionOutlineEdges) {
  struct Case {
    Vec2 a, b;
    std::vector<std::pair<Vec2, Vec2>> edges;  // position, size: top, left, bottom, right
  };
  // Corners (10, 20) and (5, 40) span x 5 to 10 and y 20 to 40, so the top is 5 long and the sides
  // 20. The bottom is 6 long, one more than the width, to fill the corner where it meets the right
  // side. Swapped corners give the same edges, and equal corners leave only the bottom with a
  // length, of 1.
  const std::vector<Case> cases = {
      {{10, 20}, {5, 40}, {{{5, 20}, {5, 1}}, {{5, 20}, {1, 20}}, {{5, 40}, {6, 1}}, {{10, 20}, {1, 20}}}},
      {{5, 40}, {10, 20}, {{{5, 20}, {5, 1}}, {{5, 20}, {1, 20}}, {{5, 40}, {6, 1}}, {{10, 20}, {1, 20}}}},
      {{7, 7}, {7, 7}, {{{7, 7}, {0, 1}}, {{7, 7}, {1, 0}}, {{7, 7}, {1, 1}}, {{7, 7}, {1, 0}}}},
  };
  for (const Case& c : cases) {
    SpriteList list;
    build::draw_selection_outline(list, c.a, c.b);
    ASSERT_EQ(list.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(list[i].name, "pixel");
      EXPECT_EQ(list[i].position, c.edges[i].first) << i;
      EXPECT_EQ(list[i].size, c.edges[i].second) << i;
      EXPECT_EQ(list[i].colour, white);
      EXPECT_EQ(list[i].depth, -0.89f);
      EXPECT_EQ(list[i].grid, (IVec2{1, 1}));
      EXPECT_FALSE(list[i].centre_x || list[i].centre_y);
    }
  }
}

TEST(HandPreview, ADraggedBoxRunsFromItsStartPointToThePointer) {
  Board b;
  // A camera away from the origin makes the test fail if the start point, which is in map
  // coordinates, is drawn without the camera's shift.
  b.h->camera = {-4.0f, 6.0f};
  b.h->level.hand = Hand::StartBox{{8, 8}};  // drawn at (8 + 4 + 320, 8 - 6 + 180)
  b.h.move_to({300.4f, 250.6f});
  const SpriteList list = b.preview();
  // Four edges and then the pointer. The start is drawn at (332, 182) and the pointer rounds to
  // (300, 251), so the box is 32 wide and 69 high with its left side at the pointer.
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].position, (Vec2{300, 182}));
  EXPECT_EQ(list[0].size, (Vec2{32, 1}));
  EXPECT_EQ(list[1].size, (Vec2{1, 69}));
  EXPECT_EQ(list[2].position, (Vec2{300, 251}));
  EXPECT_EQ(list[3].position, (Vec2{332, 182}));
  EXPECT_EQ(list[4].name, "cursor_pointer");
}

// The colour of the ghosts drawn on the map for the hand under the pointer.
TEST(HandPreview, GhostColours) {
  struct Case {
    std::string what;
    // Changes the board itself instead of returning a hand, because some cases also take away the
    // gold or the house.
    std::function<void(Board&)> set_up;
    IVec2 cell;
    Colour ghost;
  };
  // In a Moving hand the cell beside an entity is where it was lifted from. That decides the last
  // case: over the tumkin on (2, 2), an origin on the rock at (3, 3) leaves the occupant nowhere
  // to go and the ghost is blue, while a free origin such as (1, 0) allows a swap, which the next
  // test covers.
  const std::vector<Case> cases = {
      {"a house on grass", [](Board& b) { b.h->level.hand = Hand::Building{b.fresh(house), 0}; }, {1, 1}, white},
      {"a house on the rock", [](Board& b) { b.h->level.hand = Hand::Building{b.fresh(house), 0}; }, {3, 3}, red},
      {"a house dragged from the bar onto the house",
       [](Board& b) { b.h->level.hand = Hand::BuildingImmediateDrag{b.fresh(house), 0}; }, {0, 4}, red},
      {"a tumkin too dear, from the bar: only the placement rule shows",
       [](Board& b) {
         // The board starts with 1000 gold, so it has to be taken away here to make the tumkin too
         // dear.
         b.h.setup().gold(0);
         b.h->level.hand = Hand::Building{b.fresh(knife), 1};
       },
       {1, 1}, white},
      {"the same tumkin too dear in a group",
       [](Board& b) {
         // The same lack of gold that leaves a single tumkin white turns it yellow in a group.
         b.h.setup().gold(0);
         b.h->level.hand = Hand::BuildingMultiple{{{b.fresh(knife), {0, 0}}}};
       },
       {1, 1}, yellow},
      {"a tumkin in a group with no room",
       [](Board& b) {
         // Removes the board's only house, so gold is plentiful but there is no room for another
         // tumkin.
         b.h->level.world.slot_mut(0, 4)->reset();
         b.h->level.hand = Hand::BuildingMultiple{{{b.fresh(knife), {0, 0}}}};
       },
       {1, 1}, yellow},
      {"a house in a group onto the house",
       [](Board& b) { b.h->level.hand = Hand::BuildingMultiple{{{b.fresh(house), {0, 0}}}}; }, {0, 4}, blue},
      {"a house in a group onto the rock",
       [](Board& b) { b.h->level.hand = Hand::BuildingMultiple{{{b.fresh(house), {0, 0}}}}; }, {3, 3}, red},
      {"a lifted tumkin over grass",
       [](Board& b) { b.h->level.hand = Hand::Moving{{{b.fresh(knife), {1, 0}}}}; }, {1, 1}, white},
      {"a lifted tumkin over the rock",
       [](Board& b) { b.h->level.hand = Hand::Moving{{{b.fresh(knife), {1, 0}}}}; }, {3, 3}, red},
      {"a lifted tumkin over a tumkin of its kind that cannot go to its origin",
       [](Board& b) { b.h->level.hand = Hand::Moving{{{b.fresh(knife), {3, 3}}}}; }, {2, 2}, blue},
  };
  for (const Case& c : cases) {
    Board b;
    c.set_up(b);
    b.h->level.same_square_flag = false;
    b.h.move_to(Board::at(c.cell));
    const SpriteList list = b.preview();
    EXPECT_TRUE(all_are(colours_at_depth(list, ghost_depth), c.ghost)) << c.what;
    // Over the map nothing may be drawn as a stack under the pointer; the two ways of showing a
    // hand exclude each other.
    EXPECT_TRUE(colours_at_depth(list, stacked_depth).empty()) << c.what;
  }
}

TEST(HandPreview, ALiftedTumkinThatWouldSwapShowsBothInGreen) {
  Board b;
  // The origin (1, 0) is free grass, so the tumkin on (2, 2) can move there in exchange.
  b.h->level.hand = Hand::Moving{{{b.fresh(knife), {1, 0}}}};
  b.h.move_to(Board::at({2, 2}));
  const SpriteList list = b.preview();
  const std::vector<Colour> ghosts = colours_at_depth(list, ghost_depth);
  EXPECT_TRUE(std::count(ghosts.begin(), ghosts.end(), green) > 0);
  EXPECT_TRUE(std::count(ghosts.begin(), ghosts.end(), faint_green) > 0);
  // The two counts add up to the whole list, so no ghost has a third colour.
  EXPECT_EQ(std::count(ghosts.begin(), ghosts.end(), green) + std::count(ghosts.begin(), ghosts.end(), faint_green),
            std::ptrdiff_t(ghosts.size()));
  // The occupant is shown where it would go: the lifted tumkin's cell.
  float lowest_faint_y = 1e9f;
  for (const Sprite& s : list) {
    if (s.depth == ghost_depth && s.colour == faint_green) lowest_faint_y = std::min(lowest_faint_y, s.position.y);
  }
  // Row 0 covers y 180 to 196 and the pointer's row 2 starts at 212, so a faint sprite above 196
  // belongs to the origin's row and not to the cell under the pointer.
  EXPECT_LT(lowest_faint_y, 180.0f + 16.0f);
}

TEST(HandPreview, ATumkinGhostShowsItsRangeAndAHouseGhostNone) {
  Board b;
  b.h->level.hand = Hand::Building{b.fresh(knife), 1};
  // The flag and the pointer stay the same for both previews, so the hand alone accounts for the
  // difference.
  b.h->level.same_square_flag = false;
  b.h.move_to(Board::at({1, 1}));
  EXPECT_FALSE(colours_at_depth(b.preview(), range_depth).empty());
  b.h->level.hand = Hand::Building{b.fresh(EntityType{EntityType::Rock}), 0};
  EXPECT_TRUE(colours_at_depth(b.preview(), range_depth).empty());
}

TEST(HandPreview, GhostsWaitForANewCellAfterBuilding) {
  struct Case {
    std::string what;
    std::function<Hand(Board&)> hand;
    bool hidden;
  };
  const std::vector<Case> cases = {
      {"building", [](Board& b) { return Hand{Hand::Building{b.fresh(house), 0}}; }, true},
      {"build-bar drag", [](Board& b) { return Hand{Hand::BuildingImmediateDrag{b.fresh(house), 0}}; }, true},
      {"group", [](Board& b) { return Hand{Hand::BuildingMultiple{{{b.fresh(house), {0, 0}}}}}; }, true},
      {"moving", [](Board& b) { return Hand{Hand::Moving{{{b.fresh(knife), {1, 0}}}}}; }, false},
  };
  for (const Case& c : cases) {
    Board b;
    b.h->level.hand = c.hand(b);
    // While the flag is set, the hands that build draw no ghosts; a lifted selection ignores it
    // and keeps its own.
    b.h->level.same_square_flag = true;
    b.h.move_to(Board::at({1, 1}));
    EXPECT_EQ(colours_at_depth(b.preview(), ghost_depth).empty(), c.hidden) << c.what;
  }
}

TEST(HandPreview, OffThePlayAreaTheHeldItemsStackUnderThePointer) {
  struct Case {
    std::string what;
    Vec2 mouse;
  };
  // Over the control button 1, over the top bar and over the build bar.
  const std::vector<Case> cases = {{"control button", {592.0f, 29.0f}}, {"top bar", {200.0f, 14.0f}},
                                   {"build bar", {200.0f, 300.0f}}};
  for (const Case& c : cases) {
    Board b;
    // Three items of two kinds at different offsets, so a stack that showed just the first would
    // be noticed.
    b.h->level.hand =
        Hand::Moving{{{b.fresh(knife), {0, 0}}, {b.fresh(knife), {1, 0}}, {b.fresh(EntityType{EntityType::Goat}), {0, 1}}}};
    b.h.move_to(c.mouse);
    const SpriteList list = b.preview();
    size_t stacked = 0;
    for (const Sprite& s : list) {
      if (s.depth != stacked_depth) continue;
      ++stacked;
      // Off the map there is no cell to judge, so the items keep their plain colour.
      EXPECT_EQ(s.colour, white) << c.what;
    }
    // A lower bound, because one entity may be drawn with more than one sprite.
    EXPECT_GE(stacked, 3u) << c.what;
    EXPECT_TRUE(colours_at_depth(list, ghost_depth).empty()) << c.what;
    EXPECT_TRUE(colours_at_depth(list, range_depth).empty()) << c.what;
  }
  // A single kind from the bar is drawn at the pointer less (8, 8), like any entity.
  Board b;
  b.h->level.hand = Hand::Building{b.fresh(house), 0};
  b.h.move_to({592.0f, 29.0f});
  SpriteList alone;
  // Draws a house of the same kind directly as the reference, with the same tick and atlas. The
  // position is the pointer (592, 29) less (8, 8), which is (584, 21).
  b.fresh(house).draw({584.0f, 21.0f}, stacked_depth, white, alone, b.h->level.tick, false, false, {},
                      b.h->render_context.atlas);
  SpriteList list = b.preview();
  // A Building hand puts the pointer first, so removing the front sprite leaves the house alone.
  list.erase(list.begin());  // the pointer
  // Must stop the test on a mismatch, since the loop below indexes both lists by the length of
  // one.
  ASSERT_EQ(list.size(), alone.size());
  for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].position, alone[i].position) << i;
}

}  // namespace
}  // namespace tk
