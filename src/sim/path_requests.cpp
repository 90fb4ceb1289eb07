/*
 * Sends the path worker one request per world change and stores what comes back, steered by three
 * counters. mark_stale raises clear_number, send_path_request sends once that number passes
 * send_number, and poll_path_result or wait_path_result hands the answer to take, which sets
 * recv_number. Readers go through maps and preview, which fall back on the previous results while
 * new ones are being computed. Raid phases send nothing from the frame step, so
 * request_maps_at_load and ensure_maps cover a level that starts in one.
 */
#include "sim/path_requests.h"

#include <utility>

#include "sim/achievements.h"
#include "sim/sim_context.h"
#include "util/log.h"

namespace tk {

LevelStale::LevelStale(WorkerMode mode) : path_worker(pathfinding::compute_path_maps, mode) {}

namespace level_stale {

void mark_stale(LevelStale& ls) {
  ++ls.clear_number;
  // A second change before new maps arrive finds pathing empty; without this test the move would
  // overwrite pathing_prev with nothing and leave the movers without maps.
  if (ls.pathing) {
    ls.pathing_prev = std::move(ls.pathing);
    // A moved-from optional still holds a value, so without the reset maps() would return the
    // emptied maps.
    ls.pathing.reset();
  }
  if (ls.preview) {
    ls.preview_prev = std::move(ls.preview);
    ls.preview.reset();
  }
  ls.coffee_count.reset();
  ls.peppers_count.reset();
  ls.income.reset();
  ls.facing.reset();
  ls.cooling.reset();
}

// Leaves clear_number alone, so this call by itself makes no request due; mark_stale does that.
void drop_maps(LevelStale& ls) {
  ls.pathing.reset();
  ls.pathing_prev.reset();
  ls.preview.reset();
  ls.preview_prev.reset();
}

// The pointer aims into ls, so it must not be kept across mark_stale, drop_maps or the next result
// taken.
const PathMaps* maps(const LevelStale& ls) {
  if (ls.pathing) return &*ls.pathing;
  if (ls.pathing_prev) return &*ls.pathing_prev;
  return nullptr;
}

const PathPreview* preview(const LevelStale& ls) {
  if (ls.preview) return &*ls.preview;
  if (ls.preview_prev) return &*ls.preview_prev;
  return nullptr;
}

PathPreview* preview_mut(LevelStale& ls) {
  if (ls.preview) return &*ls.preview;
  if (ls.preview_prev) return &*ls.preview_prev;
  return nullptr;
}

namespace {

bool sends_requests(GameState phase) {
  switch (phase) {
    case GameState::ShopSlideIn:
    case GameState::ShopOpen:
    case GameState::ShopSlideOut:
    case GameState::Build:
    case GameState::EndOfDay: return true;
    case GameState::PreRaid:
    case GameState::Raid:
    case GameState::RaidOver:
    case GameState::TentsRetiring: return false;
  }
  return false;
}

// Sends the request for the world as it is now, numbered with clear_number.
void send_now(LevelStale& ls, const PathInputs& in) {
  ls.send_number = ls.clear_number;
  PathRequest request = pathfinding::build_request(in.level, in.cursor, in.can_swap);
  request.number = ls.send_number;
  if (!ls.path_worker.send(std::move(request))) {
    TK_LOG("failed to send pathing request");
    // clear_number starts at 1 and only rises, so 0 is below it and send_path_request tries again
    // next frame.
    ls.send_number = 0;
  }
}

void take(LevelStale& ls, const Level& level, PathMaps maps) {
  // The preview is traced before maps is moved away below. With clear_number 7, a result numbered
  // 6 becomes current too, but recv_number 6 still tells wait_path_result that it is out of date.
  ls.preview = path_preview::compute(level.world, level.relics, maps);
  ls.recv_number = maps.number;
  ls.pathing = std::move(maps);
}

}  // namespace

float shown_income(LevelStale& ls, const Level& level) {
  const World& w = level.world;
  const std::optional<ShownIncome>& c = ls.income;
  // The address is compared as well as the revision, since another world could have reached the
  // same revision number.
  if (!c || c->world != &w || c->revision != w.revision() || c->relics != level.relics) {
    ls.income = ShownIncome{&w, w.revision(), level.relics, achievements::shown_income(level)};
  }
  return ls.income->value;
}

uint64_t count_coffee(const World& world) { return world::count_kind(world, EntityType::Coffee); }
uint64_t count_peppers(const World& world) { return world::count_kind(world, EntityType::Peppers); }

void refresh_counts(LevelStale& ls, const World& world) {
  if (!ls.coffee_count) ls.coffee_count = count_coffee(world);
  if (!ls.peppers_count) ls.peppers_count = count_peppers(world);
}

void send_path_request(LevelStale& ls, const PathInputs& in) {
  if (!sends_requests(in.level.game_state)) {
    refresh_counts(ls, in.level.world);
    return;
  }
  // On the first frame 1 > 0 sends; afterwards 1 <= 1 returns here until mark_stale makes it 2.
  if (ls.clear_number <= ls.send_number) return;
  send_now(ls, in);
  ls.coffee_count = count_coffee(in.level.world);
  ls.peppers_count = count_peppers(in.level.world);
}

void send_path_request(SimContext& ctx, const PathInputs& in) {
  // Runs in these phases even on frames where no request is due.
  if (sends_requests(in.level.game_state)) achievements::check_world_achievements(ctx);
  send_path_request(ctx.paths, in);
}

void poll_path_result(LevelStale& ls, const Level& level) {
  std::optional<PathMaps> maps = ls.path_worker.try_recv();
  if (!maps) return;
  take(ls, level, std::move(*maps));
}

void wait_path_result(LevelStale& ls, const PathInputs& in) {
  if (ls.recv_number == ls.clear_number) {
    if (ls.pathing) return;
    TK_LOG("[SHOULD NOT HAPPEN] warning! recv number {} clear number {} send number {} but pathing is none",
           ls.recv_number, ls.clear_number, ls.send_number);
  }
  if (ls.path_worker.ended()) return;
  // Results come in the order their requests went out, and the newest request
  // is always answered, so one is on its way exactly when the last request
  // sent is newer than the last result. Otherwise nothing would ever arrive.
  if (ls.send_number <= ls.recv_number) {
    // An earlier failed send left send_number at 0, so it is retried here as well.
    send_now(ls, in);
    if (ls.send_number == 0) return;
  }
  PathMaps maps = ls.path_worker.recv();
  TK_LOG("force block recv number {}", maps.number);
  take(ls, in.level, std::move(maps));
}

void request_maps_at_load(LevelStale& ls, const PathInputs& in) {
  // This sets send_number, so a later ensure_maps waits for this request instead of sending a
  // second one.
  if (!sends_requests(in.level.game_state)) send_now(ls, in);
}

void ensure_maps(LevelStale& ls, const PathInputs& in) {
  if (maps(ls) != nullptr) return;
  TK_LOG("no path maps for this level yet, waiting for them");
  wait_path_result(ls, in);
}

}  // namespace level_stale
}  // namespace tk
