// HUD action sprites: the button families the action buttons are drawn with
// (a sprite button shows its base name + "_out", "_hover" or "_in") and the
// icon drawn centred on each button. "button" is 32x32 like the build-bar
// frames of gen_sprites.cpp (which writes its "_out" and "_in"), "gold_button"
// the same frame in gold for the shop, "small_button" the 24x24 control-row
// frame. Icons are 16x16 so they sit inside either size.
#include <filesystem>
#include <string_view>
#include <utility>

#include "gen_draw.h"

namespace tk::gen {
namespace {

// Draws bevelled button frames and the 16x16 icons that sit on them, and saves each as its own
// sprite in the given folder. write_ui_sprites drives it all: write_family turns one colour set
// and size into the state sprites of a button family by calling frame once per state, then the
// icons are saved from character maps, and last come the flat squares. Frames and icons are never
// combined here; they only have to agree in size, so that an icon fits in the opening that frame
// leaves. No state is carried from one sprite to the next, so the saves do not depend on their
// order.
struct FrameColours {
  // light and dark colour the bevel and swap sides when the button is pressed, mid fills the body
  // between them, and well is seen only in the pressed state.
  Px light, mid, dark, well;
};

// The build-bar button's colours (gen_sprites.cpp) and a gold variant.
constexpr FrameColours wood{{214, 196, 150, 255}, {160, 132, 92, 255}, {96, 72, 52, 255}, {52, 44, 58, 255}};
// Only colours differ from wood; the geometry comes from frame, so both families keep the same
// outline and opening at equal size.
constexpr FrameColours gold{{255, 236, 140, 255}, {222, 172, 52, 255}, {150, 100, 24, 255}, {70, 50, 30, 255}};

// Each value matches one file suffix in write_family. Out and Hover share the raised shape, and In
// is the pressed one.
enum class State { Out, Hover, In };

// A square bevelled frame with a see-through middle when raised (the icon and
// the world show through) and a dark well when pressed; hovering lightens it.
Image frame(int32_t size, State state, FrameColours c) {
  // Hover counts as raised, so it differs from Out in colour alone and the button does not seem to
  // move when pointed at.
  const bool raised = state != State::In;
  // c is a by-value copy, so the lift of 30 stays within this call and the shared palettes keep
  // their colours. well is left alone because a hovering frame has a see-through middle and never
  // draws it.
  if (state == State::Hover) {
    c.light = shade(c.light, 30);
    c.mid = shade(c.mid, 30);
    c.dark = shade(c.dark, 30);
  }
  // A size of 32 gets a bevel 2 pixels thick and 24 gets 1, so the smaller frame keeps enough room
  // in the middle for a 16x16 icon.
  const int32_t bevel = size >= 32 ? 2 : 1;
  Image img(size, size);
  outline_rect(img, 0, 0, size, size, outline);
  // Starts one pixel in on every side, which keeps the outline drawn just before; the bevel strips
  // and the middle are then painted over this fill.
  fill_rect(img, 1, 1, size - 2, size - 2, c.mid);
  // Light from the top left makes the frame look raised; swapping the two colours makes the same
  // shape look sunken.
  Px top_left = raised ? c.light : c.dark;
  Px bottom_right = raised ? c.dark : c.light;
  fill_rect(img, 1, 1, size - 2, bevel, top_left);
  fill_rect(img, 1, 1, bevel, size - 2, top_left);
  // The strips overlap at the top-right and bottom-left corners, and since these two are drawn
  // later, their colour wins there. For size 32 this one covers rows 29 and 30, leaving row 31 to
  // the outline; for size 24 it covers row 22 alone.
  fill_rect(img, 1, size - 1 - bevel, size - 2, bevel, bottom_right);
  fill_rect(img, size - 1 - bevel, 1, bevel, size - 2, bottom_right);
  // Outline and bevel thickness summed over both sides: 6 for size 32, 4 for size 24.
  const int32_t inner = 2 + 2 * bevel;
  // The extra pixel per side leaves a line of mid showing inside the bevel. Size 32 gives a 24x24
  // opening at (4, 4), size 24 an 18x18 one at (3, 3), so a centred 16x16 icon fits in both, with
  // just one pixel to spare in the smaller. It must come after the mid fill, which would otherwise
  // cover it.
  fill_rect(img, inner / 2 + 1, inner / 2 + 1, size - inner - 2, size - inner - 2, raised ? clear : c.well);
  return img;
}

// With with_out_and_in false only the hover sprite is written, for a family whose other two states
// are drawn elsewhere. Those must then keep the same colours and bevel as frame, or the button
// would change its look when pointed at.
void write_family(const std::filesystem::path& folder, std::string_view base, int32_t size, FrameColours c,
                  bool with_out_and_in) {
  // The suffixes are joined with +, which needs an owning string rather than the view.
  std::string name(base);
  if (with_out_and_in) {
    save_sprite(folder, name + "_out", frame(size, State::Out, c));
    save_sprite(folder, name + "_in", frame(size, State::In, c));
  }
  save_sprite(folder, name + "_hover", frame(size, State::Hover, c));
}

// The letters in the maps below are bound to colours by the list after each map, not by these
// constants' names: 'k' means this outline in most icons but night in "gonight".
constexpr Px k = outline;
constexpr Px w{250, 248, 240, 255};
constexpr Px yellow{250, 210, 70, 255};
constexpr Px brown{150, 100, 40, 255};
constexpr Px blue{70, 130, 210, 255};
constexpr Px green{110, 180, 80, 255};
// Stands in for the black outline around the moon, giving it a softer edge.
constexpr Px night{60, 60, 120, 255};
// Marks just the 2x2 centre of the cross hairs.
constexpr Px red{207, 87, 60, 255};

}  // namespace

void write_ui_sprites(const std::filesystem::path& folder) {
  // "button_out" and "button_in" come from gen_sprites.cpp.
  write_family(folder, "button", 32, wood, false);
  // All three states are written here, since no other writer supplies this family's raised and
  // pressed frames.
  write_family(folder, "gold_button", 32, gold, true);
  // Uses the wood colours of "button", but at size 24 frame picks the one-pixel bevel.
  write_family(folder, "small_button", 24, wood, true);

  // Open the shop: a money bag.
  save_sprite(folder, "goupgrade",
              pixel_map({"................",
                         "......kkkk......",
                         ".....kbbbbk.....",
                         "......kbbk......",
                         ".....kkkkkk.....",
                         "....kbbbbbbk....",
                         "...kbbbbbbbbk...",
                         "..kbbbyyyybbbk..",
                         "..kbbyykbbbbbk..",
                         "..kbbbyyybbbbk..",
                         "..kbbbbbkyybbk..",
                         "..kbbbyyyybbbk..",
                         "..kbbbbbbbbbbk..",
                         "...kbbbbbbbbk...",
                         "....kkkkkkkk....",
                         "................"},
                        {{'k', k}, {'b', brown}, {'y', yellow}}));
  // Back to the world map: a small globe.
  save_sprite(folder, "world",
              pixel_map({"................",
                         ".....kkkkkk.....",
                         "...kkbbggbbkk...",
                         "..kbbggggbbbbk..",
                         "..kbgggggbbbbk..",
                         ".kbbbgggbbbggbk.",
                         ".kbbbbggbbgggbk.",
                         ".kbbbbbbbbggggk.",
                         ".kbbggbbbbbggbk.",
                         ".kbgggggbbbbbbk.",
                         "..kbggggbbbbbk..",
                         "..kbbgggbbbbbk..",
                         "...kkbbgbbbkk...",
                         ".....kkkkkk.....",
                         "................",
                         "................"},
                        {{'k', k}, {'b', blue}, {'g', green}}));
  // End the day: a crescent moon and a star.
  save_sprite(folder, "gonight",
              pixel_map({"................",
                         "......kkkk......",
                         "....kkyyyk...w..",
                         "...kyyyykk..www.",
                         "..kyyyyk.....w..",
                         "..kyyyk.........",
                         ".kyyyyk.........",
                         ".kyyyyk.........",
                         ".kyyyyk.........",
                         ".kyyyyyk......k.",
                         "..kyyyyykk..kkk.",
                         "..kyyyyyyykkyk..",
                         "...kyyyyyyyyk...",
                         "....kkyyyykk....",
                         "......kkkk......",
                         "................"},
                        {{'k', night}, {'y', yellow}, {'w', w}}));
  // Undo: an arrow bending back to the left.
  save_sprite(folder, "btn_undo",
              pixel_map({"................",
                         "................",
                         "....k...........",
                         "...kwk..........",
                         "..kwwkkkkkk.....",
                         ".kwwwwwwwwwkk...",
                         "..kwwkkkkkwwwk..",
                         "...kwk....kkwwk.",
                         "....k.......kwk.",
                         "............kwk.",
                         "............kwk.",
                         "...........kwwk.",
                         "......kkkkkwwk..",
                         "......kwwwwwk...",
                         "......kkkkkk....",
                         "................"},
                        {{'k', k}, {'w', w}}));
  // Idle tumkins: a sleeping "z z".
  save_sprite(folder, "btn_idle",
              pixel_map({"................",
                         "................",
                         ".........kkkkkk.",
                         ".........kwwwwk.",
                         ".........kkkwk..",
                         "..........kwk...",
                         ".........kwkkk..",
                         ".kkkkkk..kwwwwk.",
                         ".kwwwwk..kkkkkk.",
                         ".kkkwwk.........",
                         "...kwk..........",
                         "..kwk...........",
                         ".kwwkkk.........",
                         ".kwwwwk.........",
                         ".kkkkkk.........",
                         "................"},
                        {{'k', k}, {'w', w}}));
  // Centre the camera: cross hairs.
  save_sprite(folder, "btn_center_camera",
              pixel_map({"................",
                         ".......kk.......",
                         ".......ww.......",
                         ".....kkwwkk.....",
                         "....kw.ww.wk....",
                         "...kw..ww..wk...",
                         "...k...ww...k...",
                         ".kwwwwwrrwwwwwk.",
                         ".kwwwwwrrwwwwwk.",
                         "...k...ww...k...",
                         "...kw..ww..wk...",
                         "....kw.ww.wk....",
                         ".....kkwwkk.....",
                         ".......ww.......",
                         ".......kk.......",
                         "................"},
                        {{'k', k}, {'w', w}, {'r', red}}));
  // Speeds: play, fast forward, slow down, pause.
  save_sprite(folder, "btn_speed_1",
              pixel_map({"................",
                         "................",
                         ".....kk.........",
                         ".....kwk........",
                         ".....kwwk.......",
                         ".....kwwwk......",
                         ".....kwwwwk.....",
                         ".....kwwwwwk....",
                         ".....kwwwwwk....",
                         ".....kwwwwk.....",
                         ".....kwwwk......",
                         ".....kwwk.......",
                         ".....kwk........",
                         ".....kk.........",
                         "................",
                         "................"},
                        {{'k', k}, {'w', w}}));
  // Two arrowheads side by side, each 10 rows high against the 12 of the single play arrow, so
  // that both fit in the 16-pixel width.
  save_sprite(folder, "btn_speed_2",
              pixel_map({"................",
                         "................",
                         "................",
                         "..kk.....kk.....",
                         "..kwk....kwk....",
                         "..kwwk...kwwk...",
                         "..kwwwk..kwwwk..",
                         "..kwwwwk.kwwwwk.",
                         "..kwwwwk.kwwwwk.",
                         "..kwwwk..kwwwk..",
                         "..kwwk...kwwk...",
                         "..kwk....kwk....",
                         "..kk.....kk.....",
                         "................",
                         "................",
                         "................"},
                        {{'k', k}, {'w', w}}));
  // The exact mirror image of "btn_speed_2", row by row; a change to one needs the same change,
  // reversed, in the other to keep them a pair.
  save_sprite(folder, "btn_speed_down",
              pixel_map({"................",
                         "................",
                         "................",
                         ".....kk.....kk..",
                         "....kwk....kwk..",
                         "...kwwk...kwwk..",
                         "..kwwwk..kwwwk..",
                         ".kwwwwk.kwwwwk..",
                         ".kwwwwk.kwwwwk..",
                         "..kwwwk..kwwwk..",
                         "...kwwk...kwwk..",
                         "....kwk....kwk..",
                         ".....kk.....kk..",
                         "................",
                         "................",
                         "................"},
                        {{'k', k}, {'w', w}}));
  // Both bars span the same 10 rows as the double arrows. Together with their gap they are 9
  // pixels wide, so they cannot sit exactly centred in 16: 4 columns stay clear on the left and 3
  // on the right.
  save_sprite(folder, "btn_pause",
              pixel_map({"................",
                         "................",
                         "................",
                         "....kkkk.kkkk...",
                         "....kwwk.kwwk...",
                         "....kwwk.kwwk...",
                         "....kwwk.kwwk...",
                         "....kwwk.kwwk...",
                         "....kwwk.kwwk...",
                         "....kwwk.kwwk...",
                         "....kwwk.kwwk...",
                         "....kwwk.kwwk...",
                         "....kkkk.kkkk...",
                         "................",
                         "................",
                         "................"},
                        {{'k', k}, {'w', w}}));

  // The attack-pattern diagram's squares: flat colours, so the eye reads the
  // grid rather than the texture.
  const std::pair<const char*, Px> squares[] = {{"4x4_square_red", Px{214, 52, 44, 255}},
                                                {"4x4_square_black", Px{20, 18, 24, 255}},
                                                {"4x4_square_brightgreen", Px{96, 230, 80, 255}},
                                                {"4x4_square_darkgreen", Px{34, 96, 40, 255}}};
  // One sprite per entry, so another colour needs only a new row in the table.
  for (const auto& [name, colour] : squares) {
    // The size is repeated in the loop bounds below and in the sprite names, so all three have to
    // change together.
    Image img(4, 4);
    // Sets all 16 pixels to the opaque colour, with no rim, so neighbouring squares show no border
    // of their own.
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 4; ++x) put(img, x, y, colour);
    }
    save_sprite(folder, name, img);
  }
}

}  // namespace tk::gen
