/*
 * Checks the rules of entity kinds against values written out by hand, from costs, sprites and
 * text keys to placement, equality, shop ranks, enemy animation and attack patterns. The larger
 * tests walk a table of rows and put the same questions to each row's kind. Relics are passed in
 * as a list with each question, so a relic's effect shows by asking again with another list, and
 * no test depends on another having run first. Loops over the kind codes reach the plain kinds,
 * while tents, tumkins and ruins with a chosen payload come from their factory functions. Just the
 * cell cost test builds a world, because it needs entities already standing in slots.
 */
#include "content/type_entity.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/upgrade.h"
#include "state/world.h"

namespace tk {
namespace {

using K = EntityType;
// The path costs are whole numbers below 2^24 = 16777216, so a float holds them exactly and the
// tests can compare them with EXPECT_EQ instead of a tolerance.
constexpr float X = 1e7f;  // practically impassable
constexpr float M = 1e6f;  // very costly
constexpr float T = 1e4f;  // costly

// The baseline of no relics. A row tested with this list shows what the kind does by itself.
const std::vector<Relic> none;

// Says for which of the four relic lists tried below can_pick_up must answer yes. Always means all
// four, UnlessShackles all but the Shackles list, StoneAmulet and Trowel just the list holding
// that relic, and Never none of them.
enum class Pick { Never, Always, StoneAmulet, Trowel, UnlessShackles };

// Each row is one kind with its full set of expected answers, so a change to one property of a
// kind fails on that property alone. The rows are a sample of the kinds; the next test goes
// through all the codes for the cost rules.
TEST(EntityType, KindTableSample) {
  struct Row {
    EntityType ty;
    const char* sprite;
    // Several kinds may share a key: Rock, Tombstone and Crystal all give Entity_Rock with three
    // different sprites. For tents the two strings also split the payload differently. A slime's
    // generation shows in the sprite (slime_tent2) but not in the key, and a king's biome shows in
    // the key but not in the sprite.
    const char* key;
    int32_t cost, price;
    // Path cost for each mover class with no relics. Tree reads X, 1, X, 1: a walker and a miner
    // are held up, while a tree cutter and a flyer pass at the ordinary cost.
    float walker, cutter, miner, flyer;
    Pick pick;
    // This does not follow from the path cost. Manure and Tent cost a walker 1 and are marked,
    // Wheat also costs 1 and is not, and Rock at 1e7 is not marked either.
    bool marked;
  };
  const Row rows[] = {
      {K::Rock, "rock", "Entity_Rock", 0, 0, X, X, 1, 1, Pick::StoneAmulet, false},
      {K::Tombstone, "graveyard_rock", "Entity_Rock", 0, 0, X, X, 1, 1, Pick::StoneAmulet, false},
      {K::Crystal, "crystal", "Entity_Rock", 0, 0, X, X, 1, 1, Pick::StoneAmulet, false},
      {K::Tree, "tree", "Entity_Tree", 0, 0, X, 1, X, 1, Pick::Never, false},
      {K::DeadTree, "swamp_tree", "Entity_DeadTree", 0, 0, X, 1, X, 1, Pick::Never, false},
      {K::Mangrove, "tree", "Entity_Mangrove", 0, 0, M, 1, M, 1, Pick::Never, true},
      {EntityType::tumkin(TumkinKind::KnifeTumkin), "knife_tumkin", "Entity_Tumkin_KnifeTumkin", 7, 2, M, M, M, 1,
       Pick::UnlessShackles, true},
      {EntityType::tumkin(TumkinKind::WizardTumkin), "wizard_tumkin", "Entity_Tumkin_WizardTumkin", 14, 8, M, M, M,
       1, Pick::UnlessShackles, true},
      {EntityType::spawner(EnemyType::WolfRider), "wolf_rider_tent", "Entity_Spawner_WolfRider", 0, 0, X, X, X, X,
       Pick::Never, false},
      {EntityType::spawner(EnemyType::king(Biome::Forest)), "king_tent", "Entity_Spawner_King_Forest", 0, 0, X, X, X,
       X, Pick::Never, false},
      {EntityType::spawner(EnemyType::slime(2)), "slime_tent2", "Entity_Spawner_Slime", 0, 0, X, X, X, X,
       Pick::Never, false},
      {EntityType::spawner(EnemyType::lava_slime(3)), "fire_slime_tent3", "Entity_Spawner_LavaSlime", 0, 0, X, X, X,
       X, Pick::Never, false},
      {K::Wheat, "wheat", "Entity_Wheat", 6, 2, 1, 1, 1, 1, Pick::Trowel, false},
      {K::GardenShed, "garden_shed", "Entity_GardenShed", 0, 0, X, X, X, X, Pick::Never, false},
      {K::Cactus, "cactus", "Entity_Cactus", 4, 6, M, M, M, 1, Pick::Trowel, true},
      {K::Manure, "manure", "Entity_Manure", 2, 4, 1, 1, 1, 1, Pick::Never, true},
      {K::Hedge, "hedge_tiles", "Entity_Hedge", 1, 3, M, M, M, 1, Pick::Trowel, true},
      {K::Bamboo, "bamboo", "Entity_Bamboo", 1, 1, T, 1, T, 1, Pick::Never, false},
      {K::WildBamboo, "wild_bamboo", "Entity_WildBamboo", 0, 0, T, 1, T, 1, Pick::Never, false},
      {K::Fountain, "fountain", "Entity_Fountain", 0, 0, X, X, X, 1, Pick::Never, false},
      {EntityType::ruins(Biome::Forest), "ruins_tiles", "Entity_Ruins", 0, 0, X, X, 1, 1, Pick::StoneAmulet, false},
      {EntityType::ruins(Biome::Sewers), "ruins_graveyard", "Entity_Ruins", 0, 0, X, X, 1, 1, Pick::StoneAmulet,
       false},
      {EntityType::ruins(Biome::Underworld), "hell_ruins", "Entity_Ruins", 0, 0, X, X, 1, 1, Pick::StoneAmulet, false},
      {K::Daisies, "Daisies", "Entity_Daisies", 2, 2, 1, 1, 1, 1, Pick::Never, false},
      {K::Bodhi, "bohdi_tree", "Entity_Bodhi", 2, 2, M, 1, M, 1, Pick::Never, true},
      {K::NuclearBomb, "nuclear_bomb", "Entity_NuclearBomb", 0, 0, 1, 1, 1, 1, Pick::Never, false},
      {K::Tent, "tumkin_tent", "Entity_Tent", 2, 1, 1, 1, 1, 1, Pick::Never, true},
      {K::Barrel, "barrel", "Entity_Barrel", 2, 2, M, M, M, 1, Pick::Always, true},
      {K::Goat, "goat", "Entity_Goat", 5, 2, M, M, M, 1, Pick::Always, true},
      {K::Yak, "yak", "Entity_Yak", 0, 0, X, X, X, 1, Pick::Never, false},
      {K::TreeHouse, "tree_house", "Entity_TreeHouse", 3, 3, M, 1, M, 1, Pick::Never, true},
  };
  // Each list holds a single relic, so a changed answer can be put down to that relic.
  const std::vector<Relic> stone = {Relic::StoneAmulet};
  const std::vector<Relic> trowel = {Relic::Trowel};
  const std::vector<Relic> shackles = {Relic::Shackles};
  for (const Row& r : rows) {
    // Adds the kind to every failure in this pass of the loop. Without it a failing line would not
    // tell which row it came from.
    SCOPED_TRACE(r.ty.fmt_debug());
    EXPECT_EQ(r.ty.asset_name(none), r.sprite);
    EXPECT_EQ(r.ty.locale_key(), r.key);
    EXPECT_EQ(r.ty.build_cost(), r.cost);
    EXPECT_EQ(r.ty.shop_price(), r.price);
    EXPECT_EQ(r.ty.path_cost(mover::walker, none), r.walker);
    EXPECT_EQ(r.ty.path_cost(mover::tree_cutter, none), r.cutter);
    EXPECT_EQ(r.ty.path_cost(mover::miner, none), r.miner);
    EXPECT_EQ(r.ty.path_cost(mover::flyer, none), r.flyer);
    EXPECT_EQ(r.ty.preview_marks_on_path(none), r.marked);
    EXPECT_EQ(r.ty.can_pick_up(none), r.pick == Pick::Always || r.pick == Pick::UnlessShackles);
    // A relic adds to the baseline and takes nothing away. Rock answers no, yes, no, no over the
    // four lists, and Wheat no, no, yes, no.
    EXPECT_EQ(r.ty.can_pick_up(stone), r.pick == Pick::Always || r.pick == Pick::UnlessShackles ||
                                           r.pick == Pick::StoneAmulet);
    EXPECT_EQ(r.ty.can_pick_up(trowel), r.pick == Pick::Always || r.pick == Pick::UnlessShackles ||
                                            r.pick == Pick::Trowel);
    // Shackles take away what a tumkin allows by default, so just the Always rows, such as Barrel
    // and Goat, still answer yes. Rock stays at no because this list does not hold its amulet.
    EXPECT_EQ(r.ty.can_pick_up(shackles), r.pick == Pick::Always);
  }
}

// Holds the cost rule over all kind codes: what cannot be built has cost and price 0, and what can
// be built has both above 0, with Mangrove as the exception.
TEST(EntityType, NaturalKindsAreFreeAndBuildableKindsCostGold) {
  int buildable = 0;
  for (uint32_t c = 0; c < EntityType::kind_count; ++c) {
    // The result is dereferenced unchecked, which relies on every code below kind_count standing
    // for a kind. A gap in the codes would break this loop.
    EntityType ty(*EntityType::kind_from_code(c));
    SCOPED_TRACE(ty.fmt_debug());
    buildable += ty.is_buildable();
    // Mangrove is let off the positive price: the table above expects 0 for both its numbers,
    // though its category line in the texts test still says Buildable.
    if (!ty.is_buildable() || ty.kind == K::Mangrove) {
      EXPECT_EQ(ty.build_cost(), 0);
      EXPECT_EQ(ty.shop_price(), 0);
    } else {
      EXPECT_GT(ty.build_cost(), 0);
      EXPECT_GT(ty.shop_price(), 0);
    }
    // Every class pays 1e7 for tents and the shed; flyers pass everything else.
    bool blocks_all = ty.kind == K::Spawner || ty.kind == K::GardenShed;
    EXPECT_EQ(ty.path_cost(mover::flyer, none), blocks_all ? X : 1.0f);
  }
  // The total makes a newly added or reclassified buildable kind fail here, so this number has to
  // change together with the kinds.
  EXPECT_EQ(buildable, 48);
}

TEST(EntityType, RelicExceptions) {
  const std::vector<Relic> jack = {Relic::JackOLantern};
  // The relic that matters comes second, behind Dice, so a lookup that read just the first entry
  // of the list would fail.
  const std::vector<Relic> hops = {Relic::Dice, Relic::GalaxyHops};
  const std::vector<Relic> ecto = {Relic::Ectoplasm};
  EXPECT_EQ(EntityType(K::Pumpkin).asset_name(none), "pumpkin");
  EXPECT_EQ(EntityType(K::Pumpkin).asset_name(jack), "cursed_pumpkins");
  EXPECT_EQ(EntityType(K::Hops).asset_name(none), "hops");
  EXPECT_EQ(EntityType(K::Hops).asset_name(hops), "hops2");
  const EntityType knife = EntityType::tumkin(TumkinKind::KnifeTumkin);
  // Mover classes are plain integers, so the loop can count through 0 to 3. Without relics this
  // tumkin costs a walker 1e6; with Ectoplasm it must cost 1 for all four classes.
  for (int32_t cls = 0; cls < 4; ++cls) EXPECT_EQ(knife.path_cost(cls, ecto), 1.0f) << cls;
  // Ectoplasm opens up the tumkin but not the shed, which keeps its full 1e7.
  EXPECT_EQ(EntityType(K::GardenShed).path_cost(mover::walker, ecto), X);
  EXPECT_TRUE(knife.preview_marks_on_path(none));
  // The path mark goes away together with the cost: a tumkin that can be walked through no longer
  // stands in the way.
  EXPECT_FALSE(knife.preview_marks_on_path(ecto));
}

// Many neighbouring cases differ in one field, and the changed answer shows the rule. The knife
// tumkin on Swamp is refused without relics and accepted with Gumboots.
TEST(EntityType, PlacementRules) {
  struct Case {
    EntityType k;
    Tile::Kind t;
    // What already stands on the cell; an empty optional means nothing does.
    std::optional<EntityType> on;
    std::vector<Relic> relics;
    bool placeable;
  };
  const EntityType tent = EntityType::spawner(EnemyType::Regular);
  const EntityType knife = EntityType::tumkin(TumkinKind::KnifeTumkin);
  // Relics can forbid as well as allow: SewerPipe bars Rice from Swamp, Herbicide bars Lantana
  // from Fertile but not from Grass, and Ectoplasm bars the knife tumkin from Cave. Some kinds
  // need a target. Dynamite on Grass is refused over nothing, a tent or the shed and accepted over
  // a Tree, yet on Road it is accepted even over a tent. GrowthHormone takes Tree, Bamboo,
  // TreeHouse and Wheat but not Rock or House.
  const Case cases[] = {
      {K::Sunflower, Tile::Grass, {}, {}, false},
      {K::Sunflower, Tile::ToxicWaste, {}, {}, true},
      {K::Sunflower, Tile::Fertile, K::Wheat, {}, false},
      {K::Rice, Tile::Swamp, {}, {}, true},
      {K::Rice, Tile::Swamp, {}, {Relic::SewerPipe}, false},
      {K::Mangrove, Tile::Grass, {}, {}, false},
      {K::Dynamite, Tile::Grass, {}, {}, false},
      {K::Dynamite, Tile::Grass, K::Tree, {}, true},
      {K::Dynamite, Tile::Grass, tent, {}, false},
      {K::Dynamite, Tile::Grass, K::GardenShed, {}, false},
      {K::Dynamite, Tile::Road, tent, {}, true},
      {K::Dynamite, Tile::Ice, {}, {}, true},
      {knife, Tile::Cave, {}, {}, true},
      {knife, Tile::Cave, {}, {Relic::Ectoplasm}, false},
      {knife, Tile::Swamp, {}, {}, false},
      {knife, Tile::Swamp, {}, {Relic::Gumboots}, true},
      {knife, Tile::Ice, {}, {}, false},
      {knife, Tile::Ice, {}, {Relic::IceSkates}, true},
      {knife, Tile::Grass, K::Rock, {}, false},
      {K::Yams, Tile::Grass, {}, {}, false},
      {K::Yams, Tile::Grass, {}, {Relic::StrongTubers}, true},
      {K::Yams, Tile::Cave, {}, {Relic::StrongTubers}, false},
      {K::Lantana, Tile::Fertile, {}, {}, true},
      {K::Lantana, Tile::Fertile, {}, {Relic::Herbicide}, false},
      {K::Lantana, Tile::Grass, {}, {Relic::Herbicide}, true},
      {K::WildBamboo, Tile::SwampFertile, {}, {Relic::Herbicide}, false},
      {K::Daisies, Tile::Cave, {}, {}, false},
      {K::Manure, Tile::Grass, K::Wheat, {}, true},
      {K::Manure, Tile::Fertile, {}, {}, false},
      {K::Manure, Tile::Cave, {}, {}, false},
      {K::Hose, Tile::Fertile, K::Wheat, {}, true},
      {K::Hose, Tile::Grass, {}, {}, true},
      {K::Hose, Tile::Grass, K::Rock, {}, false},
      {K::Hose, Tile::Swamp, {}, {}, false},
      {K::GrowthHormone, Tile::Grass, {}, {}, false},
      {K::GrowthHormone, Tile::Lava, K::Tree, {}, true},
      {K::GrowthHormone, Tile::Grass, K::Rock, {}, false},
      {K::GrowthHormone, Tile::Grass, K::Bamboo, {}, true},
      {K::GrowthHormone, Tile::Grass, K::TreeHouse, {}, true},
      {K::GrowthHormone, Tile::Grass, K::Wheat, {}, true},
      {K::GrowthHormone, Tile::Grass, K::House, {}, false},
      {K::DirtWand, Tile::Lava, K::Rock, {}, true},
      {K::DirtWand, Tile::Grass, {}, {}, false},
      {K::ToxicWaste, Tile::Grass, K::Wheat, {}, true},
      {K::ToxicWaste, Tile::ToxicWaste, {}, {}, false},
      {K::ToxicWaste, Tile::Cave, {}, {}, false},
      {K::IceWand, Tile::Lava, {}, {}, true},
      {K::IceWand, Tile::Ice, {}, {}, false},
      {K::IceWand, Tile::Grass, K::Tree, {}, false},
      {K::TreeHouse, Tile::Grass, {}, {}, true},
      {K::TreeHouse, Tile::Cave, {}, {}, true},
      {K::TreeHouse, Tile::Cave, K::Tree, {}, false},
      {K::TreeHouse, Tile::Grass, K::Spruce, {}, true},
      {K::TreeHouse, Tile::Grass, K::TreeHouse, {}, false},
      {K::House, Tile::Lava, {}, {}, false},
      {K::House, Tile::Obsidian, {}, {}, true},
      {K::WildBamboo, Tile::Cave, {}, {}, true},
  };
  for (const Case& c : cases) {
    // The trace gives the number of relics, not their names. That is enough to tell apart the
    // paired rows that differ just in having one relic or none.
    SCOPED_TRACE(testing::Message() << c.k.fmt_debug() << " on " << Tile::fmt_name(c.t) << " over "
                                    << (c.on ? c.on->fmt_debug() : "nothing") << " relics " << c.relics.size());
    EXPECT_EQ(type_entity::can_place(c.k, c.t, c.on, c.relics), c.placeable);
  }
  // No tile: never, whatever the kind.
  for (uint32_t code = 0; code < EntityType::kind_count; ++code) {
    EntityType k(*EntityType::kind_from_code(code));
    EXPECT_FALSE(type_entity::can_place(k, Tile::NoTile, std::nullopt, none)) << k.fmt_debug();
    // Asked again over a Tree because a target can turn a no into a yes: on real tiles both
    // Dynamite and GrowthHormone are accepted over one.
    EXPECT_FALSE(type_entity::can_place(k, Tile::NoTile, EntityType(K::Tree), none)) << k.fmt_debug();
  }
}

// Asks what a cell would cost if the given kind were put there. Where the kind cannot go, the
// answer must be the cost of what stands there already.
TEST(EntityType, CellPathCost) {
  World w = World::make(Chunk{});
  Entity wheat{};
  wheat.ty = K::Wheat;
  *w.slot_mut(1, 1) = wheat;
  Entity rock{};
  rock.ty = K::Rock;
  *w.slot_mut(2, 1) = rock;
  const EntityType manure(K::Manure);
  const EntityType house(K::House);
  EXPECT_EQ(type_entity::cell_path_cost(manure, 1, 1, w, mover::walker, none), 1.0f);
  EXPECT_EQ(type_entity::cell_path_cost(manure, 0, 0, w, mover::walker, none), 1.0f);
  // Manure is refused over Rock, so the rock's 1e7 counts and not manure's 1.
  EXPECT_EQ(type_entity::cell_path_cost(manure, 2, 1, w, mover::walker, none), X);
  EXPECT_EQ(type_entity::cell_path_cost(house, 0, 0, w, mover::walker, none), M);
  // The house does not replace the rock, and a miner pays 1 for a rock. On the empty cell (0, 0)
  // the same house costs a walker 1e6.
  EXPECT_EQ(type_entity::cell_path_cost(house, 2, 1, w, mover::miner, none), 1.0f);
  // This far out the house is not counted either: the answer is 1, not 1e6.
  EXPECT_EQ(type_entity::cell_path_cost(house, 50, 50, w, mover::walker, none), 1.0f);
}

TEST(EntityType, EqualityComparesPayloads) {
  EXPECT_EQ(EntityType::spawner(EnemyType::Armour), EntityType::spawner(EnemyType::Armour));
  EXPECT_NE(EntityType::spawner(EnemyType::king(Biome::Forest)), EntityType::spawner(EnemyType::king(Biome::Swamp)));
  EXPECT_EQ(EntityType::spawner(EnemyType::king(Biome::Swamp)), EntityType::spawner(EnemyType::king(Biome::Swamp)));
  EXPECT_NE(EntityType::spawner(EnemyType::slime(1)), EntityType::spawner(EnemyType::slime(2)));
  // Both have generation 1, so the enemy kind has to be compared along with the generation.
  EXPECT_NE(EntityType::spawner(EnemyType::slime(1)), EntityType::spawner(EnemyType::lava_slime(1)));
  EXPECT_NE(EntityType::ruins(Biome::Graveyard), EntityType::ruins(Biome::Forest));
  // Ruins of two biomes are unequal yet share a text key, so the key cannot stand in for a
  // comparison.
  EXPECT_EQ(EntityType::ruins(Biome::Graveyard).locale_key(), EntityType::ruins(Biome::Forest).locale_key());
  EXPECT_NE(EntityType::tumkin(TumkinKind::AxeTumkin), EntityType::tumkin(TumkinKind::KnifeTumkin));
  EXPECT_NE(EntityType(K::Rock), EntityType(K::DesertRock));
  const std::vector<EntityType> list = {K::Wheat, EntityType::tumkin(TumkinKind::ArcherTumkin)};
  EXPECT_TRUE(EntityType::tumkin(TumkinKind::ArcherTumkin).is_in_list(list));
  // The list does hold a tumkin, but of another kind, so membership has to look at the payload
  // too.
  EXPECT_FALSE(EntityType::tumkin(TumkinKind::SpearTumkin).is_in_list(list));
  EXPECT_FALSE(EntityType(K::Corn).is_in_list(list));
}

TEST(EntityType, ShopItems) {
  const Upgrade wheat = Upgrade::entity(K::Wheat);
  const Upgrade trowel = Upgrade::relic(Relic::Trowel);
  EXPECT_EQ(wheat, Upgrade::entity(K::Wheat));
  EXPECT_NE(wheat, trowel);
  EXPECT_NE(Upgrade::entity(EntityType::tumkin(TumkinKind::AxeTumkin)),
            Upgrade::entity(EntityType::tumkin(TumkinKind::FlailTumkin)));
  const std::vector<Upgrade> list = {wheat, trowel};
  EXPECT_TRUE(Upgrade::relic(Relic::Trowel).is_in_list(list));
  EXPECT_FALSE(Upgrade::relic(Relic::Dice).is_in_list(list));
  // The ranks checked here run from 0 to 3 for relics and give 4 to an entity, so an ascending
  // sort puts Wheat behind these relics.
  EXPECT_EQ(wheat.sort_rank(), 4u);
  EXPECT_EQ(Upgrade::relic(Relic::Poverty).sort_rank(), 0u);
  EXPECT_EQ(Upgrade::relic(Relic::Dice).sort_rank(), 1u);
  EXPECT_EQ(Upgrade::relic(Relic::Pike).sort_rank(), 2u);
  EXPECT_EQ(trowel.sort_rank(), 3u);
  EXPECT_EQ(SightingKey{wheat}, SightingKey{Upgrade::entity(K::Wheat)});
  // The extra parentheses are needed because the preprocessor would take the comma inside the
  // braces as the start of another macro argument.
  EXPECT_NE(SightingKey{wheat}, (SightingKey{SlotMarker{Rarity::Common, 0}}));
  EXPECT_EQ((SightingKey{SlotMarker{Rarity::Rare, 7}}), (SightingKey{SlotMarker{Rarity::Rare, 7}}));
  EXPECT_NE((SightingKey{SlotMarker{Rarity::Rare, 7}}), (SightingKey{SlotMarker{Rarity::Rare, 8}}));
}

TEST(EntityType, AnimationFramesOfEnemies) {
  // The frame count depends on the payload, not just on the enemy kind. Slimes of generation 4 and
  // 5 have 4 frames and generation 1 has 5; the Steppe king has 3 where the Forest king has 4.
  EXPECT_EQ(EnemyType::slime(4).anim_frame_count(), 4);
  EXPECT_EQ(EnemyType::slime(5).anim_frame_count(), 4);
  EXPECT_EQ(EnemyType::slime(1).anim_frame_count(), 5);
  EXPECT_EQ(EnemyType::lava_slime(0).anim_frame_count(), 5);
  EXPECT_EQ(EnemyType::king(Biome::Steppe).anim_frame_count(), 3);
  EXPECT_EQ(EnemyType::king(Biome::Forest).anim_frame_count(), 4);
  EXPECT_EQ(EnemyType(EnemyType::Lancer).anim_frame_count(), 3);
  EXPECT_EQ(EnemyType(EnemyType::Regular).anim_frame_count(), 4);
}

TEST(EntityType, IconsAndDiagrams) {
  EXPECT_EQ(EntityType::tumkin(TumkinKind::FlailTumkin).icon().column, 3);
  EXPECT_EQ(EntityType::tumkin(TumkinKind::FlailTumkin).icon().size, (IVec2{48, 48}));
  EXPECT_EQ(EntityType::tumkin(TumkinKind::FlailTumkin).icon().grid, (IVec2{4, 3}));
  EXPECT_EQ(EntityType(K::Tavern).icon().size, (IVec2{32, 48}));
  EXPECT_EQ(EntityType(K::Tavern).icon().offset, (IVec2{8, 28}));
  EXPECT_EQ(EntityType(K::Hedge).icon().grid, (IVec2{16, 1}));
  EXPECT_EQ(EntityType(K::Hedge).icon().column, 0);

  auto [wheat1, wheat2] = EntityType(K::Wheat).pattern_cells();
  // Comparing whole vectors makes the order of the cells part of what is checked, not just which
  // cells are in the pattern.
  EXPECT_EQ(wheat1, (std::vector<IVec2>{{1, 0}, {0, -1}, {-1, 0}, {0, 1}}));
  EXPECT_TRUE(wheat2.empty());
  EXPECT_EQ(EntityType(K::Church).pattern_cells().first.size(), 8u);
  EXPECT_EQ(EntityType(K::Windmill).pattern_cells().first.size(), 24u);
  EXPECT_TRUE(EntityType(K::Rock).pattern_cells().first.empty());
  auto [spear1, spear2] = EntityType::tumkin(TumkinKind::SpearTumkin).pattern_cells();
  EXPECT_EQ(spear1, (std::vector<IVec2>{{1, 0}, {2, 0}}));
  // An assertion that ends the test, because front() on an empty vector is undefined.
  ASSERT_EQ(spear2.size(), 8u);
  EXPECT_EQ(spear2.front(), (IVec2{0, 1}));
  EXPECT_EQ(EntityType::tumkin(TumkinKind::WizardTumkin).pattern_cells().second.size(), 36u);
}

}  // namespace
}  // namespace tk
