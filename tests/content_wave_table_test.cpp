// The authored wave table: every group of every day written out again, the
// design sheet's two count columns, its notable days, the notation's reader,
// and the enemy pools.
#include "content/wave_table.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tk {
namespace {

// One day of the sheet. {5, 15} means five groups holding fifteen tents between them, not fifteen
// each.
struct Counts {
  size_t groups, tents;
};

// Adds up the tents of all groups of a day. Each enemy in a group stands for one tent, so repeats
// count separately.
size_t tents(const std::vector<WaveGroup>& groups) {
  size_t n = 0;
  for (const WaveGroup& g : groups) n += g.enemies.size();
  return n;
}

// Groups and tents of days 1 … 16, as the design sheet counts them.
const std::vector<std::pair<Biome, std::vector<Counts>>>& sheet_counts() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid. Each biome has sixteen entries in day order, with day 1 at index 0. Swamp's day 14
  // reads {5, 15}: five groups of three witches.
  static const std::vector<std::pair<Biome, std::vector<Counts>>> sheet = {
      {Biome::Swamp, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 3},
                      {5, 5}, {1, 3}, {1, 4}, {1, 5}, {1, 4}, {5, 15}, {2, 12}, {4, 13}}},
      {Biome::Forest, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 3}, {1, 2}, {1, 1},
                       {1, 4}, {1, 3}, {3, 3}, {1, 1}, {1, 6}, {1, 3}, {3, 3}, {3, 15}}},
      {Biome::Islands, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 3}, {1, 2}, {1, 1},
                        {1, 4}, {1, 3}, {3, 3}, {1, 1}, {2, 8}, {1, 3}, {3, 3}, {3, 15}}},
      {Biome::Jungle, {{1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 3},
                       {1, 2}, {1, 3}, {3, 6}, {1, 5}, {2, 8}, {2, 8}, {1, 8}, {5, 20}}},
      {Biome::Desert, {{1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 1}, {1, 1}, {3, 3},
                       {1, 5}, {2, 2}, {3, 3}, {1, 3}, {1, 1}, {1, 4}, {2, 20}, {4, 19}}},
      {Biome::Caves, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 3}, {1, 2}, {1, 1},
                      {1, 4}, {1, 1}, {3, 3}, {1, 1}, {2, 8}, {1, 3}, {3, 3}, {3, 17}}},
      {Biome::Graveyard, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 3},
                          {2, 2}, {5, 5}, {1, 1}, {1, 2}, {1, 4}, {3, 6}, {3, 9}, {4, 20}}},
      {Biome::Wasteland, {{1, 1}, {1, 1}, {2, 2}, {1, 1}, {1, 1}, {1, 2}, {1, 3}, {1, 1},
                          {3, 6}, {2, 2}, {3, 6}, {1, 1}, {2, 4}, {3, 9}, {1, 4}, {4, 21}}},
      {Biome::Tundra, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 1},
                       {1, 1}, {1, 2}, {1, 4}, {1, 4}, {1, 1}, {1, 2}, {3, 6}, {3, 14}}},
      {Biome::Underworld, {{1, 1}, {2, 2}, {1, 1}, {3, 3}, {1, 1}, {1, 1}, {1, 1}, {3, 3},
                           {3, 3}, {1, 1}, {3, 3}, {1, 1}, {1, 3}, {4, 4}, {9, 9}, {3, 18}}},
      {Biome::EnchantedForest, {{1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 2}, {1, 1}, {2, 2},
                                {1, 1}, {1, 2}, {1, 3}, {3, 9}, {5, 5}, {4, 16}, {4, 4}, {10, 12}}},
      {Biome::Sewers, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 2}, {1, 1}, {2, 2}, {3, 3},
                       {1, 1}, {3, 3}, {1, 3}, {4, 8}, {3, 9}, {2, 4}, {1, 4}, {5, 12}}},
      {Biome::Steppe, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {2, 2},
                       {1, 1}, {3, 3}, {1, 3}, {1, 1}, {2, 8}, {1, 1}, {4, 8}, {3, 12}}},
  };
  return sheet;
}

// The design sheet's days again, typed as structures rather than in the
// notation the table is read from, so a misread row or a changed kind, count
// or recipe fails here.
struct Tents {
  EnemyType kind;
  // May be left out for a single tent: {E::Baby} is one, and {E::Recruit, 3} is three in a row.
  size_t n = 1;  // "Witch x3"
};
struct Groups {
  size_t times;  // "2 x [...]": that many groups, each a chunk of its own
  std::vector<Tents> tents;
  // The recipe number the notation writes after the word on; expand copies it into the group's
  // archetype.
  uint8_t on;
};
using Day = std::vector<Groups>;

// A group that occurs once. With this and the next helper the table below reads much like the
// sheet, and the repeat count is spelled out just where there is one.
Groups one(std::vector<Tents> tents, uint8_t on) { return {1, std::move(tents), on}; }
Groups times(size_t n, std::vector<Tents> tents, uint8_t on) { return {n, std::move(tents), on}; }

