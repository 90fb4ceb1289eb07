/*
 * Exercises the sound context at two depths. Most tests run it over a double that records calls
 * under their FMOD names and fails the ones listed in its failure map, so they can pin exact call
 * orders and log lines. The rest build it over the real layer, with an output device whose frames
 * the test pulls by hand, and listen to the resulting samples. Set-up looks for its banks under
 * "./bank", so those tests first move into a temporary folder and lay out the banks there. Log
 * captures must exist before the calls whose lines they check.
 */
#include "util/sound_context.h"

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/log.h"
#include "util/sound_context_recorder.h"
#include "util/sound_layer_bank.h"

namespace tk {
namespace {

using fmod::Result;
using testing::ElementsAre;

// A device that plays nothing until the test pulls frames from it.
struct PulledOutput : fmod::AudioOutput {
  // Opening stores the pull function where the test can reach it. No thread or timer calls it, so
  // playback moves on by exactly the number of frames a test asks for.
  Result open(int, int, fmod::PullFrames p) override {
    *pull = std::move(p);
    return Result::Ok;
  }
  // An empty function in the slot marks the device as closed, which lets a test ask whether the
  // device is open after the context has taken it.
  void close() override { *pull = nullptr; }
  // Shared because the context takes ownership of the device: a test copies this pointer before
  // handing the device over and still sees what open and close do to the slot.
  std::shared_ptr<fmod::PullFrames> pull = std::make_shared<fmod::PullFrames>();
};

// The generated banks, seen from a temporary working folder as "./bank".
void link_generated_banks() {
  // The link name is relative, so a TempCwd has to be in place first; otherwise the link would
  // appear in whatever folder the tests were started from.
  std::filesystem::create_directory_symlink(std::filesystem::path(TK_RUN_DIR) / "bank", "bank");
}

// [Budget] -----------------------------------------------------------------------

TEST(SoundContext, BudgetLetsAtMost257PlaysOutPerFrame) {
  auto record = std::make_shared<SoundRecord>();
  SoundContext sound = recording_sound_context(record);
  ASSERT_TRUE(sound.present());
  // The first 257 plays go out and the other 43 are dropped. The count stays at 257 for them
  // instead of climbing to 300.
  for (int i = 0; i < 300; ++i) sound.play_one_shot("event:/Events/Buy");
  EXPECT_EQ(record->events.size(), 257u);
  EXPECT_EQ(sound.budget, 257);

  // The draw pass starts the next frame's count.
  sound.budget = 0;
  // This play becomes recorded event 258, directly after the 257 above, so the 43 plays refused
  // earlier were dropped and not kept for the next frame.
  sound.play_one_shot("event:/Events/UiPress");
  ASSERT_EQ(record->events.size(), 258u);
  EXPECT_EQ(record->events.back(), "event:/Events/UiPress");
  EXPECT_EQ(sound.budget, 1);
}

// A context whose set-up failed counts plays like a working one, up to the same limit, although
// none of them leads to an event lookup.
TEST(SoundContext, PlaysCountAgainstTheBudgetWithoutFmod) {
  auto record = std::make_shared<SoundRecord>();
  // The failure has to be listed before the context is made, because the set-up calls run while
  // recording_sound_context builds it.
  record->failures["FMOD_Studio_System_Initialize"] = Result::ErrOutputInit;
  SoundContext sound = recording_sound_context(record);
  ASSERT_FALSE(sound.present());
  for (int i = 0; i < 300; ++i) sound.play_one_shot("event:/Events/Buy");
  EXPECT_EQ(sound.budget, 257);
  EXPECT_TRUE(record->events.empty());
  EXPECT_EQ(record->count("FMOD_Studio_System_GetEvent"), 0u);
}

// [Calls] --------------------------------------------------------------------------

TEST(SoundContext, PlayLooksUpCreatesStartsReleasesAndUpdates) {
  auto record = std::make_shared<SoundRecord>();
  SoundContext sound = recording_sound_context(record);
  // Set-up has already recorded its own calls. They are cleared so that the exact list below holds
  // nothing but those of the play.
  record->calls.clear();
  // The instance is released straight after it starts, so the context keeps no handle to it: FMOD
  // lets a released instance play on and frees it once it has stopped. The update comes last
  // because Studio commands are queued until then.
  sound.play("event:/Loops/ForestMusic");
  EXPECT_THAT(record->calls, ElementsAre("FMOD_Studio_System_GetEvent event:/Loops/ForestMusic",
                                         "FMOD_Studio_EventDescription_CreateInstance",
                                         "FMOD_Studio_EventInstance_Start", "FMOD_Studio_EventInstance_Release",
                                         "FMOD_Studio_System_Update"));

  record->calls.clear();
  sound.play(std::nullopt);
  EXPECT_TRUE(record->calls.empty()) << "an absent path makes no call at all";
}

// Each round breaks one step of the play and checks that it was the last call made. A failed start
// therefore skips the release as well as the update.
TEST(SoundContext, AFailedPlayStepSkipsTheRestSilently) {
  for (const char* failing : {"FMOD_Studio_System_GetEvent", "FMOD_Studio_EventDescription_CreateInstance",
                              "FMOD_Studio_EventInstance_Start", "FMOD_Studio_EventInstance_Release"}) {
    SCOPED_TRACE(failing);
    auto record = std::make_shared<SoundRecord>();
    SoundContext sound = recording_sound_context(record);
    record->calls.clear();
    // Listed after set-up, so the context is present and the failure hits the play itself.
    record->failures[failing] = Result::ErrInvalidHandle;
    log::LogCapture logs;
    sound.play("event:/Events/Buy");
    // The event lookup is recorded with its path behind the function name, so only the leading
    // part of the entry is compared.
    EXPECT_EQ(record->calls.back().substr(0, std::string(failing).size()), failing);
    EXPECT_EQ(record->count("FMOD_Studio_System_Update"), 0u);
    // Plays differ here from bus stops, parameters and volumes, whose failures are logged.
    EXPECT_TRUE(logs.messages().empty());
  }
  // An unknown path is one of those failures.
  auto record = std::make_shared<SoundRecord>();
  SoundContext sound = recording_sound_context(record);
  sound.play("bus:/NotAnEvent");
  EXPECT_TRUE(record->events.empty());
}

TEST(SoundContext, StopBusParametersAndVolumesReachTheSystem) {
  auto record = std::make_shared<SoundRecord>();
  SoundContext sound = recording_sound_context(record);
  record->calls.clear();
  sound.stop_bus("bus:/Ambience");
  sound.stop_bus("bus:/Music");
  EXPECT_THAT(record->bus_stops, ElementsAre("bus:/Ambience", "bus:/Music"));
  // Each stop sends its own update, so two stops give two; they are not gathered into one.
  EXPECT_EQ(record->count("FMOD_Studio_System_Update"), 2u);

  record->calls.clear();
  sound.set_parameter("parameter:/Raid", 1.0f);
  EXPECT_THAT(record->calls, ElementsAre("FMOD_Studio_System_SetParameterByName parameter:/Raid"))
      << "a parameter waits for the next update";
  EXPECT_THAT(record->parameters, ElementsAre(std::pair<std::string, float>("parameter:/Raid", 1.0f)));

  record->calls.clear();
  // A volume takes a lookup, the change and an update, whereas the parameter above is set by name
  // in a single call.
  sound.set_vca_volume("vca:/Music", 0.5f);
  EXPECT_THAT(record->calls, ElementsAre("FMOD_Studio_System_GetVCA vca:/Music", "FMOD_Studio_VCA_SetVolume",
                                         "FMOD_Studio_System_Update"));
  ASSERT_EQ(record->volumes.size(), 1u);
  EXPECT_EQ(record->volumes[0].first, "vca:/Music");
  // The level passes through the volume curve on its way, so 0.5 arrives as about 0.105. Exact
  // equality holds because both sides come from the same function with the same argument.
  EXPECT_EQ(record->volumes[0].second, vca_volume(0.5f));
}

TEST(SoundContext, WithoutFmodNothingIsCalled) {
  auto record = std::make_shared<SoundRecord>();
  // Bank loading comes after the system has been created and initialized, so this also covers a
  // context that got most of the way through set-up before giving up.
  record->failures["FMOD_Studio_System_LoadBankFile"] = Result::ErrFileNotFound;
  SoundContext sound = recording_sound_context(record);
  ASSERT_FALSE(sound.present());
  // Dropping the set-up calls here, and starting the log capture after set-up, leaves both lists
  // empty unless one of the four calls below does something.
  record->calls.clear();
  log::LogCapture logs;
  sound.play("event:/Events/Buy");
  sound.stop_bus("bus:/Music");
  sound.set_parameter("parameter:/Raid", 0.0f);
  sound.set_vca_volume("vca:/Master", 1.0f);
  EXPECT_TRUE(record->calls.empty());
  EXPECT_TRUE(logs.messages().empty());
}

// [Volume curve] -------------------------------------------------------------------

TEST(SoundContext, VcaVolumeCurve) {
  struct Case {
    float level;
    float volume;
    float tolerance;
  };
  // Apart from level 0, the values follow e^(4.5 * (level - 1)): level 0.5 gives e^-2.25, about
  // 0.105399, and level 1 gives e^0, exactly 1. At level 0 the formula would leave about 0.011,
  // which is still audible, so silence is a case of its own.
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},  // exactly silent, not e^-4.5
      {1.0f, 1.0f, 0.0f},
      {0.5f, 0.105399f, 1e-6f},
      {0.01f, 0.011620f, 1e-6f},
      {0.25f, 0.034218f, 1e-6f},
      {0.8f, 0.406570f, 1e-6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // A tolerance of 0 asks for the exact float. It is used at both ends of the range, where full
    // silence and unchanged volume must not be off by a rounding step.
    if (c.tolerance == 0.0f) {
      EXPECT_EQ(vca_volume(c.level), c.volume);
    } else {
      EXPECT_NEAR(vca_volume(c.level), c.volume, c.tolerance);
    }
  }
  // Every one-percent step must be louder than the one before. The first compares 0.01 with 0, so
  // it also covers the jump from silence onto the curve.
  for (int i = 1; i <= 100; ++i) {
    EXPECT_GT(vca_volume(static_cast<float>(i) / 100.0f), vca_volume(static_cast<float>(i - 1) / 100.0f));
  }
}

// [Error texts] --------------------------------------------------------------------

TEST(SoundContext, ErrorTexts) {
  struct Case {
    const char* function;
    int32_t code;
    const char* text;
  };
  // The text is the function name, the message and the code in brackets. Code 0 has a message as
  // well. Code 81 still has one, while 82 and -1 fall back to the unknown-code text, which has no
  // full stop before the bracket.
  const Case cases[] = {
      {"FMOD_Studio_System_LoadBankFile", 18, "FMOD_Studio_System_LoadBankFile: File not found. (18)"},
      {"FMOD_Studio_System_GetBus", 74,
       "FMOD_Studio_System_GetBus: The requested event, parameter, bus or vca could not be found. (74)"},
      {"FMOD_Studio_System_Initialize", 51, "FMOD_Studio_System_Initialize: Error initializing output device. (51)"},
      {"FMOD_Studio_VCA_SetVolume", 29,
       "FMOD_Studio_VCA_SetVolume: Value passed in was a NaN, Inf or denormalized float. (29)"},
      {"FMOD_Studio_System_Create", 20,
       "FMOD_Studio_System_Create: There is a version mismatch between the FMOD header and either the FMOD Studio "
       "library or the FMOD Low Level library. (20)"},
      {"FMOD_Studio_System_Update", 0, "FMOD_Studio_System_Update: No errors. (0)"},
      {"FMOD_Studio_System_Update", 81,
       "FMOD_Studio_System_Update: The length provided exceeds the allowable limit. (81)"},
      {"FMOD_Studio_System_Update", 82, "FMOD_Studio_System_Update: Unknown error code (82)"},
      {"FMOD_Studio_System_Update", -1, "FMOD_Studio_System_Update: Unknown error code (-1)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SoundError::from(c.function, static_cast<Result>(c.code)).text(), c.text);
  }
}

// Each call is made to fail at a different point, and the log lines are compared whole. The path
// stands at the end of a bus line but before the value in the VCA and parameter lines, so changing
// either format breaks this test.
TEST(SoundContext, FailedCallsAreLoggedWithPathValueAndError) {
  auto record = std::make_shared<SoundRecord>();
  SoundContext sound = recording_sound_context(record);
  log::LogCapture logs;
  sound.stop_bus("vca:/NotABus");
  sound.set_parameter("parameter:/Nope", 0.25f);
  record->failures["FMOD_Studio_VCA_SetVolume"] = Result::ErrInvalidParam;
  // The line shows the level the caller gave, 0.3, and not the volume of about 0.043 that the
  // curve makes of it.
  sound.set_vca_volume("vca:/SFX", 0.3f);
  // The bus lookup succeeds this time and the update is what fails, so the line names the update.
  // A stop is reported as failed even when the error comes from its last step.
  record->failures["FMOD_Studio_System_Update"] = Result::ErrStudioUninitialized;
  sound.stop_bus("bus:/Music");
  record->failures["FMOD_Studio_System_SetParameterByName"] = Result::ErrEventNotFound;
  // Setting a parameter makes no update call, so the update failure listed above plays no part in
  // this line.
  sound.set_parameter("parameter:/Raid", 1.0f);

  const std::string not_found = "The requested event, parameter, bus or vca could not be found. (74)";
  EXPECT_THAT(
      logs.messages(),
      ElementsAre("Error stopping sounds: FMOD_Studio_System_GetBus: " + not_found + " vca:/NotABus",
                  // the double resolves any parameter path; this one fails through its failure list
                  "Error setting vca: vca:/SFX val: 0.3 FMOD_Studio_VCA_SetVolume: An invalid parameter was passed "
                  "to this function. (31)",
                  "Error stopping sounds: FMOD_Studio_System_Update: The Studio::System object is not yet "
                  "initialized. (75) bus:/Music",
                  "Error setting param: parameter:/Raid val: 1 FMOD_Studio_System_SetParameterByName: " + not_found));
}

// [Set-up] -------------------------------------------------------------------------

TEST(SoundContext, SetUpLogsSuccessAndRunsTheStepsInOrder) {
  auto record = std::make_shared<SoundRecord>();
  // The capture has to start before the context is made, since both lines are written during
  // set-up.
  log::LogCapture logs;
  SoundContext sound = recording_sound_context(record);
  EXPECT_TRUE(sound.present());
  EXPECT_EQ(sound.budget, 0);
  EXPECT_THAT(logs.messages(), ElementsAre("Initializing sound context...", "Sound context initialized successfully."));
  // The order matters: the software format can be set only before the system is initialized, and
  // banks can be loaded only after it. The content bank goes before the strings bank that names
  // its parts.
  EXPECT_THAT(record->calls,
              ElementsAre("FMOD_Studio_System_Create", "FMOD_Studio_System_GetCoreSystem",
                          "FMOD_System_SetSoftwareFormat", "FMOD_Studio_System_Initialize",
                          "FMOD_Studio_System_LoadBankFile ./bank/Master.bank",
                          "FMOD_Studio_System_LoadBankFile ./bank/Master.strings.bank"));
}

TEST(SoundContext, TheFirstFailingSetUpStepEndsItWithoutFmod) {
  const char* steps[] = {"FMOD_Studio_System_Create", "FMOD_Studio_System_GetCoreSystem",
                         "FMOD_System_SetSoftwareFormat", "FMOD_Studio_System_Initialize",
                         "FMOD_Studio_System_LoadBankFile"};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i]);
    auto record = std::make_shared<SoundRecord>();
    // A different step fails in each round, and its name must appear in the log line. Five names
    // cover the six set-up calls because both banks load through the same function.
    record->failures[steps[i]] = Result::ErrMemory;
    log::LogCapture logs;
    SoundContext sound = recording_sound_context(record);
    EXPECT_FALSE(sound.present());
    EXPECT_EQ(sound.budget, 0);
    EXPECT_THAT(logs.messages(),
                ElementsAre("Initializing sound context...", std::string("Error initializing sound context: ") +
                                                                 steps[i] + ": Not enough memory or resources. (38)"));
    // The failing call is recorded too, hence i + 1. For the bank step i is 4, so five calls are
    // expected: the first bank fails and the second is not tried.
    EXPECT_EQ(record->calls.size(), i + 1) << "nothing runs after the failing step";
  }
}

