// The fade to and from black behind screen changes. The menus start a fade
// with a deferred action; the frame's drawing darkens the view for 0.25 s,
// runs the action while the view is black and brightens it again.
// The four deferred actions and the run start wait for the menus.
#pragma once

#include <cstdint>
#include <functional>

namespace tk {

struct Game;

enum class FadeState : uint8_t { None = 0, FadingIn = 1, FadingOut = 2 };

struct FadeTransition {
  FadeState state = FadeState::None;
  double start = 0.0;                 // seconds since start when this half of the fade began
  std::function<void(Game&)> action;  // run once when the view is fully black
};

}  // namespace tk