// Unfolds the short form into the flat list that authored_groups returns, keeping the order of
// groups and of tents within a group. Swamp's day 15 is one entry with times 2 and three kinds of
// two tents each, and it becomes two equal groups of six, which matches {2, 12} in the count
// table.
std::vector<WaveGroup> expand(const Day& day) {
  std::vector<WaveGroup> out;
  for (const Groups& g : day) {
    WaveGroup group;
    group.archetype = g.on;
    // Appends t.n copies of the kind at the end, so repeats sit next to each other and the next
    // kind follows them.
    for (const Tents& t : g.tents) group.enemies.insert(group.enemies.end(), t.n, t.kind);
    // The finished group is copied g.times times, so repeated groups are separate entries and have
    // the same recipe.
    out.insert(out.end(), g.times, group);
  }
  return out;
}

// "King(Swamp)", "Slime(3)": what a failure shows.
std::vector<std::string> debug(const std::vector<EnemyType>& enemies) {
  // The names stay in list order, so comparing two such lists still checks order and number. It
  // tells enemies apart just as far as fmt_debug writes them differently, which is why the payload
  // has to be part of the name.
  std::vector<std::string> out;
  for (const EnemyType& e : enemies) out.push_back(e.fmt_debug());
  return out;
}

// The expected days in full, typed by hand and not read through the parser, so a mistake in the
// parser cannot appear on both sides of the comparison.
const std::vector<std::pair<Biome, std::vector<Day>>>& sheet_days() {
  using E = EnemyType;
  using B = Biome;
  // Shortens the king entries. The biome is still named in each row, because a king of another
  // biome is a different enemy.
  const auto king = [](Biome b) { return E::king(b); };
  // Kept apart from the big table because Islands starts out as a copy of it. A change to one of
  // these rows changes both biomes, except on days 13 and 16.
  const std::vector<Day> forest = {
      /*  1 */ {one({{E::Regular}}, 0)},
      /*  2 */ {one({{E::Regular}}, 0)},
      /*  3 */ {one({{E::Recruit}}, 5)},
      /*  4 */ {one({{E::Baby}}, 0)},
      /*  5 */ {one({{E::Lumberjack}}, 1)},
      /*  6 */ {one({{E::Recruit, 3}}, 0)},
      /*  7 */ {one({{E::Baby, 2}}, 1)},
      /*  8 */ {one({{E::BigGoblin}}, 6)},
      /*  9 */ {one({{E::Lumberjack}, {E::BigGoblin}, {E::Recruit}, {E::Baby}}, 15)},
      /* 10 */ {one({{E::BigGoblin, 3}}, 5)},
      /* 11 */ {times(3, {{E::Baby}}, 0)},
      /* 12 */ {one({{E::Armour}}, 0)},
      /* 13 */ {one({{E::Lumberjack, 3}, {E::BigGoblin, 3}}, 1)},
      /* 14 */ {one({{E::Armour, 3}}, 0)},
      /* 15 */ {times(3, {{E::Kingsguard}}, 0)},
      /* 16 */ {one({{king(B::Forest)}, {E::Lumberjack, 2}, {E::Kingsguard, 2}, {E::Lumberjack, 2}}, 4),
                times(2, {{E::Kingsguard, 2}, {E::Lumberjack, 2}}, 4)},
  };
  // A copy, so the two days replaced below leave Forest untouched.
  std::vector<Day> islands = forest;
  // Days count from 1 and the vector from 0, hence the - 1. Forest has one group of three
  // lumberjacks and three big goblins here, six tents; Islands has two groups of three and one,
  // eight tents.
  islands[13 - 1] = {times(2, {{E::Lumberjack, 3}, {E::BigGoblin}}, 1)};
  // Just the king differs from Forest's day 16. The escorts, the two further groups and the recipe
  // are the same.
  islands[16 - 1] = {one({{king(B::Islands)}, {E::Lumberjack, 2}, {E::Kingsguard, 2}, {E::Lumberjack, 2}}, 4),
                     times(2, {{E::Kingsguard, 2}, {E::Lumberjack, 2}}, 4)};

  // The order of the groups counts, because the test compares them by position. So times joins
  // just equal groups that follow each other: on day 15 of the EnchantedForest the recipes run 58,
  // 59, 59, 58, and the two groups on 58 have to stay separate entries.
  static const std::vector<std::pair<Biome, std::vector<Day>>> sheet = {
      {B::Swamp,
       {
           /*  1 */ {one({{E::Regular}}, 12)},
           /*  2 */ {one({{E::Recruit}}, 12)},
           /*  3 */ {one({{E::Baby}}, 13)},
           /*  4 */ {one({{E::Baby}}, 12)},
           /*  5 */ {one({{E::BigGoblin}}, 14)},
           /*  6 */ {one({{E::Witch}}, 11)},
           /*  7 */ {one({{E::WolfRider}}, 13)},
           /*  8 */ {one({{E::Witch, 3}}, 12)},
           /*  9 */
           {one({{E::Baby}}, 13), one({{E::Baby}}, 12), one({{E::Baby}}, 14), one({{E::Baby}}, 11),
            one({{E::Baby}}, 12)},
           /* 10 */ {one({{E::WolfRider, 3}}, 14)},
           /* 11 */ {one({{E::WolfRider, 2}, {E::Witch, 2}}, 13)},
           /* 12 */ {one({{E::WolfRider, 3}, {E::Witch, 2}}, 12)},
           /* 13 */ {one({{E::Kingsguard}, {E::WolfRider, 3}}, 14)},
           /* 14 */ {times(5, {{E::Witch, 3}}, 11)},
           /* 15 */ {times(2, {{E::Kingsguard, 2}, {E::WolfRider, 2}, {E::Witch, 2}}, 12)},
           /* 16 */
           {one({{king(B::Swamp)}, {E::Kingsguard, 3}}, 14), one({{E::Kingsguard, 3}}, 13),
            times(2, {{E::Witch, 3}}, 12)},
       }},
      {B::Forest, forest},
      {B::Islands, islands},
      {B::Jungle,
       {
           /*  1 */ {one({{E::Recruit}}, 28)},
           /*  2 */ {one({{E::Recruit}}, 25)},
           /*  3 */ {one({{E::Recruit, 2}}, 28)},
           /*  4 */ {one({{E::Pygmy}}, 25)},
           /*  5 */ {one({{E::Pygmy, 2}}, 25)},
           /*  6 */ {one({{E::Pygmy}, {E::Shaman}}, 28)},
           /*  7 */ {one({{E::ChiefGoblin}, {E::Shaman}}, 28)},
           /*  8 */ {one({{E::Pygmy, 2}, {E::Shaman}}, 26)},
           /*  9 */ {one({{E::Shaman, 2}}, 25)},
           /* 10 */ {one({{E::ChiefGoblin, 2}, {E::Shaman}}, 26)},
           /* 11 */
           {one({{E::Pygmy}, {E::Shaman}}, 25), one({{E::Pygmy}, {E::Shaman}}, 28),
            one({{E::Pygmy}, {E::Shaman}}, 26)},
           /* 12 */ {one({{E::Shaman, 5}}, 26)},
           /* 13 */
           {one({{E::ChiefGoblin, 2}, {E::Shaman, 2}}, 26), one({{E::ChiefGoblin, 2}, {E::Shaman, 2}}, 25)},
           /* 14 */ {times(2, {{E::Kingsguard}, {E::Shaman, 3}}, 28)},
           /* 15 */ {one({{E::Kingsguard, 3}, {E::Shaman, 5}}, 25)},
           /* 16 */
           {one({{king(B::Jungle)}, {E::Kingsguard, 2}, {E::Shaman, 3}}, 25),
            one({{E::Kingsguard}, {E::Shaman, 3}}, 25), one({{E::Kingsguard}, {E::Shaman, 3}}, 30),
            one({{E::ChiefGoblin}, {E::Shaman}, {E::Pygmy}}, 28),
            one({{E::ChiefGoblin}, {E::Shaman}, {E::Pygmy}}, 25)},
       }},
      {B::Desert,
       {
           /*  1 */ {one({{E::Sapper}}, 8)},
           /*  2 */ {one({{E::Regular}}, 9)},
           /*  3 */ {one({{E::Recruit}}, 10)},
           /*  4 */ {one({{E::Recruit, 2}}, 9)},
           /*  5 */ {one({{E::Baby}}, 9)},
           /*  6 */ {one({{E::BigGoblin}}, 9)},
           /*  7 */ {one({{E::Sapper}}, 8)},
           /*  8 */ {one({{E::BigGoblin}}, 9), one({{E::BigGoblin}}, 10), one({{E::BigGoblin}}, 9)},
           /*  9 */ {one({{E::Baby, 5}}, 9)},
           /* 10 */ {one({{E::BigGoblin}}, 9), one({{E::Sapper}}, 8)},
           /* 11 */ {times(3, {{E::Sapper}}, 9)},
           /* 12 */ {one({{E::Armour, 3}}, 8)},
           /* 13 */ {one({{E::Mech}}, 9)},
           /* 14 */ {one({{E::Mech, 2}, {E::Sapper, 2}}, 9)},
           /* 15 */ {times(2, {{E::Sapper, 10}}, 9)},
           /* 16 */
           {one({{king(B::Desert)}, {E::Kingsguard}, {E::Mech}}, 8), one({{E::Kingsguard, 2}, {E::Mech}}, 9),
            one({{E::Kingsguard, 2}, {E::Mech}}, 10), one({{E::Sapper, 10}}, 9)},
       }},
      {B::Caves,
       {
           /*  1 */ {one({{E::Regular}}, 17)},
           /*  2 */ {one({{E::Regular}}, 16)},
           /*  3 */ {one({{E::Recruit}}, 18)},
           /*  4 */ {one({{E::Baby}}, 17)},
           /*  5 */ {one({{E::Miner}}, 19)},
           /*  6 */ {one({{E::Recruit, 3}}, 17)},
           /*  7 */ {one({{E::Baby, 2}}, 20)},
           /*  8 */ {one({{E::BigGoblin}}, 19)},
           /*  9 */ {one({{E::Miner, 2}, {E::Sapper, 2}}, 16)},
           /* 10 */ {one({{E::Mech}}, 19)},
           /* 11 */ {times(2, {{E::Baby}}, 18), one({{E::Baby}}, 20)},
           /* 12 */ {one({{E::Armour}}, 19)},
           /* 13 */ {times(2, {{E::Mech}, {E::Miner, 2}, {E::Sapper}}, 17)},
           /* 14 */ {one({{E::Mech, 3}}, 16)},
           /* 15 */ {one({{E::Kingsguard}}, 17), one({{E::Kingsguard}}, 20), one({{E::Kingsguard}}, 18)},
           /* 16 */
           {one({{king(B::Caves)}, {E::Mech}, {E::Miner}, {E::Kingsguard, 2}, {E::Miner, 2}}, 16),
            times(2, {{E::Kingsguard, 2}, {E::Mech}, {E::Miner}, {E::Sapper}}, 16)},
       }},
      {B::Graveyard,
       {
           /*  1 */ {one({{E::Recruit}}, 22)},
           /*  2 */ {one({{E::Recruit}}, 24)},
           /*  3 */ {one({{E::Baby}}, 22)},
           /*  4 */ {one({{E::Baby}}, 2)},
           /*  5 */ {one({{E::Necromancer}}, 24)},
           /*  6 */ {one({{E::BigGoblin}}, 22)},
           /*  7 */ {one({{E::Necromancer, 2}}, 23)},
           /*  8 */ {one({{E::Necromancer, 3}}, 22)},
           /*  9 */ {times(2, {{E::Necromancer}}, 22)},
           /* 10 */ {times(2, {{E::Baby}}, 22), one({{E::Baby}}, 2), times(2, {{E::Baby}}, 22)},
           /* 11 */ {one({{E::Zombie}}, 22)},
           /* 12 */ {one({{E::Zombie, 2}}, 22)},
           /* 13 */ {one({{E::Zombie}, {E::Necromancer, 2}, {E::Zombie}}, 22)},
           /* 14 */ {times(2, {{E::Zombie}, {E::Necromancer}}, 22), one({{E::Zombie}, {E::Necromancer}}, 23)},
           /* 15 */ {times(3, {{E::Kingsguard, 3}}, 22)},
           /* 16 */
           {one({{king(B::Graveyard)}, {E::Kingsguard, 4}}, 22),
            times(3, {{E::Zombie}, {E::Necromancer, 2}, {E::Zombie, 2}}, 22)},
       }},
      {B::Wasteland,
       {
           /*  1 */ {one({{E::Regular}}, 34)},
           /*  2 */ {one({{E::Regular}}, 34)},
           /*  3 */ {times(2, {{E::Regular}}, 36)},
           /*  4 */ {one({{E::Biker}}, 36)},
           /*  5 */ {one({{E::Engineer}}, 34)},
           /*  6 */ {one({{E::Biker, 2}}, 35)},
           /*  7 */ {one({{E::Engineer, 2}, {E::Biker}}, 35)},
           /*  8 */ {one({{E::slime(2)}}, 36)},
           /*  9 */ {times(3, {{E::Engineer}, {E::Biker}}, 36)},
           /* 10 */ {one({{E::slime(2)}}, 34), one({{E::slime(2)}}, 32)},
           /* 11 */ {one({{E::HotRod, 2}}, 35), one({{E::HotRod, 2}}, 31), one({{E::HotRod, 2}}, 32)},
           /* 12 */ {one({{E::slime(3)}}, 32)},
           /* 13 */ {one({{E::slime(3), 2}}, 35), one({{E::slime(3), 2}}, 31)},
           /* 14 */ {times(3, {{E::Engineer, 2}, {E::HotRod}}, 36)},
           /* 15 */ {one({{E::slime(3), 4}}, 36)},
           /* 16 */
           {one({{E::slime(3)}, {E::Biker}, {E::Engineer}, {E::HotRod}, {king(B::Wasteland)}, {E::Mech}}, 35),
            times(3, {{E::slime(3)}, {E::Biker}, {E::Engineer}, {E::HotRod, 2}}, 36)},
       }},
      {B::Tundra,
       {
           /*  1 */ {one({{E::Recruit}}, 40)},
           /*  2 */ {one({{E::Recruit}}, 39)},
           /*  3 */ {one({{E::Baby}}, 41)},
           /*  4 */ {one({{E::VikingGoblin}}, 3)},
           /*  5 */ {one({{E::VikingGoblin, 2}}, 42)},
           /*  6 */ {one({{E::Banner}, {E::VikingGoblin}}, 41)},
           /*  7 */ {one({{E::Banner, 2}}, 39)},
           /*  8 */ {one({{E::Berserker}}, 42)},
           /*  9 */ {one({{E::HogRider}}, 42)},
           /* 10 */ {one({{E::HogRider}, {E::Berserker}}, 39)},
           /* 11 */ {one({{E::HogRider, 2}, {E::Banner, 2}}, 42)},
           /* 12 */ {one({{E::Berserker, 3}, {E::Banner}}, 39)},
           /* 13 */ {one({{E::ShieldBerserker}}, 3)},
           /* 14 */ {one({{E::ShieldBerserker}, {E::Banner}}, 39)},
           /* 15 */ {one({{E::ShieldBerserker}, {E::Banner}}, 41), times(2, {{E::ShieldBerserker}, {E::Banner}}, 42)},
           /* 16 */
           {one({{king(B::Tundra)}, {E::ShieldBerserker, 2}, {E::HogRider, 2}, {E::Banner}}, 42),
            times(2, {{E::ShieldBerserker, 3}, {E::Banner}}, 42)},
       }},
      {B::Underworld,
       {
           /*  1 */ {one({{E::Biker}}, 47)},
           /*  2 */ {one({{E::Biker}}, 45), one({{E::Biker}}, 48)},
           /*  3 */ {one({{E::Imp}}, 47)},
           /*  4 */ {one({{E::Biker}}, 45), times(2, {{E::Biker}}, 48)},
           /*  5 */ {one({{E::Ankou}}, 46)},
           /*  6 */ {one({{E::Fiend}}, 47)},
           /*  7 */ {one({{E::ShieldBerserker}}, 48)},
           /*  8 */ {one({{E::Fiend}}, 46), one({{E::Fiend}}, 48), one({{E::Fiend}}, 45)},
           /*  9 */ {one({{E::ShieldBerserker}}, 49), one({{E::ShieldBerserker}}, 45), one({{E::ShieldBerserker}}, 46)},
           /* 10 */ {one({{E::Demon}}, 45)},
           /* 11 */ {one({{E::Ankou}}, 48), times(2, {{E::Ankou}}, 46)},
           /* 12 */ {one({{E::lava_slime(2)}}, 46)},
           /* 13 */ {one({{E::Imp}, {E::lava_slime(2), 2}}, 46)},
           /* 14 */ {times(2, {{E::Demon}}, 48), times(2, {{E::lava_slime(3)}}, 46)},
           /* 15 */
           {times(2, {{E::Imp}}, 48), one({{E::Fiend}}, 48), one({{E::Demon}}, 48), one({{E::lava_slime(1)}}, 46),
            one({{E::lava_slime(1)}}, 45), times(3, {{E::lava_slime(1)}}, 46)},
           /* 16 */
           {one({{king(B::Underworld)}, {E::Imp}, {E::Fiend}, {E::Demon}, {E::lava_slime(3), 3}, {E::Ankou}}, 46),
            times(2, {{E::Imp}, {E::Fiend}, {E::Demon}, {E::lava_slime(3), 2}}, 46)},
       }},
      {B::EnchantedForest,
       {
           /*  1 */ {one({{E::Regular}}, 61)},
           /*  2 */ {one({{E::Recruit}}, 62)},
           /*  3 */ {one({{E::Pixie}}, 61)},
           /*  4 */ {one({{E::Pixie, 2}}, 58)},
           /*  5 */ {one({{E::Wisp}}, 59)},
           /*  6 */ {one({{E::Wisp, 2}}, 62)},
           /*  7 */ {one({{E::BigPixie}}, 58)},
           /*  8 */ {one({{E::BigPixie}}, 59), one({{E::BigPixie}}, 60)},
           /*  9 */ {one({{E::ArmouredLumberjack}}, 59)},
           /* 10 */ {one({{E::GlowGoblin}, {E::Wisp}}, 60)},
           /* 11 */ {one({{E::GlowGoblin, 2}, {E::Wisp}}, 60)},
           /* 12 */ {one({{E::GlowGoblin, 3}}, 60), times(2, {{E::GlowGoblin, 3}}, 58)},
           /* 13 */
           {one({{E::Wisp}}, 58), one({{E::Wisp}}, 59), one({{E::Wisp}}, 62), times(2, {{E::Wisp}}, 60)},
           /* 14 */
           {one({{E::GlowGoblin}, {E::Wisp}, {E::Pixie}, {E::BigPixie}}, 58),
            one({{E::GlowGoblin}, {E::Wisp}, {E::Pixie}, {E::BigPixie}}, 59),
            one({{E::GlowGoblin}, {E::Wisp}, {E::Pixie}, {E::BigPixie}}, 58),
            one({{E::GlowGoblin}, {E::Wisp}, {E::Pixie}, {E::BigPixie}}, 60)},
           /* 15 */
           {one({{E::ArmouredLumberjack}}, 58), times(2, {{E::ArmouredLumberjack}}, 59),
            one({{E::ArmouredLumberjack}}, 58)},
           /* 16 */
           {one({{king(B::EnchantedForest)}, {E::BigPixie, 2}}, 60), times(3, {{E::BigPixie}}, 58),
            one({{E::BigPixie}}, 62), one({{E::Pixie}}, 60), times(4, {{E::Pixie}}, 59)},
       }},
      {B::Sewers,
       {
           /*  1 */ {one({{E::Regular}}, 51)},
           /*  2 */ {one({{E::Recruit}}, 52)},
           /*  3 */ {one({{E::Recruit}}, 53)},
           /*  4 */ {one({{E::RatRider}}, 52)},
           /*  5 */ {one({{E::RatRider}}, 51), one({{E::RatRider}}, 52)},
           /*  6 */ {one({{E::RatGoblin}}, 52)},
           /*  7 */ {times(2, {{E::RatGoblin}}, 51)},
           /*  8 */ {times(3, {{E::RatGoblin}}, 51)},
           /*  9 */ {one({{E::PoopGoblin}}, 53)},
           /* 10 */ {times(2, {{E::RatRider}}, 52), one({{E::RatRider}}, 51)},
           /* 11 */ {one({{E::PoopGoblin, 3}}, 55)},
           /* 12 */
           {one({{E::Zombie}, {E::RatRider}}, 53), times(2, {{E::Zombie}, {E::RatRider}}, 52),
            one({{E::Zombie}, {E::RatRider}}, 51)},
           /* 13 */ {times(2, {{E::PoopGoblin, 3}}, 55), one({{E::RatGoblin, 3}}, 51)},
           /* 14 */ {one({{E::ShieldZombie}, {E::RatRider}}, 53), one({{E::ShieldZombie}, {E::RatRider}}, 51)},
           /* 15 */ {one({{E::ShieldZombie, 4}}, 52)},
           /* 16 */
           {one({{king(B::Sewers)}, {E::RatGoblin, 3}}, 52), times(2, {{E::ShieldZombie}, {E::RatRider}}, 52),
            times(2, {{E::ShieldZombie}, {E::RatRider}}, 51)},
       }},
      {B::Steppe,
       {
           /*  1 */ {one({{E::Regular}}, 7)},
           /*  2 */ {one({{E::Regular}}, 57)},
           /*  3 */ {one({{E::Recruit}}, 56)},
           /*  4 */ {one({{E::Recruit}}, 57)},
           /*  5 */ {one({{E::Horseman}}, 57)},
           /*  6 */ {one({{E::Horseman}}, 57)},
           /*  7 */ {one({{E::Horseman}}, 57)},
           /*  8 */ {one({{E::Horseman}}, 56), one({{E::Horseman}}, 57)},
           /*  9 */ {one({{E::BannerHorseman}}, 57)},
           /* 10 */ {times(3, {{E::Horseman}}, 57)},
           /* 11 */ {one({{E::BannerHorseman}, {E::Horseman, 2}}, 57)},
           /* 12 */ {one({{E::ArmouredHorseman}}, 57)},
           /* 13 */ {times(2, {{E::BannerHorseman}, {E::ArmouredHorseman, 3}}, 57)},
           /* 14 */ {one({{E::KingsguardHorseman}}, 57)},
           /* 15 */ {times(4, {{E::BannerHorseman}, {E::KingsguardHorseman}}, 57)},
           /* 16 */
           {one({{king(B::Steppe)}, {E::KingsguardHorseman, 3}}, 57),
            times(2, {{E::BannerHorseman}, {E::KingsguardHorseman, 3}}, 57)},
       }},
  };
  return sheet;
}

