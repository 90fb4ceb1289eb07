#include "view/path_preview_draw.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dir.h"

namespace tk::path_preview {
namespace {

constexpr std::string_view green_sheet = "4con_path_green";
constexpr std::string_view yellow_sheet = "4con_path_yellow";
constexpr std::string_view purple_sheet = "4con_path_purple";
constexpr std::string_view red_sheet = "4con_path_red";

struct Look {
  std::string_view name;
  float depth;
};

Look look_of(Pathing cls, const Entity* on_cell, std::span<const Relic> relics) {
  // Flyers pass over everything; with Ectoplasm enemies walk through tumkins.
  const bool in_the_way = on_cell != nullptr && cls != Pathing::Fly &&
                          !(on_cell->ty.kind == EntityType::Tumkin && relic::is_owned(relics, Relic::Ectoplasm));
  switch (cls) {
    case Pathing::Walk: return in_the_way ? Look{red_sheet, -0.21f} : Look{green_sheet, -0.2f};
    case Pathing::Chop: return in_the_way ? Look{red_sheet, -0.211f} : Look{yellow_sheet, -0.201f};
    case Pathing::Fly:
    case Pathing::Mine: break;
  }
  return {purple_sheet, -0.202f};
}

int32_t wrap(int64_t v, int64_t n) { return int32_t(((v % n) + n) % n); }

}  // namespace

void draw(const PathPreview& preview, SpriteList& list, const Level& level, Vec2 view) {
  const bool any_hovered = std::any_of(preview.hovered.begin(), preview.hovered.end(), [](const auto& h) { return h.second; });
  std::vector<IVec2> walk, chop, fly;
  for (const auto& [tent, route] : preview.routes) {
    if (any_hovered) {
      auto it = preview.hovered.find(tent);
      if (it == preview.hovered.end() || !it->second) continue;
    }
    switch (route.pathing) {
      case Pathing::Walk: walk.push_back(tent); break;
      case Pathing::Chop: chop.push_back(tent); break;
      case Pathing::Fly: fly.push_back(tent); break;
      case Pathing::Mine: break;
    }
  }
  if (!walk.empty()) draw_route(preview, list, level, view, walk, Pathing::Walk);
  if (!chop.empty()) draw_route(preview, list, level, view, chop, Pathing::Chop);
  if (!fly.empty()) draw_route(preview, list, level, view, fly, Pathing::Fly);
}

void draw_route(const PathPreview& preview, SpriteList& list, const Level& level, Vec2 view,
                std::span<const IVec2> tents, Pathing cls) {
  const IVec2 shed = shed_cell(level.world).value_or(IVec2{2, 3});
  std::unordered_map<IVec2, std::vector<RouteStep>, IVec2Hash> group;
  for (IVec2 tent : tents) {
    auto r = preview.routes.find(tent);
    if (r == preview.routes.end()) continue;
    for (const auto& [cell, visits] : r->second.cells) {
      std::vector<RouteStep>& into = group[cell];
      into.insert(into.end(), visits.begin(), visits.end());
    }
  }
  auto leaves_towards = [](const std::vector<RouteStep>& visits, IVec2 d) {
    return std::any_of(visits.begin(), visits.end(), [d](const RouteStep& v) { return v.direction == d; });
  };
  for (const auto& [cell, visits] : group) {
    int32_t mask = 0;
    for (int32_t bit = 0; bit < 4; ++bit) {
      const IVec2 off = dir::sheet_column_order[size_t(bit)];
      const IVec2 n = cell + off;
      auto other = group.find(n);
      bool joined = false;
      if (other != group.end()) {
        joined = leaves_towards(visits, off) || leaves_towards(other->second, IVec2{0, 0} - off);
      } else {
        // The last tile reaches up into the shed, which is no route cell.
        joined = n == shed && cell == IVec2{shed.x, shed.y + 1};
      }
      if (joined) mask |= 1 << bit;
    }
    auto s = preview.steps.find(cell);
    const int64_t steps = s == preview.steps.end() ? 0 : s->second;
    const int32_t row = wrap((int64_t(level.fake_tick) + steps) / 4, 4);
    const Look look = look_of(cls, level.world.entity(cell.x, cell.y), level.relics);
    Sprite sp{};
    sp.name = SpriteName(look.name);
    sp.colour = {1.0f, 1.0f, 1.0f, 1.0f};
    sp.size = {0.0f, 0.0f};
    sp.grid = {16, 4};
    sp.cell = {mask, row};
    sp.position = {float(16 * cell.x) + 320.0f - view.x, float(16 * cell.y) + 180.0f - view.y};
    sp.depth = look.depth;
    sp.centre_x = false;
    sp.centre_y = false;
    list.push_back(std::move(sp));
  }
}

}  // namespace tk::path_preview
