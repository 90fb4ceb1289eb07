#include "state/level.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "state/file_backup.h"
#include "state/level_prev.h"
#include "state/save_encoding.h"
#include "util/atomic_file.h"
#include "util/byte_delta.h"
#include "util/log.h"

namespace tk {
namespace {

auto level_visitor = [](auto& io, auto& level) { save_encoding::visit(io, level); };
auto level_prev_visitor = [](auto& io, auto& level) { save_encoding::visit(io, level); };

// The sightings table of a level the game wrote holds only Uncommon and Rare
// markers and no curse; the offer draw relies on that. An edited file may hold
// other keys: they are dropped, one log line each, and the rest of the run kept.
void drop_out_of_invariant_sightings(Level& level) {
  std::erase_if(level.upgrade_sightings, [](const auto& entry) {
    const SightingKey& key = entry.first;
    if (const SlotMarker* m = std::get_if<SlotMarker>(&key.key)) {
      if (m->rarity == Rarity::Common) {
        TK_LOG("shouldnt be a common slot in the table");
        return true;
      }
      if (m->rarity == Rarity::Curse) {
        TK_LOG("curse is not in the pool");
        return true;
      }
      return false;
    }
    if (std::get<Upgrade>(key.key).rarity() == Rarity::Curse) {
      TK_LOG("curse is not in the pool");
      return true;
    }
    return false;
  });
}

}  // namespace

// [Life cycle] ---------------------------------------------------------------

Level Level::create() { return Level{}; }

size_t Level::encoded_size() const {
  bincode::Sizer sizer;
  try {
    level_visitor(sizer, *this);
  } catch (const bincode::EncodeError&) {
    // A level the writer refuses has no encoding; its size pass stops there.
  }
  return sizer.size();
}

Result<std::vector<uint8_t>> Level::encode(EncodeFor purpose) const {
  // The game makes no value its reader refuses; should a rule ever push one
  // past its range, the run must still be saved: a copy goes out with each
  // value at its range's end, a line naming each field. What cannot be
  // brought in is refused: a list over its limit (save_encoding's `limit`) or
  // a file over the bytes the reader takes.
  if (!save_encoding::in_range(*this)) {
    Level copy = *this;
    save_encoding::bring_into_range(
        copy, purpose == EncodeFor::saving ? "Saving the level" : "Taking an undo snapshot of the level");
    return bincode::encode(copy, level_visitor, level::max_file_bytes);
  }
  return bincode::encode(*this, level_visitor, level::max_file_bytes);
}

Result<Level> Level::decode(std::span<const uint8_t> bytes) {
  Result<Level> level = bincode::decode<Level>(bytes, level_visitor);
  if (level) drop_out_of_invariant_sightings(level.value());
  return level;
}

Result<LevelPrev> LevelPrev::decode(std::span<const uint8_t> bytes) {
  return bincode::decode<LevelPrev>(bytes, level_prev_visitor, bincode::Trailing::Refuse);
}

Result<LevelPrev> LevelPrev::read_file(const std::filesystem::path& file) {
  Result<std::vector<uint8_t>> bytes = atomic_file::read(file, level::max_file_bytes);
  if (!bytes) return Result<LevelPrev>::err(bytes.error());
  return decode(bytes.value());
}

std::optional<std::string> Level::write_file(const std::filesystem::path& file) const {
  Result<std::vector<uint8_t>> bytes = encode();
  if (!bytes) return bytes.error();
  return atomic_file::write(file, bytes.value());
}

void Level::save(const std::filesystem::path& file) const {
  if (std::optional<std::string> err = write_file(file)) TK_LOG("Error saving level: {}", *err);
}

void Level::save(SaveWriter& saves, const std::filesystem::path& file) const {
  Result<std::vector<uint8_t>> bytes = encode();
  if (!bytes) {
    saves.refuse(file, "level", bytes.error());
    return;
  }
  saves.write(file, std::move(bytes).value(), "level");
}

std::optional<SaveFailure> Level::save_and_wait(SaveWriter& saves, const std::filesystem::path& file) const {
  Result<std::vector<uint8_t>> bytes = encode();
  if (!bytes) {
    TK_LOG("Error saving level: {}", bytes.error());
    return SaveFailure{.path = file, .what = "level", .error = bytes.error(), .refused = true};
  }
  return saves.wait(saves.write_awaited(file, std::move(bytes).value(), "level"));
}

namespace {

// The file in the current format, else in the previous one converted; nothing
// when a stop ended the read (`on_stop`).
std::optional<Result<Level>> read_level_file(const std::filesystem::path& file, bincode::OnStop on_stop) {
  // Reading the largest file takes a while under load: the stop is looked
  // for between its blocks too, not only between its records.
  std::optional<Result<std::vector<uint8_t>>> read =
      on_stop == bincode::OnStop::Stop ? atomic_file::read_unless_stopped(file, level::max_file_bytes)
                                       : atomic_file::read(file, level::max_file_bytes);
  if (!read) return std::nullopt;
  const Result<std::vector<uint8_t>>& bytes = *read;
  if (!bytes) return Result<Level>::err(bytes.error());
  std::optional<Result<Level>> level = bincode::decode_unless_stopped<Level>(bytes.value(), level_visitor, on_stop);
  if (!level) return std::nullopt;
  if (*level) {
    drop_out_of_invariant_sightings(level->value());
    return level;
  }
  std::optional<Result<LevelPrev>> old = bincode::decode_unless_stopped<LevelPrev>(
      bytes.value(), level_prev_visitor, on_stop, bincode::Trailing::Refuse);
  if (!old) return std::nullopt;
  if (!*old) {
    // The caller logs the reason once. Both formats share their first 34
    // fields, so a fault there is the same fault in each and is said once;
    // otherwise either may be the one that matters (a damaged current file,
    // or an old file the converter cannot take).
    if (old->error() == level->error()) return Result<Level>::err(level->error());
    return Result<Level>::err(fmt::format("(current format: {}; previous format: {})", level->error(), old->error()));
  }
  // Read in the old format: why the current one did not take it.
  TK_LOG("failed to deserialize {} {}, trying old format", file.string(), level->error());
  return Result<Level>::ok(Level::to_level(std::move(*old).value()));
}

std::optional<Level> load_level(const std::filesystem::path& file, const std::function<Level()>& make_new,
                                bincode::OnStop on_stop) {
  std::optional<Result<Level>> read = read_level_file(file, on_stop);
  if (!read) {
    TK_LOG("the read of {} was stopped; the file is left as it is", file.string());
    return std::nullopt;
  }
  if (!*read) {
    TK_LOG("failed to load {} {}", file.string(), read->error());
    // The next save of the new level would replace the player's run.
    Result<std::optional<std::filesystem::path>> kept = file_backup::keep_aside(file);
    if (!kept) {
      TK_LOG("Keeping the unusable {} failed: {}", file.string(), kept.error());
    } else if (kept.value()) {
      TK_LOG("The unusable {} is kept as {}", file.string(), kept.value()->string());
    }
    return make_new();
  }
  Level level = std::move(*read).value();
  level.apply_load_changes();
  TK_LOG("loaded level: day {}, Guild_{}, Biome_{}", level.day_n, guild::fmt_name(level.guild),
         biome::fmt_name(level.biome));
  return level;
}

}  // namespace

Result<Level> Level::read_file(const std::filesystem::path& file) {
  return *read_level_file(file, bincode::OnStop::ReadOn);
}

std::optional<Result<Level>> Level::read_file_unless_stopped(const std::filesystem::path& file) {
  return read_level_file(file, bincode::OnStop::Stop);
}

Level Level::load(const std::filesystem::path& file, const std::function<Level()>& make_new) {
  return *load_level(file, make_new, bincode::OnStop::ReadOn);
}

std::optional<Level> Level::load_unless_stopped(const std::filesystem::path& file,
                                                const std::function<Level()>& make_new) {
  return load_level(file, make_new, bincode::OnStop::Stop);
}

void Level::apply_load_changes() {
  loaded = true;
  fake_tick = 0;
  level::reset_entity_drop_offsets(world);
  // Coins and drops in flight are not saved: a drop under way counts as begun
  // long ago, and the shown counters catch up with the real ones.
  for (ComingChunk& c : coming_chunks) c.t_start = -5.0;
  disp_gold = gold;
  disp_lives = lives;
  disp_banish = banish_credits;
  if (game_state::is_shop(game_state)) game_state = GameState::Build;
}

Level Level::to_level(LevelPrev old) {
  Level level = std::move(old.common);
  level.flags = (old.ach_fl_has_used_shop ? level_flag::used_shop : 0) |
                (old.ach_fl_exceed_10_income ? level_flag::income_11 : 0);
  // A date wins over the random flag; old random runs did not keep a seed.
  if (old.daily_date) {
    level.run_type = RunDaily{*old.daily_date};
  } else if (old.random_run) {
    level.run_type = RunRandom{420};
  } else {
    level.run_type = RunCampaign{level.biome, level.guild};
  }
  // The old file had no random states; these fixed ones are not the new
  // level's 123, 456, 789 on purpose, so old runs keep the values they always got.
  level.rng_shop = 456;
  level.rng_world = 789;
  level.rng_other = 123;
  drop_out_of_invariant_sightings(level);
  return level;
}

// [Helpers] --------------------------------------------------------------------

void level::reset_entity_drop_offsets(World& world) {
  for (IVec2 pos : world.chunk_order()) {
    for (std::optional<Entity>& slot : world.chunk_mut(pos)->entities) {
      if (slot) slot->t_placed = -5.0;
    }
  }
}

void level::write_unit_variant(std::vector<uint8_t>& buffer, uint32_t code) {
  for (int i = 0; i < 4; ++i) buffer.push_back(static_cast<uint8_t>(code >> (8 * i)));
}

// [Undo history] ---------------------------------------------------------------

UndoHistory::UndoHistory(size_t capacity) : capacity_(capacity) {
  TK_ASSERT(capacity > 0, "an undo history needs room for one snapshot");
}

void UndoHistory::push(const Level& level, std::vector<HeldItem> return_list) {
  Result<std::vector<uint8_t>> bytes = level.encode(Level::EncodeFor::undo_snapshot);
  if (!bytes) {
    TK_LOG("Undo history cleared, the level cannot be stored: {}", bytes.error());
    clear();
    return;
  }
  if (newest_) {
    older_.push_back(byte_delta::make(bytes.value(), *newest_));
    older_.back().shrink_to_fit();
    if (older_.size() + 1 > capacity_) {
      older_.pop_front();
      return_lists_.pop_front();
    }
  }
  newest_ = std::move(bytes).value();
  return_lists_.push_back(std::move(return_list));
}

std::optional<Level> UndoHistory::pop(std::vector<HeldItem>* return_list) {
  if (!newest_) return std::nullopt;
  Result<Level> level = Level::decode(*newest_);
  // The bytes came from Level::encode in this process, but the decoder also
  // refuses values the game never makes; undoing past such a moment is not
  // worth stopping the run for.
  if (!level) {
    TK_LOG("Undo history cleared, a snapshot does not decode: {}", level.error());
    clear();
    return std::nullopt;
  }
  if (older_.empty()) {
    newest_.reset();
  } else {
    newest_ = byte_delta::apply(*newest_, older_.back());
    older_.pop_back();
  }
  if (return_list != nullptr) *return_list = std::move(return_lists_.back());
  return_lists_.pop_back();
  return std::move(level).value();
}

void UndoHistory::clear() {
  newest_.reset();
  older_.clear();
  return_lists_.clear();
}

size_t UndoHistory::held_bytes() const {
  size_t n = newest_ ? newest_->capacity() : 0;
  for (const std::vector<uint8_t>& delta : older_) n += delta.capacity();
  return n;
}

}  // namespace tk
