/*
 * Pins the binary save format down: exact bytes for records, round trips, the errors for damaged
 * input, and the ranges and limits that the game's own rules must stay within. One visit function
 * describes each record, and the object passed to it decides whether the record is written, read
 * or measured. Most tests encode a value, alter the bytes and decode them again. To find the place
 * to alter, Probe runs the same visit and notes the offset at which each named field begins, so
 * crafted input follows the format instead of using fixed positions.
 */
#include "state/save_encoding.h"

#include <map>

#include <gtest/gtest.h>

#include "sim/biome_map.h"
#include "sim/coming_chunks.h"
#include "sim/enemy_move.h"
#include "sim/spawner.h"
#include "sim/tumkin_stats.h"
#include "support/bad_counts.h"
#include "support/save_fixtures.h"
#include "support/sim_records.h"
#include "util/locale.h"
#include "util/stop_check.h"

namespace tk {
namespace {

using Bytes = std::vector<uint8_t>;
using test::le32;
using test::le64;

// Encodes one record on its own.
template <typename T>
Bytes bytes_of(const T& record) {
  // Takes the value straight out of the result, so it suits records the writer accepts. Where a
  // refusal is the thing under test, use encoded() or encode_unchecked() instead.
  return bincode::encode(record, [](auto& io, auto& r) { save_encoding::visit(io, r); }).value();
}

template <typename T>
Result<T> decode_as(const Bytes& b) {
  return bincode::decode<T>(b, [](auto& io, auto& r) { save_encoding::visit(io, r); });
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Text is stored as a 64-bit byte length and then the bytes, with no terminator: "Bo" takes 8 + 2
// = 10 bytes.
Bytes text(std::string_view s) { return cat({le64(s.size()), Bytes(s.begin(), s.end())}); }

Bytes cell_bytes(IVec2 c) { return cat({le32(uint32_t(c.x)), le32(uint32_t(c.y))}); }

TEST(SaveEncoding, GoldenBytesOfSmallRecords) {
  // Cells are two signed 32-bit numbers in little-endian order, x first, so -1 becomes four FF
  // bytes. This visit also takes the allowed range and a field name, as the same pair type is used
  // with different bounds.
  EXPECT_EQ(bincode::encode(IVec2{3, -1},
                            [](auto& io, auto& v) { save_encoding::visit(io, v, save_encoding::range::cell, "v"); })
                .value(),
            (Bytes{0x03, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  // A record that is one of several kinds starts with a 32-bit kind code, and then stores just the
  // fields of that kind. Campaign is 0 followed by biome and guild, while a daily run is 1
  // followed by its date as ISO text.
  EXPECT_EQ(bytes_of(RunType{RunCampaign{Biome::Forest, Guild::Rogues}}), cat({le32(0), le32(1), le32(0)}));
  using namespace std::chrono;
  EXPECT_EQ(bytes_of(RunType{RunDaily{year(2025) / August / day(6)}}), cat({le32(1), text("2025-08-06")}));
  EXPECT_EQ(bytes_of(RunType{RunRandom{420}}), cat({le32(2), le32(420)}));

  // The shop states share the outer code 6 and differ in a second code, the shop phase. The other
  // states checked here are a single code.
  EXPECT_EQ(bytes_of(GameState::ShopOpen), cat({le32(6), le32(1)}));
  EXPECT_EQ(bytes_of(GameState::ShopSlideIn), cat({le32(6), le32(0)}));
  EXPECT_EQ(bytes_of(GameState::Raid), le32(2));
  EXPECT_EQ(bytes_of(GameState::Build), le32(0));
  EXPECT_EQ(bytes_of(GameState::EndOfDay), le32(5));

  EXPECT_EQ(bytes_of(Tile{Tile::ToxicWaste, 3}), cat({le32(7), le32(3)}));
  EXPECT_EQ(bytes_of(Tile{Tile::Fertile, 3}), le32(6)) << "kinds without payload store none";

  // Kinds nest: a spawner is code 10, then the enemy's code, then that enemy's own payload if it
  // has one. A king adds its biome and a lava slime its generation, giving 12 bytes, while a wisp
  // ends after 8.
  EXPECT_EQ(bytes_of(EntityType::tumkin(TumkinKind::ArcherTumkin)), cat({le32(9), le32(2)}));
  EXPECT_EQ(bytes_of(EntityType::spawner(EnemyType::king(Biome::Forest))), cat({le32(10), le32(9), le32(1)}));
  EXPECT_EQ(bytes_of(EntityType::spawner(EnemyType::lava_slime(3))), cat({le32(10), le32(31), le32(3)}));
  EXPECT_EQ(bytes_of(EntityType::spawner(EnemyType(EnemyType::Wisp))), cat({le32(10), le32(43)}));
  EXPECT_EQ(bytes_of(EntityType::ruins(Biome::Sewers)), cat({le32(39), le32(12)}));
  EXPECT_EQ(bytes_of(EntityType(EntityType::Crystal)), le32(71));

  EXPECT_EQ(bytes_of(Upgrade::relic(Relic::Dice)), cat({le32(1), le32(8)}));
  EXPECT_EQ(bytes_of(Upgrade::entity(EntityType::House)), cat({le32(0), le32(21)}));
  ShopEntry offer{Upgrade::relic(Relic::Dice), 7, true};
  EXPECT_EQ(bytes_of(offer), cat({le32(1), le32(8), le32(7), Bytes{1}}));
  // Upgrade 8, price 4 and flag 1 make 13 bytes, and the option tag in front of a filled slot
  // makes 14.
  EXPECT_EQ(bytes_of(offer).size() + 1, 14u) << "a present slot takes 14 or more bytes";

  EXPECT_EQ(bytes_of(SightingKey{SlotMarker{Rarity::Rare, 5}}), cat({le32(1), le32(2), le64(5)}));
  EXPECT_EQ(bytes_of(SightingKey{Upgrade::relic(Relic::Dice)}), cat({le32(0), le32(1), le32(8)}));

  EXPECT_EQ(bytes_of(StatKey{StatKey::Kills}), le32(0));
  // The payload of a statistic depends on its kind: none for kills, a guild code here, and a
  // complete nested entity type in the next check.
  EXPECT_EQ(bytes_of(StatKey{StatKey::Guild, Guild::Monks}), cat({le32(7), le32(18)}));
  EXPECT_EQ(bytes_of(StatKey{StatKey::EntityType, EntityType::tumkin(TumkinKind::WizardTumkin)}),
            cat({le32(1), le32(9), le32(6)}));

  EXPECT_EQ(bytes_of(Hand{}), le32(0));
  EXPECT_EQ(bytes_of(Hand{HandCopyReady{}}), le32(5));
  // Hand kinds differ in size too: an empty hand and a ready copy are a bare code, while a started
  // box also stores its cell, which may be negative.
  EXPECT_EQ(bytes_of(Hand{HandStartBoxCopy{{-2, 7}}}), cat({le32(6), le32(uint32_t(-2)), le32(7)}));
}

// Field order inside the larger records, written out byte by byte: a swap of
// two fields of the same width keeps every size and every round trip intact
// but would misread every save written before it. Floats are given as their
// IEEE bits.
TEST(SaveEncoding, GoldenBytesOfEntityEnemyAndComingChunk) {
  // Neighbouring fields of equal width hold different values in these fixtures, such as 30, 7, 5,
  // 4, 1 for the spawn fields, so swapping two neighbours changes the bytes.
  const Entity tumkin = test::entity(EntityType::tumkin(TumkinKind::AxeTumkin), "Bo");
  const Bytes tumkin_bytes = cat({
      le32(9), le32(3),        // ty: Tumkin(AxeTumkin)
      le32(0), le32(1),        // dir
      le32(3),                 // cooldown
      Bytes{1},                // attacking
      le32(4),                 // anim
      le32(0x41480000),        // xp 12.5
      le32(0xDEADBEEF),        // seed
      le64(0x4031400000000000),  // t_placed 17.25
      le32(0x3F800000),        // pop 1.0
      le32(30), le32(7), le32(5), le32(4), le32(1),  // spawn interval, phase, count, left; raids left
      le32(2),                 // level_tier
      le32(9),                 // kills
      le32(0x42CB0000),        // damage_dealt 101.5
      text("Bo"),              // name
      Bytes{0, 1},             // crit, kill_coin_taken
  });
  EXPECT_EQ(bytes_of(tumkin), tumkin_bytes);

  const Enemy king = test::enemy(EnemyType::king(Biome::Desert));
  EXPECT_EQ(bytes_of(king), cat({
                                le32(1), le32(0),                  // dir
                                le32(uint32_t(-6)), le32(11),      // pos
                                text("goblin"),                    // asset_name
                                le32(5), le32(2), le32(1), le32(3), le32(4),  // speed, here, stun, stunned, immunity
                                le32(0x41000000), le32(0x40D00000),  // max_hp 8.0, hp 6.5
                                Bytes{1},                          // damaged
                                le32(12), le32(2),                 // frame, frame_divisor
                                le32(3),                           // pathing: flyer
                                Bytes{1, 0, 250},                  // needs_blood, explodes, generations
                                le32(999999),                      // life_damage
                                le32(0x41C00000),                  // height 24.0
                                le32(9), le32(3),                  // ty: King(Desert)
                                le32(1),                           // level
                                le64(0xC014000000000000),          // t_squish -5.0
                                Bytes{1},                          // need_effect
                            }));

  ComingChunk coming;
  coming.pos = {2, -1};
  coming.d_start = 48.0f;
  coming.t_start = 3.5;
  // Filling the first tile and the last slot shows both ends of the two arrays. The lava tile
  // takes 8 bytes and the 24 plain ones 4 each, 104 in total; then come 24 empty slot tags before
  // the single filled slot.
  coming.chunk.tiles[0] = {Tile::Lava, 3};
  coming.chunk.entities[24] = tumkin;
  coming.sounded = true;
  Bytes tiles = cat({le32(10), le32(3), Bytes(24 * 4, 0)});
  Bytes slots = cat({Bytes(24, 0), Bytes{1}, tumkin_bytes});
  EXPECT_EQ(bytes_of(coming), cat({
                                  le32(2), le32(uint32_t(-1)),  // pos
                                  le32(0x42400000),             // d_start 48.0
                                  le64(0x400C000000000000),     // t_start 3.5
                                  tiles, slots,                 // chunk: 25 tiles, then 25 slots
                                  Bytes{1},                     // sounded
                              }));
}

TEST(SaveEncoding, RecordSizes) {
  Entity plain = test::entity(EntityType::House);
  // The 79 bytes are the fixed fields together with the 8-byte length of the name. What varies is
  // the name's text and the type, so a house adds 4 bytes, a tumkin 8 and a slime spawner 12.
  EXPECT_EQ(bytes_of(plain).size(), 79u + 4);
  Entity tumkin = test::entity(EntityType::tumkin(TumkinKind::SpearTumkin), "Ann Oak");
  EXPECT_EQ(bytes_of(tumkin).size(), 79u + 7 + 8);
  EXPECT_EQ(bytes_of(test::entity(EntityType::spawner(EnemyType::slime(2)))).size(), 79u + 12);

  Enemy e = test::enemy(EnemyType::king(Biome::Desert));
  // The 89 bytes likewise include the length of asset_name but not its text; the last 8 are the
  // king's code and its biome.
  EXPECT_EQ(bytes_of(e).size(), 89u + e.asset_name.size() + 8);

  // A chunk of 25 plain tiles and empty cells: 100 bytes of tiles, 25 zero bytes.
  Chunk empty{};
  Bytes chunk = bytes_of(empty);
  ASSERT_EQ(chunk.size(), 125u);
  EXPECT_EQ(Bytes(chunk.end() - 25, chunk.end()), Bytes(25, 0));

  Hand moving{HandMoving{{{plain, {1, 2}}, {tumkin, {3, 4}}}}};
  // The kind code takes 4 bytes and the count of moved entities 8. Each one then brings its own
  // size and an 8-byte cell: 91 for the house and 102 for the named tumkin, 205 bytes in all.
  EXPECT_EQ(bytes_of(moving).size(), 4u + 8 + (83 + 8) + (94 + 8));
  Hand building{HandBuilding{plain, 3}};
  EXPECT_EQ(bytes_of(building), cat({le32(2), bytes_of(plain), le64(3)}));
}

TEST(SaveEncoding, EveryRecordRoundTrips) {
  Level level = test::rich_level();
  Bytes bytes = level.encode().value();
  // The measured size has to equal the written size exactly. Both come from the same description
  // of the record, so a difference means that writing and measuring have drifted apart.
  EXPECT_EQ(bytes.size(), level.encoded_size());
  Result<Level> back = Level::decode(bytes);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(back.value(), level);
  // Save, load, save: the same bytes, whatever order the maps hold their entries in.
  EXPECT_EQ(back.value().encode().value(), bytes);
}

// Every enemy kind: kings by biome, slimes of every generation a save holds.
std::vector<EnemyType> every_enemy_kind() {
  namespace range = save_encoding::range;
  std::vector<EnemyType> kinds;
  for (uint32_t k = 0; k < EnemyType::kind_count; ++k) {
    // These three carry a payload, so the plain constructor would give just one variant of each.
    // They are left out here and added below once per biome or generation.
    if (k != EnemyType::King && k != EnemyType::Slime && k != EnemyType::LavaSlime) {
      kinds.emplace_back(static_cast<EnemyType::Kind>(k));
    }
  }
  for (uint32_t b = 0; b < biome::count; ++b) kinds.push_back(EnemyType::king(static_cast<Biome>(b)));
  // The upper bound is included, so the highest generation that a save may hold is covered as
  // well.
  for (uint32_t g = range::slime_generation.lowest; g <= range::slime_generation.highest; ++g) {
    kinds.push_back(EnemyType::slime(g));
    kinds.push_back(EnemyType::lava_slime(g));
  }
  return kinds;
}

TEST(SaveEncoding, ANewEnemyOfEveryKindRoundTrips) {
  for (const EnemyType& kind : every_enemy_kind()) {
    SCOPED_TRACE(kind.fmt_debug());
    // The position takes the lowest x and the highest y a cell may have, so the trip also shows
    // that both ends of the range are accepted.
    const Enemy e = Enemy::make(kind, 3, {save_encoding::range::cell.lowest, save_encoding::range::cell.highest},
                                {-1, 0});
    Result<Enemy> back = decode_as<Enemy>(bytes_of(e));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value(), e);
  }
}

TEST(SaveEncoding, EnemiesAndTumkinsTheSimulationCannotRunAreRefused) {
  auto with = [](auto change) {
    Enemy e = Enemy::make(EnemyType::Regular, 0, {2, 3}, {0, -1});
    change(e);
    return e;
  };
  struct Case {
    Enemy enemy;
    std::string error;  // empty: accepted
  };
  // Two checks are at work. Each component of dir must lie in -1 to 1, which stops (0, 2); then
  // the pair must be a unit step along one axis, which stops (0, 0) and (1, 1) although their
  // components are in range. INT32_MIN is included because its absolute value does not fit an
  // int32_t.
  const std::vector<Case> cases = {
      {with([](Enemy&) {}), ""},
      {with([](Enemy& e) { e.dir = {0, 0}; }), "enemy dir (0, 0) is not a unit axis vector"},
      {with([](Enemy& e) { e.dir = {1, 1}; }), "enemy dir (1, 1) is not a unit axis vector"},
      {with([](Enemy& e) { e.dir = {0, 2}; }), "dir y 2 is above 1"},
      {with([](Enemy& e) { e.dir = {INT32_MIN, 0}; }), "dir x -2147483648 is below -1"},
      {with([](Enemy& e) { e.frame_divisor = 0; }), "frame_divisor 0 is below 1"},
      {with([](Enemy& e) { e.pos = {-1100, 1099}; }), ""},
      {with([](Enemy& e) { e.pos = {1100, 0}; }), "pos x 1100 is above 1099"},
      {with([](Enemy& e) { e.pos = {0, -1101}; }), "pos y -1101 is below -1100"},
  };
  for (const Case& c : cases) {
    // Values beyond a declared range have to get as far as the reader, so the bytes come from
    // encode_unchecked and not from bytes_of.
    Result<Enemy> r = decode_as<Enemy>(test::encode_unchecked(c.enemy));
    if (c.error.empty()) {
      EXPECT_TRUE(r) << r.error();
    } else {
      ASSERT_FALSE(r) << c.error;
      EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    }
  }

  Entity tumkin = test::entity(EntityType::tumkin(TumkinKind::AxeTumkin), "Bo");
  tumkin.dir = {-1, 1};
  // Both components are within -1 to 1, so the ordinary writer accepts this tumkin, and the
  // refusal comes from the reader's axis check.
  Result<Entity> r = decode_as<Entity>(bytes_of(tumkin));
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("tumkin dir (-1, 1) is not a unit axis vector"), std::string::npos) << r.error();
  // Other entities face nowhere in particular; only a tumkin is checked.
  Entity house = test::entity(EntityType::House);
  house.dir = {0, 0};
  EXPECT_TRUE(decode_as<Entity>(bytes_of(house)));
}

TEST(SaveEncoding, AGoldenSmallLevel) {
  // A new level's record around a world of one empty chunk.
  Level level;
  level.world = World::make(Chunk{});
  // The eleven words before the biome take 44 bytes, so the biome begins at byte 44, the guild at
  // 48 and the world's chunk count at 52. The rejection table below expects the first two offsets
  // in its messages, so a new field placed ahead of them changes both tests.
  Bytes expected = cat({
      le32(30), le32(10), le32(3), le32(30), le32(10), le32(3),  // counters
      le32(0), le32(0), le32(3), le32(0), le32(0),               // ticks, reroll cost, day, t = 0.0
      le32(1), le32(0),                                          // Forest, Rogues
      le64(1), le32(0), le32(0), Bytes(100, 0), Bytes(25, 0),    // world: chunk (0, 0), 25 grass tiles, 25 empty cells
      le64(0),                                                   // enemies
      le64(4), Bytes{0, 0, 0, 0},                                // four empty offer slots
      le64(0),                                                   // coming chunks
      le32(0), le32(0),                                          // last hover tile
      le32(0),                                                   // empty hand
      Bytes{1, 0, 1}, le64(0),                                   // same square, clicked, upgrades in; n_selected
      le64(0), le64(0), le64(0), le64(0),                        // stats, build menu, relics, banished
      Bytes{0, 0},                                               // is_highlight, loaded
      le64(0), le64(0), le64(0),                                 // progress snapshot
      le32(2),                                                   // raid
      le64(0),                                                   // sightings
      Bytes{0}, le32(6),                                         // free reroll, relic slots
      le64(0),                                                   // flags
      le32(0), le32(1), le32(0),                                 // Campaign(Forest, Rogues)
      le32(123), le32(456), le32(789),                           // random states
  });
  EXPECT_EQ(level.encode().value(), expected);
}

TEST(SaveEncoding, ANewLevelBeginsWithTheFixedPrefix) {
  Bytes bytes = biome_map::new_level(Locale{}).encode().value();
  // Thirteen words and the 64-bit chunk count make 13 * 4 + 8 = 60 bytes. A new level differs from
  // the small one above in its count of 9 chunks.
  Bytes prefix = cat({le32(30), le32(10), le32(3), le32(30), le32(10), le32(3), le32(0), le32(0), le32(3), le32(0),
                      le32(0), le32(1), le32(0), le64(9)});
  ASSERT_GE(bytes.size(), prefix.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 60), prefix);
}

TEST(SaveEncoding, TrailingBytesAreIgnoredAndMissingOnesFail) {
  Bytes bytes = Level::create().encode().value();
  bytes.push_back(0x5A);
  EXPECT_TRUE(Level::decode(bytes));
  // Removes the added byte and one real byte, which leaves the last 32-bit random state with three
  // of its four bytes.
  bytes.erase(bytes.end() - 2, bytes.end());
  Result<Level> r = Level::decode(bytes);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("unexpected end of file"), std::string::npos) << r.error();
}

TEST(SaveEncoding, ADateTheFileCannotHoldIsAnEncodeError) {
  Level level;
  using namespace std::chrono;
  // The stored form has four digits for the year, so 12025 does not fit. The second date is 30
  // February, which a chrono date can hold although no calendar has it. Both must fail on writing,
  // since the reader would refuse the resulting text.
  level.run_type = RunDaily{year(12025) / 1 / 1};
  Result<Bytes> r = level.encode();
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("date"), std::string::npos);
  level.run_type = RunDaily{year(2025) / 2 / 30};
  EXPECT_FALSE(level.encode());
}

// Where each named field of a record begins in its encoding.
class Probe : public bincode::Sizer {
 public:
  // The writer's order of map entries, so offsets inside maps match the file.
  static constexpr bool orders_map_entries = true;
  std::multimap<std::string, size_t> at;
  // The order around the comma matters: mark() stores the size before Sizer adds the field, so the
  // offset is where the field starts. The methods must keep Sizer's signatures, because visit
  // picks them by the type of the object it is given.
  void u8(uint8_t v, bincode::Range<uint8_t> r, std::string_view n) { mark(n), Sizer::u8(v, r, n); }
  void u32(uint32_t v, bincode::Range<uint32_t> r, std::string_view n) { mark(n), Sizer::u32(v, r, n); }
  void i32(int32_t v, bincode::Range<int32_t> r, std::string_view n) { mark(n), Sizer::i32(v, r, n); }
  void u64(uint64_t v, bincode::Range<uint64_t> r, std::string_view n) { mark(n), Sizer::u64(v, r, n); }
  void f32(float v, bincode::Range<float> r, std::string_view n) { mark(n), Sizer::f32(v, r, n); }
  void f64(double v, bincode::Range<double> r, std::string_view n) { mark(n), Sizer::f64(v, r, n); }
  void boolean(bool v, std::string_view n = {}) { mark(n), Sizer::boolean(v); }
  void text(std::string_view s, std::string_view n = {}) { mark(n), Sizer::text(s); }
  void text(std::string_view s, size_t l, std::string_view n = {}) { mark(n), Sizer::text(s, l, n); }
  // Returns what Sizer returns, because the visiting code may go on with that value; the mark is a
  // side effect on the way.
  size_t count(size_t c, size_t l, std::string_view n = {}) { return mark(n), Sizer::count(c, l, n); }
  uint32_t tag(uint32_t c, uint32_t v, std::string_view n = {}) { return mark(n), Sizer::tag(c, v); }
  bool option_tag(bool p, std::string_view n = {}) { return mark(n), Sizer::option_tag(p); }

