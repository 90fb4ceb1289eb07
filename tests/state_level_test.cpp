/*
 * Drives the level through its save files, its byte encoding and its undo history, and compares
 * the result with the level that went in. A load decodes the current format first, then the
 * previous one, and falls back to a new level; the captured log lines show which path was taken.
 * File tests first enter a temporary directory, since the save names are relative, and start the
 * log capture before the call whose lines they count. The undo tests push encoded moments and pop
 * them back in reverse order.
 */
#include "state/level.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "state/level_prev.h"
#include "state/save_encoding.h"
#include "support/save_fixtures.h"
#include "support/temp_dir.h"
#include "util/log.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The range constructor carries zero bytes along; building the string from a plain char pointer
// would cut a save at its first zero.
void write_bytes(const fs::path& p, const Bytes& b) { test::write_file(p, std::string(b.begin(), b.end())); }

Bytes file_bytes(const fs::path& p) {
  std::string s = test::read_file(p);
  return Bytes(s.begin(), s.end());
}

// The previous format: the first 34 fields of the level, then its four own.
Bytes old_format(const Level& common, bool random_run, std::optional<std::string> date, bool used_shop,
                 bool income) {
  // The visitor writes just the shared leading fields, so the head stops where the current format
  // would go on with flags, run type and random states. The old tail is then appended by hand.
  LevelPrev prev;
  prev.common = common;
  Bytes head = bincode::encode(prev, [](auto& io, auto& r) { save_encoding::visit_common_fields(io, r.common); })
                   .value();
  head.push_back(random_run);
  // An optional text is a tag byte, then a u64 length and the characters: "2024-12-31" takes 1 + 8
  // + 10 = 19 bytes. Without a date the single 0 tag is all there is, which makes the whole tail
  // four bytes long.
  if (date) {
    head.push_back(1);
    Bytes len = test::le64(date->size());
    head.insert(head.end(), len.begin(), len.end());
    head.insert(head.end(), date->begin(), date->end());
  } else {
    head.push_back(0);
  }
  // The order matters: after conversion the first of these two bytes sets flag 2 and the second
  // flag 4.
  head.push_back(used_shop);
  head.push_back(income);
  return head;
}

TEST(Level, NewLevelDefaults) {
  Level l = Level::create();
  EXPECT_EQ(l.gold, 30);
  EXPECT_EQ(l.lives, 10);
  EXPECT_EQ(l.banish_credits, 3);
  EXPECT_EQ(l.day_n, 0);
  EXPECT_EQ(l.game_state, GameState::Raid);
  EXPECT_EQ(l.run_type, (RunType{RunCampaign{Biome::Forest, Guild::Rogues}}));
  EXPECT_EQ(l.choices_upgrade.size(), 4u);
  for (const auto& slot : l.choices_upgrade) EXPECT_FALSE(slot.has_value());
  EXPECT_TRUE(l.hand.is_empty());
  EXPECT_TRUE(l.same_square_flag);
  EXPECT_TRUE(l.upgrades_in);
  EXPECT_FALSE(l.loaded);
  EXPECT_EQ(l.relic_slots, 6);
  EXPECT_EQ(l.rng_shop, 123u);
  EXPECT_EQ(l.rng_world, 456u);
  EXPECT_EQ(l.rng_other, 789u);
  // The start world: the home chunk and its eight neighbours.
  EXPECT_EQ(l.world.chunk_count(), 9u);
  for (int32_t y = -1; y <= 1; ++y) {
    for (int32_t x = -1; x <= 1; ++x) EXPECT_TRUE(l.world.has_chunk({x, y}));
  }
  EXPECT_EQ(Level::create(), l) << "every new level has the same map";
}

