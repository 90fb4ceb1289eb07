#include "sim/path_requests.h"

#include <utility>

namespace tk {

LevelStale::LevelStale(WorkerMode mode) : worker(pathfinding::compute_path_maps, mode) {}

namespace level_stale {

void mark_stale(LevelStale& ls) {
  ++ls.change_number;
  if (ls.current) ls.previous = std::move(ls.current);
  ls.current.reset();
  ls.request_pending = true;
}

void send_path_request(LevelStale& ls) {
  if (!ls.request_pending) return;
  ls.request_pending = false;
  // The request's world snapshot waits for the path search; its number is the
  // change it answers.
  ls.awaiting = ls.change_number;
  PathRequest request;
  request.number = ls.change_number;
  ls.worker.send(std::move(request));
}

namespace {

// An answer becomes current only when it answers the newest change; an older
// one is dropped (the world has changed since it was asked for).
void take_result(LevelStale& ls, PathMaps maps) {
  if (ls.awaiting && maps.number == *ls.awaiting) ls.awaiting.reset();
  if (maps.number == ls.change_number) ls.current = std::move(maps);
}

}  // namespace

void poll_path_result(LevelStale& ls) {
  while (std::optional<PathMaps> maps = ls.worker.try_recv()) take_result(ls, std::move(*maps));
}

void wait_path_result(LevelStale& ls) {
  if (ls.current) return;
  if (ls.request_pending) send_path_request(ls);
  while (ls.awaiting) take_result(ls, ls.worker.recv());
}

}  // namespace level_stale
}  // namespace tk