  // A name that was not visited throws. A field renamed in the format therefore fails the test,
  // instead of letting the patch land somewhere else.
  size_t first(const std::string& name) const {
    auto it = at.find(name);
    if (it == at.end()) throw std::runtime_error("no field " + name);
    return it->second;
  }

 private:
  // Names repeat, once per tile or entity for example, so the map has to allow several offsets
  // under one name.
  void mark(std::string_view n) { at.emplace(std::string(n), size()); }
};

TEST(SaveEncoding, EveryRejectionAsATableOverCraftedBytes) {
  const Level level = test::rich_level();
  const Bytes good = level.encode().value();
  Probe probe;
  save_encoding::visit(probe, level);
  // Equal sizes are the condition for using Probe's offsets on these bytes; if they differed, the
  // patches would hit other fields.
  ASSERT_EQ(probe.size(), good.size());

  struct Case {
    std::string field;  // where the patch goes (first occurrence)
    size_t skip;        // bytes after the field's start
    Bytes patch;
    std::string error;
  };
  // The unknown codes are one past the last valid one, so a table that grows by a variant makes
  // its row fail until the number is raised. A skip of 8 steps over a text's length to its first
  // byte. Patches overwrite in place and may make the later bytes meaningless, but the reader has
  // to stop at the patched field before it gets to them.
  const std::vector<Case> cases = {
      {"Biome", 0, le32(14), "unknown Biome code 14, expected one of 14 variants (at byte 44)"},
      {"Guild", 0, le32(25), "unknown Guild code 25, expected one of 25 variants (at byte 48)"},
      {"world", 0, le64(1ull << 40), "count 1099511627776 of world is more than the"},
      {"tile kind", 0, le32(18), "unknown tile kind code 18, expected one of 18 variants"},
      {"entity slot", 0, Bytes{2}, "invalid option tag 2 of entity slot"},
      {"EntityType", 0, le32(72), "unknown EntityType code 72, expected one of 72 variants"},
      {"TumkinKind", 0, le32(7), "unknown TumkinKind code 7, expected one of 7 variants"},
      {"EnemyType", 0, le32(53), "unknown EnemyType code 53, expected one of 53 variants"},
      {"name", 8, Bytes{0xFF}, "invalid UTF-8 in text name: byte sequence [ff] at position 0"},
      {"name", 0, le64(1ull << 62), "text name of 4611686018427387904 bytes is longer than the 256 the game ever makes"},
      {"attacking", 0, Bytes{2}, "invalid bool byte 2 in attacking"},
      {"Pathing", 0, le32(4), "unknown Pathing code 4, expected one of 4 variants"},
      {"offer", 0, Bytes{7}, "invalid option tag 7 of offer"},
      {"Upgrade", 0, le32(2), "unknown Upgrade code 2, expected one of 2 variants"},
      {"Relic", 0, le32(125), "unknown Relic code 125, expected one of 125 variants"},
      {"Hand", 0, le32(8), "unknown Hand code 8, expected one of 8 variants"},
      {"StatKey", 0, le32(14), "unknown StatKey code 14, expected one of 14 variants"},
      {"loaded", 0, Bytes{2}, "invalid bool byte 2 in loaded"},
      {"level phase", 0, le32(7), "unknown level phase code 7, expected one of 7 variants"},
      {"SightingKey", 0, le32(2), "unknown SightingKey code 2, expected one of 2 variants"},
      {"Rarity", 0, le32(4), "unknown Rarity code 4, expected one of 4 variants"},
      {"RunType", 0, le32(3), "unknown RunType code 3, expected one of 3 variants"},
      {"free_reroll", 0, Bytes{255}, "invalid bool byte 255 in free_reroll"},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    size_t at = probe.first(c.field) + c.skip;
    std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
    Result<Level> r = Level::decode(bytes);
    ASSERT_FALSE(r) << c.field;
    // Compares a part of the message, so the text around it may change; the biome and guild rows
    // also fix the byte position.
    EXPECT_NE(r.error().find(c.error), std::string::npos) << c.field << ": " << r.error();
  }
}

// Names are made from tables: every one the game makes fits its limit; a
// level holding one at the limit loads, and one a byte longer is neither
// written nor read (the reader refuses it before reading its bytes).
TEST(SaveEncoding, NamesLongerThanTheGameMakesAreRefused) {
  std::vector<EnemyType> kinds;
  for (uint32_t k = 0; k < EnemyType::kind_count; ++k) kinds.emplace_back(static_cast<EnemyType::Kind>(k));
  for (uint32_t b = 0; b < biome::count; ++b) kinds.push_back(EnemyType::king(static_cast<Biome>(b)));
  // Even the largest generation a uint32_t can hold has to give a name within the limit.
  kinds.push_back(EnemyType::lava_slime(0xFFFFFFFFu));
  for (const EnemyType& kind : kinds) EXPECT_LE(kind.asset_name().size(), save_encoding::limit::asset_name);

  struct Case {
    std::string field;
    size_t limit;
    // Places the name in an otherwise ordinary level, so the same steps below serve the enemy's
    // name and the entity's name.
    void (*set)(Level& level, const std::string& name);
  };
  const Case cases[] = {
      {"asset_name", save_encoding::limit::asset_name,
       [](Level& level, const std::string& name) {
         level.enemies = {Enemy::make(EnemyType::Regular, 0, {2, 3}, {0, 1})};
         level.enemies[0].asset_name = name;
       }},
      {"name", save_encoding::limit::entity_name,
       [](Level& level, const std::string& name) {
         Chunk chunk{};
         chunk.entities[0] = test::entity(EntityType::tumkin(TumkinKind::AxeTumkin), name);
         level.world = World::make(std::move(chunk));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Level at_limit;
    c.set(at_limit, std::string(c.limit, 'n'));
    const Bytes good = at_limit.encode().value();
    Result<Level> back = Level::decode(good);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value().encode().value(), good);

    Level past;
    c.set(past, std::string(c.limit + 1, 'n'));
    // The writer applies the same limit as the reader. Without that, the game could write a save
    // that it refuses to load afterwards.
    Result<Bytes> refused = past.encode();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find(fmt::format("{} of {} bytes is longer than the {} its reader accepts", c.field,
                                               c.limit + 1, c.limit)),
              std::string::npos)
        << refused.error();

    // The file a damaged save would be: the name one byte longer.
    Probe probe;
    save_encoding::visit(probe, at_limit);
    const size_t at = probe.first(c.field);
    Bytes bad = good;
    const Bytes longer = le64(c.limit + 1);
    // The length is raised by one and a matching byte is inserted right behind the 8 length bytes,
    // so everything after the name still lines up. The file is well formed apart from the limit,
    // which leaves the limit as the one reason to refuse it.
    std::copy(longer.begin(), longer.end(), bad.begin() + static_cast<ptrdiff_t>(at));
    bad.insert(bad.begin() + static_cast<ptrdiff_t>(at + 8), 'n');
    Result<Level> r = Level::decode(bad);
    ASSERT_FALSE(r);
    // The reported position is where the length begins and not the text, which shows that the
    // refusal came from the length.
    EXPECT_NE(r.error().find(fmt::format("text {} of {} bytes is longer than the {} the game ever makes (at byte {})",
                                         c.field, c.limit + 1, c.limit, at)),
              std::string::npos)
        << r.error();
  }
}

TEST(SaveEncoding, PhaseAndDateRejections) {
  Level level;
  // A shop state is needed because other states store no shop phase, and Probe would then find no
  // such field to patch.
  level.game_state = GameState::ShopSlideOut;
  using namespace std::chrono;
  level.run_type = RunDaily{year(2024) / 2 / 29};
  Bytes good = level.encode().value();
  Probe probe;
  save_encoding::visit(probe, level);

  struct Case {
    std::string field;
    size_t skip;
    Bytes patch;
    std::string error;
  };
  // The first date is a leap day moved to a year without one, so the reader must check the
  // calendar and not just the digits. The others break the separator and the month. In the last
  // row the length 9 cuts the text to "2024-02-2", which is too short to be a date.
  const std::vector<Case> cases = {
      {"shop phase", 0, le32(3), "unknown shop phase code 3, expected one of 3 variants"},
      {"date", 8, Bytes{'2', '0', '2', '5', '-', '0', '2', '-', '2', '9'}, "invalid date text \"2025-02-29\""},
      {"date", 8, Bytes{'2', '0', '2', '4', '/', '0', '2', '-', '2', '9'}, "invalid date text"},
      {"date", 8, Bytes{'2', '0', '2', '4', '-', '1', '3', '-', '0', '1'}, "invalid date text"},
      {"date", 0, le64(9), "invalid date text \"2024-02-2\""},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    size_t at = probe.first(c.field) + c.skip;
    std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<ptrdiff_t>(at));
    Result<Level> r = Level::decode(bytes);
    ASSERT_FALSE(r) << c.field;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << c.field << ": " << r.error();
  }
}

