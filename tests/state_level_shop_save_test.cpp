// The shop's records in level.dat: offer slots and the sightings table survive
// a save and a load; a file with impossible shop values is refused whole; a
// sightings table the game would never write loses only its bad keys.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/shop_offers.h"
#include "state/level.h"
#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A level after a few refills: offers with prices, a lock, an empty slot and
// a sightings table with items and both kinds of marker.
Level shopped_level() {
  Level level = Level::create();
  level.rng_shop = 4242;
  level.relics = {Relic::Supplies, Relic::Tariff};
  upgrade::refill_offers(level, true);
  upgrade::refill_offers(level, false);
  level.choices_upgrade[1]->locked = true;
  level.choices_upgrade[3].reset();
  return level;
}

TEST(ShopSave, OffersAndSightingsRoundTrip) {
  test::TempCwd cwd;
  const Level level = shopped_level();
  ASSERT_EQ(level.choices_upgrade.size(), 5u);
  ASSERT_GE(level.upgrade_sightings.size(), 10u);
  level.save(level::file_name);
  Level back = Level::load(level::file_name);
  EXPECT_EQ(back.choices_upgrade, level.choices_upgrade);
  EXPECT_EQ(back.upgrade_sightings, level.upgrade_sightings);
  EXPECT_EQ(back.rng_shop, level.rng_shop);
  // And the loaded run draws on exactly as the saved one would have.
  Level again = level;
  upgrade::refill_offers(again, false);
  upgrade::refill_offers(back, false);
  EXPECT_EQ(back.choices_upgrade, again.choices_upgrade);
  EXPECT_EQ(back.upgrade_sightings, again.upgrade_sightings);
}

// Finds the bytes of `needle` in `hay` after `from`; the test fixtures place
// a marker value the rest of the file cannot hold.
size_t find(const Bytes& hay, const Bytes& needle, size_t from = 0) {
  auto it = std::search(hay.begin() + long(from), hay.end(), needle.begin(), needle.end());
  return it == hay.end() ? std::string::npos : size_t(it - hay.begin());
}

Bytes le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

TEST(ShopSave, ImpossibleShopValuesMakeTheFileInvalid) {
  // Each case puts one value into the level, encodes it, finds the value's
  // bytes (unique in the file) and writes the impossible value over them.
  const Bytes price = le32(0x5EED1234);
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Bytes one = {1, 0, 0, 0, 0, 0, 0, 0};  // a u64 list count of 1
  struct Case {
    std::string what;
    std::function<void(Level&)> set;
    Bytes found, written;
  };
  const std::vector<Case> cases = {
      {"relic id 125 in the relic list", [](Level& l) { l.relics = {Relic::Dice}; },
       cat({one, le32(8)}), cat({one, le32(125)})},
      {"relic id 125 in a shop slot",
       [](Level& l) { l.choices_upgrade = {ShopEntry{Upgrade::relic(Relic::FullMoon), 0x5EED1234, false}}; },
       cat({le32(1), le32(124), price}), cat({le32(1), le32(125), price})},
      {"locked byte 2 in a shop slot",
       [](Level& l) { l.choices_upgrade = {ShopEntry{Upgrade::relic(Relic::Dice), 0x5EED1234, false}}; },
       cat({price, {0}}), cat({price, {2}})},
      {"relic id 200 in the banished list", [](Level& l) { l.banished = {Upgrade::relic(Relic::FullMoon)}; },
       cat({one, le32(1), le32(124)}), cat({one, le32(1), le32(200)})},
      {"relic id 125 in a sightings key",
       [](Level& l) { l.upgrade_sightings = {{SightingKey{Upgrade::relic(Relic::FullMoon)}, 0x5EED1234}}; },
       cat({le32(1), le32(124), price}), cat({le32(1), le32(125), price})},
      {"key variant 2 in the sightings table",
       [](Level& l) { l.upgrade_sightings = {{SightingKey{SlotMarker{Rarity::Rare, 0x5EED1234}}, 7}}; },
       cat({le32(1), le32(2), price}), cat({le32(2), le32(2), price})},
      {"rarity 4 in a sightings marker",
       [](Level& l) { l.upgrade_sightings = {{SightingKey{SlotMarker{Rarity::Rare, 0x5EED1234}}, 7}}; },
       cat({le32(2), price}), cat({le32(4), price})},
  };
  for (const Case& c : cases) {
    test::TempCwd cwd;
    Level level = Level::create();
    c.set(level);
    Bytes bytes = level.encode().value();
    const size_t at = find(bytes, c.found);
    ASSERT_NE(at, std::string::npos) << c.what;
    ASSERT_EQ(find(bytes, c.found, at + 1), std::string::npos) << c.what << ": the bytes are not unique";
    std::copy(c.written.begin(), c.written.end(), bytes.begin() + long(at));
    EXPECT_FALSE(Level::decode(bytes).has_value()) << c.what;

    test::write_file(level::file_name, std::string(bytes.begin(), bytes.end()));
    log::LogCapture capture;
    EXPECT_EQ(Level::load(level::file_name), Level::create()) << c.what;
    const std::vector<std::string> lines = capture.messages();
    ASSERT_EQ(lines.size(), 2u) << c.what;
    EXPECT_TRUE(lines[0].starts_with("failed to load level.dat ")) << c.what << ": " << lines[0];
    // The player's file is not overwritten: its bytes are kept aside unchanged.
    const std::string prefix = "The unusable level.dat is kept as ";
    ASSERT_TRUE(lines[1].starts_with(prefix)) << lines[1];
    const std::string kept = test::read_file(lines[1].substr(prefix.size()));
    EXPECT_EQ(kept, std::string(bytes.begin(), bytes.end())) << c.what;
  }
}

