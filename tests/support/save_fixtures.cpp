/*
 * Builds fixed records in memory and spells integers out as bytes. The entity and enemy builders
 * fill one record with constants, varied by the kind passed in (and, for entities, a name). The
 * level builder calls both many times and places the results in chunks, the hand and the enemy
 * list. Changing a constant in either builder therefore changes the level too.
 */
#include "support/save_fixtures.h"

#include <chrono>

namespace tk::test {

std::vector<uint8_t> le32(uint32_t v) {
  // Shifting reads the value, not its memory, so the host's byte order doesn't matter: 0x01020304
  // gives 04 03 02 01.
  return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

std::vector<uint8_t> le64(uint64_t v) {
  std::vector<uint8_t> out;
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
  return out;
}

Entity entity(EntityType ty, std::string name) {
  Entity e{};
  e.ty = ty;
  e.dir = {0, 1};
  e.cooldown = 3;
  e.attacking = true;
  e.anim = 4;
  // 12.5, like 17.25 and 101.5 below, is exact in binary, so an equality check needs no tolerance.
  e.xp = 12.5f;
  e.seed = 0xDEADBEEF;
  e.t_placed = 17.25;
  e.pop = 1.0f;
  e.spawn_interval = 30;
  e.spawn_phase = 7;
  e.spawn_count = 5;
  e.spawns_left = 4;
  e.raids_left = 1;
  e.level_tier = 2;
  e.kills = 9;
  e.damage_dealt = 101.5f;
  e.name = std::move(name);
  // Set opposite to the flag after it, so swapping the two would show.
  e.crit = false;
  e.kill_coin_taken = true;
  return e;
}

Enemy enemy(EnemyType ty) {
  Enemy e;
  e.dir = {1, 0};
  e.pos = {-6, 11};
  // Stays the same whatever `ty` is, so the name can't be used to tell the kinds apart.
  e.asset_name = "goblin";
  e.speed = 5;
  e.ticks_here = 2;
  e.ticks_stun = 1;
  e.ticks_stunned = 3;
  e.ticks_stun_immunity = 4;
  e.max_hp = 8.0f;
  e.hp = 6.5f;
  e.damaged = true;
  e.frame = 12;
  e.frame_divisor = 2;
  e.pathing = Pathing::Fly;
  e.needs_blood = true;
  e.explodes = false;
  // Above 127: taken as a signed byte, 250 would turn into -6.
  e.generations = 250;
  e.life_damage = 999999;
  e.height = 24.0f;
  e.ty = ty;
  e.level = 1;
  e.t_squish = -5.0;
  e.need_effect = true;
  return e;
}

Level rich_level() {
  Level l;
  l.gold = 1234;
  l.lives = 7;
  l.banish_credits = 2;
  // The disp_ values differ from the real ones (1200 against 1234, 6 against 7, 1 against 2), so
  // mixing up a pair shows.
  l.disp_gold = 1200;
  l.disp_lives = 6;
  l.disp_banish = 1;
  l.tick = 4000;
  l.fake_tick = 9000;
  l.reroll_cost = 5;
  l.day_n = 9;
  l.t = 0.75f;
  l.biome = Biome::Steppe;
  l.guild = Guild::Capitalists;

  // The first chunk in world order is (-1, -1); its slot 0 holds a named tumkin.
  Chunk first{};
  first.tiles[0] = {Tile::ToxicWaste, 2};
  first.tiles[1] = {Tile::Obsidian, 1};
  first.tiles[2] = {Tile::SewerGrass, 3};
  first.tiles[3] = {Tile::Lava, 1};
  first.tiles[4] = {Tile::Swamp, 0};
  first.tiles[5] = {Tile::EnchantedGrass, 2};
  first.tiles[6] = {Tile::Road, 0};
  first.entities[0] = entity(EntityType::tumkin(TumkinKind::FlailTumkin), "Bo Thistle");
  first.entities[1] = entity(EntityType::spawner(EnemyType::king(Biome::Underworld)));
  first.entities[2] = entity(EntityType::spawner(EnemyType::slime(3)));
  first.entities[3] = entity(EntityType::ruins(Biome::Graveyard));
  // Slot 24 is 5 * 4 + 4, the chunk's last cell; slots 4 to 23 stay empty.
  first.entities[24] = entity(EntityType::GardenShed);
  Chunk second{};
  second.tiles[12] = {Tile::Ice, 0};
  second.entities[12] = entity(EntityType::Crystal);
  l.world = World::make(second);
  // Added after the chunk at World::make, though it comes first in world order, so insertion order
  // and world order differ here.
  l.world.insert_chunk({-1, -1}, first);
  l.world.insert_chunk({3, -1}, Chunk{});

  l.enemies = {enemy(EnemyType::king(Biome::Forest)), enemy(EnemyType::lava_slime(2)),
               enemy(EnemyType(EnemyType::ShieldZombie))};
  l.choices_upgrade = {ShopEntry{Upgrade::relic(Relic::Dice), 4, false},
                       ShopEntry{Upgrade::entity(EntityType::tumkin(TumkinKind::WizardTumkin)), 8, true},
                       std::nullopt,
                       ShopEntry{Upgrade::entity(EntityType::House), 1, false},
                       std::nullopt};
  l.coming_chunks = {ComingChunk{{2, 0}, 120.0f, 33.5, second, true}, ComingChunk{{-2, 1}, 80.0f, 34.0, Chunk{}, false}};
  l.last_hover_tile = {-3, 8};
  l.hand = HandMoving{{{entity(EntityType::tumkin(TumkinKind::KnifeTumkin), "Cy"), {4, 4}},
                       {entity(EntityType::Sprinkler), {5, 4}}}};
  l.same_square_flag = false;
  l.has_clicked_flag = true;
  l.upgrades_in = false;
  // Eight different bytes, so a wrong byte order or a cut to 32 bits shows; le64 gives 08 07 06 05
  // 04 03 02 01.
  l.n_selected = 0x0102030405060708ull;
  l.stats = {
      {StatKey{StatKey::Kills}, 55},
      {StatKey{StatKey::GoldCoins}, 300},
      {StatKey{StatKey::EntityType, EntityType::spawner(EnemyType::slime(1))}, 2},
      {StatKey{StatKey::Relic, Relic::Dice}, 1},
      {StatKey{StatKey::Guild, Guild::Weeds}, 3},
      {StatKey{StatKey::Biome, Biome::Tundra}, 4},
      {StatKey{StatKey::Code13}, 5},
  };
  l.build_menu = {EntityType::House, EntityType::tumkin(TumkinKind::ArcherTumkin), EntityType::Sunflower};
  l.relics = {Relic::Dice, static_cast<Relic>(124), Relic::RustyShiv};
  l.banished = {Upgrade::relic(Relic::Hammer), Upgrade::entity(EntityType::Corn)};
  l.is_highlight = true;
  l.loaded = true;
  l.progress_snapshot.maps_day_survived = {{Biome::Forest, 15}, {Biome::Swamp, 3}};
  l.progress_snapshot.guilds_day_survived = {{Guild::Rogues, 15}};
  l.progress_snapshot.map_guilds_day_survived = {{{Biome::Forest, Guild::Rogues}, 15}};
  l.game_state = GameState::ShopOpen;
  l.upgrade_sightings = {
      {SightingKey{Upgrade::relic(Relic::Dice)}, 3},
      {SightingKey{Upgrade::entity(EntityType::tumkin(TumkinKind::AxeTumkin))}, 1},
      {SightingKey{SlotMarker{Rarity::Uncommon, 4}}, 2},
      {SightingKey{SlotMarker{Rarity::Rare, 7}}, 1},
  };
  l.free_reroll = true;
  l.relic_slots = 7;
  // Sets bits 1, 2 and 40. The 64-bit one is needed because shifting a plain int by 40 is
  // undefined, and bit 40 is lost if the flags pass through 32 bits.
  l.flags = 6 | (uint64_t{1} << 40);
  using namespace std::chrono;
  l.run_type = RunDaily{year(2025) / August / day(6)};
  l.rng_shop = 1;
  l.rng_world = 2;
  l.rng_other = 3;
  return l;
}

}  // namespace tk::test