// Unfolds each hand-typed day and compares it with the authored one, first the number of groups,
// then recipe and enemies for each group.
TEST(WaveTable, EveryAuthoredDayIsTheSheetsGroupForGroup) {
  // Portal has no authored days here, so thirteen of the fourteen biomes are expected. A biome
  // added without its sheet fails at this line.
  ASSERT_EQ(sheet_days().size(), biome::count - 1) << "every biome but Portal";
  for (const auto& [b, days] : sheet_days()) {
    // Has to hold before the loop, which indexes the days up to 15 without a further check.
    ASSERT_EQ(days.size(), 16u) << biome::fmt_name(b);
    for (int32_t day = 1; day <= 16; ++day) {
      // The cast is there because day is signed and the index is not. Since day starts at 1, the
      // difference is never negative.
      const std::vector<WaveGroup> want = expand(days[static_cast<size_t>(day - 1)]);
      const std::vector<WaveGroup> got = wave_table::authored_groups(b, day);
      // Stops the test when the numbers differ, because the loop below reads both lists with the
      // same index and would run past the end of the shorter one.
      ASSERT_EQ(got.size(), want.size()) << biome::fmt_name(b) << " day " << day;
      for (size_t i = 0; i < want.size(); ++i) {
        // Recipe and enemies are checked separately, so a failure shows which of the two is off,
        // and in which group.
        EXPECT_EQ(got[i].archetype, want[i].archetype) << biome::fmt_name(b) << " day " << day << " group " << i;
        // Compares the names and not the enemies themselves, so a failure prints both lists in
        // readable form.
        EXPECT_EQ(debug(got[i].enemies), debug(want[i].enemies))
            << biome::fmt_name(b) << " day " << day << " group " << i;
      }
    }
  }
}

