// One path search: Dijkstra outward from the goal over (cell, direction)
// states, on one cost grid. Run on the path worker's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/pathfinding.h"

namespace tk::pathfinding_inner {

// The search stops after this many popped entries (stale ones included) plus
// one, keeping what it has found, so a runaway grid cannot hang the worker.
inline constexpr uint64_t max_processed = 10000002;

// The search queue's lists, kept for the next search: the three searches of
// a request share one.
class SearchBuffers {
 public:
  SearchBuffers();
  ~SearchBuffers();
  SearchBuffers(SearchBuffers&&) noexcept;
  SearchBuffers& operator=(SearchBuffers&&) noexcept;

  struct Lists;

 private:
  friend PathMap dijkstra(PathState, int32_t, int32_t, int32_t, int32_t, std::vector<CostCell>,
                          std::vector<uint8_t>, SearchBuffers&);
  std::unique_ptr<Lists> lists_;
};

// Node costs are sums of 32-bit floats in a fixed order, (cell cost + route
// cost) + turn cost, and a node is replaced only on a strictly lower cost, so
// equally cheap routes are told apart by the order entries leave the queue:
// lower cost first, then the larger packed state. Cell costs must not be
// negative. Consumes both lists.
PathMap dijkstra(PathState goal, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                 std::vector<CostCell> costs, std::vector<uint8_t> no_turn);
PathMap dijkstra(PathState goal, int32_t min_x, int32_t min_y, int32_t max_x, int32_t max_y,
                 std::vector<CostCell> costs, std::vector<uint8_t> no_turn, SearchBuffers& buffers);

}  // namespace tk::pathfinding_inner