TEST(SaveEncoding, RepeatedMapKeysKeepTheLastEntry) {
  Progress p;
  // Two biome entries with the same code 1, first with day 4 and then with day 9, followed by two
  // empty tables. The stored count says 2, but the loaded table ends with one entry.
  Bytes bytes = cat({le64(2), le32(1), le32(4), le32(1), le32(9), le64(0), le64(0)});
  Result<Progress> r = Progress::decode(bytes);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value().maps_day_survived.size(), 1u);
  EXPECT_EQ(r.value().maps_day_survived.at(Biome::Forest), 9u);
}

// The game writes the chunks in the world's order; the reader takes any
// order, and of a repeated coordinate the last chunk in the file wins, whether
// the earlier one came in order or not.
TEST(SaveEncoding, WorldChunksInAnyOrderAndRepeatedOnesKeepTheLast) {
  Chunk sand{};
  sand.tiles[0] = {Tile::Sand, 0};
  Chunk snow{};
  snow.tiles[0] = {Tile::Snow, 0};
  struct Entry {
    IVec2 pos;
    bool is_snow;
  };
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::vector<IVec2> order;
    std::vector<IVec2> snowy;  // the chunks read as snow, the rest sand
  };
  // The expected order is by y first and then by x, so (0, -3) comes before (-1, 0), and (1, 0)
  // before (0, 1). Snow marks the copies that must win. In the second case (5, 2) is read as sand,
  // (-1, 0) arrives out of order, and the later snow copy of (5, 2) must still replace the first.
  const Case cases[] = {
      {"in order", {{{0, -3}, true}, {{-1, 0}, false}, {{5, 2}, false}}, {{0, -3}, {-1, 0}, {5, 2}}, {{0, -3}}},
      {"repeated after one out of order",
       {{{5, 2}, false}, {{-1, 0}, false}, {{5, 2}, true}, {{0, -3}, true}},
       {{0, -3}, {-1, 0}, {5, 2}},
       {{5, 2}, {0, -3}}},
      {"repeated at once", {{{0, 0}, false}, {{0, 0}, true}}, {{0, 0}}, {{0, 0}}},
      {"repeated among those out of order",
       {{{0, 0}, false}, {{-1, -1}, false}, {{3, 3}, false}, {{3, 3}, true}, {{-1, -1}, true}},
       {{-1, -1}, {0, 0}, {3, 3}},
       {{-1, -1}, {3, 3}}},
      {"reversed", {{{1, 1}, true}, {{0, 1}, false}, {{1, 0}, false}, {{0, 0}, false}},
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{1, 1}}},
      {"out of order before and after those in order",
       {{{0, 0}, false}, {{1, 0}, false}, {{-5, -5}, true}, {{9, 9}, true}, {{0, 0}, true}},
       {{-5, -5}, {0, 0}, {1, 0}, {9, 9}},
       {{-5, -5}, {9, 9}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The count includes the repeated coordinates, so it can be larger than the number of chunks
    // in the finished world.
    Bytes bytes = le64(c.entries.size());
    for (const Entry& e : c.entries) bytes = cat({bytes, cell_bytes(e.pos), bytes_of(e.is_snow ? snow : sand)});
    Result<World> w = decode_as<World>(bytes);
    ASSERT_TRUE(w) << w.error();
    // Comparing the whole order also shows that a repeated coordinate is listed once.
    EXPECT_EQ(std::vector<IVec2>(w.value().chunk_order().begin(), w.value().chunk_order().end()), c.order);
    for (IVec2 pos : c.order) {
      const bool snowy = std::find(c.snowy.begin(), c.snowy.end(), pos) != c.snowy.end();
      EXPECT_EQ(w.value().chunk(pos)->tiles[0].kind, snowy ? Tile::Snow : Tile::Sand) << to_debug_string(pos);
    }
  }
}

