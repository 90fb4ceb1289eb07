// gen_data <run folder> [<art list source>]: writes the game's generated data
// into the run folder and, when asked, the list of the art it drew as the C++
// table the game is compiled with (see render/game_art.h).
// gen_data --relic-sheet <png>: writes a picture of every relic icon in its
// frame (the README's docs/relics.png).
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace tk::gen {
// Each generator writes its own files; add a line here for a new one.
void write_font(const std::filesystem::path& folder);     // gen_font.cpp
void write_sprites(const std::filesystem::path& folder);  // gen_sprites.cpp
void write_banks(const std::filesystem::path& folder);    // gen_banks.cpp
void write_map_sprites(const std::filesystem::path& folder);  // gen_map_sprites.cpp
void write_coin_sprites(const std::filesystem::path& folder);  // gen_coin_sprites.cpp
void write_summary_sprites(const std::filesystem::path& folder);  // gen_summary_sprites.cpp
void write_ui_sprites(const std::filesystem::path& folder);    // gen_ui_sprites.cpp
void write_path_sprites(const std::filesystem::path& folder);  // gen_path_sprites.cpp
void write_effect_sprites(const std::filesystem::path& folder);  // gen_effect_sprites.cpp
void write_enemy_fx_sprites(const std::filesystem::path& folder);  // gen_enemy_fx_sprites.cpp
void write_enemy_sprites(const std::filesystem::path& folder);  // gen_enemy_sprites.cpp
void write_relic_sprites(const std::filesystem::path& folder);   // gen_relic_sprites.cpp
void write_relic_sheet(const std::filesystem::path& png);        // gen_relic_sprites.cpp
void write_combat_sprites(const std::filesystem::path& folder);  // gen_combat_sprites.cpp
void write_preview_sprites(const std::filesystem::path& folder);  // gen_preview_sprites.cpp
void write_hud_sprites(const std::filesystem::path& folder);     // gen_hud_sprites.cpp
void write_run_sprites(const std::filesystem::path& folder);     // gen_run_sprites.cpp
void write_title_sprites(const std::filesystem::path& folder);   // gen_title_sprites.cpp
void write_cursor_sprites(const std::filesystem::path& folder);  // gen_cursor_sprites.cpp
void write_shop_sprites(const std::filesystem::path& folder);    // gen_shop_sprites.cpp
void write_screen_sprites(const std::filesystem::path& folder);  // gen_screen_sprites.cpp
void write_list_menu_sprites(const std::filesystem::path& folder);  // gen_list_menu_sprites.cpp
void write_game_art_source(const std::filesystem::path& assets, const std::filesystem::path& source);  // gen_draw.cpp
}  // namespace tk::gen

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--relic-sheet") {
    tk::gen::write_relic_sheet(argv[2]);
    return 0;
  }
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: gen_data <run folder> [<art list source>] | gen_data --relic-sheet <png>\n");
    return 2;
  }
  const std::filesystem::path assets = std::filesystem::path(argv[1]) / "assets";
  std::filesystem::create_directories(assets);
  tk::gen::write_font(assets / "font");
  tk::gen::write_sprites(assets / "sprites");
  tk::gen::write_map_sprites(assets / "map");
  tk::gen::write_coin_sprites(assets / "coins");
  tk::gen::write_summary_sprites(assets / "summary");
  tk::gen::write_ui_sprites(assets / "ui");
  tk::gen::write_path_sprites(assets / "paths");
  tk::gen::write_effect_sprites(assets / "effects");
  tk::gen::write_enemy_fx_sprites(assets / "effects");
  tk::gen::write_enemy_sprites(assets / "enemies");
  tk::gen::write_relic_sprites(assets / "relics");
  tk::gen::write_combat_sprites(assets / "effects");
  tk::gen::write_preview_sprites(assets / "previews");
  tk::gen::write_hud_sprites(assets / "hud");
  tk::gen::write_run_sprites(assets / "runs");
  tk::gen::write_title_sprites(assets / "title");
  tk::gen::write_cursor_sprites(assets / "cursors");
  tk::gen::write_shop_sprites(assets / "shop");
  tk::gen::write_screen_sprites(assets / "screens");
  tk::gen::write_list_menu_sprites(assets / "menus");
  // Last: it lists every sprite written above.
  if (argc == 3) tk::gen::write_game_art_source(assets, argv[2]);
  tk::gen::write_banks(std::filesystem::path(argv[1]) / "bank");
  return 0;
}
