/*
 * Works out which tutorial stage is current and shows it. Nothing stores the current stage:
 * current_stage derives it on each call from a StageFacts snapshot, so it can move back and forth
 * as gold changes. The panel, the glow and the build-slot test all go through that one function
 * and therefore agree when given the same stage list. Only complete_stage changes a done flag
 * here, and it changes the list held by game.
 */
#include "ui/tutorial.h"

#include <algorithm>
#include <variant>

#include "app/game.h"
#include "content/type_entity.h"
#include "render/render_text.h"
#include "sim/income.h"
#include "sim/tumkin_attack.h"
#include "ui/hud.h"
#include "ui/warning.h"

namespace tk::tutorial {

// These strings are part of the locale keys built in stage_text, so changing one also changes
// which text is looked up.
const char* stage_name(TutorialStage stage) {
  switch (stage) {
    case TutorialStage::MoveCamera: return "MoveCamera";
    case TutorialStage::BuyHouse: return "BuyHouse";
    case TutorialStage::BuyTumkin: return "BuyTumkin";
    case TutorialStage::MoveTumkin: return "MoveTumkin";
    case TutorialStage::BuyCrops: return "BuyCrops";
    case TutorialStage::StartRound: return "StartRound";
    case TutorialStage::CheckShop: return "CheckShop";
  }
  return "MoveCamera";
}

// A stage is passed over, not waited for. With MoveCamera done, 50 gold, a house at 60 and a
// tumkin at 40, BuyHouse is skipped and BuyTumkin is current; once the gold reaches 60, BuyHouse
// is current again.
std::optional<TutorialStage> current_stage(const StageFacts& st) {
  if (!st.tutorial_on) return std::nullopt;
  for (const auto& [stage, done] : st.stages) {
    if (done) continue;
    switch (stage) {
      case TutorialStage::MoveCamera:
      case TutorialStage::StartRound:
      case TutorialStage::CheckShop: return stage;
      case TutorialStage::BuyHouse:
        if (st.gold >= st.house_cost) return stage;
        // This break leaves the switch only, so the loop goes on to the next stage.
        break;
      case TutorialStage::BuyTumkin:
        if (st.gold >= st.tumkin_cost) return stage;
        break;
      case TutorialStage::MoveTumkin:
        if (st.tumkins_to_move && !st.owns_shackles) return stage;
        break;
      case TutorialStage::BuyCrops:
        if (st.gold >= st.sunflower_cost) return stage;
        break;
    }
  }
  return std::nullopt;
}

// The stages in the result are a span, not a copy, so the list behind them must outlive the facts
// and must not be resized while they are in use.
StageFacts stage_facts(const Game& game) {
  return action::tutorial_gate_state(game.level, game.settings.tutorial, game.tutorial_stages,
                                     hud::idle_tumkin_count(game) > 0);
}

std::optional<TutorialStage> current_stage(const Game& game) { return current_stage(stage_facts(game)); }

void complete_stage(Game& game, TutorialStage stage) {
  auto it = std::find_if(game.tutorial_stages.begin(), game.tutorial_stages.end(),
                         [&](const auto& entry) { return entry.first == stage; });
  // A stage that is missing or already done is left alone, so callers may repeat the call every
  // frame without repeating the sound.
  if (it == game.tutorial_stages.end() || it->second) return;
  it->second = true;
  game.play_sound("event:/Events/QuestComplete");
}

bool highlights_build_slot(std::span<const std::pair<TutorialStage, bool>> stages, const Game& game, int32_t slot) {
  StageFacts facts = stage_facts(game);
  // The caller's list takes the place of the game's own; gold, costs and the other facts still
  // come from game.
  facts.stages = stages;
  const std::optional<TutorialStage> stage = current_stage(facts);
  // Without a current stage no slot is held back.
  if (!stage) return true;
  const std::vector<EntityType>& bar = game.level.build_menu;
  // The sign is tested before the cast, since -1 as size_t would become a huge index. A slot
  // outside the bar gives null, which the purchase stages below answer with false.
  const EntityType* kind =
      slot >= 0 && static_cast<size_t>(slot) < bar.size() ? &bar[static_cast<size_t>(slot)] : nullptr;
  switch (*stage) {
    case TutorialStage::StartRound:
    case TutorialStage::CheckShop: return true;
    // Any kind that gives housing counts, not just House, and the relics owned can affect which
    // kinds do.
    case TutorialStage::BuyHouse: return kind && tumkin::housing_value(*kind, game.level.relics) > 0;
    case TutorialStage::BuyTumkin: return kind && kind->kind == EntityType::Tumkin;
    case TutorialStage::BuyCrops: return kind && type_entity::is_crop(kind->kind);
    // These stages ask for no purchase, so they hold back the whole bar.
    case TutorialStage::MoveCamera:
    case TutorialStage::MoveTumkin: return false;
  }
  return false;
}

void check_frame_stages(Game& game) {
  // Copied first: completing a stage does not change which entries are checked.
  const auto stages = game.tutorial_stages;
  for (const auto& [stage, done] : stages) {
    // Day 4 is the first on which this completes the stage.
    if (stage == TutorialStage::MoveTumkin && game.level.day_n > 3) complete_stage(game, stage);
    // Both conditions are needed. With a sunflower at 10 gold and a crop standing, 12 gold keeps
    // the stage open and 10 completes it.
    if (stage == TutorialStage::BuyCrops &&
        game.level.gold <= EntityType(EntityType::Sunflower).build_cost() && income::count_crops(game.level) != 0) {
      complete_stage(game, stage);
    }
  }
}

std::vector<std::string> stage_text(TutorialStage stage, const Locale& texts) {
  const std::string text = locale::text(texts, std::string("TutStage_") + stage_name(stage), "text");
  std::vector<std::string> lines;
  size_t start = 0;
  // Empty lines are kept: "a\n\nb" gives three entries, and an empty text gives one empty entry,
  // so the result is never empty.
  while (true) {
    const size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

void draw_stage_panel(std::span<const std::pair<TutorialStage, bool>> stages, SpriteList& sprites, Vec2 origin,
                      Game& game) {
  StageFacts facts = stage_facts(game);
  facts.stages = stages;
  const std::optional<TutorialStage> stage = current_stage(facts);
  if (!stage) return;
  const auto& atlas = game.render_context.atlas;
  render_text::draw_text(sprites, "|cA8CA58FF" + locale::text(game.locale, "UI_Tut_Title", "text"), origin.x,
                         origin.y, -0.98f, atlas, 1.0f, false);
  const std::vector<std::string> lines = stage_text(*stage, game.locale);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The title takes the first row, hence i + 1: with the origin at y 50 the first text line is
    // at 65.
    render_text::draw_text(sprites, lines[i], origin.x, origin.y + 15.0f * static_cast<float>(i + 1), -0.98f, atlas,
                           1.0f, false);
  }
}

// The glow goes by slot number while highlights_build_slot goes by kind, so the order of the first
// three build-bar entries matters here.
void draw_glow(TutorialStage stage, Game& game, SpriteList& sprites) {
  std::optional<HudButton> target;
  switch (stage) {
    case TutorialStage::BuyHouse: target = HudButton::build_menu(0); break;
    case TutorialStage::BuyTumkin: target = HudButton::build_menu(1); break;
    case TutorialStage::BuyCrops: target = HudButton::build_menu(2); break;
    case TutorialStage::StartRound: target = HudButton::end_turn(); break;
    case TutorialStage::CheckShop: target = HudButton::shop(); break;
    // MoveCamera and MoveTumkin concern no button and get no glow.
    default: return;
  }
  const auto phase = static_cast<int32_t>(game.level.game_state);
  // Over the shop panel while it is open, so the way out stays marked.
  const float depth = stage == TutorialStage::CheckShop && phase <= 1 ? -1.0f : -0.9011f;
  // The glow runs through 16 cells of two ticks each: tick 37 gives 18 % 16, cell 2.
  sprites.push_back(Sprite{.name = "ui_button_glow_green",
                           .colour = {1.0f, 1.0f, 1.0f, 1.0f},
                           .size = {0.0f, 0.0f},
                           .grid = {1, 16},
                           .cell = {0, static_cast<int32_t>((game.level.fake_tick / 2) % 16)},
                           .position = target->position(game).position,
                           .depth = depth,
                           .centre_x = true,
                           .centre_y = true});
}

void show_current_stage(std::span<const std::pair<TutorialStage, bool>> stages, SpriteList& sprites, Game& game) {
  StageFacts facts = stage_facts(game);
  facts.stages = stages;
  const std::optional<TutorialStage> stage = current_stage(facts);
  if (!stage) return;
  // The panel derives the stage again from the same list, so it matches the stage handed to
  // draw_glow.
  draw_stage_panel(stages, sprites, Vec2{10.0f, 50.0f}, game);
  draw_glow(*stage, game, sprites);
}

}  // namespace tk::tutorial