// A stop asked of the process ends a read that heeds it at the next chunk,
// before the world's other records: the largest files are mostly chunks.
TEST(SaveEncoding, AHeededStopEndsAWorldReadAtTheNextChunk) {
  stop_check::reset();
  World world;
  for (int32_t x = 0; x < 3; ++x) world.insert_chunk({x, 0}, Chunk{});
  const Bytes bytes = bytes_of(world);
  // The request is shared by the whole process. It is made after the bytes are written and
  // withdrawn before the first check, so a failing ASSERT cannot leave it set for later tests.
  stop_check::request();
  auto visitor = [](auto& io, auto& w) { save_encoding::visit(io, w); };
  // A stopped read gives an empty optional, which differs from a failed read: the bytes were good
  // and were just not finished. With ReadOn the same request is ignored and the full world comes
  // back.
  const std::optional<Result<World>> stopped =
      bincode::decode_unless_stopped<World>(bytes, visitor, bincode::OnStop::Stop);
  const std::optional<Result<World>> read_on =
      bincode::decode_unless_stopped<World>(bytes, visitor, bincode::OnStop::ReadOn);
  stop_check::reset();
  EXPECT_FALSE(stopped.has_value());
  ASSERT_TRUE(read_on.has_value() && *read_on);
  EXPECT_EQ(read_on->value(), world);
}