TEST(SoundContext, MissingBanksGiveASilentGame) {
  test::TempCwd cwd;
  PulledOutput device;
  // Copied before the device is moved into the context, so the slot can still be checked
  // afterwards.
  auto pull = device.pull;
  log::LogCapture logs;
  SoundContext sound = SoundContext::create(std::make_unique<PulledOutput>(std::move(device)));
  EXPECT_FALSE(sound.present());
  EXPECT_THAT(logs.messages(),
              ElementsAre("Initializing sound context...",
                          "Error initializing sound context: FMOD_Studio_System_LoadBankFile: File not found. (18)"));
  EXPECT_FALSE(*pull) << "the device opened for the failed set-up is closed again";
  // Callers need not ask whether sound is present: the play is counted and otherwise ignored.
  sound.play_one_shot("event:/Events/SanityCheck");
  EXPECT_EQ(sound.budget, 1);
}

TEST(SoundContext, NoAudioDeviceGivesASilentGame) {
  test::TempCwd cwd;
  link_generated_banks();
  log::LogCapture logs;
  // A null device stands for a machine without sound output. The banks are in place, so the device
  // is the one thing set-up lacks, and it stops at initialization, before any bank is loaded.
  SoundContext sound = SoundContext::create(std::unique_ptr<fmod::AudioOutput>());
  EXPECT_FALSE(sound.present());
  EXPECT_THAT(logs.messages(),
              ElementsAre("Initializing sound context...",
                          "Error initializing sound context: FMOD_Studio_System_Initialize: The output device has no "
                          "drivers installed.  If pre-init, FMOD_OUTPUT_NOSOUND is selected as the output mode.  If "
                          "post-init, the function just fails. (52)"));
}

