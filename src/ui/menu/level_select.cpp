/*
 * Draws the two selection pages that lead into a campaign run and handles their clicks. A chosen
 * map is stored in the game and the guild page is pushed on top of the map page; a chosen guild
 * joins that stored map in the pending run, and a fade begins. Both pages work in the same order:
 * heading, Back, cards, then the page stepper. Back and a map click change the menu stack in the
 * middle of a frame, so the code checks after them whether the page may still go on.
 */
#include "ui/menu/level_select.h"

#include <string>

#include <fmt/format.h>

#include "app/game.h"
#include "render/render_text.h"
#include "ui/menu/list_menu.h"
#include "ui/menu/stepper_row.h"
#include "ui/menu/transitions.h"
#include "ui/unlock_card.h"
#include "ui/warning.h"
#include "util/locale.h"

namespace tk {
namespace {

void draw_heading(Game& game, SpriteList& list, std::string_view colour, std::string_view key) {
  list_menu::draw_heading(game, list, std::string(colour) + locale::text(game.locale, key, "text"), 10.0f, -0.95f);
}

// The page is zero-based and shown from one: page 0 of 2 reads "1/2".
std::string page_label(Game& game, uint64_t page, uint64_t count) {
  std::string label = locale::text(game.locale, "UI_Text_Page", "text");
  locale::replace_all(label, "#page_number#", fmt::format("{}/{}", page + 1, count));
  return label;
}

// Whether the screen that drew this frame is still the one on top. A click
// that changed screens ends the old screen's frame: its stepper would
// otherwise replace the new top entry.
bool still_on_top(const Game& game, MenuState state) { return menu_state::top(game.menu_stack) == state; }

}  // namespace

namespace level_select {

// Every page must fill all eight cells, since the drawing loop pairs entry k with grid_centres[k].
const std::array<std::array<Biome, 8>, page_count> pages = {{
    {Biome::Forest, Biome::Swamp, Biome::Desert, Biome::Tundra, Biome::Jungle, Biome::Graveyard, Biome::Wasteland,
     Biome::Portal},
    {Biome::Steppe, Biome::Sewers, Biome::EnchantedForest, Biome::Underworld, Biome::Islands, Biome::Islands,
     Biome::Islands, Biome::Islands},
}};

// Columns are 100 px apart and rows 120 px; the middle of the grid is x 320, the same x as the
// page stepper.
const std::array<Vec2, 8> grid_centres = {{
    {170.0f, 112.0f},
    {270.0f, 112.0f},
    {370.0f, 112.0f},
    {470.0f, 112.0f},
    {170.0f, 232.0f},
    {270.0f, 232.0f},
    {370.0f, 232.0f},
    {470.0f, 232.0f},
}};

void show_level_select(Game& game, SpriteList& list, uint64_t page) {
  const MenuState self(MenuState::LevelSelect, page);
  draw_heading(game, list, render_text::red, "UI_Text_Choose_Map");
  // A click on Back has already taken this page off the stack, so no card may be handled after it.
  if (list_menu::draw_back_button(game, list)) return;
  // The remainder keeps the index in range for any page number in the menu entry: 5 gives page 1
  // of the two.
  const auto& entries = pages[page % page_count];
  for (size_t k = 0; k < entries.size(); ++k) {
    const Biome b = entries[k];
    const Unlockable u{Unlockable::Biome, static_cast<uint8_t>(b)};
    if (requirement::draw_unlock_card(u, true, false, grid_centres[k], list, game)) {
      game.play_sound("event:/Events/BigButton");
      // The guild page reads this map when it builds the run, so it has to be set by the time a
      // guild is clicked.
      game.chosen_map = b;
      // Pushed on top rather than put in place of the map page, which stays beneath it in the
      // stack.
      game.menu_stack.push_back(MenuState(MenuState::GuildSelect, 0));
    }
  }
  if (still_on_top(game, self)) show_page_stepper(game, list, page);
}

void show_page_stepper(Game& game, SpriteList& list, uint64_t page) {
  menu_state::step_map_page(Vec2{320.0f, 292.0f}, -0.95f, game, list, menu_state::camera_key_pressed(game, false),
                            true, menu_state::camera_key_pressed(game, true), true,
                            page_label(game, page % page_count, page_count), page % page_count);
}

}  // namespace level_select

namespace guild_select {

// These entries use the map page's grid centres, so here too a page is eight entries in the same
// cell order.
const std::array<std::array<Guild, 8>, page_count> pages = {{
    {Guild::Rogues, Guild::Lumberjacks, Guild::Rangers, Guild::Champions, Guild::Militia, Guild::Scavengers,
     Guild::Wizards, Guild::Gardeners},
    {Guild::Squatters, Guild::Highlander, Guild::Townsfolk, Guild::Inquisition, Guild::Vampires, Guild::Farmers,
     Guild::Cryomancers, Guild::Weeds},
    {Guild::Prisoners, Guild::Foragers, Guild::Beekeepers, Guild::Monks, Guild::Phalanx, Guild::Demomen,
     Guild::Gamblers, Guild::Capitalists},
}};

void show_guild_select(Game& game, SpriteList& list, uint64_t page) {
  const MenuState self(MenuState::GuildSelect, page);
  draw_heading(game, list, "|cA8CA58FF", "UI_Text_Choose_Guild");
  if (list_menu::draw_back_button(game, list)) return;
  const auto& entries = pages[page % page_count];
  for (size_t k = 0; k < entries.size(); ++k) {
    const Guild g = entries[k];
    const Unlockable u{Unlockable::Guild, static_cast<uint8_t>(g)};
    if (requirement::draw_unlock_card(u, true, false, level_select::grid_centres[k], list, game)) {
      game.level.guild = g;
      game.play_sound("event:/Events/BigButton");
      game.chosen_guild = g;
      // The run is described before the fade to start_run is requested, so the description is
      // complete by the time that transition runs.
      game.pending_run = RunType(RunCampaign{game.chosen_map, g});
      transitions::start_fade(game, transitions::start_run);
    }
  }
  if (still_on_top(game, self)) show_page_stepper(game, list, page);
}

void show_page_stepper(Game& game, SpriteList& list, uint64_t page) {
  menu_state::step_guild_page(Vec2{320.0f, 292.0f}, -0.96f, game, list, menu_state::camera_key_pressed(game, false),
                              true, menu_state::camera_key_pressed(game, true), true,
                              page_label(game, page % page_count, page_count), page % page_count);
}

}  // namespace guild_select
}  // namespace tk
