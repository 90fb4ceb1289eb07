// The actions in play: whether an action may run, its HUD title and tooltip
// for the current level, and carrying it out on the game. The command record
// itself, its names, sprites and default keys are in content/action.h.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/ivec2.h"
#include "content/action.h"
#include "state/entity.h"
#include "ui/tutorial.h"
#include "ui/menu/menu_state.h"
#include "util/locale.h"

namespace tk {

struct Game;
struct Level;

namespace action {

// The title shown on the HUD: for BuildMenu(n) the title of the kind in slot n
// of the level's build bar, else the action's "title" text.
std::string title(const Action& a, const Level& level, const Locale& locale);
// For BuildMenu(n) the kind's category line and description with its stats
// filled in, else the generic tooltip. The HUD asks only for slots it shows:
// another slot is a fatal error.
std::vector<std::string> tooltip(const Action& a, const Level& level, const Locale& locale);

// Carries the action out on the game (ui/action_perform.cpp). Called only
// for actions `action::is_enabled` allowed in the same frame; with the cheats
// mode on, the cheat step follows the action's own effect.
void perform(const Action& a, Game& game);

// Fresh copies of the pairs whose kind is on the build bar, in order, each at
// the same offset: a new entity of the same kind (payload included) with a
// seed from `rng` and, for a tumkin, a new name. Nothing else is carried over.
// Dropped pairs do not advance `rng`.
std::vector<std::pair<Entity, IVec2>> copy_entities(std::span<const std::pair<Entity, IVec2>> pairs,
                                                    std::span<const EntityType> build_menu, uint32_t& rng,
                                                    const Locale& locale);

// --- Enabling ---------------------------------------------------------------
// Whether an action may run is decided from the game at the moment of asking.
// These are the facts it reads, so the rules can be checked on their own.

// What the tutorial gate of OpenShop, EndTurn and Undo reads.
using TutorialGateState = tutorial::StageFacts;

enum class TutorialGate : uint8_t {
  Disabled,
  Enabled,
  PhaseCheck,  // EndTurn only: enabled in the build phase with the game on top
};

// What the current tutorial stage (tutorial::current_stage) allows.
TutorialGate tutorial_gate(Action::Kind kind, const TutorialGateState& state);

// The gate's facts that live in the level; the rest come from the game.
TutorialGateState tutorial_gate_state(const Level& level, bool tutorial_on,
                                      std::span<const std::pair<TutorialStage, bool>> stages, bool idle_tumkins);

struct EnabledState {
  int32_t phase = 3;  // the level phase; 3 is build
  MenuState::Kind top = MenuState::Game;  // top of the menu stack
  bool undo_history_empty = true;
  int32_t speed = 4;
  // The current (else the previous) route preview has idle tumkins.
  bool idle_tumkins = false;
  TutorialGateState tutorial;
  // Whether the tutorial allows build-bar slot n (tutorial::highlights_build_slot).
  std::function<bool(int32_t slot)> tutorial_allows_slot;
};

bool is_enabled(const Action& a, const EnabledState& state);

// The game's view of the above, read at the moment of asking: the HUD asks
// every frame, the key handler at the moment of the press.
bool is_enabled(const Action& a, const Game& game);
std::string title(const Action& a, const Game& game);
std::vector<std::string> tooltip(const Action& a, const Game& game);

}  // namespace action
}  // namespace tk