TEST(SoundContext, AMalformedBankIsRejectedAtSetUp) {
  test::TempCwd cwd;
  // A real folder and not the link, because Master.bank is written below and through the link that
  // would overwrite the generated bank.
  std::filesystem::create_directory("bank");
  std::filesystem::copy_file(std::filesystem::path(TK_RUN_DIR) / "bank" / "Master.strings.bank",
                             "bank/Master.strings.bank");
  std::string content = test::read_file(std::filesystem::path(TK_RUN_DIR) / "bank" / "Master.bank");
  test::write_file("bank/Master.bank", content.substr(0, content.size() / 2));
  log::LogCapture logs;
  SoundContext sound = SoundContext::create(std::make_unique<PulledOutput>());
  EXPECT_FALSE(sound.present());
  std::vector<std::string> lines = logs.messages();
  ASSERT_EQ(lines.size(), 3u);
  // The bank's own line comes before the general one and gives the detail. Only its beginning is
  // compared, so the test does not depend on where in the file the cut falls.
  EXPECT_THAT(lines[1], testing::StartsWith("Bank file ./bank/Master.bank rejected: truncated"));
  EXPECT_EQ(lines[2],
            "Error initializing sound context: FMOD_Studio_System_LoadBankFile: End of file unexpectedly reached "
            "while trying to read essential data (truncated?). (16)");
}

