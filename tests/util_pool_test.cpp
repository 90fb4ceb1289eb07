#include "util/pool.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "util/pool_random.h"

namespace tk {
namespace {

std::vector<std::string> pop_all(Pool<std::string>& pool) {
  std::vector<std::string> out;
  while (auto entry = pool.pop()) out.push_back(*entry);
  return out;
}

TEST(Pool, ForgetsTheOldestWhenFullAndPopsNewestFirst) {
  Pool<std::string> pool(3);
  for (const char* s : {"a", "b", "c", "d"}) pool.push(s);
  EXPECT_EQ(pool.start(), 1u);
  EXPECT_EQ(pool.count(), 3u);
  EXPECT_EQ(pop_all(pool), (std::vector<std::string>{"d", "c", "b"}));
  EXPECT_TRUE(pool.is_empty());
  // Popping an empty pool changes nothing.
  EXPECT_FALSE(pool.pop().has_value());
  EXPECT_EQ(pool.start(), 1u);
  EXPECT_EQ(pool.count(), 0u);
}

TEST(Pool, PushAfterPopReusesTheFreedSlotAndClearForgetsAll) {
  Pool<std::string> pool(3);
  for (const char* s : {"a", "b", "c"}) pool.push(s);
  pool.pop();
  pool.push("x");
  pool.push("y");  // full again: "a" goes
  EXPECT_EQ(pop_all(pool), (std::vector<std::string>{"y", "x", "b"}));

  pool.push("q");
  pool.clear();
  EXPECT_TRUE(pool.is_empty());
  EXPECT_EQ(pool.start(), 0u);
}

TEST(Pool, DestroysTheEntriesItForgets) {
  auto a = std::make_shared<int>(1);
  Pool<std::shared_ptr<int>> pool(1);
  pool.push(a);
  pool.push(std::make_shared<int>(2));
  EXPECT_EQ(a.use_count(), 1);  // overwritten, not kept alive in the slot
  auto b = std::make_shared<int>(3);
  pool.push(b);
  pool.pop();
  EXPECT_EQ(b.use_count(), 1);
}

TEST(Pool, UndoHistoryKeepsTheNewest1024) {
  Pool<int> pool(1024);
  for (int i = 0; i < 1025; ++i) pool.push(i);
  EXPECT_EQ(pool.count(), 1024u);
  EXPECT_EQ(*pool.pop(), 1024);
  int last = -1;
  while (auto entry = pool.pop()) last = *entry;
  EXPECT_EQ(last, 1);
}

struct Fx {
  int id = 0;
  bool is_empty() const { return id == 0; }
};

std::vector<int> ids(const RandomPool<Fx>& pool) {
  std::vector<int> out;
  for (const Fx& fx : pool) out.push_back(fx.id);
  return out;
}

TEST(RandomPool, AppendsWhileThereIsRoomAndSkipsExpiredEntries) {
  RandomPool<Fx> pool(5000, 1);
  for (int id : {1, 2, 3}) pool.push({id});
  EXPECT_EQ(ids(pool), (std::vector<int>{1, 2, 3}));
  for (Fx& fx : pool) {
    if (fx.id == 2) fx.id = 0;  // expired in place
  }
  EXPECT_EQ(ids(pool), (std::vector<int>{1, 3}));
  EXPECT_EQ(pool.count(), 3u);
  EXPECT_EQ(pool.rng(), 1u);  // no draw while there is room
}

TEST(RandomPool, WhenFullOverwritesOneOfTheOldestHalf) {
  // For each seed, replay the draw: the slot is start + floor(2 * unit).
  for (uint32_t seed = 0; seed < 64; ++seed) {
    SCOPED_TRACE(seed);
    RandomPool<Fx> pool(4, seed);
    for (int id : {1, 2, 3, 4}) pool.push({id});
    pool.push({5});
    uint32_t replay = seed;
    size_t offset = static_cast<size_t>(2.0f * HashRng::unit(replay));
    EXPECT_EQ(pool.rng(), replay);
    ASSERT_LE(offset, 1u);  // never one of the two newest slots
    std::vector<int> expected = {1, 2, 3, 4};
    expected[offset] = 5;
    EXPECT_EQ((std::vector<int>{pool.items()[0].id, pool.items()[1].id, pool.items()[2].id,
                                pool.items()[3].id}),
              expected);
    // Overwriting the start slot moves the start on; the new entry is then the last visited.
    EXPECT_EQ(pool.start(), offset == 0 ? 1u : 0u);
    EXPECT_EQ(pool.count(), 4u);
  }
}

TEST(RandomPool, OverwritingTheStartMovesIterationOn) {
  // The first seed whose first draw overwrites the start slot.
  uint32_t seed = 0;
  for (;; ++seed) {
    uint32_t probe = seed;
    if (static_cast<size_t>(2.0f * HashRng::unit(probe)) == 0) break;
  }
  RandomPool<Fx> pool(4, seed);
  for (int id : {1, 2, 3, 4, 5}) pool.push({id});
  EXPECT_EQ(ids(pool), (std::vector<int>{2, 3, 4, 5}));
}

TEST(RandomPool, SeedComesFromTheWallClock) {
  uint32_t first = pool_random::clock_seed();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_NE(pool_random::clock_seed(), first);
}

}  // namespace
}  // namespace tk
