/*
 * Checks the sound layer from the bottom up: encoding and decoding of bank files, the generated
 * banks, the mixer, and the FMOD-style calls on top of them. One small hand-made bank serves the
 * decoding and mixing tests, and its sample values are chosen so that the expected output can be
 * worked out by hand. Mixer tests start events by index and compare rendered samples exactly, and
 * each render moves playback forward, so the order of their lines matters. The Studio calls must
 * come in sequence: create, initialize, content bank, strings bank, and only then lookups by path.
 */
#include "util/sound_layer.h"

#include <filesystem>
#include <fstream>
#include "support/regex.h"
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "util/atomic_file.h"
#include "util/sound_layer_bank.h"
#include "util/sound_layer_mixer.h"

namespace tk {
namespace {

namespace fs = std::filesystem;
using sound_bank::AnyBank;
using sound_bank::ContentBank;
using sound_bank::StringsBank;

// A small bank: master bus with one child, a VCA on each, one parameter, a
// short one-shot and a looping sound.
ContentBank small_bank() {
  // Records refer to each other by index into their lists, while the ids 1 to 7 are what a strings
  // bank ties paths to. The tests below rely on these exact numbers, so a change here changes many
  // expected samples.
  ContentBank b;
  b.sample_rate = 48000;
  // The first bus is the master and has no parent. The second names index 0 as its parent, and a
  // parent must come earlier in the list than its child.
  b.buses = {{1, sound_bank::no_parent}, {2, 0}};
  b.vcas = {{3, {0}}, {4, {1}}};
  b.parameters = {{5, 0.0f, 1.0f, 0.5f}};
  // Each sound is a channel count and interleaved samples: three mono frames, then two stereo
  // frames with the same value on both sides, 20000 and then 10000.
  b.sounds = {{1, {16000, -16000, 16000}}, {2, {20000, 20000, 10000, 10000}}};
  // Both events play on the child bus, so both VCAs act on them. The first is a one-shot of the
  // mono sound; the second loops the stereo sound and fades over 4 frames when stopped.
  b.events = {{6, 0, 1, false, 1.0f, 0}, {7, 1, 1, true, 1.0f, 4}};
  return b;
}

// [Bank files] ----------------------------------------------------------------------

TEST(SoundBank, RoundTrips) {
  ContentBank b = small_bank();
  // Decoding gives either kind of bank, chosen by what the bytes hold, so the test picks the kind
  // it expects out of the result.
  Result<AnyBank> back = sound_bank::decode(sound_bank::encode(b));
  ASSERT_TRUE(back) << back.error();
  const ContentBank& c = std::get<ContentBank>(back.value());
  EXPECT_EQ(c.buses.size(), 2u);
  EXPECT_EQ(c.vcas[1].buses, std::vector<uint32_t>{1});
  EXPECT_EQ(c.parameters[0].default_value, 0.5f);
  EXPECT_EQ(c.sounds[1].channels, 2);
  EXPECT_EQ(c.sounds[0].samples, (std::vector<int16_t>{16000, -16000, 16000}));
  EXPECT_TRUE(c.events[1].looping);
  EXPECT_EQ(c.events[1].fade_out_frames, 4u);

  StringsBank s{{{6, "event:/Events/Buy"}, {2, "bus:/SFX"}}};
  Result<AnyBank> sback = sound_bank::decode(sound_bank::encode(s));
  ASSERT_TRUE(sback) << sback.error();
  EXPECT_EQ(std::get<StringsBank>(sback.value()).entries[0].path, "event:/Events/Buy");
}

TEST(SoundBank, EveryTruncationIsAnError) {
  for (const std::vector<uint8_t>& whole :
       {sound_bank::encode(small_bank()), sound_bank::encode(StringsBank{{{9, "vca:/Master"}}})}) {
    // Every cut from the empty file up to one byte short is tried. Wherever it falls, the error
    // must say "truncated" and not blame the record it happened to hit.
    for (size_t n = 0; n < whole.size(); ++n) {
      Result<AnyBank> r = sound_bank::decode(std::span(whole).first(n));
      ASSERT_FALSE(r) << "accepted " << n << " of " << whole.size() << " bytes";
      EXPECT_NE(r.error().find("truncated"), std::string::npos) << r.error();
    }
  }
}

TEST(SoundBank, MalformedBanksAreRejectedWithAReason) {
  struct Case {
    const char* name;
    std::function<void(ContentBank&)> spoil;
    const char* reason;
  };
  // Each case spoils one value of a good bank. The encoder writes it as given, so the refusal
  // comes from the decoder. A bus naming itself as parent is refused like one naming a later bus.
  // The event given id 3 clashes with a VCA, so ids are unique across kinds and not just within
  // one. With two buses, index 2 is the first out of range.
  const std::vector<Case> cases = {
      {"rate", [](ContentBank& b) { b.sample_rate = 7; }, "sample rate 7"},
      {"no buses", [](ContentBank& b) { b.buses.clear(); }, "bus count 0"},
      {"master with parent", [](ContentBank& b) { b.buses[0].parent = 0; }, "master bus"},
      {"parent after child", [](ContentBank& b) { b.buses[1].parent = 1; }, "not an earlier bus"},
      {"id zero", [](ContentBank& b) { b.vcas[0].id = 0; }, "VCA id is 0"},
      {"id repeated", [](ContentBank& b) { b.events[1].id = 3; }, "event id 3 repeated"},
      {"VCA bus", [](ContentBank& b) { b.vcas[1].buses = {2}; }, "VCA bus index 2 out of range"},
      {"parameter range", [](ContentBank& b) { b.parameters[0].default_value = 2.0f; }, "does not hold"},
      {"parameter NaN", [](ContentBank& b) { b.parameters[0].maximum = NAN; }, "not a finite number"},
      {"channels", [](ContentBank& b) { b.sounds[0].channels = 3; }, "3 channels"},
      {"event sound", [](ContentBank& b) { b.events[0].sound = 2; }, "event sound index 2"},
      {"event bus", [](ContentBank& b) { b.events[0].bus = 5; }, "event bus index 5"},
      {"event volume", [](ContentBank& b) { b.events[0].volume = -1.0f; }, "event volume -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentBank b = small_bank();
    c.spoil(b);
    std::vector<uint8_t> bytes = sound_bank::encode(b);
    Result<AnyBank> r = sound_bank::decode(bytes);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
  }

  std::vector<uint8_t> good = sound_bank::encode(small_bank());
  std::vector<uint8_t> bytes = good;
  bytes[0] = 'X';
  EXPECT_EQ(sound_bank::decode(bytes).error(), "not a bank file (unknown magic) at byte 0");
  bytes = good;
  bytes[4] = 2;
  EXPECT_EQ(sound_bank::decode(bytes).error(), "bank format version 2 (this build reads 1) at byte 4");
  bytes = good;
  // One extra byte is enough to refuse the file, so the decoder must use up the input exactly.
  bytes.push_back(0);
  EXPECT_NE(sound_bank::decode(bytes).error().find("1 bytes after the last record"), std::string::npos);
  // A huge count fails before anything is allocated for it.
  bytes = good;
  bytes[12] = 0xFF;  // bus count
  EXPECT_NE(sound_bank::decode(bytes).error().find("bus count"), std::string::npos);

  for (const char* path : {"events:/Buy", "event:/Bad path", "", "bus:/\x01"}) {
    SCOPED_TRACE(path);
    StringsBank s{{{9, path}}};
    EXPECT_FALSE(sound_bank::decode(sound_bank::encode(s)));
  }
  // The ids differ, so it is the path that repeats: one path may not lead to two things.
  EXPECT_NE(sound_bank::decode(sound_bank::encode(StringsBank{{{9, "bus:/A"}, {10, "bus:/A"}}}))
                .error()
                .find("repeated"),
            std::string::npos);
}

// [Generated banks] -------------------------------------------------------------------

Result<AnyBank> read_generated(const char* name) {
  Result<std::vector<uint8_t>> bytes = atomic_file::read(fs::path(TK_RUN_DIR) / "bank" / name);
  // A read failure is passed on as the result's error, so a missing bank shows up in the test
  // output with its reason.
  if (!bytes) return Result<AnyBank>::err(bytes.error());
  return sound_bank::decode(bytes.value());
}

// Every sound path written in the game's sources, as quoted literals.
std::set<std::string> paths_in_sources() {
  std::set<std::string> found;
  // The first group is the path without its quotes. Only letters and slashes match, so a path with
  // a digit or an underscore would not be found by this scan.
  const std::regex literal("\"((event|bus|vca|parameter):/[A-Za-z/]*)\"");
  for (const auto& e : fs::recursive_directory_iterator(fs::path(TK_SOURCE_DIR) / "src")) {
    if (!e.is_regular_file()) continue;
    std::string text = test::read_file(e.path());
    // The iterator points into the text, which therefore has to stay alive and unchanged for the
    // whole loop.
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
      std::string p = (*it)[1];
      if (!p.ends_with("/")) found.insert(p);  // a prefix that a name completes
    }
  }
  return found;
}

TEST(SoundBank, TheGeneratedBanksHoldEverySoundTheGameUses) {
  Result<AnyBank> content = read_generated("Master.bank");
  ASSERT_TRUE(content) << content.error();
  Result<AnyBank> strings = read_generated("Master.strings.bank");
  ASSERT_TRUE(strings) << strings.error();
  const ContentBank& c = std::get<ContentBank>(content.value());
  std::set<std::string> paths;
  for (const auto& e : std::get<StringsBank>(strings.value()).entries) paths.insert(e.path);

  // Some paths need naming by hand. "bus:/" ends in a slash, so the source scan takes it for a
  // prefix and drops it; others may be put together from a prefix and a name.
  for (const char* p : {"bus:/", "bus:/Music", "bus:/Ambience", "vca:/Master", "vca:/SFX", "vca:/Music",
                        "vca:/Ambience", "parameter:/DeathSlowdown", "parameter:/HealthRemaining",
                        "parameter:/Raid", "event:/Events/SanityCheck", "event:/Loops/MenuMusic",
                        "event:/Loops/CaveAmbience"}) {
    EXPECT_TRUE(paths.contains(p)) << p;
  }
  for (const std::string& p : paths_in_sources()) EXPECT_TRUE(paths.contains(p)) << p << " is played but not in the bank";

  EXPECT_EQ(c.sample_rate, static_cast<uint32_t>(fmod::default_sample_rate));
  size_t loops = 0;
  for (const auto& e : c.events) {
    // A bool adds 0 or 1, so this counts the looping events.
    loops += e.looping;
    // Every sound is audible and well inside full scale.
    int top = 0;
    for (int16_t s : c.sounds[e.sound].samples) top = std::max(top, std::abs(static_cast<int>(s)));
    // Full scale is 32767, so each sound peaks between roughly a third of it and just below it.
    EXPECT_GT(top, 10000);
    EXPECT_LT(top, 32000);
    if (e.looping) {
      // The end runs into the start without a click.
      const auto& samples = c.sounds[e.sound].samples;
      // The subtraction is done in int, so samples of opposite sign give their true distance
      // instead of wrapping.
      EXPECT_LT(std::abs(samples.front() - samples.back()), 3000);
    }
  }
  // An exact count: adding or removing a looping event in the generated banks means changing this
  // number too.
  EXPECT_EQ(loops, 25u);
}

// [Mixer] --------------------------------------------------------------------------

std::vector<int16_t> render(sound_mixer::Mixer& m, size_t frames) {
  // Two samples per frame, left then right. The mixer keeps its position between calls, so
  // consecutive renders continue the same sound.
  std::vector<int16_t> out(frames * 2);
  m.render(out);
  return out;
}

TEST(SoundMixer, SaturatesAtTheOutput) {
  struct Case {
    float in;
    int16_t out;
  };
  // The scale is 32768, so 0.5 gives 16384, while 1.0 would give 32768 and is held at 32767. NaN
  // becomes silence, since converting it to an integer directly is undefined in C++.
  for (Case c : {Case{0.0f, 0}, Case{1.0f, 32767}, Case{-1.0f, -32768}, Case{2.5f, 32767}, Case{-7.0f, -32768},
                 Case{0.5f, 16384}, Case{NAN, 0}, Case{INFINITY, 32767}}) {
    EXPECT_EQ(sound_mixer::to_s16(c.in), c.out) << c.in;
  }
  // Two loud voices add up past full scale and clip instead of wrapping.
  sound_mixer::Mixer m(8);
  auto bank = std::make_shared<ContentBank>(small_bank());
  // The sum is 60000, which must come out as 32767. Wrapped to 16 bits it would be -5536, a loud
  // crack of the wrong sign.
  bank->sounds[0].samples = {30000, 30000};
  m.set_content(bank);
  m.start(0);
  m.start(0);
  EXPECT_EQ(render(m, 2), (std::vector<int16_t>{32767, 32767, 32767, 32767}));
}

// A settings file may hold any volume: 2,000 % makes a VCA volume of about
// 10^37, and two such on one path overflow a float. At any volume on both
// VCAs, with a silent voice playing beside a loud one, the output clips at full
// scale with the sound's own sign and stays silent where the sound is.
TEST(SoundMixer, AbsurdVolumesClipAtFullScale) {
  // Two volumes of 1e37 multiply to 1e74, far above the float limit of about 3.4e38. An infinite
  // gain times a sample of 0 gives NaN, and one NaN voice would turn the whole sum into NaN, which
  // the output makes silent. The silent loop is there to catch that.
  const float volumes[] = {21'474'836.0f, 1e30f, 1e37f, std::numeric_limits<float>::max(), INFINITY};
  for (const float volume : volumes) {
    SCOPED_TRACE(volume);
    sound_mixer::Mixer m(8);
    auto bank = std::make_shared<ContentBank>(small_bank());
    bank->sounds[0].samples = {16000, -1, 0};  // mono one-shot on the child bus
    bank->sounds[1].samples = {0, 0, 0, 0};    // a silent stereo loop beside it
    m.set_content(bank);
    m.set_vca_volume(0, volume);
    m.set_vca_volume(1, volume);
    m.start(0);
    m.start(1);
    // The samples 16000 and -1 clip to opposite ends, the third is 0, and the fourth frame lies
    // past the end of the one-shot.
    EXPECT_EQ(render(m, 4), (std::vector<int16_t>{32767, 32767, -32768, -32768, 0, 0, 0, 0}));
  }
}

TEST(SoundMixer, OneShotsEndLoopsRepeatBusStopsFadeAndVcasScale) {
  sound_mixer::Mixer m(8);
  m.set_content(std::make_shared<ContentBank>(small_bank()));
  m.start(0);  // mono one-shot: both channels carry it
  // The sound has three frames, so the fourth is silent, and the voice is gone once its end has
  // been rendered.
  EXPECT_EQ(render(m, 4), (std::vector<int16_t>{16000, 16000, -16000, -16000, 16000, 16000, 0, 0}));
  EXPECT_EQ(m.voice_count(), 0u);

  m.start(1);  // stereo loop of two frames
  // Three frames of a two-frame loop play 20000, 10000 and 20000 again, which leaves the second
  // frame next in line for the render below.
  EXPECT_EQ(render(m, 3), (std::vector<int16_t>{20000, 20000, 10000, 10000, 20000, 20000}));
  m.set_vca_volume(1, 0.5f);  // the child bus's VCA
  // The frame due is 10000, halved to 5000. The new volume applies at once, without a ramp, to a
  // voice already playing.
  EXPECT_EQ(render(m, 1), (std::vector<int16_t>{5000, 5000}));
  m.set_vca_volume(0, 0.5f);  // the master's VCA multiplies in
  // Now both VCAs count, 0.5 * 0.5 = 0.25. The loop is back at 20000, which gives 5000 again, and
  // the next frame gives 10000 * 0.25 = 2500.
  EXPECT_EQ(render(m, 1), (std::vector<int16_t>{5000, 5000}));
  EXPECT_EQ(render(m, 1), (std::vector<int16_t>{2500, 2500}));
  m.set_vca_volume(0, 1.0f);
  m.set_vca_volume(1, 1.0f);
  m.stop_bus(0, false);  // stopping the master reaches the child bus; 4 frames of fade
  // The fade gains are 1, 0.75, 0.5 and 0.25 while the loop goes on alternating: 20000, 10000 *
  // 0.75 = 7500, 20000 * 0.5 = 10000, 10000 * 0.25 = 2500. The fifth frame is silent and the voice
  // is removed.
  EXPECT_EQ(render(m, 5), (std::vector<int16_t>{20000, 20000, 7500, 7500, 10000, 10000, 2500, 2500, 0, 0}));
  EXPECT_EQ(m.voice_count(), 0u);

  m.start(1);
  // An immediate stop skips the fade and drops the voice inside the call, before anything more is
  // rendered.
  m.stop_bus(1, true);
  EXPECT_EQ(m.voice_count(), 0u);
}

TEST(SoundMixer, FullVoicesMakeRoomByDroppingTheOldestOneShot) {
  sound_mixer::Mixer m(2);
  m.set_content(std::make_shared<ContentBank>(small_bank()));
  m.start(1);
  m.start(0);
  // Both places are taken by the loop and a one-shot. The older one-shot gives way to this one,
  // and the loop keeps its place although it started first.
  m.start(0);
  EXPECT_EQ(m.voice_count(), 2u);
  m.start(1);  // replaces the remaining one-shot
  m.start(0);  // only loops left: dropped
  EXPECT_EQ(m.voice_count(), 2u);
  // Their sum of 40000 is clipped to full scale.
  EXPECT_EQ(render(m, 1), (std::vector<int16_t>{32767, 32767}));  // two loops at 20000
}

// [Studio system] ----------------------------------------------------------------------

struct NullOutput : fmod::AudioOutput {
  // Opens successfully but drops the pull function, so nothing is mixed here and the test sees
  // just the results of the calls.
  fmod::Result open(int, int, fmod::PullFrames) override { return fmod::Result::Ok; }
  void close() override {}
};

TEST(SoundLayer, CallsFailAsFmodDoes) {
  using fmod::Result;
  std::unique_ptr<fmod::StudioSystem> s;
  // The version passed by the caller must match the layer's own, as FMOD requires, so a caller
  // built against another header is refused before a system exists.
  EXPECT_EQ(fmod::studio_system_create(&s, 0x00020100, std::make_unique<NullOutput>()), Result::ErrHeaderMismatch);
  ASSERT_EQ(fmod::studio_system_create(&s, fmod::header_version, std::make_unique<NullOutput>()), Result::Ok);
  fmod::Bank bank;
  EXPECT_EQ(s->load_bank_file("x.bank", 0, &bank), Result::ErrStudioUninitialized);
  fmod::CoreSystem core;
  ASSERT_EQ(s->get_core_system(&core), Result::Ok);
  // A default-made handle belongs to no system and is refused, here and for event descriptions
  // below.
  EXPECT_EQ(s->set_software_format(fmod::CoreSystem{}, 0, fmod::SpeakerMode::Default, 0), Result::ErrInvalidHandle);
  // Zero channels are refused, yet the system can still be initialized afterwards, as the next
  // line shows. A second successful start is not possible.
  EXPECT_EQ(s->initialize(0, 0, 0, nullptr), Result::ErrInvalidParam);
  ASSERT_EQ(s->initialize(256, 0, 0, nullptr), Result::Ok);
  EXPECT_EQ(s->initialize(256, 0, 0, nullptr), Result::ErrInitialized);
  EXPECT_EQ(s->set_software_format(core, 0, fmod::SpeakerMode::Default, 0), Result::ErrInitialized);

  const std::string dir = (fs::path(TK_RUN_DIR) / "bank").string();
  fmod::EventDescription ev;
  ASSERT_EQ(s->load_bank_file((dir + "/Master.bank").c_str(), 0, &bank), Result::Ok);
  // Loading the same bank again is an error and not a harmless repeat, and the first copy stays
  // usable.
  EXPECT_EQ(s->load_bank_file((dir + "/Master.bank").c_str(), 0, &bank), Result::ErrEventAlreadyLoaded);
  EXPECT_EQ(s->get_event("event:/Events/Buy", &ev), Result::ErrEventNotFound) << "no paths before the strings bank";
  ASSERT_EQ(s->load_bank_file((dir + "/Master.strings.bank").c_str(), 0, &bank), Result::Ok);
  ASSERT_EQ(s->get_event("event:/Events/Buy", &ev), Result::Ok);
  EXPECT_EQ(s->get_event("bus:/Music", &ev), Result::ErrEventNotFound) << "a bus is not an event";

  fmod::EventInstance inst;
  ASSERT_EQ(s->event_description_create_instance(ev, &inst), Result::Ok);
  EXPECT_EQ(s->event_instance_start(inst), Result::Ok);
  EXPECT_EQ(s->event_instance_release(inst), Result::Ok);
  // Release ends the handle and not the sound: the sound context releases each instance right
  // after starting it, and the sound is still heard.
  EXPECT_EQ(s->event_instance_start(inst), Result::ErrInvalidHandle) << "released";
  EXPECT_EQ(s->event_description_create_instance(fmod::EventDescription{}, &inst), Result::ErrInvalidHandle);

  fmod::Vca vca;
  ASSERT_EQ(s->get_vca("vca:/SFX", &vca), Result::Ok);
  EXPECT_EQ(s->vca_set_volume(vca, NAN), Result::ErrInvalidFloat);
  EXPECT_EQ(s->vca_set_volume(vca, -0.5f), Result::ErrInvalidParam);
  // A handle made from an event's id is refused as a VCA, so the kind of thing behind an id is
  // checked and not just that the id exists.
  EXPECT_EQ(s->vca_set_volume(fmod::Vca{ev.id}, 1.0f), Result::ErrInvalidHandle);
  EXPECT_EQ(s->set_parameter_by_name("parameter:/Raid", INFINITY, false), Result::ErrInvalidFloat);
  EXPECT_EQ(s->set_parameter_by_name("parameter:/Raid", 5.0f, false), Result::Ok);
  EXPECT_EQ(s->update(), Result::Ok);
}

}  // namespace
}  // namespace tk
