// Short-lived feedback queued by game rules and drawn by the frame after the
// interface pass: warnings (a large red line in the upper middle of the view
// that fades and sinks for 1.5 s) and heart notices (a broken heart rising
// from where a life was lost, 0.66 s). A save that did not reach the disk is
// one of the warnings, with what was not saved and why in a few words; it
// stays for 5 s, as it may be the only sign that the run is not on disk.
// Warnings of different texts on screen at once stand one under the other,
// each line where it was given until its warnings end, as many lines as the
// view holds; a failed save is never the one left out. Under a menu they keep
// clear of its rows.
#pragma once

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
  // Where it stands among the lines on screen, given when it is first drawn
  // (line n is n line heights under the first), and the top of the room for
  // warnings the line was given in: when a menu opens or closes the room
  // moves and the lines are given afresh.
  std::optional<uint32_t> line = std::nullopt;
  float room_top = 0.0f;
};

// A part of the view from `top` down to `bottom`: the rows a menu drew this
// frame, which warnings keep clear of.
struct ViewSpan {
  float top;
  float bottom;
};

namespace warning {

inline constexpr double warning_seconds = 1.5;
inline constexpr double save_failed_seconds = 5.0;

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

// Menus call it for the rows they draw this frame; the frame's warnings keep
// clear of every such span (taken and cleared by draw_warnings).
void keep_clear(Game& game, ViewSpan rows);

// The room for warnings: from y 90 to the view's bottom, or, when the rows of
// a menu lie in it, the larger part above or under them. `top` is where the
// first line's glyphs begin (3 px of each glyph's scaled headroom above it).
ViewSpan room_for_warnings(std::optional<ViewSpan> rows);
// How many lines the room holds: each line is a scale-3 text with room to sink.
uint32_t lines_in(ViewSpan room);

// Every live warning, newest first. A new text takes the highest free line,
// a repeat of a text on screen joins its line, and a line stays where it is
// until its warnings end. When every line is taken, a failed save takes the
// line of warnings that are not failed saves (they end), or waits for one
// (its time counts from when it shows); any other warning ends unshown. A
// warning is removed in the frame that draws it fully faded.
void draw_warnings(Game& game, SpriteList& list);

}  // namespace warning

namespace levelns {

// The broken-heart animation of every notice: in-world ones follow the camera
// and rise 40 px, view ones sink 40 px. Pruning comes after (sim/heart_notice).
void draw_heart_notices(Game& game, SpriteList& list);

}  // namespace levelns
}  // namespace tk