// A map grows from its home chunk and stays within the path search's box:
// chunks 200 or more from home are refused.
TEST(SaveEncoding, ChunksFarFromHomeAreRefused) {
  struct Case {
    IVec2 pos;
    bool accepted;
  };
  // The accepted chunks run from -200 to 199 on both axes, so the range is not symmetric: -200
  // passes and 200 does not. INT32_MIN stands for damaged numbers, on which taking a distance or
  // scaling to cells would overflow.
  for (Case c : {Case{{-200, 199}, true}, Case{{199, -200}, true}, Case{{200, 0}, false}, Case{{0, -201}, false},
                 Case{{0, 200}, false}, Case{{-201, 0}, false}, Case{{INT32_MIN, 0}, false}}) {
    SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
    // The world holds just this one chunk with no content, so its position is the single thing
    // that can be refused.
    Bytes bytes = cat({le64(1), cell_bytes(c.pos), bytes_of(Chunk{})});
    Result<World> w = decode_as<World>(bytes);
    EXPECT_EQ(bool(w), c.accepted);
    if (!w) {
      EXPECT_NE(w.error().find("world/pos "), std::string::npos) << w.error();
    }
  }
}

TEST(SaveEncoding, TilesWithoutPayloadReadBackWithPayloadZero) {
  // Sand is stored as its code alone. The reader has to set the payload to zero itself, or equal
  // tiles would compare as different after loading.
  Result<Tile> t = decode_as<Tile>(le32(Tile::Sand));
  ASSERT_TRUE(t);
  EXPECT_EQ(t.value(), (Tile{Tile::Sand, 0}));
}

