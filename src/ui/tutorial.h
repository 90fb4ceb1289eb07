// The tutorial of a campaign run on Forest with the Rogues: seven stages in
// order, a panel with the current stage's text, a green glow on the button it
// is about, and the actions and build slots that would lead elsewhere held
// back while a stage is current. Stages are completed by the player's actions
// elsewhere (camera, placing, ending the turn, the shop), each with the quest
// sound; the tutorial setting hides the panel and lifts the restrictions but
// never stops a stage from being completed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/vec2.h"
#include "render/sprite.h"

namespace tk {

struct Game;
struct Locale;

enum class TutorialStage : uint8_t {
  MoveCamera = 0,
  BuyHouse = 1,
  BuyTumkin = 2,
  MoveTumkin = 3,
  BuyCrops = 4,
  StartRound = 5,
  CheckShop = 6,
};

namespace tutorial {

inline constexpr std::array<TutorialStage, 7> stage_order = {
    TutorialStage::MoveCamera, TutorialStage::BuyHouse,   TutorialStage::BuyTumkin, TutorialStage::MoveTumkin,
    TutorialStage::BuyCrops,   TutorialStage::StartRound, TutorialStage::CheckShop,
};

// The seven stages in order, each with the given done flag.
inline std::vector<std::pair<TutorialStage, bool>> all_stages(bool done) {
  std::vector<std::pair<TutorialStage, bool>> list;
  for (TutorialStage s : stage_order) list.emplace_back(s, done);
  return list;
}

// "MoveCamera" …; the text key is "TutStage_" + this.
const char* stage_name(TutorialStage stage);

// What the stages' prerequisites read.
struct StageFacts {
  bool tutorial_on = true;  // the tutorial setting
  std::span<const std::pair<TutorialStage, bool>> stages;  // (stage, done), in order
  int64_t gold = 0;
  int32_t house_cost = 0;      // build cost of House
  int32_t tumkin_cost = 0;     // build cost of a knife tumkin
  int32_t sunflower_cost = 0;  // build cost of Sunflower
  // The route preview has idle tumkins, or the hand is moving entities.
  bool tumkins_to_move = false;
  bool owns_shackles = false;
};

// The first stage not done whose prerequisite holds; a purchase the player
// cannot afford yet, or MoveTumkin with nothing to move (or with Shackles),
// is passed over. None with the tutorial off.
std::optional<TutorialStage> current_stage(const StageFacts& facts);
std::optional<TutorialStage> current_stage(const Game& game);
StageFacts stage_facts(const Game& game);

// Marks the first entry of the stage done, with the quest sound the first time.
void complete_stage(Game& game, TutorialStage stage);

// Whether build-bar slot `slot` may be used under the current stage.
bool highlights_build_slot(std::span<const std::pair<TutorialStage, bool>> stages, const Game& game, int32_t slot);

// The interface frame's checks in the build phase: MoveTumkin after day 3,
// BuyCrops once a crop stands and the gold is down to a sunflower's cost.
void check_frame_stages(Game& game);

// The stage's text lines.
std::vector<std::string> stage_text(TutorialStage stage, const Locale& texts);

// The panel at (10, 50) and the glow on the stage's button.
void show_current_stage(std::span<const std::pair<TutorialStage, bool>> stages, SpriteList& sprites, Game& game);
void draw_stage_panel(std::span<const std::pair<TutorialStage, bool>> stages, SpriteList& sprites, Vec2 origin,
                      Game& game);
void draw_glow(TutorialStage stage, Game& game, SpriteList& sprites);

}  // namespace tutorial
}  // namespace tk
