// Coins: spawning, the day-end coins, flight and landing. Sections: [Kinds]
// the per-kind table, [Flight] flight time and the drawn sprite, [Spawn] the
// three spawners and the achievements they test, [Day end], [Landing].
#include "sim/coin.h"

#include <algorithm>
#include <cmath>

#include "core/saturate.h"
#include "lib/lib.h"
#include "sim/sim_context.h"

namespace tk {
namespace {

// ---------------------------------------------------------------------------
// [Kinds]

struct CoinInfo {
  std::string_view sprite;
  Vec2 target;
  std::string_view landing_sound;
};

constexpr CoinInfo coin_info[] = {
    {"Coins", {162.0f, 10.0f}, "event:/Events/GoldCoins"},
    {"heart", {36.0f, 10.0f}, "event:/Events/Healing"},
    {"banish_bell", {550.0f, 10.0f}, "event:/Events/BanishBell"},
};

const CoinInfo& info(Coin::Kind kind) {
  TK_ASSERT(kind <= Coin::Banish, "coin kind {} out of range", uint32_t(kind));
  return coin_info[kind];
}

}  // namespace

std::string_view Coin::asset_name(Kind kind) { return info(kind).sprite; }

Vec2 Coin::target(Kind kind) { return info(kind).target; }

// ---------------------------------------------------------------------------
// [Flight]

float Coin::flight_time(Kind kind, Vec2 start) {
  Vec2 t = target(kind);
  float dy = start.y - 10.0f;
  float dx = start.x - t.x;
  return (std::sqrt(dy * dy + dx * dx) + 400.0f) / 543.4f;
}

namespace coin {

Sprite coin_sprite(const Coin& c, double elapsed, float duration) {
  float p = std::clamp(float(elapsed) / duration, 0.0f, 1.0f);
  // p^4: the coin starts slowly and speeds up into its counter.
  float a = p * p * p * p;
  Vec2 t = Coin::target(c.kind);
  Vec2 at{(1.0f - a) * c.pos.x + a * t.x, (1.0f - a) * c.pos.y + a * t.y};
  Sprite s;
  s.name = Coin::asset_name(c.kind);
  s.colour = {1.0f, 1.0f, 1.0f, 1.0f};
  s.size = {0.0f, 0.0f};
  s.grid = {1, 5};
  s.cell = {0, int32_t((uint32_t(std::floor(15.0f * p)) + c.rng % 5) % 5)};
  s.position = at;
  // Over the top bar once it reaches it, under the bar's frame before.
  s.depth = at.y < 20.0f ? -0.99999f : -0.9f;
  s.centre_x = true;
  s.centre_y = true;
  return s;
}

// [Landing]
void land(SimContext& ctx, Coin::Kind kind) {
  Level& level = ctx.level;
  switch (kind) {
    case Coin::Gold:
      level.disp_gold = saturating_add(level.disp_gold, 1);
      break;
    case Coin::Life:
      level.disp_lives = saturating_add(level.disp_lives, 1);
      if (ctx.sound.present()) {
        ctx.sound.set_parameter("parameter:/HealthRemaining", static_cast<float>(level.lives) / 10.0f);
      }
      break;
    case Coin::Banish:
      level.disp_banish = saturating_add(level.disp_banish, 1);
      break;
  }
}

void update_coins(SimContext& ctx, SpriteList& sprites) {
  std::vector<Coin>& coins = ctx.effects.coins;
  double now = ctx.now;
  // From the last to the first, so a landed coin can take the last one's place.
  for (size_t i = coins.size(); i-- > 0;) {
    const Coin& c = coins[i];
    float duration = Coin::flight_time(c.kind, c.pos);
    double elapsed = now - c.t_start;
    if (duration < static_cast<float>(elapsed)) {
      land(ctx, c.kind);
      ctx.sound.play_one_shot(info(c.kind).landing_sound);
      coins[i] = std::move(coins.back());
      coins.pop_back();
      continue;
    }
    sprites.push_back(coin_sprite(c, elapsed, duration));
  }
}

}  // namespace coin
}  // namespace tk
