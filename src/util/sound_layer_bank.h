// Bank files of the sound layer: what a sound designer would export, in a
// format of our own. A content bank ("Master.bank") holds the mixer's buses,
// VCAs, global parameters, the sounds as PCM and the events that play them,
// each named by a numeric id; a strings bank ("Master.strings.bank") maps
// paths ("event:/Events/Buy", "bus:/Music" …) to those ids. As with FMOD,
// paths resolve only once the strings bank is loaded.
//
// Format (every number little-endian, no padding):
//
//   header      4 bytes magic: "TKSB" (content) or "TKSS" (strings)
//               u32 format version, 1
//
//   content     u32 sample rate of every sound (8000 … 192000)
//               u32 bus count (1 … 64), then per bus:
//                   u32 id, u32 parent bus index (0xFFFFFFFF for the master
//                   bus, which is bus 0 and the only bus without a parent;
//                   every other parent index is below the bus's own index)
//               u32 VCA count (0 … 64), then per VCA:
//                   u32 id, u32 count of buses it scales (1 … 64), that many
//                   u32 bus indices
//               u32 parameter count (0 … 256), then per parameter:
//                   u32 id, f32 minimum, f32 maximum, f32 default
//                   (finite, minimum ≤ default ≤ maximum)
//               u32 sound count (0 … 4096), then per sound:
//                   u8 channels (1 or 2), u32 frame count (1 … 10 minutes),
//                   frames × channels i16 samples, interleaved
//               u32 event count (0 … 4096), then per event:
//                   u32 id, u32 sound index, u32 bus index,
//                   u8 looping (0 plays the sound once, 1 repeats it until
//                   its bus is stopped), f32 volume (finite, 0 … 4),
//                   u32 fade-out frames when stopped (≤ 10 s)
//
//   strings     u32 entry count (0 … 65536), then per entry:
//                   u32 id, u16 path length (1 … 512), the path bytes
//                   (printable ASCII, starting "event:/", "bus:/", "vca:/" or
//                   "parameter:/")
//
// Ids are non-zero and unique within a bank, paths unique within a strings
// bank, and nothing may follow the last record. The reader checks all of it
// and every count against the bytes left: a truncated or malformed bank is an
// error text naming the offset, never a crash or a half-read bank.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "util/result.h"

namespace tk::sound_bank {

inline constexpr uint32_t format_version = 1;
// A bank file larger than this is not read (the game then runs without sound).
// The generated content bank is about 12 MiB; 256 MiB leaves room for twenty
// times its sounds while a damaged or hostile file cannot take the memory.
inline constexpr uint64_t max_file_bytes = uint64_t{256} << 20;
inline constexpr uint32_t no_parent = 0xFFFFFFFFu;

struct BusDef {
  uint32_t id = 0;
  uint32_t parent = no_parent;
};

struct VcaDef {
  uint32_t id = 0;
  std::vector<uint32_t> buses;
};

struct ParameterDef {
  uint32_t id = 0;
  float minimum = 0.0f;
  float maximum = 1.0f;
  float default_value = 0.0f;
};

struct SoundData {
  uint8_t channels = 1;
  std::vector<int16_t> samples;  // interleaved; frames = size / channels
  uint32_t frames() const { return static_cast<uint32_t>(samples.size() / channels); }
};

struct EventDef {
  uint32_t id = 0;
  uint32_t sound = 0;
  uint32_t bus = 0;
  bool looping = false;
  float volume = 1.0f;
  uint32_t fade_out_frames = 0;
};

struct ContentBank {
  uint32_t sample_rate = 48000;
  std::vector<BusDef> buses;
  std::vector<VcaDef> vcas;
  std::vector<ParameterDef> parameters;
  std::vector<SoundData> sounds;
  std::vector<EventDef> events;
};

struct StringsEntry {
  uint32_t id = 0;
  std::string path;
};

struct StringsBank {
  std::vector<StringsEntry> entries;
};

using AnyBank = std::variant<ContentBank, StringsBank>;

// Either kind, told apart by the magic. The error names what was wrong and
// the byte offset where it was found.
Result<AnyBank> decode(std::span<const uint8_t> bytes);

// The encodings the reader accepts; the writer checks nothing beyond what it
// needs to write (the generator's tests read its output back).
std::vector<uint8_t> encode(const ContentBank& bank);
std::vector<uint8_t> encode(const StringsBank& bank);

}  // namespace tk::sound_bank