// [Ranges] What the rules make lies inside the ranges the save declares: a
// file the game writes is one it reads back.

namespace range = save_encoding::range;

template <typename T>
Result<Bytes> encoded(const T& record) {
  // Hands back the result instead of its value, so a record outside its declared ranges shows up
  // as a test failure with the writer's message.
  return bincode::encode(record, [](auto& io, auto& r) { save_encoding::visit(io, r); });
}

TEST(SaveRanges, HoldEveryTentAndEnemyTheRulesMakeOnAnyDay) {
  for (const EnemyType& kind : every_enemy_kind()) {
    // Runs from the first days up to the last one the game allows. The largest values are expected
    // at level::max_day, but a rule that changes with the day could also peak earlier.
    for (int32_t day : {0, 1, 16, 17, 22, 24, 38, 39, 95, 250, level::max_day}) {
      SCOPED_TRACE(testing::Message() << kind.fmt_debug() << " on day " << day);
      // The seed is derived from the day, so a failure can be repeated with the same tent.
      uint32_t rng = 7 + uint32_t(day);
      const Entity tent = spawner::make_spawn_entity(kind, day, rng);
      Result<Bytes> t = encoded(tent);
      EXPECT_TRUE(t) << t.error();
      // Its enemies, and the tumkin-made, raised and split ones, at its tier.
      Result<Bytes> e = encoded(Enemy::make(kind, tent.level_tier, {0, 0}, {0, 1}));
      // The enemy takes its level from the tent's tier, so a rule that raises tiers is checked
      // here against the enemy's ranges too.
      EXPECT_TRUE(e) << e.error();
    }
  }
}