// A second check from separate numbers. The counts were not worked out from the day table, so a
// slip in the days that changes the number of groups or tents shows up here against the count
// table.
TEST(WaveTable, EveryAuthoredDayHasTheSheetsGroupAndTentCounts) {
  ASSERT_EQ(sheet_counts().size(), biome::count - 1) << "every biome but Portal";
  for (const auto& [b, days] : sheet_counts()) {
    ASSERT_EQ(days.size(), 16u);
    for (int32_t day = 1; day <= 16; ++day) {
      std::vector<WaveGroup> groups = wave_table::authored_groups(b, day);
      const Counts& want = days[static_cast<size_t>(day - 1)];
      EXPECT_EQ(groups.size(), want.groups) << biome::fmt_name(b) << " day " << day;
      // The number of groups alone would miss a wrong repeat inside a group. Forest's day 6 is one
      // group whether it holds one recruit or three, but the sheet asks for three tents.
      EXPECT_EQ(tents(groups), want.tents) << biome::fmt_name(b) << " day " << day;
      for (const WaveGroup& g : groups) {
        // A group without enemies would add nothing to the tent total, so it is ruled out on its
        // own.
        EXPECT_FALSE(g.enemies.empty()) << biome::fmt_name(b) << " day " << day;
        // The same upper limit the reader applies: it accepts on 65 and refuses on 66.
        EXPECT_LE(g.archetype, 65) << biome::fmt_name(b) << " day " << day;
      }
    }
  }
}