TEST(LevelFiles, SaveThenLoadAppliesTheLoadChanges) {
  test::TempCwd cwd;
  Level l = test::rich_level();
  // Cleared so that the true found after the load can only come from the load itself. Day, guild
  // and biome are pinned because the log line spells them out.
  l.loaded = false;
  l.day_n = 5;
  l.guild = Guild::Rogues;
  l.biome = Biome::Forest;
  l.save(level::file_name);

  log::LogCapture capture;
  Level back = Level::load(level::file_name);
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"loaded level: day 5, Guild_Rogues, Biome_Forest"});

  EXPECT_TRUE(back.loaded);
  EXPECT_EQ(back.fake_tick, 0u);
  EXPECT_EQ(back.tick, l.tick) << "the wave tick stays as saved";
  EXPECT_EQ(back.disp_gold, back.gold);
  EXPECT_EQ(back.disp_lives, back.lives);
  EXPECT_EQ(back.disp_banish, back.banish_credits);
  EXPECT_EQ(back.game_state, GameState::Build) << "the shop is not reopened on load";
  size_t entities = 0;
  for (IVec2 pos : back.world.chunk_order()) {
    for (const auto& slot : back.world.chunk(pos)->entities) {
      if (slot) {
        EXPECT_EQ(slot->t_placed, -5.0);
        ++entities;
      }
    }
  }
  // Guards the loop above: with no entity in the world its checks would pass without having tested
  // anything.
  EXPECT_GT(entities, 0u);
  ASSERT_FALSE(back.coming_chunks.empty());
  for (const ComingChunk& c : back.coming_chunks) EXPECT_EQ(c.t_start, -5.0);

  // Everything else as read.
  Level expected = l;
  // The same changes applied to the level in memory must give the loaded one, so a field lost in
  // the file, or altered by the load beyond these changes, fails the comparison below.
  expected.apply_load_changes();
  EXPECT_EQ(back, expected);
  EXPECT_EQ(back.rng_shop, l.rng_shop);
  EXPECT_EQ(back.hand, l.hand);
  EXPECT_EQ(back.t, l.t);
}

TEST(LevelFiles, PhasesAfterLoad) {
  test::TempCwd cwd;
  // Pairs of saved and loaded phase: the three shop phases fall back to Build, the other six come
  // back unchanged.
  const std::pair<GameState, GameState> cases[] = {
      {GameState::ShopSlideIn, GameState::Build}, {GameState::ShopOpen, GameState::Build},
      {GameState::ShopSlideOut, GameState::Build}, {GameState::Build, GameState::Build},
      {GameState::PreRaid, GameState::PreRaid},   {GameState::Raid, GameState::Raid},
      {GameState::RaidOver, GameState::RaidOver}, {GameState::TentsRetiring, GameState::TentsRetiring},
      {GameState::EndOfDay, GameState::EndOfDay},
  };
  for (auto [saved, loaded] : cases) {
    Level l;
    l.game_state = saved;
    l.save(level::endturn_file_name);
    EXPECT_EQ(Level::load(level::endturn_file_name).game_state, loaded) << int(saved);
  }
}

TEST(LevelFiles, AMissingFileGivesANewLevelWithOneLine) {
  test::TempCwd cwd;
  log::LogCapture capture;
  Level l = Level::load(level::file_name);
  EXPECT_EQ(capture.messages(),
            std::vector<std::string>{"failed to load level.dat No such file or directory (os error 2)"});
  EXPECT_EQ(l, Level::create());
  // Loading writes nothing, so a missing file stays missing until the first save. There was
  // nothing to keep either, hence no second log line about a backup.
  EXPECT_FALSE(fs::exists(level::file_name));
}

