/*
 * Draws one selectable card for a biome, guild or mode and reports whether it was clicked. The
 * first unmet requirement decides everything: with none the card shows its content and best-day
 * medal, otherwise the requirement's icon and text. Pointer and click are tested before drawing,
 * since the frame's brightness and the tooltip depend on the result. Tooltips are only queued in
 * game.tooltip_requests, not drawn here.
 */
#include "ui/unlock_card.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "render/render_text.h"
#include "state/unlock.h"
#include "ui/ui_component.h"
#include "ui/warning.h"
#include "view/biome_preview.h"
#include "view/hud_draw.h"

namespace tk {
namespace {

constexpr Colour white{1.0f, 1.0f, 1.0f, 1.0f};

// Top-left corners of the four icon squares around the centre, in item order.
constexpr std::array<Vec2, guild::max_starting_items> icon_offsets = {
    Vec2{-24.0f, -24.0f}, Vec2{8.0f, -24.0f}, Vec2{-24.0f, 8.0f}, Vec2{8.0f, 8.0f}};
constexpr float icon_size = 16.0f;

void draw_centred_text(SpriteList& sprites, Game& game, std::string_view text, float centre_x, float y, float depth) {
  const ArenaShelf16& atlas = game.render_context.atlas;
  const float w = render_text::measure_text(text, atlas);
  render_text::draw_text(sprites, text, centre_x - w / 2.0f, y, depth, atlas, 1.0f, false);
}

}  // namespace

void guild::draw_starting_upgrades(Guild g, SpriteList& sprites, DrawAnchor centre, Game& game) {
  const std::vector<Upgrade> items = starting_upgrades(g);
  // Items past the fourth have no square and are left out.
  for (size_t i = 0; i < items.size() && i < icon_offsets.size(); ++i) {
    const Vec2 corner{centre.position.x + icon_offsets[i].x, centre.position.y + icon_offsets[i].y};
    items[i].push_icon(sprites, corner.x, corner.y, centre.depth, white);
    const Vec2 square_centre{corner.x + icon_size / 2.0f, corner.y + icon_size / 2.0f};
    // The squares lie 16 px apart, so the pointer is in at most one and at most one tooltip is
    // queued. The first has its corner at (-24, -24) and its centre at (-16, -16).
    if (!ui_component::rect_contains(square_centre, {icon_size, icon_size}, game.input.mouse)) continue;
    TooltipRequest request;
    if (const Relic* r = items[i].as_relic()) {
      request.lines = relic::tooltip_lines(*r, game.locale);
    } else {
      // Whatever is not a relic must be an entity, as the result is dereferenced unchecked.
      request.lines = items[i].as_entity()->tooltip_lines({}, game.locale);
    }
    request.priority = 128;
    game.tooltip_requests.push_back(std::move(request));
  }
}

std::string_view requirement::frame_sprite(const Unlockable& u, bool wide) {
  switch (u.kind) {
    case Unlockable::Biome: return "chunk_dirt";
    case Unlockable::Guild: return "ui_gcontainer_guild";
    case Unlockable::Mode: return wide ? "frames_info" : "ui_gcontainer_guild";
  }
  return "ui_gcontainer_guild";
}

std::string_view requirement::medal_sprite(int64_t best_day) {
  // Each limit belongs to the better medal: day 14 is wood, day 15 bronze, day 30 and beyond
  // diamond. Zero or less gives an empty name, so callers must test the day first.
  if (best_day <= 0) return {};
  if (best_day < 15) return "wood_medal";
  if (best_day < 20) return "bronze_medal";
  if (best_day < 25) return "silver_medal";
  if (best_day < 30) return "gold_medal";
  return "diamond_medal";
}

void requirement::draw_best_day_medal(SpriteList& sprites, Vec2 centre, Game& game, int64_t day) {
  if (day <= 0) return;
  const ArenaShelf16& atlas = game.render_context.atlas;
  const std::string_view name = medal_sprite(day);
  // The number stands on the medal's disc, no wider than the medal, centred
  // 1 px right of its middle as long as that keeps it on the medal.
  const std::optional<Rect> medal_rect = atlas.sprite_rect(name);
  const float half = (medal_rect ? static_cast<float>(medal_rect->size.x) : 20.0f) / 2.0f;
  const std::string number = hud::fit_figure(day, 2.0f * half, atlas);
  const float w = render_text::measure_text(number, atlas);
  // With half 10, a number 12 wide starts at centre - 5, its middle 1 px right. One 20 wide would
  // start at centre - 9 and overrun, so it is pulled back to centre - 10. The outer max lets the
  // left edge win if the text is still too wide.
  const float x = std::max(std::min(centre.x + 1.0f - w / 2.0f, centre.x + half - w), centre.x - half);
  render_text::draw_text(sprites, number, x, centre.y + 36.0f, -0.99f, atlas, 1.0f, false);
  Sprite medal = sprite::natural(name, {centre.x, centre.y + 30.0f}, -0.989f, true, true, white);
  // Centred across only, so y is the medal's top edge and the number starts 6 px below it.
  medal.centre_y = false;
  sprites.push_back(std::move(medal));
}

bool requirement::draw_unlock_card(const Unlockable& u, bool clickable, bool wide, Vec2 centre, SpriteList& sprites,
                                   Game& game) {
  const std::optional<Requirement> unmet = unlockable::first_unmet_requirement(u, game.progress);
  const bool unlocked = !unmet.has_value();
  const Vec2 size = wide ? wide_card_size : small_card_size;
  // A locked or unclickable card goes in as disabled: it can't be clicked but still reports
  // hovering, which the tooltip below needs.
  const Interaction i = ui_component::interact_rect(centre, game, std::nullopt, unlocked && clickable, size);

  const float b = clickable && i.hovered ? 1.3f : 1.0f;
  sprites.push_back(sprite::natural(frame_sprite(u, wide), centre, -0.94f, true, true, Colour{b, b, b, 1.0f}));

  // Only the content shifts on a wide card; frame and medal stay on the card's centre.
  DrawAnchor anchor{{wide ? centre.x + wide_content_offset : centre.x, centre.y}, -0.95f};
  if (unlocked) {
    switch (u.kind) {
      case Unlockable::Biome: {
        // The id must be a valid code for its kind, since the lookup is dereferenced unchecked
        // here and in the cases below.
        const Biome biome = *biome::from_code(u.id);
        const biome_preview::PreviewFrame frame{game.level.fake_tick, game.input.mouse, game.locale,
                                                game.render_context.atlas, game.tooltip_requests};
        biome_preview::draw_preview(biome, sprites, anchor.position, anchor.depth, frame);
        if (auto it = game.progress.maps_day_survived.find(biome); it != game.progress.maps_day_survived.end()) {
          draw_best_day_medal(sprites, centre, game, it->second);
        }
        break;
      }
      case Unlockable::Guild: {
        const Guild g = *guild::from_code(u.id);
        guild::draw_starting_upgrades(g, sprites, anchor, game);
        const auto& pairs = game.progress.map_guilds_day_survived;
        // Keyed by map and guild together, so the same guild's medal can change with the chosen
        // map.
        if (auto it = pairs.find({game.chosen_map, g}); it != pairs.end()) {
          draw_best_day_medal(sprites, centre, game, it->second);
        }
        break;
      }
      case Unlockable::Mode: mode::push_icon(*mode::from_code(u.id), sprites, anchor, i.hovered); break;
    }
  } else if (std::optional<std::string_view> icon = requirement::icon(*unmet, game.progress)) {
    sprites.push_back(sprite::natural(*icon, anchor.position, -0.95f, true, true, white));
  }

  const std::string heading = unlockable::heading_text(u, game.locale, game.progress);
  std::optional<std::string> description;
  // An unlocked biome or guild gets no description, hence no card tooltip to compete with those of
  // the guild's item icons.
  if (unmet) {
    description = requirement::text(*unmet, game.locale);
  } else if (u.kind == Unlockable::Mode) {
    description = mode::description(*mode::from_code(u.id), game.locale);
  }

  if (wide) {
    std::string joined = heading;
    if (description) joined += "\n" + *description;
    const std::vector<std::string> lines = render_text::wrap_text(joined, wide_card_size.x, game.render_context.atlas);
    const float n = static_cast<float>(lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
      // Lines are 15 px apart and the block is centred on the card: three lines start at -22.5,
      // -7.5 and +7.5 from its centre.
      draw_centred_text(sprites, game, lines[k], centre.x, centre.y - 7.5f * n + 15.0f * static_cast<float>(k), -0.98f);
    }
  } else {
    draw_centred_text(sprites, game, unlockable::title_text(u, game.locale, game.progress), centre.x, centre.y - 59.0f,
                      -0.98f);
    if (description && i.hovered) {
      TooltipRequest request;
      request.lines = {heading, *description};
      request.priority = 128;
      game.tooltip_requests.push_back(std::move(request));
    }
  }
  return i.clicked;
}

}  // namespace tk