// Day 16 brings the biome's own king, once: fifth in its group in Wasteland,
// first everywhere else.
TEST(WaveTable, DaySixteenHoldsExactlyTheBiomesKing) {
  // Uses the count table just for its list of biomes; the counts themselves play no part here.
  for (const auto& [b, days] : sheet_counts()) {
    std::vector<WaveGroup> groups = wave_table::authored_groups(b, 16);
    // Counted over all groups of the day, so a second king in a later group fails too, and not
    // just one beside the first.
    size_t kings = 0;
    for (const WaveGroup& g : groups) {
      // Equality includes the biome, so a king of another biome is not counted and the total would
      // stay at 0.
      kings += static_cast<size_t>(std::count(g.enemies.begin(), g.enemies.end(), EnemyType::king(b)));
    }
    EXPECT_EQ(kings, 1u) << biome::fmt_name(b);
    // Positions count from 0, so 4 is the fifth tent. Wasteland's first group opens with a slime,
    // a biker, an engineer and a hot rod before its king.
    const size_t at = b == Biome::Wasteland ? 4 : 0;
    // Guards the index on the next line: a group of four or fewer would not reach position 4.
    ASSERT_GT(groups[0].enemies.size(), at);
    EXPECT_EQ(groups[0].enemies[at], EnemyType::king(b)) << biome::fmt_name(b);
    // No other day has a king of any biome.
    for (int32_t day = 1; day < 16; ++day) {
      for (const WaveGroup& g : wave_table::authored_groups(b, day)) {
        // Compares just the kind and leaves out the biome, so a king of any biome is caught.
        // Comparing with EnemyType::king(b) would let the others through.
        for (const EnemyType& e : g.enemies) EXPECT_NE(e.kind, EnemyType::King) << biome::fmt_name(b) << day;
      }
    }
  }
}