TEST(LevelFiles, EmptyTruncatedAndCorruptFilesFailBothFormats) {
  test::TempCwd cwd;
  Bytes good = Level::create().encode().value();
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"one byte short", Bytes(good.begin(), good.end() - 1)},
      {"half", Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(good.size() / 2))},
      {"bool byte 2", [&] {
         Bytes b = good;
         // Counted back from the end: random states 12, campaign run type 12, flags 8, one
         // four-byte field, then the byte itself, so index size - 37. A field added behind it, or
         // a run type of another size, moves the target.
         b[b.size() - 12 - 12 - 8 - 4 - 1] = 2;  // free_reroll
         return b;
       }()},
  };
  for (const auto& [what, bytes] : cases) {
    write_bytes(level::file_name, bytes);
    // A fresh capture for each case, so the line counts below start from zero.
    log::LogCapture capture;
    Level l = Level::load(level::file_name);
    EXPECT_EQ(l, Level::create()) << what;
    std::vector<std::string> lines = capture.messages();
    // One line for each failed format and one for the failed load; a file with content adds a
    // fourth that names its backup.
    ASSERT_EQ(lines.size(), bytes.empty() ? 3u : 4u) << what;
    EXPECT_TRUE(lines[0].starts_with("failed to deserialize level.dat ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(", trying old format")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("failed to deserialize old format level.dat ")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("failed to load level.dat ")) << lines[2];
    if (bytes.empty()) {
      EXPECT_TRUE(fs::exists(level::file_name)) << "nothing to keep in an empty file";
      continue;
    }
    // The player's run is moved aside before the new level's first save.
    EXPECT_FALSE(fs::exists(level::file_name)) << what;
    const std::string prefix = "The unusable level.dat is kept as ";
    ASSERT_TRUE(lines[3].starts_with(prefix)) << lines[3];
    // The name is taken from the log line, so the test also shows that the line leads the player
    // to the real backup.
    std::string backup = lines[3].substr(prefix.size());
    EXPECT_TRUE(backup.starts_with("level_backup_") && backup.ends_with(".dat")) << backup;
    EXPECT_EQ(file_bytes(backup), bytes) << what;
    fs::remove(backup);
  }
}

TEST(LevelFiles, AnUnreadableFileIsKeptAsABackup) {
  test::TempCwd cwd;
  fs::create_directory(level::endturn_file_name);  // fails to read, for root too
  log::LogCapture capture;
  EXPECT_EQ(Level::load(level::endturn_file_name), Level::create());
  std::vector<std::string> lines = capture.messages();
  // No "failed to deserialize" lines here: the read fails before there are bytes to decode, so
  // neither format is tried. What stood at the path is still moved aside.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "failed to load level_endturn.dat Is a directory (os error 21)");
  EXPECT_TRUE(lines[1].starts_with("The unusable level_endturn.dat is kept as level_endturn_backup_")) << lines[1];
  EXPECT_FALSE(fs::exists(level::endturn_file_name));
}

// A level file cut short must never pass as the previous format, which shares
// its first 34 fields. The one exception cannot be told apart from a real old
// file: a level whose flags are 0 or 1 cut right after the four bytes that
// the old format reads as its last fields.
TEST(LevelFiles, TruncatedCurrentFilesAreNotMistakenForTheOldFormat) {
  // In the old format the low byte of the flags would be read as the random-run bool. A 6 is not a
  // valid bool, so even the cut after four flag bytes is refused.
  Level rich = test::rich_level();  // flags 6: no exception
  Bytes bytes = rich.encode().value();
  // Stops one short of the full size, since the complete file is valid and would decode.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::span<const uint8_t> cut(bytes.data(), n);
    ASSERT_FALSE(Level::decode(cut)) << n;
    ASSERT_FALSE(LevelPrev::decode(cut)) << n;
  }

  Level plain = Level::create();
  Bytes b = plain.encode().value();
  size_t common = b.size() - (8 + 12 + 12);  // flags, Campaign run type, random states
  for (size_t n = 0; n < b.size(); ++n) {
    bool accepted = LevelPrev::decode(std::span<const uint8_t>(b.data(), n)).has_value();
    // At common + 4 the four flag bytes read as random run, no date, used shop and income, a
    // complete old record. One byte fewer leaves the last field missing, one more is left over,
    // and both are refused.
    EXPECT_EQ(accepted, n == common + 4) << n;
  }
}