TEST(SaveRanges, HoldTheLongestStunAndTheSlowestStep) {
  const std::vector<Relic> stun_relics = {Relic::Sapphire, Relic::SleepingPotion};
  for (uint32_t k = 0; k < tumkin::kind_count; ++k) {
    const int32_t stun = tumkin::stun_ticks(static_cast<TumkinKind>(k), stun_relics);
    EXPECT_LE(stun, range::stun.highest) << k;
    // The immunity range has to hold twice the longest stun, so raising a stun duration can break
    // this line while the one above still passes.
    EXPECT_LE(2 * stun, range::stun_immunity.highest) << k;
  }

  // The slowest enemy a save holds on swamp, with every cell around it of
  // the 5x5 square holding hops and Galaxy Hops owned.
  Chunk chunk{};
  for (int32_t i = 0; i < Chunk::cell_count; ++i) {
    chunk.tiles[i] = Tile{Tile::Swamp, 0};
    // Index 12 is the centre of the 5x5 chunk, 2 * 5 + 2, which is the cell (2, 2) where the enemy
    // stands. The other 24 cells hold hops.
    if (i != 12) chunk.entities[i] = test::entity(EntityType::Hops);
  }
  Level level;
  level.world = World::make(chunk);
  level.relics = {Relic::GalaxyHops};
  Enemy slowest = Enemy::make(EnemyType::Regular, 0, {2, 2}, {0, 1});
  slowest.speed = range::speed.highest;
  level.enemies = {slowest};
  const int32_t ticks = enemy::ticks_per_step(level, {}, 0);
  EXPECT_LE(ticks, range::step_ticks.highest);
  // The upper bound alone would also pass if the swamp, the hops or the relic had no effect.
  // Needing more than eight times the base speed proves that the slowing is really at work.
  EXPECT_GT(ticks, 8 * range::speed.highest) << "the square is as slow as it gets";
}