// A bank file larger than any the game ships is not read, whether read ahead
// or at set-up: one line naming it, and the game runs without sound.
TEST(SoundContext, OverSizeBanksAreNotRead) {
  namespace fs = std::filesystem;
  // Two banks and two ways of reading make four rounds. In each, one bank is too large and the
  // other is an intact copy.
  for (const char* name : {"Master.bank", "Master.strings.bank"}) {
    for (bool ahead : {false, true}) {
      SCOPED_TRACE(std::string(name) + (ahead ? ", read ahead" : ", read at set-up"));
      test::TempCwd cwd;
      fs::create_directory("bank");
      for (const char* bank : {"Master.bank", "Master.strings.bank"}) {
        // Copied rather than linked, since one of the files is resized below and the generated
        // banks must stay as they are.
        fs::copy_file(fs::path(TK_RUN_DIR) / "bank" / bank, fs::path("bank") / bank);
      }
      const fs::path big = fs::path("bank") / name;
      // Sparse: takes no room on disk.
      ASSERT_EQ(::truncate(big.c_str(), off_t(sound_bank::max_file_bytes + 1)), 0);
      log::LogCapture logs;
      SoundContext sound = SoundContext::create(std::make_unique<PulledOutput>(),
                                                ahead ? SoundContext::read_banks_ahead() : nullptr);
      EXPECT_FALSE(sound.present());
      EXPECT_TRUE(logs.contains(
          fmt::format("Bank file ./bank/{} unreadable: larger than the 268435456 bytes allowed", name)))
          << testing::PrintToString(logs.messages());
      sound.play_one_shot("event:/Events/SanityCheck");
    }
  }
}