TEST(LevelFiles, AnOldFileIsConvertedAndSavedInTheCurrentFormat) {
  test::TempCwd cwd;
  Level common = test::rich_level();
  common.day_n = 3;
  common.biome = Biome::Desert;
  common.guild = Guild::Wizards;
  // Neither random nor dated, so the run must become a campaign built from the level's own biome
  // and guild; the used shop gives flags 2.
  write_bytes(level::file_name, old_format(common, false, std::nullopt, true, false));

  log::LogCapture capture;
  Level l = Level::load(level::file_name);
  std::vector<std::string> lines = capture.messages();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("failed to deserialize level.dat ")) << lines[0];
  EXPECT_EQ(lines[1], "loaded level: day 3, Guild_Wizards, Biome_Desert");
  EXPECT_EQ(l.run_type, (RunType{RunCampaign{Biome::Desert, Guild::Wizards}}));
  EXPECT_EQ(l.flags, 2u);
  EXPECT_EQ(l.gold, common.gold);
  // Loading resets the drop offsets of entities, so the expected world needs the same reset before
  // it can be equal.
  World expected_world = common.world;
  level::reset_entity_drop_offsets(expected_world);
  EXPECT_EQ(l.world, expected_world);
  EXPECT_EQ(l.hand, common.hand);

  l.save(level::file_name);
  // Decoded directly instead of loaded: this accepts the current format alone, and it applies no
  // load changes that could blur the comparison with the saved level.
  Result<Level> again = Level::decode(file_bytes(level::file_name));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(again.value(), l);
}

TEST(LevelPrev, Conversion) {
  using namespace std::chrono;
  struct Case {
    bool random_run;
    std::optional<std::string> date;
    bool used_shop, income;
    RunType run_type;
    uint64_t flags;
  };
  // A date decides the run type whether or not the random bit is set, as the last two cases show;
  // the random bit counts only without one. Flags are 2 for the used shop plus 4 for income, so
  // both give 6.
  const Case cases[] = {
      {false, std::nullopt, false, false, RunCampaign{Biome::Tundra, Guild::Monks}, 0},
      {true, std::nullopt, true, true, RunRandom{420}, 6},
      {true, "2024-12-31", false, true, RunDaily{year(2024) / 12 / 31}, 4},
      {false, "2025-08-06", true, false, RunDaily{year(2025) / 8 / 6}, 2},
  };
  Level common = test::rich_level();
  common.biome = Biome::Tundra;
  common.guild = Guild::Monks;
  for (const Case& c : cases) {
    Result<LevelPrev> old = LevelPrev::decode(old_format(common, c.random_run, c.date, c.used_shop, c.income));
    ASSERT_TRUE(old) << old.error();
    Level l = Level::to_level(std::move(old).value());
    EXPECT_EQ(l.run_type, c.run_type);
    EXPECT_EQ(l.flags, c.flags);
    // The old format holds no random states, so conversion sets fixed ones. They are not a new
    // level's 123, 456, 789 in that order, so copying those defaults would fail here.
    EXPECT_EQ(l.rng_shop, 456u);
    EXPECT_EQ(l.rng_world, 789u);
    EXPECT_EQ(l.rng_other, 123u);
    EXPECT_EQ(l.stats, common.stats);
    EXPECT_EQ(l.relic_slots, common.relic_slots);
  }
  // The old format's own fields are read with the same strictness.
  Bytes bad_date = old_format(common, false, "2025-02-30", false, false);
  // The text has the right shape but February has no 30th day. The decoder must refuse it, so that
  // the conversion never meets an impossible date.
  Result<LevelPrev> r = LevelPrev::decode(bad_date);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("invalid date text"), std::string::npos) << r.error();
  Bytes extra = old_format(common, false, std::nullopt, false, false);
  // A record must use up its input to the last byte. The truncation test relies on this too: it is
  // what refuses cuts longer than the one exception.
  extra.push_back(0);
  r = LevelPrev::decode(extra);
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("1 bytes left over after the record"), std::string::npos) << r.error();
}

