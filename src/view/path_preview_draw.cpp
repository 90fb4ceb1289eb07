#include "view/path_preview_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dir.h"

namespace tk::path_preview {
namespace {

constexpr std::string_view green_sheet = "4con_path_green";
constexpr std::string_view yellow_sheet = "4con_path_yellow";
constexpr std::string_view purple_sheet = "4con_path_purple";
constexpr std::string_view red_sheet = "4con_path_red";
constexpr std::string_view blocked_marker_sheet = "Exclamation_Red";
constexpr std::string_view idle_marker_sheet = "Exclamation_yellow";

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

namespace tk::path_preview {
namespace {

// A marker over `cell` at this frame's animation cell; off-view cells are held
// 16 px below the top and 80 px above the bottom, where the HUD leaves room.
Sprite marker(std::string_view name, int32_t frame, IVec2 cell, float lift, Vec2 view) {
  const float x = float(16 * cell.x) + 320.0f - view.x;
  const float y = float(16 * cell.y) + 180.0f - view.y - lift;
  Sprite sp{};
  sp.name = SpriteName(name);
  sp.colour = {1.0f, 1.0f, 1.0f, 1.0f};
  sp.size = {0.0f, 0.0f};
  sp.grid = {6, 1};
  sp.cell = {frame, 0};
  sp.position = {std::clamp(x, 0.0f, 624.0f), std::clamp(y, 16.0f, 280.0f)};
  sp.depth = -0.5f;
  sp.centre_x = false;
  sp.centre_y = false;
  return sp;
}

// One marker for each place the cells of `rows` take this frame. A cell off
// the view shares its place on the edge with every cell beyond it in its row
// (and, past the top or bottom, in its column): the first and the last cell of
// a row stand for those beyond the sides, so a row costs the cells over the
// view and two more. Markers are drawn once per place; a second copy of an
// opaque marker over the first changes no pixel.
void push_markers(const std::map<int32_t, std::vector<int32_t>>& rows, std::string_view name, int32_t frame,
                  float lift, Vec2 view, SpriteList& list) {
  if (std::isnan(view.x) || std::isnan(view.y)) return;  // every such marker is culled
  std::set<std::pair<float, float>> placed;
  auto push = [&](IVec2 cell) {
    Sprite sp = marker(name, frame, cell, lift, view);
    if (placed.insert({sp.position.x, sp.position.y}).second) list.push_back(std::move(sp));
  };
  for (const auto& [y, xs] : rows) {
    if (xs.empty()) continue;
    push({xs.front(), y});
    // The view's x of a cell grows with its column, so the cells over the view are one run.
    auto first = std::partition_point(xs.begin(), xs.end(),
                                      [&](int32_t x) { return float(16 * x) + 320.0f - view.x < 0.0f; });
    for (auto it = first; it != xs.end() && float(16 * *it) + 320.0f - view.x <= 624.0f; ++it) push({*it, y});
    push({xs.back(), y});
  }
}

}  // namespace

void draw_warning_markers(const PathPreview& preview, SpriteList& list, const Level& level, Vec2 view,
                          bool idle_warning) {
  const int32_t red_frame = int32_t((level.fake_tick / 8) % 6);
  const int32_t yellow_frame = int32_t((level.fake_tick / 4) % 6);
  push_markers(preview.blocked_rows, blocked_marker_sheet, red_frame, 0.0f, view, list);
  if (!idle_warning) return;
  push_markers(preview.idle_rows, idle_marker_sheet, yellow_frame, 16.0f, view, list);
}

}  // namespace tk::path_preview