// Banks read ahead on a worker set up exactly as banks read at set-up: the
// same outcome and the same lines, a missing, unreadable or broken bank included.
TEST(SoundContext, BanksReadAheadSetUpAsBanksReadThen) {
  namespace fs = std::filesystem;
  // Makes real copies, since one case cuts a bank in half and must not touch the generated one.
  auto copy_banks = [] {
    fs::create_directory("bank");
    for (const char* name : {"Master.bank", "Master.strings.bank"}) {
      fs::copy_file(fs::path(TK_RUN_DIR) / "bank" / name, fs::path("bank") / name);
    }
  };
  struct Case {
    const char* what;
    // Runs after the round has moved into its own temporary folder, so the relative paths in the
    // cases land there.
    std::function<void()> lay_out;
  };
  const Case cases[] = {
      {"the generated banks", copy_banks},
      {"no banks", [] {}},
      {"a truncated bank",
       [&] {
         copy_banks();
         std::string content = test::read_file("bank/Master.bank");
         test::write_file("bank/Master.bank", content.substr(0, content.size() / 2));
       }},
      {"a bank that is a folder", [] { fs::create_directories("bank/Master.bank"); }},
  };
  // Returns both things that must agree, the presence of sound and the log lines in order. A null
  // argument makes set-up read the banks itself.
  auto set_up = [](std::shared_ptr<fmod::BankReadAhead> banks) {
    log::LogCapture logs;
    SoundContext sound = SoundContext::create(std::make_unique<PulledOutput>(), std::move(banks));
    return std::pair{sound.present(), logs.messages()};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempCwd cwd;
    c.lay_out();
    // The two results are compared with each other and not with fixed texts. What a missing or
    // truncated bank should log is pinned by the tests above.
    EXPECT_EQ(set_up(SoundContext::read_banks_ahead()), set_up(nullptr));
  }
  // What was read ahead is what set-up uses, though the files went meanwhile.
  test::TempCwd cwd;
  copy_banks();
  std::shared_ptr<fmod::BankReadAhead> banks = SoundContext::read_banks_ahead();
  // Without this wait the worker might still be reading when the folder is deleted, and the
  // outcome would depend on timing.
  banks->wait();
  fs::remove_all("bank");
  auto [present, lines] = set_up(banks);
  EXPECT_TRUE(present);
  EXPECT_THAT(lines, ElementsAre("Initializing sound context...", "Sound context initialized successfully."));
}

