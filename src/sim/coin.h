// Coins: gains of gold, lives and banish credits fly as small coins from where
// they were earned to their counter on the top bar. The level's real counter
// goes up at the spawn; its displayed counter goes up when the coin lands.
// Nothing here is saved: loading a level sets the displayed counters to the
// real ones.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct SimContext;

struct Coin {
  enum Kind : uint8_t { Gold = 0, Life = 1, Banish = 2 };

  Vec2 pos;        // start in the 640x360 view: the spawn point plus a random offset
  double t_start;  // seconds since start at the spawn
  uint32_t rng;    // the coin's own random value: staggers its spin
  Kind kind;

  // The sprite of a kind: "Coins", "heart", "banish_bell".
  static std::string_view asset_name(Kind kind);
  // Where a kind flies: its counter on the top bar.
  static Vec2 target(Kind kind);
  // Seconds a coin starting at `start` flies: (distance + 400) / 543.4, in floats.
  static float flight_time(Kind kind, Vec2 start);
};

namespace coin {

// Each raises its level counter by 1 at once and sends a coin from `position`
// (view pixels). A gold coin also counts in the GoldCoins statistic. While as
// many coins fly as the screen can use (`Effects::pool_capacity`, whatever a
// file's map pays at once), the coin lands at once, silently.
void spawn_gold_coin(SimContext& ctx, Vec2 position);
void spawn_life_coin(SimContext& ctx, Vec2 position);
void spawn_banish_coin(SimContext& ctx, Vec2 position);

// The coins of the end of a day: the day's income, the church bonus of houses
// and the bell relics; sawmills next to trees play their sound.
void day_end_coins(SimContext& ctx);

// Once per frame: lands the coins whose flight is over (displayed counter,
// landing sound) and draws the others.
void update_coins(SimContext& ctx, SpriteList& sprites);
// A coin's landing without its sound: the kind's displayed counter goes up by 1.
void land(SimContext& ctx, Coin::Kind kind);

// A flying coin's sprite `elapsed` seconds into a flight of `duration`.
Sprite coin_sprite(const Coin& c, double elapsed, float duration);

}  // namespace coin
}  // namespace tk
