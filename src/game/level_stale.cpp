/*
 * Replaces outdated path maps through a worker. mark_stale numbers each change, send_path_request
 * passes the latest number on, and polling or waiting accepts only the result bearing the awaited
 * number.
 */
#include "game/level_stale.h"

#include <utility>

#include "game/game.h"

namespace tk {

LevelStale::LevelStale(WorkerMode mode) : worker(pathfinding::compute_path_maps, mode) {}

namespace level_stale {

void mark_stale(Game& game) {
  LevelStale& ls = game.level_stale;
  ++ls.change_number;
  // Guarded so that a second change before new maps arrive does not overwrite previous with
  // nothing.
  if (ls.current) ls.previous = std::move(ls.current);
  ls.current.reset();
  ls.request_pending = true;
}

void send_path_request(Game& game) {
  LevelStale& ls = game.level_stale;
  if (!ls.request_pending) return;
  ls.request_pending = false;
  // The request's world snapshot waits for the path search; its number is the
  // change it answers.
  ls.awaiting = ls.change_number;
  ls.worker.send(PathRequest{ls.change_number});
}

void poll_path_result(Game& game) {
  LevelStale& ls = game.level_stale;
  while (std::optional<PathMaps> maps = ls.worker.try_recv()) {
    if (ls.awaiting && maps->number == *ls.awaiting) {
      ls.current = std::move(maps);
      ls.awaiting.reset();
    }
  }
}

void wait_path_result(Game& game) {
  LevelStale& ls = game.level_stale;
  if (ls.current) return;
  // Sending first moves awaiting to the newest change, so the loop discards results for earlier
  // ones.
  if (ls.request_pending) send_path_request(game);
  while (ls.awaiting) {
    PathMaps maps = ls.worker.recv();
    if (maps.number == *ls.awaiting) {
      ls.current = std::move(maps);
      ls.awaiting.reset();
    }
  }
}

}  // namespace level_stale
}  // namespace tk
