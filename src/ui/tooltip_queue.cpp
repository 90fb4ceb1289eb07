/*
 * Turns the requests queued in game.tooltip_requests into text sprites. draw_top_tooltip orders
 * the queue and passes a copy of its last entry to draw_tooltip, which wraps the lines, chooses an
 * origin by phase and hands both to draw_tooltip_lines. Wrapping has to come before placing,
 * because the origin is worked out from the number of wrapped lines. Smaller depths lie in front.
 */
#include "ui/tooltip_queue.h"

#include <algorithm>

#include "app/game.h"
#include "content/attack_pattern.h"
#include "render/render_text.h"
#include "sim/level_phase.h"
#include "ui/warning.h"

namespace tk::tooltip {
namespace {

constexpr float full_width = 394.0f;
// The shop branch of draw_tooltip uses half of this, 7.5, as a literal, so the two must change
// together.
constexpr float line_step = 15.0f;

// Whether the preview brings a tile pattern beside the text, which narrows it.
bool preview_has_pattern(const std::optional<Upgrade>& preview) {
  return preview && preview->has_effect_pattern();
}

// The previewed item's icon at (114, l - 10), its rarity frame at (122, l - 2)
// and its tile pattern at (510, l).
void draw_preview(SpriteList& sprites, const Upgrade& item, float centre_line) {
  // The icon at -0.95 lies just in front of its frame at -0.949, and both in front of the pattern
  // at -0.94.
  item.push_icon(sprites, 114.0f, centre_line - 10.0f, -0.95f, Colour{1.0f, 1.0f, 1.0f, 1.0f});
  sprites.push_back(sprite::natural(std::string(item.frame_sprite()), {122.0f, centre_line - 2.0f}, -0.949f, true,
                                    true));
  item.draw_effect_pattern(sprites, 510.0f, centre_line, -0.94f);
}

}  // namespace

std::optional<size_t> winner(std::span<const TooltipRequest> requests) {
  if (requests.empty()) return std::nullopt;
  size_t best = 0;
  for (size_t i = 1; i < requests.size(); ++i) {
    // The >= lets a later equal win: priorities 64, 256, 256 give index 2, the same request
    // draw_top_tooltip finds at the back of its sorted queue.
    if (requests[i].priority >= requests[best].priority) best = i;
  }
  return best;
}

float shop_slide_t(const Game& game) {
  // 0.15 s after the phase change gives 0.5; from 0.3 s on the value stays at 1, so the panel
  // rests in its end position.
  return static_cast<float>(std::clamp((lib::seconds_since_start() - game.phase_started) / 0.3, 0.0, 1.0));
}

void draw_top_tooltip(Game& game, SpriteList& sprites) {
  std::vector<TooltipRequest>& queue = game.tooltip_requests;
  if (queue.empty()) return;
  std::stable_sort(queue.begin(), queue.end(),
                   [](const TooltipRequest& a, const TooltipRequest& b) { return a.priority < b.priority; });
  draw_tooltip(game, sprites, queue.back());
}

std::vector<std::string> collect_entries(const std::vector<std::string>& lines, float width, const Game& game) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    for (std::string& wrapped : render_text::wrap_text(line, width, game.render_context.atlas)) {
      out.push_back(std::move(wrapped));
    }
  }
  return out;
}

void draw_tooltip(Game& game, SpriteList& sprites, TooltipRequest request) {
  // A tile pattern leaves 334 of the 394 px for the text.
  const float width = preview_has_pattern(request.preview) ? full_width - 60.0f : full_width;
  const std::vector<std::string> lines = collect_entries(request.lines, width, game);
  const float n = static_cast<float>(lines.size());
  const GameState phase = game.level.game_state;
  const bool shop = game_state::is_shop(phase);
  Origin origin{0.0f, 0.0f, -0.95f};
  if (!shop) {
    // The request is a copy, so this leaves the queued one alone. The block outside the shop is
    // left-aligned even for requests that ask for centring.
    request.centred = false;
    const auto& stack = game.menu_stack;
    const bool game_on_stack = std::find(stack.begin(), stack.end(), MenuState(MenuState::Game)) != stack.end();
    // The range test below relies on the numeric order of GameState.
    const auto p = static_cast<int32_t>(phase);
    // Without the build bar the block may reach the bottom of the view.
    const bool no_build_bar = !game_on_stack || (p >= 4 && p <= 8);
    origin.x = 10.0f;
    // The block grows upwards from a fixed bottom: three lines above the build bar start at 294 -
    // 45 = 249.
    origin.y = (no_build_bar ? 360.0f : 294.0f) - line_step * n;
  } else {
    const float l = 214.0f + level::shop_slide_offset(phase, shop_slide_t(game));
    origin.x = request.centred ? 320.0f : 154.0f;
    // Half the block's height goes above the centre line, so four lines start 30 px over it.
    origin.y = l - 7.5f * n;
    if (request.preview) draw_preview(sprites, *request.preview, l);
  }
  draw_tooltip_lines(game, origin, lines, request.centred, sprites, shop);
}

void draw_tooltip_lines(Game& game, Origin origin, const std::vector<std::string>& lines, bool centred,
                        SpriteList& sprites, bool plain) {
  const auto& atlas = game.render_context.atlas;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const float y = origin.y + line_step * static_cast<float>(i);
    if (centred) {
      // Each line is measured by itself, so lines of different length are all centred on origin.x.
      const float w = render_text::measure_text(line, atlas);
      render_text::draw_text(sprites, line, origin.x - w / 2.0f, y, origin.depth, atlas, 1.0f, false);
    } else if (plain) {
      render_text::draw_text(sprites, line, origin.x, y, origin.depth, atlas, 1.0f, false);
    } else {
      render_text::draw_text(sprites, line, origin.x, y, origin.depth, atlas, 1.0f, false);
      // The slightly larger depth keeps this shifted copy behind the text.
      render_text::draw_text(sprites, line, origin.x + 1.0f, y + 1.0f, origin.depth + 0.0001f, atlas, 1.0f, true);
    }
  }
}

}  // namespace tk::tooltip
