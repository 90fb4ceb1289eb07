// Performing actions: the one place where a pressed action takes effect on the
// game. The interface pass calls `action::perform` for every action that
// `action::is_enabled` allowed in the same frame (the HUD buttons when pressed,
// and each of the actions ToggleDebug … RotateCCW once per frame on every
// screen). The cheat step runs after the action's own effect, only with the
// cheats mode on.
//
// Sections: [Copies] fresh entities for copy and paste, [Steps] the actions
// with several steps, [Cheats] the cheat step, [Perform] the dispatch.
#include <algorithm>
#include <variant>

#include "content/upgrade.h"
#include "app/screenshots.h"
#include "app/game.h"
#include "app/settings_apply.h"
#include "core/saturate.h"
#include "sim/level_phase.h"
#include "sim/path_requests.h"
#include "app/locale_switch.h"
#include "ui/action.h"
#include "ui/build.h"
#include "ui/tutorial.h"
#include "ui/ui_world.h"
#include "sim/shop_offers.h"
#include "util/log.h"

namespace tk {

// ---------------------------------------------------------------------------
// [Copies]

std::vector<std::pair<Entity, IVec2>> action::copy_entities(std::span<const std::pair<Entity, IVec2>> pairs,
                                                            std::span<const EntityType> build_menu, uint32_t& rng,
                                                            const Locale& locale) {
  std::vector<std::pair<Entity, IVec2>> copies;
  for (const auto& [entity, offset] : pairs) {
    // Kinds no longer on the build bar are dropped without touching the seed
    // state, so the names of the others do not depend on them.
    if (!entity.ty.is_in_list(build_menu)) continue;
    copies.emplace_back(Entity::make(entity.ty, rng, locale), offset);
  }
  return copies;
}

namespace {

// ---------------------------------------------------------------------------
// [Steps]

void open_shop(Game& game) {
  build::return_held_entity(game);
  game.shop_visited = true;
  tutorial::complete_stage(game, TutorialStage::CheckShop);
  SimContext ctx = game.sim_context();
  level::set_game_state(ctx, GameState::ShopSlideIn);
  game.play_sound("event:/Events/ShopEnter");
}

void end_turn(Game& game) {
  level_stale::wait_path_result(game.level_stale, build::path_inputs(game));
  game.speed = 4;  // every raid starts at normal speed
  tutorial::complete_stage(game, TutorialStage::StartRound);
  // Undo reaches back only within one build phase.
  game.undo_history.clear();
  build::return_held_entity(game);
  SimContext ctx = game.sim_context();
  level::set_game_state(ctx, GameState::PreRaid);
  game.play_sound("event:/Events/UiBuildMenuAppear");
  game.sound.set_parameter("parameter:/Raid", 1.0f);
}

void undo(Game& game) {
  // Enabled only with a snapshot to go back to; anything else is left alone.
  std::vector<HeldItem> return_list;
  std::optional<Level> snapshot = game.undo_history.pop(&return_list);
  if (!snapshot) return;
  game.level = std::move(*snapshot);
  // The snapshot's hand goes back through the return list of its own moment.
  game.return_list = std::move(return_list);
  game.defeat_under_way = false;  // another level: its defeat is still to come
  // Coins still flying stand for amounts the snapshot already counts.
  game.effects.coins.clear();
  build::return_held_entity(game);
  Level& level = game.level;
  level.disp_gold = level.gold;
  level.disp_lives = level.lives;
  level.disp_banish = level.banish_credits;
  level_stale::mark_stale(game.level_stale);
  level.save(game.saves, level::file_name);
}

void idle_tumkin(Game& game) {
  // Enabled only while the route preview lists idle tumkins. The set has no
  // order; the topmost, then leftmost, is taken so that a press is repeatable.
  const PathPreview* shown = level_stale::preview(game.level_stale);
  if (shown == nullptr || shown->idle_tumkins.empty()) return;
  const IVec2 cell = *std::min_element(shown->idle_tumkins.begin(), shown->idle_tumkins.end(), [](IVec2 a, IVec2 b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  build::pick_up_entity(game, cell);
}

void copy(Game& game) {
  Level& level = game.level;
  if (auto* moving = std::get_if<Hand::Moving>(&level.hand)) {
    std::vector<std::pair<Entity, IVec2>> carried;
    for (const HeldItem& item : moving->items) carried.emplace_back(item.entity, item.cell);
    std::vector<std::pair<Entity, IVec2>> copies =
        action::copy_entities(carried, level.build_menu, game.rng_free, game.locale);
    build::return_held_entity(game);
    if (copies.empty()) {
      level.hand = Hand::CopyReady{};
    } else {
      Hand::BuildingMultiple held;
      for (auto& [entity, offset] : copies) held.items.push_back({std::move(entity), offset});
      level.hand = std::move(held);
    }
  } else if (auto* box = std::get_if<Hand::StartBox>(&level.hand)) {
    IVec2 start = box->point;
    build::return_held_entity(game);
    build::pick_up_box(game, start, ui_world::mouse_tile(game));
  } else {
    build::return_held_entity(game);
    level.hand = Hand::CopyReady{};
  }
}

void paste(Game& game) {
  Level& level = game.level;
  Hand::BuildingMultiple held;
  for (const auto& [entity, offset] : game.remembered_selection) {
    if (entity.ty.is_in_list(level.build_menu)) held.items.push_back({entity.clone(), offset});
  }
  if (held.items.empty()) {
    game.play_sound("event:/Events/UiInvalid");
    return;
  }
  build::return_held_entity(game);
  level.hand = std::move(held);
  // The maps weigh what the hand holds at the cursor.
  level_stale::mark_stale(game.level_stale);
}

// ---------------------------------------------------------------------------
// [Cheats]

void banish_all_of(Level& level, Rarity rarity) {
  for (const Upgrade& item : upgrade::full_item_list()) {
    if (item.rarity() == rarity) upgrade::add_banished(level.banished, item);
  }
}

void cheat_step(Game& game, Action::Kind kind) {
  Level& level = game.level;
  switch (kind) {
    case Action::Kind::CheatGold:
      level.gold = saturating_add(level.gold, 100);
      level.disp_gold = saturating_add(level.disp_gold, 100);
      break;
    case Action::Kind::CheatBanish:
      level.banish_credits = saturating_add(level.banish_credits, 100);
      level.disp_banish = saturating_add(level.disp_banish, 100);
      break;
    case Action::Kind::CheatReroll: {
      SimContext ctx = game.sim_context();
      upgrade::refill_offers(ctx, false);
      break;
    }
    case Action::Kind::CheatLives:
      level.lives = saturating_add(level.lives, 1);
      level.disp_lives = saturating_add(level.disp_lives, 1);
      break;
    case Action::Kind::CheatMirror: level.banished.clear(); break;
    case Action::Kind::CheatBanishCommon: banish_all_of(level, Rarity::Common); break;
    case Action::Kind::CheatBanishUncommon: banish_all_of(level, Rarity::Uncommon); break;
    case Action::Kind::CheatBanishRare: banish_all_of(level, Rarity::Rare); break;
    case Action::Kind::CheatResetDay:
      // Straight into the build phase, without the entry actions of a phase change.
      level.game_state = GameState::Build;
      for (IVec2 key : level.world.chunk_order()) {
        for (std::optional<Entity>& slot : level.world.chunk_mut(key)->entities) {
          if (slot && slot->ty.kind == EntityType::Spawner) slot->spawns_left = slot->spawn_count;
        }
      }
      break;
    // CheatNextDay is read by the raid-end check; CheatProgress is bound but
    // nothing acts on it.
    default: break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// [Perform]

void action::perform(const Action& a, Game& game) {
  using Kind = Action::Kind;
  switch (a.kind) {
    // Read from the frame's input by the menus, the camera control and the build bar.
    case Kind::Select1:
    case Kind::Select2:
    case Kind::Cancel:
    case Kind::MoveCamera1:
    case Kind::MoveCamera2:
    case Kind::BuildMenu: break;
    case Kind::OpenShop: open_shop(game); break;
    case Kind::CloseShop: {
      SimContext ctx = game.sim_context();
      level::set_game_state(ctx, GameState::ShopSlideOut);
      break;
    }
    case Kind::EndTurn: end_turn(game); break;
    case Kind::Undo: undo(game); break;
    case Kind::IdleTumkin: idle_tumkin(game); break;
    case Kind::CenterCamera: game.camera = Vec2{40.0f, 40.0f}; break;
    case Kind::SpeedUp:
      if (game.speed < 7) game.speed += 1;
      break;
    case Kind::SpeedDown:
      if (game.speed > 1) game.speed -= 1;
      break;
    case Kind::Resume: game.paused = false; break;
    case Kind::Pause: game.paused = true; break;
    case Kind::ToggleDebug: game.debug_overlay = !game.debug_overlay; break;
    case Kind::Screenshot: game.screenshot_requested = true; break;
    case Kind::FullMapScreenshot:
      full_map_screenshot::take_full_map_screenshot(game);
      game.paused = true;
      break;
    case Kind::ResetDebug: game.profiler.reset(); break;
    case Kind::ToggleFullscreen:
      game.settings.fullscreen = !game.settings.fullscreen;
      settings::apply(game.settings, game.window ? &*game.window : nullptr, game.render_context, &game.sound);
      game.settings.save(game.saves);
      break;
    case Kind::ReloadLocale: {
      TK_LOG("reloading locale");
      std::string code = game.settings.locale;
      resource_loading::set_locale(game, code);
      break;
    }
    case Kind::DebugDumpVram:
      TK_LOG("dumping vram");
      vram_dump::dump_vram(game);
      break;
    case Kind::DebugShowEnglish: resource_loading::reload_locale(game, "en"); break;
    case Kind::Copy: copy(game); break;
    case Kind::Paste: paste(game); break;
    case Kind::RotateCW: build::rotate_held_selection(game, -1, 1); break;
    case Kind::RotateCCW: build::rotate_held_selection(game, 1, -1); break;
    // Cheats act only in the cheat step.
    case Kind::CheatProgress:
    case Kind::CheatGold:
    case Kind::CheatBanish:
    case Kind::CheatReroll:
    case Kind::CheatLives:
    case Kind::CheatNextDay:
    case Kind::CheatMirror:
    case Kind::CheatBanishCommon:
    case Kind::CheatBanishUncommon:
    case Kind::CheatBanishRare:
    case Kind::CheatResetDay: break;
  }
  if (game.cheats) cheat_step(game, a.kind);
}

}  // namespace tk
