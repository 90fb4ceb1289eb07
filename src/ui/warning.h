// Short-lived feedback queued by game rules and drawn by the frame after the
// interface pass: warnings (a large red line in the upper middle of the view
// that fades and sinks for 1.5 s) and heart notices (a broken heart rising
// from where a life was lost, 0.66 s). A save that did not reach the disk is
// one of the warnings, with what was not saved and why in a few words; it
// stays for 5 s, as it may be the only sign that the run is not on disk.
// Warnings of different texts on screen at once stand one under the other,
// each line where it was given until its warnings end, at most four; a failed
// save is never the one left out. Lines keep clear of everything a screen
// reports it drew over the play area or the menu backdrop (keep_clear).
#pragma once

#include <array>
#include <cstdint>

#include <optional>
#include <span>
#include <string>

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
enum class SavedFile : uint8_t { Run, Progress, Settings, Controls, LostRun };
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

// Where this frame's lines stand: `lines` places at one scale, each the top
// of a line's glyph images, top to bottom. A room that differs in any part
// from the one the lines were given in gives them afresh.
struct WarningRoom {
  float scale = 3.0f;
  uint32_t lines = 0;
  std::array<float, warning::max_lines> tops{};
  bool operator==(const WarningRoom&) const = default;
};

// The lines on screen: slot n holds the text line n shows (a warning of that
// text stands for it), given in `room`.
struct WarningLines {
  WarningRoom room;
  std::array<std::optional<Warning>, warning::max_lines> slots{};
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

// Everything drawn over the play area or the menu backdrop that a line must
// not cover reports its rectangle (in view pixels) here, each frame before
// the warnings are drawn (game.kept_clear, emptied when the next frame begins).
void keep_clear(Game& game, ViewRect rect);
// Reports the box around every sprite appended to `list` from `first` on.
void keep_clear_drawn(Game& game, const SpriteList& list, size_t first);

// Every live warning, newest first. The lines take the room the reported
// rectangles leave: the bands of the view clear of them across its whole
// width, filled top to bottom with lines of scale 3 from y 90 down, else
// (off a run) from the view's top, above a page's heading; a smaller scale
// where these hold fewer lines than there are failed saves to show (and, on
// the game screen, one more for the other warnings); the room holding the
// most lines where none holds them all. A view
// with no room at all shows the lines where a lone line stands, as a failed
// save is better over a panel than not shown.
// A new text takes the highest free line, a repeat of a text on screen joins
// its line, and a line stays where it is until its warnings end or the room
// changes. When every line is taken, a failed save takes the line of
// warnings that are not failed saves (they end); else one just come takes
// the line of the failed save shown longest (since an earlier frame), which
// waits for a line again; else it waits. A waiting failed save's time counts
// from when it shows. Any other warning ends unshown. A warning is removed in
// the frame that draws it fully faded.
void draw_warnings(Game& game, SpriteList& list);

}  // namespace warning

namespace levelns {

// The broken-heart animation of every notice: in-world ones follow the camera
// and rise 40 px, view ones sink 40 px. Pruning comes after (sim/heart_notice).
void draw_heart_notices(Game& game, SpriteList& list);

}  // namespace levelns
}  // namespace tk
