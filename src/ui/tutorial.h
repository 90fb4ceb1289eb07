// The tutorial's seven stages, in their order. The panel, the gates and the
// completion of stages wait for the in-game interface.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace tk {

enum class TutorialStage : uint8_t {
  MoveCamera = 0,
  BuyHouse = 1,
  BuyTumkin = 2,
  MoveTumkin = 3,
  BuyCrops = 4,
  StartRound = 5,
  CheckShop = 6,
};

namespace tutorial {

inline constexpr std::array<TutorialStage, 7> stage_order = {
    TutorialStage::MoveCamera, TutorialStage::BuyHouse,   TutorialStage::BuyTumkin, TutorialStage::MoveTumkin,
    TutorialStage::BuyCrops,   TutorialStage::StartRound, TutorialStage::CheckShop,
};

// The seven stages in order, each with the given done flag.
inline std::vector<std::pair<TutorialStage, bool>> all_stages(bool done) {
  std::vector<std::pair<TutorialStage, bool>> list;
  for (TutorialStage s : stage_order) list.emplace_back(s, done);
  return list;
}

}  // namespace tutorial
}  // namespace tk
