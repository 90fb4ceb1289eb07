// LevelStale: what is derived from the level's world and goes stale when the
// world changes (the Coffee and Peppers counts, the figures the view keeps
// between frames from sim/frame_figures, the path maps and the route preview
// traced on them), with the path worker that computes the maps. The game
// object holds one as `level_stale`; every new run builds a new one, whose
// worker starts first, and the old one is destroyed (its maps first, its
// worker last, which joins the thread).
//
// Numbers: every change raises `clear_number`; a request carries the
// `clear_number` it was built at, and its maps carry it back. The maps that
// arrive become current whatever their number, so after a change the old maps
// stay in use (`pathing_prev`) until the new ones come.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/ivec2.h"
#include "sim/frame_figures.h"
#include "sim/path_preview.h"
#include "sim/pathfinding.h"
#include "state/level.h"
#include "util/worker.h"

namespace tk {

struct SimContext;

struct LevelStale {
  std::optional<uint64_t> coffee_count;   // none: to be counted
  std::optional<uint64_t> peppers_count;  // none: to be counted
  std::optional<ShownIncome> income;      // none: to be added up
  std::optional<FacingWatch> facing;      // none: every tumkin turns
  std::optional<CoolingWatch> cooling;    // none: every tumkin counts down
  std::optional<PathMaps> pathing;        // the current maps
  std::optional<PathMaps> pathing_prev;   // the maps current before the last change
  std::optional<PathPreview> preview;       // the routes traced on `pathing`
  std::optional<PathPreview> preview_prev;  // the routes traced on `pathing_prev`
  uint64_t clear_number = 1;              // counts world changes; 1 so that the first frame sends
  uint64_t send_number = 0;               // clear_number of the last request sent; 0 after a failed send
  uint64_t recv_number = 0;               // number of the last maps received
  // Declared last so it is destroyed last: the maps go first, then the
  // worker's thread is joined.
  Worker<PathRequest, PathMaps> path_worker;

  // Starts a path worker; failing to start its thread is fatal. Headless games
  // use WorkerMode::Synchronous, which computes each request on sending.
  explicit LevelStale(WorkerMode mode = WorkerMode::Thread);
};

// What a request is built from: the level, the cell under the pointer and the
// build interaction's swap rule (for a held selection over an occupied cell).
struct PathInputs {
  const Level& level;
  IVec2 cursor;
  pathfinding::SwapRule can_swap;
};

namespace level_stale {

// The world has changed: the current maps become the previous ones and the
// counts are to be counted again.
void mark_stale(LevelStale& ls);

// Drops the path maps and the routes traced on them, current and previous:
// they describe a world that is about to be replaced or changed whole, so
// none may be used until the answer to a new request arrives.
void drop_maps(LevelStale& ls);

// The maps movers read: the current ones, else the previous ones, else none.
const PathMaps* maps(const LevelStale& ls);
// The route preview shown: the current one, else the previous one, else none.
const PathPreview* preview(const LevelStale& ls);
PathPreview* preview_mut(LevelStale& ls);

// The top bar's income: added up again only after the world or the relics
// have changed since the last time.
float shown_income(LevelStale& ls, const Level& level);

uint64_t count_coffee(const World& world);
uint64_t count_peppers(const World& world);
// Fills whichever count is none.
void refresh_counts(LevelStale& ls, const World& world);

// Once a frame: in the shop, build and end-of-day phases sends a request when
// the world has changed since the last one; in the raid phases only refreshes
// the counts. A failed send (the worker has ended) is logged and retried the
// next frame.
void send_path_request(LevelStale& ls, const PathInputs& in);
// The frame's step: in the phases that send requests the world achievements
// are checked first, then the request is sent as above (into `ctx.paths`).
void send_path_request(SimContext& ctx, const PathInputs& in);

// Once a frame, never blocks: takes at most one result and makes it current,
// with the route preview traced on it for `level`.
void poll_path_result(LevelStale& ls, const Level& level);

// Before a raid starts: returns at once with current maps; otherwise takes
// the next result, waiting for it. When no request is out (the world changed
// after the frame's send), the request goes out first, so the wait always ends.
void wait_path_result(LevelStale& ls, const PathInputs& in);

// When a level is loaded: one in a raid phase (a run saved during a raid),
// where the frames send no requests, gets the request for its world now, so
// the worker computes the maps while the menus and the fade show and the
// frames take them (poll_path_result) before the first wave tick. A level in
// a phase whose frames send requests is left to them.
void request_maps_at_load(LevelStale& ls, const PathInputs& in);

// Before a wave tick: a level that arrives in a raid (a run resumed from its
// save, a level replaced mid-raid) has no maps at all, and the raid phases send
// none, so its enemies would walk off the map. Such a level gets maps for its
// world first, waited for as at the end of the build phase (the request sent at
// load, or one sent now). With any maps, even stale ones, nothing is sent: the
// raid keeps the maps it started on.
void ensure_maps(LevelStale& ls, const PathInputs& in);

}  // namespace level_stale
}  // namespace tk
