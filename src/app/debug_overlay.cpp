#include "app/debug_overlay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "app/event_handler_impl.h"

namespace tk::debug_overlay {

std::vector<std::string> lines(const Profiler& profiler, std::chrono::nanoseconds frame_dt,
                               const CircularBuffer& frame_times, size_t sprites_drawn, size_t sprites_kept,
                               IVec2 resolution, double covered) {
  // Rates of the 100-frame ring count its unwritten zeros: during the first
  // frames the average rate is high.
  // A time under the clock's tick (a slot not yet written, or a frame too
  // short for the clock) has no rate of its own: it was shorter than the
  // shortest time measured, so its rate shows as more than that one's, or
  // more than the tick's where nothing took measurable time.
  const float tick = event_handler_impl::seconds_f32(std::chrono::nanoseconds(1));
  const float frame_seconds = event_handler_impl::seconds_f32(frame_dt);
  float shortest = frame_seconds >= tick ? frame_seconds : std::numeric_limits<float>::infinity();
  for (const float seconds : frame_times.values()) {
    if (seconds >= tick) shortest = std::min(shortest, seconds);
  }
  if (!(shortest < std::numeric_limits<float>::infinity())) shortest = tick;
  // Rounded half away from zero, as every rounding of the game.
  auto rate = [&](float seconds) {
    if (seconds >= tick) return fmt::format("{:.0f}", std::round(1.0f / seconds));
    return fmt::format(">{:.0f}", std::round(1.0f / shortest));
  };
  std::vector<std::string> out = {
      "RESET WITH F10 CLOSE WITH F1",
      fmt::format("SPRITES: {} CULLED: {}", sprites_drawn, sprites_kept),
      "FPS: " + rate(frame_seconds),
      "FPS AVG: " + rate(frame_times.average()),
      "FPS MIN: " + rate(frame_times.max()),
      "FPS MAX: " + rate(frame_times.min()),
      "FPS MED: " + rate(frame_times.percentile(0.5f)),
      "FPS 90%: " + rate(frame_times.percentile(0.1f)),
      fmt::format("RESOLUTION {}X{}", resolution.x, resolution.y),
      fmt::format("PIXELS: {:.2f}X THE VIEW", covered),
  };
  for (const auto& [name, share] : profiler.sorted_totals()) {
    out.push_back(fmt::format("{}: {:.2f}%", name, share * 100.0));
  }
  return out;
}

}  // namespace tk::debug_overlay