// [Over the real layer] -----------------------------------------------------------

// Peak of the next `frames` stereo frames the device pulls.
int peak(fmod::PullFrames& pull, size_t frames) {
  // Stereo frames are interleaved, so 4800 frames need 9600 samples. Pulling also moves playback
  // forward, which is why some calls below ignore the result and just let time pass.
  std::vector<int16_t> out(frames * 2);
  pull(out);
  int top = 0;
  // Widened to int first, because the magnitude of -32768 is 32768, one more than an int16_t can
  // hold.
  for (int16_t s : out) top = std::max(top, std::abs(static_cast<int>(s)));
  return top;
}

TEST(SoundContext, PlaysStopsAndScalesThroughTheGeneratedBanks) {
  test::TempCwd cwd;
  link_generated_banks();
  auto device = std::make_unique<PulledOutput>();
  auto pull = device->pull;
  // Optional so that this capture can be ended early, before the second one further down begins.
  // While it lives, its lines explain a failed set-up.
  std::optional<log::LogCapture> setup_logs(std::in_place);
  SoundContext sound = SoundContext::create(std::move(device));
  ASSERT_TRUE(sound.present()) << testing::PrintToString(setup_logs->messages());
  setup_logs.reset();
  // Calling an empty function would throw, so the test stops here if the device was not opened.
  ASSERT_TRUE(*pull);

  EXPECT_EQ(peak(*pull, 1024), 0) << "silent until something plays";
  sound.play_one_shot("event:/Events/SanityCheck");
  EXPECT_GT(peak(*pull, 4800), 1000);
  peak(*pull, 48000);  // the rest of it
  EXPECT_EQ(peak(*pull, 1024), 0) << "a one-shot plays once";

  // A loop keeps playing until its bus stops, then fades out.
  sound.play_one_shot("event:/Loops/MenuMusic");
  EXPECT_GT(peak(*pull, 48000 * 5), 1000);
  EXPECT_GT(peak(*pull, 4800), 100) << "still playing after its length";
  sound.stop_bus("bus:/Ambience");
  EXPECT_GT(peak(*pull, 4800), 100) << "another bus's stop leaves it";
  // Level 0 must give exactly 0 for this to hold. At the e^-4.5 the curve would otherwise reach, a
  // sample of 20000 would still come out at about 222. The loop runs on while muted, so raising
  // the level again brings it back without a new play.
  sound.set_vca_volume("vca:/Music", 0.0f);
  EXPECT_EQ(peak(*pull, 4800), 0) << "its VCA at 0 silences it";
  sound.set_vca_volume("vca:/Music", 1.0f);
  EXPECT_GT(peak(*pull, 4800), 100);
  sound.stop_bus("bus:/Music");
  peak(*pull, 48000 * 2);  // the fade-out
  EXPECT_EQ(peak(*pull, 4800), 0);

  // Unknown paths: a silent play, logged bus/VCA/parameter errors.
  log::LogCapture logs;
  // Five calls follow but three lines are expected: the unknown event fails silently, and the last
  // call names a parameter the banks do hold.
  sound.play_one_shot("event:/Events/NoSuchEvent");
  sound.stop_bus("bus:/NoSuchBus");
  sound.set_vca_volume("vca:/NoSuchVca", 0.5f);
  sound.set_parameter("parameter:/NoSuchParameter", 0.5f);
  sound.set_parameter("parameter:/Raid", 1.0f);
  const std::string not_found = "The requested event, parameter, bus or vca could not be found. (74)";
  EXPECT_THAT(logs.messages(),
              ElementsAre("Error stopping sounds: FMOD_Studio_System_GetBus: " + not_found + " bus:/NoSuchBus",
                          "Error setting vca: vca:/NoSuchVca val: 0.5 FMOD_Studio_System_GetVCA: " + not_found,
                          "Error setting param: parameter:/NoSuchParameter val: 0.5 "
                          "FMOD_Studio_System_SetParameterByName: " +
                              not_found));
}

}  // namespace
}  // namespace tk
