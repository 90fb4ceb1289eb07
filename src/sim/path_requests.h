// LevelStale: the path data derived from the world (current and previous path
// maps, change numbers) and the path worker that computes them. The game
// object holds one as `level_stale`; the start of every run builds a new one,
// whose worker starts first, and the old one is destroyed (its maps first, its
// worker last, which joins the thread).
//
// Waiting for the path requests and the route preview: building requests from
// the world, the route previews and the cached counts. What is here is the
// exchange with the worker and the change bookkeeping.
#pragma once

#include <cstdint>
#include <optional>

#include "sim/pathfinding.h"
#include "util/worker.h"

namespace tk {

struct LevelStale {
  std::optional<PathMaps> current;   // maps of the newest answered request
  std::optional<PathMaps> previous;  // the maps current before the last world change
  uint64_t change_number = 0;        // goes up with every world change
  std::optional<uint64_t> awaiting;  // the number of the request sent and not yet answered
  bool request_pending = false;      // the world changed since the last request
  // Declared last so it is destroyed last: the maps go first, then the
  // worker's thread is joined.
  Worker<PathRequest, PathMaps> worker;

  // Starts a path worker; failing to start its thread is fatal. Headless games
  // use WorkerMode::Synchronous, which computes each request on sending.
  explicit LevelStale(WorkerMode mode = WorkerMode::Thread);
};

namespace level_stale {

// The world changed: the change number goes up, the current maps become the
// previous ones, and a new request follows later.
void mark_stale(LevelStale& ls);
// Sends a request when the world has changed since the last one.
void send_path_request(LevelStale& ls);
// Takes a result from the worker without waiting; the newest becomes current.
void poll_path_result(LevelStale& ls);
// When the current maps are stale, blocks until the worker answers the newest request.
void wait_path_result(LevelStale& ls);

}  // namespace level_stale
}  // namespace tk