// Keys an edited file may hold that the game never writes: dropped after the
// decode with one log line each; every other key and the rest of the level stay.
TEST(ShopSave, OutOfInvariantSightingsKeysAreDroppedOnLoad) {
  struct Case {
    SightingKey key;
    const char* line;  // nullptr: kept
  };
  const std::vector<Case> cases = {
      {SightingKey{SlotMarker{Rarity::Common, 0}}, "shouldnt be a common slot in the table"},
      {SightingKey{SlotMarker{Rarity::Common, 3}}, "shouldnt be a common slot in the table"},
      {SightingKey{SlotMarker{Rarity::Curse, 1}}, "curse is not in the pool"},
      {SightingKey{Upgrade::relic(Relic::Tariff)}, "curse is not in the pool"},
      {SightingKey{Upgrade::relic(Relic::Poverty)}, "curse is not in the pool"},
      // Numbers the game never makes are harmless and kept.
      {SightingKey{SlotMarker{Rarity::Uncommon, 3}}, nullptr},
      {SightingKey{SlotMarker{Rarity::Rare, 99}}, nullptr},
      {SightingKey{Upgrade::relic(Relic::Binoculars)}, nullptr},
      {SightingKey{Upgrade::entity(EntityType(EntityType::Rock))}, nullptr},
  };
  for (const Case& c : cases) {
    test::TempCwd cwd;
    Level level = Level::create();
    level.gold = 77;
    level.upgrade_sightings = {{SightingKey{Upgrade::relic(Relic::Dice)}, 2}, {c.key, 5}};
    level.save(level::file_name);

    log::LogCapture capture;
    Level back = Level::load(level::file_name);
    std::vector<std::string> lines = capture.messages();
    EXPECT_EQ(back.gold, 77);
    EXPECT_EQ(back.upgrade_sightings.count(SightingKey{Upgrade::relic(Relic::Dice)}), 1u);
    EXPECT_EQ(back.upgrade_sightings.count(c.key), c.line ? 0u : 1u) << (c.line ? c.line : "kept");
    ASSERT_EQ(lines.size(), c.line ? 2u : 1u);
    if (c.line) {
      EXPECT_EQ(lines[0], c.line);
    }
    // A refill on the cleaned table runs (no stop on a bad key).
    upgrade::refill_offers(back, false);
    EXPECT_TRUE(back.choices_upgrade[0].has_value());
  }
  // Several bad keys: one line each.
  test::TempCwd cwd;
  Level level = Level::create();
  level.upgrade_sightings = {{SightingKey{SlotMarker{Rarity::Common, 0}}, 1},
                             {SightingKey{SlotMarker{Rarity::Common, 1}}, 1},
                             {SightingKey{Upgrade::relic(Relic::Salt)}, 1}};
  Bytes bytes = level.encode().value();
  log::LogCapture capture;
  Result<Level> back = Level::decode(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back.value().upgrade_sightings.empty());
  std::vector<std::string> lines = capture.messages();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"curse is not in the pool", "shouldnt be a common slot in the table",
                                             "shouldnt be a common slot in the table"}));
}

}  // namespace
}  // namespace tk
