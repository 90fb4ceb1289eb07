// Unlock cards through a headless game: locked and open by the progress
// record, the card's texts, icons and frame, its click, the wide card's
// layout, the best-day medals, and the guild's picture of starting items with
// its tooltips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "render/render_text.h"
#include "state/unlock.h"
#include "support/drawn_box.h"
#include "support/headless_game.h"
#include "ui/tooltip_queue.h"
#include "ui/ui_component.h"
#include "ui/unlock_card.h"

namespace tk {
namespace {

// Calls the card and guild picture drawing functions directly on a headless game's state, without
// running a frame. A test sets the progress record, then the pointer through point(), draws into a
// fresh SpriteList and reads three results: the sprites, the captured texts and the tooltip
// requests. The texts and requests belong to the game and gather over calls, so they are cleared
// before a draw whose output is counted. Whether a card is open follows from the progress record
// alone, so changing that record between draws is enough to lock or open it.
const Sprite* find_sprite(const SpriteList& list, std::string_view name) {
  // The result points into the list, so it holds only until the list changes; nullptr means no
  // sprite has that name.
  auto it = std::find_if(list.begin(), list.end(), [&](const Sprite& s) { return s.name.view() == name; });
  return it == list.end() ? nullptr : &*it;
}

// One frame's input: the pointer at `at`, pressed this frame or not.
void point(Game& g, Vec2 at, bool pressed) {
  // The previous position is set too, so the pointer counts as resting there and not as having
  // moved.
  g.input.mouse_prev = at;
  g.input.mouse = at;
  g.input.left_pressed = pressed;
  g.input.left_held = pressed;
  // Requests pile up over draws. Emptied here, the list afterwards holds only what the draws since
  // this call asked for.
  g.tooltip_requests.clear();
}

constexpr Vec2 card{320.0f, 180.0f};
// Near the view's corner and off the card, for cases that must not hover it.
constexpr Vec2 away{5.0f, 5.0f};

TEST(UnlockCard, DailyModeOpensAtSwampDaySixteen) {
  struct Case {
    const char* what;
    // nullopt leaves the biome out of the record altogether, which is not the same input as a
    // stored day that falls short.
    std::optional<uint32_t> swamp_best;
    bool unlocked;
  };
  const Case cases[] = {
      {"no Swamp entry", std::nullopt, false},
      {"best day 15", 15, false},
      {"best day 16", 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::HeadlessGame h;
    Game& g = h.game();
    if (c.swamp_best) g.progress.maps_day_survived[Biome::Swamp] = *c.swamp_best;
    point(g, card, true);
    SpriteList sprites;
    // Arguments after the card's subject: clickable, then wide. The return value tells whether
    // this draw took the press.
    const bool clicked = requirement::draw_unlock_card(unlockable::of(Mode::Daily), true, false, card, sprites, g);
    EXPECT_EQ(clicked, c.unlocked);
    // The padlock and the mode's own icon exclude each other; the icon is the hover one because
    // the pointer rests on the card.
    EXPECT_EQ(find_sprite(sprites, "icon_locked") != nullptr, !c.unlocked);
    EXPECT_EQ(find_sprite(sprites, "icon_daily_hover") != nullptr, c.unlocked);
    // A locked mode shows its requirement as the hovered card's tooltip.
    if (!c.unlocked) {
      ASSERT_EQ(g.tooltip_requests.size(), 1u);
      EXPECT_EQ(g.tooltip_requests[0].priority, 128);
      EXPECT_EQ(g.tooltip_requests[0].lines[0], "|cA8CA58FF" + locale::text(g.locale, "UI_Mode_Daily", "heading"));
      EXPECT_NE(g.tooltip_requests[0].lines[1].find("16"), std::string::npos);
      EXPECT_NE(g.tooltip_requests[0].lines[1].find(biome::title(Biome::Swamp, g.locale)), std::string::npos);
    }
  }
}

TEST(UnlockCard, ADayZeroRequirementIsMetWithAnEmptyRecord) {
  const Progress empty;
  const Requirement day_zero = Requirement::survive_day(Biome::Sewers, 0);
  // A biome missing from the record counts as day 0, so survive_day 0 is met and survive_day 1,
  // below, is not.
  EXPECT_TRUE(empty.requirement_met(day_zero));
  // No icon means the requirement is met. An unmet one gives the padlock, or the coming-soon sign
  // where no progress can meet it.
  EXPECT_EQ(requirement::icon(day_zero, empty), std::nullopt);
  EXPECT_EQ(requirement::icon(Requirement::survive_day(Biome::Sewers, 1), empty), "icon_locked");
  EXPECT_EQ(requirement::icon(Requirement::coming_soon(), empty), "icon_coming_soon");
  EXPECT_EQ(requirement::icon(Requirement::open(), empty), std::nullopt);
  EXPECT_EQ(unlockable::first_unmet_requirement(unlockable::of(Mode::Campaign), empty), std::nullopt);
  EXPECT_EQ(unlockable::first_unmet_requirement(unlockable::of(Guild::Custom), empty), Requirement::coming_soon());
}

TEST(UnlockCard, TitlesAndHeadingsHideLockedNames) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.progress.maps_day_survived[Biome::Forest] = 12;  // opens Rangers, not Swamp (15)
  const std::string forest = biome::title(Biome::Forest, g.locale);
  const std::string rangers = guild::title(Guild::Rangers, g.locale);
  const std::string random = locale::text(g.locale, "UI_Mode_Random", "heading");
  struct Case {
    Unlockable u;
    std::string title;
    std::string heading;
  };
  const Case cases[] = {
      {unlockable::of(Biome::Forest), "|cA53030FF" + forest, "|cA8CA58FF" + forest},
      {unlockable::of(Biome::Swamp), "|cA53030FF???", "|cA8CA58FF???"},
      {unlockable::of(Guild::Rangers), "|cA8CA58FF" + rangers, "|cA8CA58FF" + rangers},
      {unlockable::of(Guild::Militia), "|cA8CA58FF???", "|cA8CA58FF???"},
      {unlockable::of(Mode::Random), "|cA8CA58FF" + random, "|cA8CA58FF" + random},  // locked, still named
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unlockable::title_text(c.u, g.locale, g.progress), c.title);
    EXPECT_EQ(unlockable::heading_text(c.u, g.locale, g.progress), c.heading);
  }
}

TEST(UnlockCard, ALockedCardNeverClicks) {
  test::HeadlessGame h;
  Game& g = h.game();
  struct Case {
    Unlockable u;
    bool clickable;
    bool clicked;
  };
  const Case cases[] = {
      {unlockable::of(Guild::Custom), true, false},   // coming soon, locked for ever
      {unlockable::of(Guild::Custom), false, false},
      {unlockable::of(Biome::Desert), true, false},   // locked
      {unlockable::of(Biome::Forest), true, true},    // open
      {unlockable::of(Biome::Forest), false, false},  // open but shown only
  };
  for (const Case& c : cases) {
    // Every case presses on the card, so a false result comes from the lock or from clickable, not
    // from a missing click.
    point(g, card, true);
    SpriteList sprites;
    EXPECT_EQ(requirement::draw_unlock_card(c.u, c.clickable, false, card, sprites, g), c.clicked)
        << int(c.u.kind) << "/" << int(c.u.id) << " clickable " << c.clickable;
  }
  // The coming-soon card shows its sign and the coming-soon text.
  point(g, card, false);
  SpriteList sprites;
  requirement::draw_unlock_card(unlockable::of(Guild::Custom), true, false, card, sprites, g);
  const Sprite* sign = find_sprite(sprites, "icon_coming_soon");
  ASSERT_NE(sign, nullptr);
  EXPECT_EQ(sign->position, card);
  ASSERT_EQ(g.tooltip_requests.size(), 1u);
  EXPECT_EQ(g.tooltip_requests[0].lines[1], locale::text(g.locale, "UI_Text_Coming_Soon", "text"));
}

TEST(UnlockCard, FrameBrightensOnlyWhenClickableAndHovered) {
  test::HeadlessGame h;
  Game& g = h.game();
  struct Case {
    bool clickable;
    Vec2 pointer;
    float brightness;
  };
  // Both conditions are needed for 1.3: hovering a card that is only shown, or a clickable one
  // with the pointer away, leaves the frame at 1.
  const Case cases[] = {{true, card, 1.3f}, {false, card, 1.0f}, {true, away, 1.0f}};
  for (const Case& c : cases) {
    point(g, c.pointer, false);
    SpriteList sprites;
    requirement::draw_unlock_card(unlockable::of(Guild::Rogues), c.clickable, false, card, sprites, g);
    const Sprite* frame = find_sprite(sprites, "ui_gcontainer_guild");
    ASSERT_NE(frame, nullptr);
    EXPECT_FLOAT_EQ(frame->colour.r, c.brightness);
    EXPECT_FLOAT_EQ(frame->depth, -0.94f);
    EXPECT_EQ(frame->position, card);
  }
}

TEST(UnlockCard, WideCardPutsItsIconAtTheLeftAndWrapsItsTexts) {
  test::HeadlessGame h;
  Game& g = h.game();
  // Opens Random, so that its own icon is drawn; the record is emptied further down to lock it
  // again.
  g.progress.maps_day_survived[Biome::Desert] = 16;
  point(g, away, false);
  // The number of captured texts is used below as the card's number of lines, so texts from before
  // must not be in it.
  h.texts().clear();
  SpriteList sprites;
  requirement::draw_unlock_card(unlockable::of(Mode::Random), true, true, card, sprites, g);
  const Sprite* icon = find_sprite(sprites, "icon_hardcore");
  ASSERT_NE(icon, nullptr);
  EXPECT_FLOAT_EQ(icon->position.x, card.x - 174.0f);
  EXPECT_FLOAT_EQ(icon->position.y, card.y);
  EXPECT_FLOAT_EQ(icon->depth, -0.95f);
  ASSERT_NE(find_sprite(sprites, "frames_info"), nullptr);
  // Heading, then the two description lines: three lines 15 px apart round the centre.
  const std::string heading = "|cA8CA58FF" + locale::text(g.locale, "UI_Mode_Random", "heading");
  const render_text::CapturedText* first = h.texts().find(heading);
  ASSERT_NE(first, nullptr);
  const float n = static_cast<float>(h.texts().entries().size());
  EXPECT_GE(n, 3.0f);
  // The block of n lines is 15n high and centred on the card. With n = 3 the first line is at 180
  // - 22.5 = 157.5 and the last at 157.5 + 30 = 187.5.
  EXPECT_FLOAT_EQ(first->y, card.y - 7.5f * n);
  EXPECT_FLOAT_EQ(first->depth, -0.98f);
  EXPECT_FLOAT_EQ(h.texts().entries().back().y, card.y - 7.5f * n + 15.0f * (n - 1.0f));
  // No title over a wide card and no tooltip.
  EXPECT_TRUE(g.tooltip_requests.empty());

  // Locked, the padlock takes the icon's place.
  g.progress.maps_day_survived.clear();
  SpriteList locked;
  requirement::draw_unlock_card(unlockable::of(Mode::Random), true, true, card, locked, g);
  const Sprite* lock = find_sprite(locked, "icon_locked");
  ASSERT_NE(lock, nullptr);
  EXPECT_FLOAT_EQ(lock->position.x, card.x - 174.0f);
}

TEST(UnlockCard, BestDayMedals) {
  test::HeadlessGame h;
  Game& g = h.game();
  struct Case {
    int64_t day;
    const char* medal;  // null: nothing drawn
  };
  // Each medal holds from its first day to the day before the next one's: wood from 1, bronze 15,
  // silver 20, gold 25, diamond 30 with no upper end. Zero and negative days draw neither medal
  // nor number.
  const Case cases[] = {
      {1, "wood_medal"},    {14, "wood_medal"},  {15, "bronze_medal"},  {19, "bronze_medal"},
      {20, "silver_medal"}, {25, "gold_medal"},  {30, "diamond_medal"}, {112, "diamond_medal"},
      {0, nullptr},         {-3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    h.texts().clear();
    SpriteList sprites;
    requirement::draw_best_day_medal(sprites, card, g, c.day);
    if (c.medal == nullptr) {
      EXPECT_TRUE(sprites.empty());
      EXPECT_TRUE(h.texts().texts().empty());
      continue;
    }
    const Sprite* medal = find_sprite(sprites, c.medal);
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(medal->position, (Vec2{card.x, card.y + 30.0f}));
    EXPECT_TRUE(medal->centre_x);
    // Centred across but not down, so y is the medal's top edge, and the number's y lies 6 px
    // under it.
    EXPECT_FALSE(medal->centre_y);
    EXPECT_FLOAT_EQ(medal->depth, -0.989f);
    const render_text::CapturedText* number = h.texts().find(std::to_string(c.day));
    ASSERT_NE(number, nullptr);
    EXPECT_FLOAT_EQ(number->y, card.y + 36.0f);
    // Nearer than the medal's -0.989, so the number is drawn over it.
    EXPECT_FLOAT_EQ(number->depth, -0.99f);
    const float w = render_text::measure_text(std::to_string(c.day), g.render_context.atlas);
    // Centred 1 px right of the middle, unless that would leave the medal's 20 px.
    EXPECT_FLOAT_EQ(number->x, std::min(card.x + 1.0f - w / 2.0f, card.x + 10.0f - w));
  }
}

// The best day stands on its medal whatever its size, up to the largest a
// progress file holds.
TEST(UnlockCard, TheBestDayFitsItsMedalAtBothEnds) {
  test::HeadlessGame h;
  Game& g = h.game();
  const auto& atlas = g.render_context.atlas;
  for (int64_t day : {int64_t{1}, int64_t{99}, int64_t{999}, int64_t{1000}, int64_t{1234567},
                      int64_t{std::numeric_limits<uint32_t>::max()}}) {
    SCOPED_TRACE(day);
    h.texts().clear();
    SpriteList sprites;
    requirement::draw_best_day_medal(sprites, card, g, day);
    const Sprite* medal = find_sprite(sprites, requirement::medal_sprite(day));
    ASSERT_NE(medal, nullptr);
    ASSERT_EQ(h.texts().entries().size(), 1u);
    // A copy, so it stays valid whatever is captured later.
    const render_text::CapturedText number = h.texts().entries()[0];
    const test::Box box = test::text_box(number, atlas);
    const test::Box on = test::sprite_box(*medal, atlas);
    EXPECT_GE(box.left, on.left) << number.text;
    EXPECT_LE(box.right, on.right) << number.text;
    // A long day may be drawn in a shortened form, so only its first character is compared.
    EXPECT_EQ(number.text.front(), std::to_string(day).front()) << "begins as the day does";
  }
}

TEST(UnlockCard, CardsShowTheBestDayOfTheirBiomeOrOfTheChosenMapAndGuild) {
  test::HeadlessGame h;
  Game& g = h.game();
  g.progress.maps_day_survived[Biome::Forest] = 22;
  // Guild cards read this record, kept by map and guild together; biome cards read the one by map
  // alone.
  g.progress.map_guilds_day_survived[{Biome::Swamp, Guild::Rogues}] = 15;
  point(g, away, false);
  SpriteList biome_card;
  requirement::draw_unlock_card(unlockable::of(Biome::Forest), true, false, card, biome_card, g);
  EXPECT_NE(find_sprite(biome_card, "silver_medal"), nullptr);

  for (Biome chosen : {Biome::Swamp, Biome::Forest}) {
    g.chosen_map = chosen;
    SpriteList guild_card;
    requirement::draw_unlock_card(unlockable::of(Guild::Rogues), true, false, card, guild_card, g);
    // With Forest chosen there is no entry for Forest and Rogues, and Forest's own day 22 must not
    // stand in for it.
    EXPECT_EQ(find_sprite(guild_card, "bronze_medal") != nullptr, chosen == Biome::Swamp);
  }
}

TEST(GuildPicture, IconsInTheirSquaresAndATooltipOnlyOverAnIcon) {
  test::HeadlessGame h;
  Game& g = h.game();
  const DrawAnchor centre{{200.0f, 100.0f}, -0.95f};
  struct Case {
    const char* what;
    Guild guild;
    Vec2 pointer;
    // Index into starting_upgrades, which fills the squares from left to right and then downwards:
    // 0 top left, 1 top right, 3 bottom right.
    std::optional<size_t> item;  // the hovered item
  };
  const Case cases[] = {
      {"item 0, top left", Guild::Rogues, {180.0f, 80.0f}, 0},
      {"item 1, top right", Guild::Rogues, {216.0f, 84.0f}, 1},
      {"item 3, bottom right (relic Dice)", Guild::Rogues, {212.0f, 120.0f}, 3},
      {"the gap between the squares", Guild::Rogues, {200.0f, 100.0f}, std::nullopt},
      {"off the block", Guild::Rogues, {100.0f, 100.0f}, std::nullopt},
      {"Custom over where an icon would be", Guild::Custom, {180.0f, 80.0f}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    point(g, c.pointer, false);
    SpriteList sprites;
    guild::draw_starting_upgrades(c.guild, sprites, centre, g);
    const std::vector<Upgrade> items = guild::starting_upgrades(c.guild);
    // One sprite for each item, whether or not the pointer is over it.
    EXPECT_EQ(sprites.size(), items.size());
    if (!c.item) {
      EXPECT_TRUE(g.tooltip_requests.empty());
      continue;
    }
    ASSERT_EQ(g.tooltip_requests.size(), 1u);
    const TooltipRequest& r = g.tooltip_requests[0];
    EXPECT_EQ(r.priority, 128);
    EXPECT_FALSE(r.preview.has_value());
    const Upgrade& hovered = items[*c.item];
    // as_relic and as_entity are dereferenced, so is_relic has to choose between them first.
    const std::vector<std::string> lines = hovered.is_relic() ? relic::tooltip_lines(*hovered.as_relic(), g.locale)
                                                              : hovered.as_entity()->tooltip_lines({}, g.locale);
    EXPECT_EQ(r.lines, lines);
  }
  // The relic of the fourth square is drawn with its top-left corner at (x + 8, y + 8).
  point(g, away, false);
  SpriteList sprites;
  guild::draw_starting_upgrades(Guild::Rogues, sprites, centre, g);
  ASSERT_EQ(sprites.size(), 4u);
  EXPECT_EQ(sprites[3].name.str(), relic::sprite_name(Relic::Dice));
  EXPECT_EQ(sprites[3].position, (Vec2{208.0f, 108.0f}));
}

TEST(GuildPicture, AGuildTooltipLosesToAButtonTooltip) {
  test::HeadlessGame h;
  Game& g = h.game();
  const Vec2 pointer{180.0f, 80.0f};  // over the guild's first item and the button
  // Called once for all three draws, so that their requests gather in one list and compete.
  point(g, pointer, false);
  SpriteList sprites;
  guild::draw_starting_upgrades(Guild::Rogues, sprites, DrawAnchor{{200.0f, 100.0f}, -0.95f}, g);
  ui_component::draw_sprite_button(pointer, -0.5f, g, sprites, std::nullopt, true, "button", {32, 32},
                                   {"the button"}, false, std::nullopt);
  // And a second guild picture after the button: the button still wins.
  guild::draw_starting_upgrades(Guild::Rogues, sprites, DrawAnchor{{200.0f, 100.0f}, -0.95f}, g);
  ASSERT_EQ(g.tooltip_requests.size(), 3u);
  // Gives an index into the requests. The button's 256 beats the pictures' 128 with one of them
  // asked for before it and one after, so order does not decide.
  const std::optional<size_t> w = tooltip::winner(g.tooltip_requests);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(g.tooltip_requests[*w].priority, 256);
  EXPECT_EQ(g.tooltip_requests[*w].lines, std::vector<std::string>{"the button"});
}

}  // namespace
}  // namespace tk