// The last day's groups, with every relic that adds or doubles them, on a map
// whose rim has a landing place for each (a checkerboard filling the path
// search's box): two days of them fit the list.
TEST(SaveRanges, TwoDaysOfTheLastDaysChunksFitTheComingChunks) {
  Level level = Level::create();
  // Odd rows start one chunk further along, so filled and free places alternate in both
  // directions. That gives 100 rows of 50 chunks, 5000 in all, with coordinates from -50 to 49.
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = y % 2; x < 100; x += 2) level.world.insert_chunk({x - 50, y - 50}, Chunk{});
  }
  level.day_n = level::max_day;
  level.relics = {Relic::Map, Relic::VikingRaid, Relic::WolfDefense, Relic::Deathcap};
  test::SimRecords r(std::move(level));
  size_t first_day = 0;
  for (int day = 0; day < 2; ++day) {
    // The context is built anew for each day, while the level inside r stays the same, so the
    // second day's groups join those of the first.
    SimContext ctx = r.ctx();
    coming_chunk::create_coming_chunks(ctx);
    if (day == 0) first_day = r.level.coming_chunks.size();
  }
  // If places had run out, the second day would add fewer groups and the limit below would be
  // tested with too short a list.
  EXPECT_EQ(r.level.coming_chunks.size(), 2 * first_day) << "every group found a place";
  EXPECT_LE(r.level.coming_chunks.size(), save_encoding::limit::coming_chunks);
  // Encoding the whole level applies the limit and the ranges of each coming chunk as a real save
  // would.
  Result<Bytes> bytes = r.level.encode();
  EXPECT_TRUE(bytes) << bytes.error();
}

}  // namespace
}  // namespace tk