TEST(LevelFiles, AFailedSaveIsLoggedAndTheOldFileSurvives) {
  test::TempCwd cwd;
  Level l = test::rich_level();
  l.save(level::file_name);
  Bytes before = file_bytes(level::file_name);

  using namespace std::chrono;
  Level bad = l;
  // A year the encoder cannot write makes the save fail before the file is touched, so the earlier
  // bytes must still be there.
  bad.run_type = RunDaily{year(-3) / 1 / 1};
  log::LogCapture capture;
  bad.save(level::file_name);
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_TRUE(capture.messages()[0].starts_with("Error saving level: ")) << capture.messages()[0];
  EXPECT_EQ(file_bytes(level::file_name), before);

  // Now the level itself is fine and the disk refuses: a directory with content stands at the
  // target path, and no file can take its place. The capture spans both saves, hence two messages.
  fs::create_directories("blocked/level.dat/x");
  l.save("blocked/level.dat");
  ASSERT_EQ(capture.messages().size(), 2u);
  EXPECT_TRUE(capture.messages()[1].starts_with("Error saving level: ")) << capture.messages()[1];
}

TEST(Level, CloneIsDeep) {
  Level original = test::rich_level();
  Level copy = original.clone();
  EXPECT_EQ(copy, original);
  const IVec2 first_chunk = copy.world.chunk_order()[0];
  // Each edit goes through another kind of ownership: entity slots, tiles, the hand's variant, a
  // nested snapshot, the enemy list. It relies on the fixture having an entity in slot 0 of the
  // first chunk and a moving hand.
  copy.world.chunk_mut(first_chunk)->entities[0]->name = "Changed";
  copy.world.chunk_mut(first_chunk)->tiles[0].kind = Tile::Grass;
  std::get<HandMoving>(copy.hand).items[0].entity.name = "Other";
  copy.progress_snapshot.maps_day_survived.clear();
  copy.enemies[0].hp = 0;
  // Compared with a freshly built fixture, because an edit that leaked through shared storage
  // would have changed the original as well.
  EXPECT_EQ(original, test::rich_level());
}

TEST(Level, TheUndoHistoryKeepsTheNewest1024Snapshots) {
  UndoHistory history = new_undo_history();
  EXPECT_EQ(history.capacity(), 1024u);
  Level l;
  // Days 0 to 1029 are pushed; the first six fall out, leaving 6 to 1029, and the newest comes
  // back first.
  for (int day = 0; day < 1030; ++day) {
    l.day_n = day;
    history.push(l.clone());
  }
  EXPECT_EQ(history.count(), 1024u);
  EXPECT_EQ(history.pop()->day_n, 1029);
}

// Build steps of every size between snapshots: counters, one cell, a removed
// entity, a new chunk (which moves every later byte), an enemy more or less.
void random_build_step(Level& l, uint32_t& rng) {
  // Unsigned arithmetic wraps at 32 bits by definition, and the state lives with the caller, so a
  // given seed replays the same steps on every run.
  auto next = [&] { return rng = rng * 1664525u + 1013904223u; };
  std::span<const IVec2> order = l.world.chunk_order();
  IVec2 chunk_pos = order[next() % order.size()];
  Chunk& chunk = *l.world.chunk_mut(chunk_pos);
  std::optional<Entity>& slot = chunk.entities[next() % Chunk::cell_count];
  switch (next() % 5) {
    case 0:
      l.gold = static_cast<int32_t>(next() % 500);
      slot = Entity{};
      slot->ty = EntityType(EntityType::House);
      slot->seed = next();
      break;
    case 1: slot.reset(); break;
    case 2: chunk.tiles[next() % Chunk::cell_count].payload = next() % 4; break;
    case 3: l.world.insert_chunk({static_cast<int32_t>(next() % 40) - 20, static_cast<int32_t>(next() % 40) - 20}, chunk); break;
    default:
      // An empty list always grows, so the erase below never runs without an enemy to remove.
      if (l.enemies.empty() || next() % 2 == 0) {
        l.enemies.push_back(l.enemies.empty() ? Enemy{} : l.enemies.front());
      } else {
        l.enemies.erase(l.enemies.begin());
      }
      break;
  }
  // Written on every step, since the case above may change nothing, such as clearing a slot that
  // was already empty.
  l.stats[StatKey(StatKey::Kills)] = next() % 1000;
}

