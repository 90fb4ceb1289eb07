// The previous layout of the level file, still read so that a run saved
// before the current layout can be continued; never written. Its first 34
// fields are those of `Level`; then come four fields the current layout
// replaced by `flags`, `run_type` and the random states.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>

#include "state/level.h"
#include "util/result.h"

namespace tk {

struct LevelPrev {
  // Fields 1 to 34 (`gold` … `relic_slots`); the later fields of `Level` are
  // not in the old file and stay unused here.
  Level common;
  bool random_run = false;
  std::optional<std::chrono::year_month_day> daily_date;
  bool ach_fl_has_used_shop = false;
  bool ach_fl_exceed_10_income = false;

  static Result<LevelPrev> read_file(const std::filesystem::path& file);
  // The old writer wrote exactly the record, so bytes left over after it mean
  // the file is something else, for instance a current-format level cut short;
  // such a file is refused rather than misread.
  static Result<LevelPrev> decode(std::span<const uint8_t> bytes);
};

}  // namespace tk
