#include "app/debug_overlay.h"

#include <cmath>

#include <fmt/format.h>

#include "app/event_handler_impl.h"

namespace tk::debug_overlay {

std::vector<std::string> lines(const Profiler& profiler, std::chrono::nanoseconds frame_dt,
                               const CircularBuffer& frame_times, size_t sprites_drawn, size_t sprites_kept,
                               IVec2 resolution, double covered) {
  // Rates of the 100-frame ring count its unwritten zeros: during the first
  // frames the average rate is high and the maximum infinite.
  // Rounded half away from zero, as every rounding of the game.
  auto rate = [](float seconds) { return fmt::format("{:.0f}", std::round(1.0f / seconds)); };
  std::vector<std::string> out = {
      "RESET WITH F10 CLOSE WITH F1",
      fmt::format("SPRITES: {} CULLED: {}", sprites_drawn, sprites_kept),
      "FPS: " + rate(event_handler_impl::seconds_f32(frame_dt)),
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