// Ties the two biomes together. A change to a Forest day that is not also made for Islands fails
// here.
TEST(WaveTable, IslandsPlaysForestsDaysButTwo) {
  for (int32_t day = 1; day <= 16; ++day) {
    std::vector<WaveGroup> islands = wave_table::authored_groups(Biome::Islands, day);
    std::vector<WaveGroup> forest = wave_table::authored_groups(Biome::Forest, day);
    if (day == 13 || day == 16) {
      // The two exceptions must really differ. If one of them became equal to Forest's day, the
      // special case would no longer be needed, and this line would show it.
      EXPECT_NE(islands, forest) << day;
    } else {
      EXPECT_EQ(islands, forest) << day;
    }
  }
  // Three lumberjacks and one big goblin. The test expects this group twice on recipe 1, where
  // Forest has a single group with three of each.
  const std::vector<EnemyType> lumber = {EnemyType::Lumberjack, EnemyType::Lumberjack, EnemyType::Lumberjack,
                                         EnemyType::BigGoblin};
  EXPECT_EQ(wave_table::authored_groups(Biome::Islands, 13),
            (std::vector<WaveGroup>{{lumber, 1}, {lumber, 1}}));
  // On day 16 the king has to be of Islands, although the rest of the day follows Forest's.
  EXPECT_EQ(wave_table::authored_groups(Biome::Islands, 16)[0].enemies[0], EnemyType::king(Biome::Islands));
}

