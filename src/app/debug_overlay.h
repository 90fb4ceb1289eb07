// The debug overlay's text: frame rates, sprite counts, the resolution and
// each profiler section's share of the measured time. Game::draw_debug_overlay
// draws these lines in the top-left corner while the overlay is on.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "core/ivec2.h"
#include "util/profiler.h"
#include "util/circular_buffer.h"

namespace tk::debug_overlay {

inline constexpr float left = 30.0f;
inline constexpr float top = 30.0f;
inline constexpr float line_height = 12.0f;
// Nearer than the warning lines (-0.99999 and a little farther), so that no
// line hides a row of figures; the fade (-1) still covers it.
inline constexpr float depth = -0.999999f;

// The overlay's lines from the top: the help line, sprite counts, the five
// frame rates (whole numbers, from single-precision divisions; a time under
// the clock's tick, with no rate of its own, as more than the rate of the
// shortest time measured: ">250", never infinite), the
// resolution, the pixels the last frame's quads covered as a multiple of the
// view's area (what a software renderer pays for), then one line per profiler
// section, largest share first.
std::vector<std::string> lines(const Profiler& profiler, std::chrono::nanoseconds frame_dt,
                               const CircularBuffer& frame_times, size_t sprites_drawn, size_t sprites_kept,
                               IVec2 resolution, double covered);

}  // namespace tk::debug_overlay
