#include "view/enemy_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "content/type_entity.h"
#include "core/dir.h"
#include "lib/lib.h"
#include "render/render_text.h"
#include "state/level.h"
#include "util/locale.h"

namespace tk::enemy {
namespace {

constexpr Colour white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Colour bar_back = render_text::red_colour;
constexpr Colour bar_fill{117.0f / 255.0f, 167.0f / 255.0f, 67.0f / 255.0f, 1.0f};

// The share of hit points left. A king past the float range has inf of inf
// (a NaN share): it counts as unhurt, so no bar gets a NaN width.
float health_share(const Enemy& e) {
  const float share = e.hp / e.max_hp;
  return std::isnan(share) ? 1.0f : share;
}

// The body's sheet, from the kind alone: the record's copy of the name is
// never read here, so a frame neither copies nor looks up a name per enemy
// (a long static one is pointed at; a slime's is short enough to sit inline).
SpriteName body_sheet(const EnemyType& ty) {
  if (ty.kind != EnemyType::Slime && ty.kind != EnemyType::LavaSlime) return SpriteName::of_static(ty.asset_base());
  char text[32];
  const auto end = fmt::format_to_n(text, sizeof text, "{}{}", ty.asset_base(), ty.generation).out;
  return SpriteName(std::string_view(text, static_cast<size_t>(end - text)));
}

Sprite pixel(Vec2 at, Vec2 size, Colour colour, float depth, bool centre_y) {
  return Sprite{SpriteName("pixel"), colour, size, IVec2{1, 1}, IVec2{0, 0}, at, depth, false, centre_y};
}

}  // namespace

DrawSize draw_size(const EnemyType& ty) {
  switch (ty.kind) {
    case EnemyType::Ankou: return {48, 32};
    case EnemyType::King: return {32, ty.king_biome == Biome::Wasteland ? 32 : 24};
    case EnemyType::Slime:
    case EnemyType::LavaSlime:
      if (ty.generation == 3) return {32, 24};
      if (ty.generation == 4 || ty.generation == 5) return {32, 32};
      return {16, 16};
    case EnemyType::Witch:
    case EnemyType::Engineer:
    case EnemyType::WolfRider:
    case EnemyType::HogRider:
    case EnemyType::BigGoblin:
    case EnemyType::ChiefGoblin:
    case EnemyType::Mech:
    case EnemyType::Shaman:
    case EnemyType::Banner:
    case EnemyType::Biker:
    case EnemyType::HotRod:
    case EnemyType::Treasure:
    case EnemyType::Demon:
    case EnemyType::RatRider:
    case EnemyType::PoopGoblin:
    case EnemyType::EliteWolfRider:
    case EnemyType::Lancer:
    case EnemyType::BigPixie:
    case EnemyType::RatGoblin:
    case EnemyType::Horseman:
    case EnemyType::ArmouredHorseman:
    case EnemyType::KingsguardHorseman:
    case EnemyType::DismountedHorseman:
    case EnemyType::DismountedArmour:
    case EnemyType::DismountedKingsguard:
    case EnemyType::BannerHorseman: return {32, 24};
    default: return {16, 16};
  }
}

Vec2 squash(double elapsed) {
  const auto t = static_cast<float>(std::clamp(elapsed / 0.22, 0.0, 1.0));
  const float g = 0.3f * (1.0f + 7.0f * t * t - 8.0f * t * t * t);
  return {1.0f + 1.5f * g, 1.0f - g};
}

void draw_enemy(const Enemy& e, Vec2 offset, float depth, int32_t ticks_per_step, SpriteList& sprites) {
  const DrawSize size = draw_size(e.ty);
  const auto s = static_cast<float>(size.cell);
  const auto h = static_cast<float>(size.body);
  const Vec2 shape = squash(lib::seconds_since_start() - e.t_squish);
  const float w = s * shape.x;
  const float v = s * shape.y;

  // The walk: from the cell toward the next one as the step's ticks pass.
  const float progress = static_cast<float>(e.ticks_here) / static_cast<float>(ticks_per_step);
  const float ax = 16.0f * static_cast<float>(e.dir.x) * progress;
  const float ay = 16.0f * static_cast<float>(e.dir.y) * progress;

  const int32_t column = dir::sprite_row(e.dir);
  const int32_t frames = e.ty.anim_frame_count();
  // A record always has a divisor of 1 or more (the decoder refuses 0); a
  // default-made one still draws rather than divide by zero.
  const int32_t per_frame = std::max(e.frame_divisor, 1);
  const int32_t row = ((e.frame / per_frame) % frames + frames) % frames;

  const float x = 16.0f * (static_cast<float>(e.pos.x) + 0.5f) - offset.x + 320.0f + ax;
  const float cell_bottom = 16.0f * (static_cast<float>(e.pos.y) + 1.0f) - offset.y + 180.0f + ay;
  const float top = cell_bottom - (h / s) * v;
  sprites.push_back(Sprite{body_sheet(e.ty), white, Vec2{w, v}, IVec2{4, frames}, IVec2{column, row},
                           Vec2{x, top}, depth, true, false});

  // Where the markers hang: for a 16-pixel enemy, the top of its cell.
  const float over = cell_bottom + s - h - e.height;

  if (e.ticks_stun > 0) {
    sprites.push_back(Sprite{SpriteName("stun_status"), white, Vec2{0.0f, 0.0f}, IVec2{1, 3},
                             IVec2{0, ((e.ticks_stunned % 3) + 3) % 3}, Vec2{x, over - 8.0f}, depth - 0.01f, true,
                             false});
  }

  if (e.ty.kind == EnemyType::King) {
    // Kept on screen, so a king out of view still shows where it is.
    sprites.push_back(Sprite{SpriteName("boss_indicator"), white, Vec2{0.0f, 0.0f}, IVec2{1, 2},
                             IVec2{0, ((e.frame / 2) % 2 + 2) % 2},
                             Vec2{std::clamp(x, 8.0f, 632.0f), std::clamp(over - 36.0f, 8.0f, 336.0f)},
                             depth - 0.012f, true, false});
  }

  if (e.hp > 0.0f && e.hp < e.max_hp) {
    const Vec2 at{x - 6.0f, over - 2.0f};
    sprites.push_back(pixel(at, Vec2{12.0f, 1.0f}, bar_back, depth - 0.01f, false));
    sprites.push_back(pixel(at, Vec2{12.0f * e.hp / e.max_hp, 1.0f}, bar_fill, depth - 0.011f, false));
  }
}

std::string skull_row(int32_t level) {
  std::string row;
  for (int32_t i = 0; i < std::min(level, max_skulls); ++i) row += "|{skull}";
  return row;
}

const Enemy* most_wounded_king(const Level& level) {
  const Enemy* pick = nullptr;
  for (const Enemy& e : level.enemies) {
    if (e.ty.kind != EnemyType::King) continue;
    if (pick == nullptr || health_share(e) < health_share(*pick)) pick = &e;
  }
  return pick;
}

void draw_boss_health_bar(const Level& level, bool game_on_top, const Locale& locale, const ArenaShelf16& atlas,
                          SpriteList& sprites) {
  if (!game_on_top || level.game_state != GameState::Raid) return;
  const Enemy* king = most_wounded_king(level);
  if (king == nullptr) return;

  sprites.push_back(sprite::natural("boss_hp_bar", Vec2{320.0f, 52.0f}, -0.9415f, true, true));
  sprites.push_back(pixel(Vec2{160.0f, 52.0f}, Vec2{320.0f, 16.0f}, bar_back, -0.94f, true));
  sprites.push_back(pixel(Vec2{160.0f, 52.0f}, Vec2{320.0f * health_share(*king), 16.0f}, bar_fill, -0.941f, true));

  const std::string title =
      locale::text(locale, EntityType::spawner(king->ty).locale_key(), "title") + " " + skull_row(king->level);
  const std::string hp = fmt::format("{:.0f}/{:.0f}", king->hp, king->max_hp);
  auto centred = [&](std::string_view text, float y) {
    const float width = render_text::measure_text(text, atlas);
    render_text::draw_text(sprites, text, 320.0f - width / 2.0f, y, -0.942f, atlas, 1.0f, false);
  };
  centred(title, 62.0f);
  centred(hp, 47.0f);
}

}  // namespace tk::enemy