// Writes out a few days whose form is easy to get wrong: a long repeat, many small groups, tents
// of one kind that are not side by side, and a payload.
TEST(WaveTable, NotableDaysReadAsWritten) {
  using E = EnemyType;
  // Steppe's first day is on a recipe its own tent-chunk list does not hold.
  EXPECT_EQ(wave_table::authored_groups(Biome::Steppe, 1), (std::vector<WaveGroup>{{{E::Regular}, 7}}));
  // The round brackets make ten copies of one kind. The result is two groups of ten, the {2, 20}
  // of the count table.
  EXPECT_EQ(wave_table::authored_groups(Biome::Desert, 15),
            (std::vector<WaveGroup>{{std::vector<EnemyType>(10, E::Sapper), 9},
                                    {std::vector<EnemyType>(10, E::Sapper), 9}}));
  std::vector<WaveGroup> underworld = wave_table::authored_groups(Biome::Underworld, 15);
  // Two imps, a fiend, a demon and five lava slimes, each a group of its own, make nine. The check
  // also guards the two indexes that follow.
  ASSERT_EQ(underworld.size(), 9u);
  // Positions 4 and 5 hold the same enemy on different recipes, 46 and then 45, so this pair shows
  // whether the order of the groups was kept.
  EXPECT_EQ(underworld[4], (WaveGroup{{E::lava_slime(1)}, 46}));
  EXPECT_EQ(underworld[5], (WaveGroup{{E::lava_slime(1)}, 45}));
  // Order inside a group is kept, repeats expand in place.
  EXPECT_EQ(wave_table::authored_groups(Biome::Graveyard, 13),
            (std::vector<WaveGroup>{{{E::Zombie, E::Necromancer, E::Necromancer, E::Zombie}, 22}}));
  // The number in brackets is the slime's generation and not a repeat: this is one tent of
  // generation 2.
  EXPECT_EQ(wave_table::authored_groups(Biome::Wasteland, 8), (std::vector<WaveGroup>{{{E::slime(2)}, 36}}));
}

