/*
 * Supplies the HUD text of an action and decides whether the action may run. A BuildMenu action
 * takes its text from the entity kind in its build-bar slot; other actions use their own locale
 * key or the generic tooltip. Enabling works on plain facts: `tutorial_gate` turns the current
 * tutorial stage into a verdict, which `is_enabled` combines with phase, top menu and undo
 * history. The `Game` overloads fetch those facts and forward.
 */
#include "ui/action.h"

#include <algorithm>
#include <variant>

#include "app/game.h"
#include "content/description_text.h"
#include "content/type_entity.h"
#include "lib/lib.h"
#include "state/level.h"

namespace tk {
namespace action {
namespace {

using K = Action::Kind;

// The result refers into the level's build bar, so don't keep it across a change of that list.
const EntityType& build_slot_kind(const Action& a, const Level& level) {
  // With 5 slots, indices 0 to 4 pass; an empty bar rejects every index.
  TK_ASSERT(a.index >= 0 && static_cast<size_t>(a.index) < level.build_menu.size(),
            "No build slot for action: {} (build bar of {})", fmt_debug(a), level.build_menu.size());
  return level.build_menu[static_cast<size_t>(a.index)];
}

}  // namespace

std::string title(const Action& a, const Level& level, const Locale& locale) {
  if (a.kind == K::BuildMenu) return locale::text(locale, build_slot_kind(a, level).locale_key(), "title");
  return locale::text(locale, locale_key(a), "title");
}

std::vector<std::string> tooltip(const Action& a, const Level& level, const Locale& locale) {
  if (a.kind != K::BuildMenu) return generic_tooltip(a, locale);
  const EntityType& kind = build_slot_kind(a, level);
  std::optional<std::string> category = kind.category_label(level.relics, locale);
  std::string description = locale::text(locale, kind.locale_key(), "tooltip");
  std::string text = category ? *category + "\n" + description : description;
  return ui_buttons::fill_description_stats({text}, kind);
}

TutorialGateState tutorial_gate_state(const Level& level, bool tutorial_on,
                                      std::span<const std::pair<TutorialStage, bool>> stages, bool idle_tumkins) {
  TutorialGateState st;
  st.tutorial_on = tutorial_on;
  // Only the span is copied, so the caller's stage array must outlive the returned state.
  st.stages = stages;
  st.gold = level.gold;
  st.house_cost = EntityType(EntityType::House).build_cost();
  st.tumkin_cost = EntityType::tumkin(TumkinKind::KnifeTumkin).build_cost();
  st.sunflower_cost = EntityType(EntityType::Sunflower).build_cost();
  // Either source is enough: a hand in the Moving state keeps this true when `idle_tumkins` is
  // false.
  st.tumkins_to_move = idle_tumkins || std::holds_alternative<Hand::Moving>(level.hand);
  st.owns_shackles = relic::is_owned(level.relics, Relic::Shackles);
  return st;
}

TutorialGate tutorial_gate(Action::Kind kind, const TutorialGateState& st) {
  const bool open_shop = kind == K::OpenShop;
  const bool end_turn = kind == K::EndTurn;
  std::optional<TutorialStage> stage = tutorial::current_stage(st);
  if (!stage) return end_turn ? TutorialGate::PhaseCheck : TutorialGate::Enabled;
  switch (*stage) {
    case TutorialStage::StartRound:
      if (open_shop) return TutorialGate::Enabled;
      // The phase isn't known here, so PhaseCheck leaves the decision to `is_enabled`. Undo is
      // disabled at this stage.
      return end_turn ? TutorialGate::PhaseCheck : TutorialGate::Disabled;
    case TutorialStage::CheckShop: return open_shop ? TutorialGate::Enabled : TutorialGate::Disabled;
    default: return TutorialGate::Disabled;
  }
}

bool is_enabled(const Action& a, const EnabledState& st) {
  const bool building = st.phase == 3 && st.top == MenuState::Game;
  switch (a.kind) {
    case K::OpenShop: return tutorial_gate(a.kind, st.tutorial) == TutorialGate::Enabled;
    case K::EndTurn: {
      TutorialGate gate = tutorial_gate(a.kind, st.tutorial);
      return gate == TutorialGate::Enabled || (gate == TutorialGate::PhaseCheck && building);
    }
    case K::Undo:
      return !st.undo_history_empty && tutorial_gate(a.kind, st.tutorial) == TutorialGate::Enabled;
    // Calling an empty std::function throws, so it is tested first; with none set, build slots
    // stay disabled.
    case K::BuildMenu: return building && st.tutorial_allows_slot && st.tutorial_allows_slot(a.index);
    case K::IdleTumkin: return st.idle_tumkins;
    // Speed stops at 7 and 1: at 7 only SpeedDown is enabled, at 1 only SpeedUp.
    case K::SpeedUp: return st.speed != 7;
    case K::SpeedDown: return st.speed != 1;
    case K::Pause: return st.phase != 3;
    default: return true;
  }
}

bool is_enabled(const Action& a, const Game& game) { return is_enabled(a, game.enabled_state()); }
std::string title(const Action& a, const Game& game) { return title(a, game.level, game.locale); }
std::vector<std::string> tooltip(const Action& a, const Game& game) { return tooltip(a, game.level, game.locale); }

}  // namespace action
}  // namespace tk
