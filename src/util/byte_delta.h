// Byte deltas: how to rebuild one byte string from another that is mostly the
// same. The undo history keeps each older level snapshot as a delta against the
// next newer one, since two snapshots a build action apart differ in a few
// fields and one cell. A delta is a run of records, each some literal bytes and
// then a copy of a range of the base:
//
//   varint literal length, literal bytes, varint copy start, varint copy length
//
// Cost: making one is linear in both inputs (one hash table of the base's
// 16-byte blocks); applying one is a few memcpys.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tk::byte_delta {

// The delta that turns `base` into `target`. Never larger than `target` plus a
// few bytes per matched range.
std::vector<uint8_t> make(std::span<const uint8_t> base, std::span<const uint8_t> target);

// `target` again from the base the delta was made against. A delta that does
// not fit the base (made against other bytes, or damaged) is a fatal error:
// deltas never leave the process, so that is a fault in the program.
std::vector<uint8_t> apply(std::span<const uint8_t> base, std::span<const uint8_t> delta);

}  // namespace tk::byte_delta