TEST(Level, EveryUndoGivesBackTheLevelOfItsMomentByteForByte) {
  // Capacity 300 of 400 steps: the oldest hundred are forgotten on the way.
  UndoHistory history(300);
  Level l = test::rich_level();
  std::vector<Bytes> moments;
  uint32_t rng = 99;
  for (int step = 0; step < 400; ++step) {
    // Recorded before the push and before the step, so entry k holds the bytes of the level
    // exactly as pushed k-th.
    moments.push_back(l.encode().value());
    history.push(l);
    random_build_step(l, rng);
  }
  EXPECT_EQ(history.count(), 300u);
  // Runs k from 399 down to 100, which is 300 pops, one for each snapshot still held. Entries 0 to
  // 99 belong to the forgotten ones.
  for (size_t k = moments.size(); k-- > 100;) {
    std::optional<Level> back = history.pop();
    ASSERT_TRUE(back) << k;
    ASSERT_EQ(back->encode().value(), moments[k]) << k;
    ASSERT_EQ(*back, Level::decode(moments[k]).value()) << k;
  }
  EXPECT_TRUE(history.is_empty());
  EXPECT_FALSE(history.pop());
}

TEST(Level, UndoSnapshotsAfterTheFirstHoldOnlyWhatChanged) {
  UndoHistory history = new_undo_history();
  Level l = test::rich_level();
  history.push(l);
  // The yardstick: what one whole snapshot costs. The bound at the end allows three of these plus
  // 512 bytes for each of the hundred steps.
  const size_t one = history.held_bytes();
  uint32_t rng = 5;
  for (int step = 0; step < 100; ++step) {
    random_build_step(l, rng);
    history.push(l);
  }
  // The newest is whole; the hundred before it cost little more than one.
  EXPECT_LT(history.held_bytes(), 3 * one + 100 * 512);
}

TEST(Level, AnUndoHistoryThatCannotStoreALevelForgetsEverything) {
  log::LogCapture capture;
  UndoHistory history = new_undo_history();
  Level l;
  history.push(l);
  // The year is valid in memory but cannot be encoded. The earlier good snapshot goes as well, so
  // an undo cannot jump past the level that was not stored to an older one.
  l.run_type = RunDaily{std::chrono::year{12000} / 1 / 1};
  history.push(l);
  EXPECT_TRUE(history.is_empty());
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_TRUE(capture.messages()[0].starts_with("Undo history cleared")) << capture.messages()[0];
}

TEST(Level, AnUndoSnapshotTheDecoderRefusesIsDroppedNotFatal) {
  log::LogCapture capture;
  UndoHistory history = new_undo_history();
  Level l;
  Enemy e = Enemy::make(EnemyType{}, 0, IVec2{0, 0}, IVec2{1, 0});
  e.frame_divisor = 0;  // encodes, but the decoder refuses it
  l.enemies.push_back(e);
  history.push(l);
  // The push succeeds because encoding does not check the divisor; the refusal comes only when the
  // pop decodes. It must end in an empty result and an empty history.
  EXPECT_FALSE(history.pop().has_value());
  EXPECT_TRUE(history.is_empty());
  ASSERT_FALSE(capture.messages().empty());
  // Just the last line is checked, which leaves room for other lines logged before it.
  EXPECT_TRUE(capture.messages().back().starts_with("Undo history cleared")) << capture.messages().back();
}

TEST(Level, WriteUnitVariant) {
  Bytes b;
  // A variant without data is its number as four little-endian bytes: 124 becomes 124, 0, 0, 0.
  level::write_unit_variant(b, 124);
  EXPECT_EQ(b, test::le32(124));
}

}  // namespace
}  // namespace tk
