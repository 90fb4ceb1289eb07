// Short-lived feedback queued by game rules and drawn by the frame after the
// interface pass: warnings (a large red line in the upper middle of the view
// that fades and sinks for 1.5 s) and heart notices (a broken heart rising
// from where a life was lost, 0.66 s). A save that did not reach the disk is
// one of the warnings, with what was not saved and why in a few words; it
// stays for 5 s, as it may be the only sign that the run is not on disk.
// Warnings of different texts on screen at once stand one under the other,
// at most four; a failed save is never the one left out, and the answer to a
// click always gets a line. A line keeps the place and size it was given
// until its warnings end; only a line that a panel comes over moves. Lines
// keep clear of the panels the frame drew above the world (record_panels)
// where the screen leaves room for them; where it leaves none, a line stands
// where it covers least, and over no card or button wherever a band is clear
// of them. Content rolling through the view (the credits) fades out of the
// lines' band instead of passing under them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/sprite.h"
#include "lib/lib.h"
#include "util/locale.h"
#include "util/save_writer.h"

namespace tk {

struct Game;
struct ViewRect;
enum class PlacementReason : uint8_t;

enum class WarningKind : uint8_t { Houses = 0, Gold = 1, Slots = 2, FinalRound = 3, SaveFailed = 4 };

// What a failed save would have kept, and why it was not kept. Their names
// are the fields of "UI_Warning_SaveFailed".
// LostRun: the save of a run lost to a defeat, which could not be removed.
// Screenshot: any picture the player asked for (window, full map, atlas).
enum class SavedFile : uint8_t { Run, Progress, Settings, Controls, LostRun, Screenshot };
enum class SaveFailReason : uint8_t { DiskFull, NoAccess, Refused, Other };

struct Warning {
  WarningKind kind;
  lib::Instant queued;  // on the monotonic clock
  // SaveFailed only.
  SavedFile saved = SavedFile::Run;
  SaveFailReason reason = SaveFailReason::Other;
  // A failed save that found no line: its time begins when it gets one.
  bool waiting = false;
};

namespace warning {

inline constexpr double warning_seconds = 1.5;
inline constexpr double save_failed_seconds = 5.0;
inline constexpr size_t max_lines = 4;

}  // namespace warning

// A line on screen: the top of its glyph images, the scale it was given at
// and the text it shows (a warning of that text stands for it).
struct WarningLine {
  float top = 0.0f;
  float scale = 3.0f;
  // Given over panels, as no room clear of them was left: only a card or a
  // button coming over it moves it.
  bool over_panels = false;
  Warning shows{};
};

// The lines on screen, at most warning::max_lines, in the order they were
// given. Each keeps its place and scale from frame to frame; the room for
// new lines is found afresh in every frame.
struct WarningLines {
  std::vector<WarningLine> shown;
  // When a frame last had warnings live: rolling content comes back into the
  // lines' band over a moment after it.
  std::optional<lib::Instant> last_warned;
};

namespace warning {

// How long the warning shows: a failed save longer than the others.
double seconds_of(const Warning& w);
// Whether the two show the same text (and so share a line).
bool same_text(const Warning& a, const Warning& b);

// "UI_Warning_Houses" …, with the field "text".
const char* text_key(WarningKind kind);
// The line a warning shows (without its colour).
std::string text(const Locale& locale, const Warning& w);

// The warning of a save the writer reports as failed or refused: the file by
// the writer's name for it ("level", "settings" …), the reason from the error
// (a full disk, a folder that cannot be written, a refusal, anything else).
Warning save_failed(const SaveFailure& failure, lib::Instant now);
// Queues a warning for every failure the save writer reports since the last
// call; an equal warning still on screen is shown afresh instead of doubled.
void warn_failed_saves(Game& game);
void warn_failed_saves(Game& game, std::span<const SaveFailure> failures);

// The scale a warning's line is drawn at: 3, or less when its text (of that
// width at scale 1) would not fit across the view.
float warning_scale(float text_width);

// Queue a warning of that kind stamped now.
void warn_gold(Game& game);
void warn_houses(Game& game);

// Feedback before a group is built: an empty group, or one where nothing is
// valid or already there, plays "event:/Events/UiInvalid", warns of the
// gold or housing that was short and returns the hand.
void warn_placement_failure(Game& game, std::span<const PlacementReason> reasons);

// A part of a board or backdrop that a line must not cross, which the frame
// draws as no sprite of its own (a box's edge drawn in the board's image):
// its rectangle in view pixels, kept with the frame's panels (game.kept_clear,
// emptied when the next frame begins).
void keep_clear(Game& game, ViewRect rect);
// A card or button centred there, of that size: every rectangle a click is
// tested against (ui_component::interact_rect). No line stands over one, not
// even where the panels leave no room (game.controls_drawn).
void keep_clear_of_control(Game& game, Vec2 centre, Vec2 size);

// The top of the view that rolling content gives the lines while warnings
// show: two lines at the smallest scale, or one at the middle one.
inline constexpr float rolling_band = 38.0f;
// How far below the band rolling content fades out as it rises.
inline constexpr float rolling_fade = 24.0f;
// How long rolling content takes to come back into the band once the last
// warning has ended.
inline constexpr double rolling_return_seconds = 0.5;
// Content that rolls through the whole view (the credits) leaves no room a
// line could keep: the sprites appended to `list` from `first` on roll under
// the lines. They are drawn in full but for the top of the view: while
// warnings show, each fades out as its top rises from rolling_band +
// rolling_fade to rolling_band, and is not drawn in the band, where the lines
// stand; once the last warning has ended, the band fills again over
// rolling_return_seconds. The roll is not moved, so its rows rise as always,
// and the lines keep to the band while they show, two of the smallest to it.
void roll_under_lines(Game& game, const SpriteList& list, size_t first);

// Whether a sprite drawn at `rect` is a panel's, which lines keep clear of:
// drawn above the world (nearer than sprite::world_depth; the world, its
// effects, the HUD's frame and the build bar's back draw at it or deeper),
// not a backdrop a line may stand on (a shade, a fade, a board: half the view
// or more) and not wholly transparent.
bool is_panel(const Sprite& s, const ViewRect& rect);
// Records the rectangle of every panel's sprite the frame drew (game.kept_clear)
// but the pointer and what it carries (game.pointer_drawn), which follow the
// mouse. Run by draw_warnings before it places the lines, so that every screen
// is covered without a report of its own.
void record_panels(Game& game, const SpriteList& list);

// Every live warning, newest first. A line keeps the place and scale it was
// given until its warnings end or a recorded panel comes over it (for a line
// given over panels: a card or button), whatever happens to the lines
// around it; only such a line is given a place again, as a new text is. A
// repeat of a text on screen joins its line.
// New lines take the room the recorded panels, the cards and buttons and the
// lines on screen leave: the bands of the view clear of them across its whole
// width, filled top down from y 90, else (off a run) from the view's top,
// above a page's heading; at scale 3, or the largest scale whose room holds as
// many lines as there are failed saves to show (on the game screen, one more
// for a click's answer; over rolling content, two, all its band holds) beside
// the lines on screen; the room holding the most lines where none holds all. The
// lines given in one frame take its places from the top down. Only on a
// screen that leaves no such room at all, lines on screen or none, a line
// takes the place of least cover: of cards and buttons first, of other
// panels next, at whatever scale that gives.
// When every line is taken, a failed save takes the line of warnings that
// are not failed saves (they end for good); else one just come takes the line
// of the failed save shown longest (since an earlier frame), which waits for
// a line again; else it waits. Any other warning, the answer to a click,
// takes the line of the failed save shown longest, which waits; with no
// failed save on screen it ends unshown. A text that takes a line keeps its
// place and scale. A waiting failed save's time counts from when it shows. A
// warning is removed in the frame that draws it fully faded.
void draw_warnings(Game& game, SpriteList& list);

}  // namespace warning

namespace levelns {

// The broken-heart animation of every notice: in-world ones follow the camera
// and rise 40 px, view ones sink 40 px. Pruning comes after (sim/heart_notice).
void draw_heart_notices(Game& game, SpriteList& list);

}  // namespace levelns
}  // namespace tk
