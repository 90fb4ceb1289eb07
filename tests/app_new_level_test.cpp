// A game started without a usable saved run begins a new one on the
// generated Forest map, and draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/game.h"
#include "sim/biome_map.h"
#include "support/headless_game.h"

namespace tk {
namespace {

TEST(NewLevel, AFreshGameStartsOnTheGeneratedMap) {
  struct Case {
    const char* what;
    test::HeadlessOptions options;
  };
  test::HeadlessOptions unreadable;
  unreadable.files = {{"level.dat", "not a level"}};
  Case cases[] = {
      {"no level.dat", {}},
      {"an unreadable level.dat", unreadable},
  };
  for (Case& c : cases) {
    test::HeadlessGame h(c.options);
    EXPECT_EQ(h->level, biome_map::new_level(h->locale)) << c.what;
    EXPECT_EQ(h->level.world.chunk_count(), 9u) << c.what;
  }
}

TEST(NewLevel, TheFirstFrameDrawsTheShedAndTheRingChunks) {
  test::HeadlessGame h;
  h.frame();
  auto drew = [&](std::string_view prefix) {
    return std::any_of(h.sprites().begin(), h.sprites().end(),
                       [&](const Sprite& s) { return s.name.view().starts_with(prefix); });
  };
  EXPECT_TRUE(drew("garden_shed"));
  EXPECT_TRUE(drew("fertile"));
  EXPECT_TRUE(drew("tree")) << "the Forest ring grows trees";
}

}  // namespace
}  // namespace tk