// The reader has to refuse a malformed row as a whole and not return the part it understood. Most
// rows break a single rule, so each shows that this rule is enforced by itself.
TEST(WaveTable, ReaderRefusesWhatTheNotationDoesNotSay) {
  const char* bad[] = {
      "[Goblin] on 1",           // no such kind
      "[Regular] 12",            // no recipe
      "[Regular] on 66",         // recipes stop at 65
      "[Regular] on -1",
      "[Regular x0] on 1",       // a repeat is at least one
      "0 x [Regular] on 1",
      "2 [Regular] on 1",        // repeat without its x
      "[Regular(3)] on 1",       // a payload the kind does not carry
      "[King] on 1",             // a king without his biome
      "[King(Atlantis)] on 1",
      "[Slime(x)] on 1",
      "[Slime(2] on 1",
      "[] on 1",                 // a group without tents
      "Regular on 1",
      "[Regular] on 1;",         // an empty group after the split
  };
  for (const char* row : bad) {
    Result<std::vector<WaveGroup>> read = wave_table::parse_row(row);
    EXPECT_FALSE(read.has_value()) << row;
    // A refusal has to come with a message, so that whoever edits the table learns what is wrong
    // with the row.
    EXPECT_FALSE(read.error().empty()) << row;
  }
  // One row that uses most of the notation: both repeats, a biome and a generation as payload, and
  // the lowest and highest recipe, 0 and 65. It also has blanks at the start and around the
  // semicolon, which the reader has to accept.
  Result<std::vector<WaveGroup>> good = wave_table::parse_row(" 2 x [King(Steppe), Baby x2] on 65 ; [Slime(0)] on 0");
  // Stops the test with the reader's own message, because value() below needs a result to be
  // there.
  ASSERT_TRUE(good.has_value()) << good.error();
  const WaveGroup king{{EnemyType::king(Biome::Steppe), EnemyType::Baby, EnemyType::Baby}, 65};
  // The leading 2 x gives two equal groups, and Baby x2 gives two tents inside each. So the row
  // yields three groups with 3, 3 and 1 tents.
  EXPECT_EQ(good.value(), (std::vector<WaveGroup>{king, king, {{EnemyType::slime(0)}, 0}}));
}

// Checks each biome's pool for its size, for the absence of kings and for the generation of its
// slimes.
TEST(EnemyPool, SizesAndPayloads) {
  // Indexed by biome code, so the order has to follow the codes and not the order of the tables
  // above. With fewer numbers than biomes, the rest would be filled with 0 and their pools would
  // fail the size check.
  const size_t sizes[biome::count] = {5, 4, 5, 5, 5, 5, 4, 4, 20, 4, 7, 4, 4, 4};
  for (uint32_t c = 0; c < biome::count; ++c) {
    const Biome b = *biome::from_code(c);
    std::vector<EnemyType> pool = biome::enemy_pool(b);
    EXPECT_EQ(pool.size(), sizes[c]) << biome::fmt_name(b);
    for (const EnemyType& e : pool) {
      // Kings come from the authored day 16, so a pool must not hold one.
      EXPECT_NE(e.kind, EnemyType::King) << biome::fmt_name(b);
      // The generation is checked just for the two slime kinds. Pools always hold slimes of
      // generation 3, although authored days also use 1 and 2.
      if (e.kind == EnemyType::Slime || e.kind == EnemyType::LavaSlime) {
        EXPECT_EQ(e.generation, 3u);
      }
    }
  }
  // Pools are compared in order, so Islands must list the same enemies in the same sequence as
  // Forest.
  EXPECT_EQ(biome::enemy_pool(Biome::Islands), biome::enemy_pool(Biome::Forest));
  std::vector<EnemyType> waste = biome::enemy_pool(Biome::Wasteland);
  // The loop above would also pass for a pool without slimes. This makes sure Wasteland really has
  // one, and the last check does the same for lava slimes in Underworld.
  EXPECT_NE(std::find(waste.begin(), waste.end(), EnemyType::slime(3)), waste.end());
  std::vector<EnemyType> under = biome::enemy_pool(Biome::Underworld);
  EXPECT_NE(std::find(under.begin(), under.end(), EnemyType::lava_slime(3)), under.end());
}

// Portal's pool is every kind of its seven sources once.
TEST(EnemyPool, PortalGathersItsSourcesOnce) {
  std::vector<EnemyType> portal = biome::enemy_pool(Biome::Portal);
  for (size_t i = 0; i < portal.size(); ++i) {
    // Compares each pair once. Starting at i + 1 keeps an entry from being compared with itself,
    // and equality is all it needs, with no ordering or hash for enemies.
    for (size_t j = i + 1; j < portal.size(); ++j) EXPECT_FALSE(portal[i] == portal[j]) << i << " " << j;
  }
  // Every enemy of every source has to be found in Portal's pool. An enemy that two sources share
  // is looked up twice and may match the same entry, since the loop above allows it just once.
  for (Biome source : biome::PORTAL_BIOMES) {
    for (const EnemyType& e : biome::enemy_pool(source)) {
      EXPECT_NE(std::find(portal.begin(), portal.end(), e), portal.end()) << e.fmt_debug();
    }
  }
}

}  // namespace
}  // namespace tk
