/*
 * Stores chunks by chunk coordinate, keeps the same coordinates sorted in `order_`, and answers
 * cell and entity queries over them. Two counters track change: `revision_` moves for tiles too,
 * while `slots_revision_` tells `index()` when its per-kind counts and chunk lists are stale.
 * Accessors that let a caller fill or empty a slot therefore mark the change first, and those
 * meant for editing an entity in place do not. The free functions walk chunks in world order and
 * add what they find to the caller's set, and `cell_path_cost` prices a cell as if a given entity
 * type stood there.
 */
#include "state/world.h"

#include <algorithm>

#include "lib/lib.h"

namespace tk {
namespace {

// The world order of chunk coordinates: ascending y, then ascending x.
bool world_order_less(IVec2 a, IVec2 b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }

}  // namespace

// The contents arrive unchanged, so the counters and the index that matches them are taken over as
// they are.
World::World(World&& other) noexcept
    : chunks_(std::move(other.chunks_)),
      order_(std::move(other.order_)),
      revision_(other.revision_),
      slots_revision_(other.slots_revision_),
      index_(std::move(other.index_)) {
  other.chunks_.clear();
  other.order_.clear();
  other.index_ = KindIndex{};
  // The source has lost its chunks, so whoever remembers its revision must see a new one.
  other.changed_slots();
}

World& World::operator=(const World& other) {
  if (this == &other) return *this;
  // One past the larger counter differs from the current number of both worlds: with 7 here and 4
  // there the result is 8. Copying the 4 could repeat a number this world had earlier with other
  // contents.
  const uint64_t next = std::max(revision_, other.revision_) + 1;
  const uint64_t next_slots = std::max(slots_revision_, other.slots_revision_) + 1;
  chunks_ = other.chunks_;
  order_ = other.order_;
  // The index is dropped because its `built_at` belongs to the old numbering.
  index_ = KindIndex{};
  revision_ = next;
  slots_revision_ = next_slots;
  return *this;
}

World& World::operator=(World&& other) noexcept {
  if (this == &other) return *this;
  const uint64_t next = std::max(revision_, other.revision_) + 1;
  const uint64_t next_slots = std::max(slots_revision_, other.slots_revision_) + 1;
  chunks_ = std::move(other.chunks_);
  order_ = std::move(other.order_);
  index_ = KindIndex{};
  revision_ = next;
  slots_revision_ = next_slots;
  // The emptied world has changed too.
  other.changed_slots();
  return *this;
}

World World::make(Chunk chunk) {
  World w;
  w.insert_chunk({0, 0}, std::move(chunk));
  return w;
}

const Chunk* World::chunk(IVec2 chunk_pos) const {
  auto it = chunks_.find(chunk_pos);
  return it == chunks_.end() ? nullptr : &it->second;
}

// The change is marked when the pointer is handed out, even if no chunk is found. Filling or
// emptying a slot through a pointer kept across a later `index()` call leaves the index stale, so
// fetch it again for each change.
Chunk* World::chunk_mut(IVec2 chunk_pos) {
  changed_slots();
  return chunk_for_state(chunk_pos);
}

// Marks nothing, so it suits only edits that leave the kind in each slot as it was.
Chunk* World::chunk_for_state(IVec2 chunk_pos) {
  auto it = chunks_.find(chunk_pos);
  return it == chunks_.end() ? nullptr : &it->second;
}

// Rebuilt on demand: many slot changes in a row cost one rebuild at the next query.
const World::KindIndex& World::index() const {
  if (index_.built_at == slots_revision_) return index_;
  for (uint64_t& n : index_.counts) n = 0;
  for (std::vector<IVec2>& list : index_.chunks) list.clear();
  for (IVec2 c : order_) {
    for (const std::optional<Entity>& slot : chunk(c)->entities) {
      if (!slot) continue;
      const EntityType::Kind k = slot->ty.kind;
      index_.counts[k] += 1;
      std::vector<IVec2>& list = index_.chunks[k];
      // Each chunk is visited once, so comparing with the last entry is enough to keep the list
      // free of repeats. Three rocks in one chunk add 3 to the count but list the chunk once.
      if (list.empty() || list.back() != c) list.push_back(c);
    }
  }
  index_.built_at = slots_revision_;
  return index_;
}

void World::insert_chunk(IVec2 chunk_pos, Chunk chunk) {
  changed_slots();
  auto [it, inserted] = chunks_.insert_or_assign(chunk_pos, std::move(chunk));
  (void)it;
  // Replacing a chunk leaves its coordinate where it is; only a new one enters `order_`. With
  // (0,0), (1,0), (0,1) present, (2,0) goes in before (0,1). Walks over `order_` dereference
  // `chunk()` untested because both containers hold the same coordinates.
  if (inserted) {
    order_.insert(std::lower_bound(order_.begin(), order_.end(), chunk_pos, world_order_less), chunk_pos);
  }
}

Tile World::tile(int32_t x, int32_t y) const {
  const Chunk* c = chunk(chunk::chunk_of(x, y));
  // Outside the stored chunks a cell reads as NoTile, so callers need no bounds test.
  if (c == nullptr) return Tile{Tile::NoTile, 0};
  int32_t i = chunk::cell_index(x, y);
  TK_ASSERT(i >= 0 && i < Chunk::cell_count, "cell index {} out of range", i);
  return c->tiles[i];
}

Tile* World::tile_mut(int32_t x, int32_t y) {
  // Only `revision_` moves, since the kind index counts entities and a new tile cannot make it
  // stale.
  ++revision_;
  Chunk* c = chunk_for_state(chunk::chunk_of(x, y));
  if (c == nullptr) return nullptr;
  int32_t i = chunk::cell_index(x, y);
  if (i < 0 || i >= Chunk::cell_count) return nullptr;
  return &c->tiles[i];
}

// Null means there is no chunk; a pointer to an empty optional means a free cell. `entity()` folds
// both into null.
const std::optional<Entity>* World::slot(int32_t x, int32_t y) const {
  const Chunk* c = chunk(chunk::chunk_of(x, y));
  if (c == nullptr) return nullptr;
  int32_t i = chunk::cell_index(x, y);
  TK_ASSERT(i >= 0 && i < Chunk::cell_count, "cell index {} out of range", i);
  return &c->entities[i];
}

std::optional<Entity>* World::slot_mut(int32_t x, int32_t y) {
  // Goes through chunk_mut because the caller may fill or empty the slot.
  Chunk* c = chunk_mut(chunk::chunk_of(x, y));
  if (c == nullptr) return nullptr;
  int32_t i = chunk::cell_index(x, y);
  TK_ASSERT(i >= 0 && i < Chunk::cell_count, "cell index {} out of range", i);
  return &c->entities[i];
}

const Entity* World::entity(int32_t x, int32_t y) const {
  const std::optional<Entity>* s = slot(x, y);
  return (s != nullptr && s->has_value()) ? &**s : nullptr;
}

Entity* World::entity_mut(int32_t x, int32_t y) {
  // Neither counter moves, so changing the entity's kind through this pointer would leave the
  // index wrong; use slot_mut for that.
  Chunk* c = chunk_for_state(chunk::chunk_of(x, y));
  if (c == nullptr) return nullptr;
  int32_t i = chunk::cell_index(x, y);
  TK_ASSERT(i >= 0 && i < Chunk::cell_count, "cell index {} out of range", i);
  std::optional<Entity>& s = c->entities[i];
  return s.has_value() ? &*s : nullptr;
}

// Packs the kind and its payload into separate bit positions, so types that differ only in payload
// get different keys. A king spawner has its enemy kind at bit 8 and its biome at bit 16; a slime
// spawner has its generation at bit 24.
size_t EntityTypeHash::operator()(const EntityType& t) const noexcept {
  uint64_t key = t.kind;
  switch (t.kind) {
    case EntityType::Tumkin: key |= uint64_t(tumkin::code(t.tumkin_kind)) << 8; break;
    case EntityType::Ruins: key |= uint64_t(biome::code(t.ruins_biome)) << 8; break;
    case EntityType::Spawner: {
      const EnemyType& e = t.enemy_type;
      key |= uint64_t(e.kind) << 8;
      if (e.kind == EnemyType::King) key |= uint64_t(biome::code(e.king_biome)) << 16;
      if (e.kind == EnemyType::Slime || e.kind == EnemyType::LavaSlime) key |= uint64_t(e.generation) << 24;
      break;
    }
    default: break;
  }
  // The multiplier is odd, so different keys stay different modulo 2^64 while low-bit differences
  // spread upwards.
  return std::hash<uint64_t>{}(key * 0x9E3779B97F4A7C15ull);
}

namespace world {
namespace {

// Adds every cell whose slot holds a kind for which `pick` holds.
template <typename Pick>
void add_cells_holding(const World& w, CellSet& out, Pick pick) {
  // `out` is not cleared, so several queries can gather into one set.
  for (IVec2 c : w.chunk_order()) {
    const Chunk& ch = *w.chunk(c);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      const std::optional<Entity>& s = ch.entities[i];
      if (s.has_value() && pick(s->ty.kind)) out.insert(chunk::cell_of(c, i));
    }
  }
}

template <typename Pick>
void add_cells_on(const World& w, CellSet& out, Pick pick) {
  for (IVec2 c : w.chunk_order()) {
    const Chunk& ch = *w.chunk(c);
    for (int32_t i = 0; i < Chunk::cell_count; ++i) {
      if (pick(ch.tiles[i].kind)) out.insert(chunk::cell_of(c, i));
    }
  }
}

constexpr std::array<IVec2, 8> eight_neighbours = {
    {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

}  // namespace

void weed_positions(const World& w, CellSet& out) {
  add_cells_holding(w, out, [](EntityType::Kind k) {
    return k == EntityType::Lantana || k == EntityType::Bamboo || k == EntityType::WildBamboo ||
           k == EntityType::Daisies;
  });
}

// Ruins count as stone as well, so their cells come from both this and ruins_positions.
void stone_positions(const World& w, CellSet& out) {
  add_cells_holding(w, out, [](EntityType::Kind k) {
    switch (k) {
      case EntityType::Rock:
      case EntityType::DesertRock:
      case EntityType::CaveRock:
      case EntityType::SnowRock:
      case EntityType::Ruins:
      case EntityType::Tombstone:
      case EntityType::SteppeRock:
      case EntityType::Crystal: return true;
      default: return false;
    }
  });
}

void tree_positions(const World& w, CellSet& out) { add_cells_holding(w, out, type_entity::is_tree_like); }

uint64_t count_kind(const World& w, EntityType::Kind kind) { return w.count_of(kind); }

void cells_next_to_tumkins(const World& w, CellSet& out) {
  for (IVec2 p : detail::scan_kind(w, EntityType::Tumkin)) {
    // Neighbours are added whether or not they are occupied or lie in a stored chunk. A tumkin's
    // own cell is left out unless another tumkin stands next to it.
    for (IVec2 o : eight_neighbours) out.insert(p + o);
  }
}

void hedge_positions(const World& w, CellSet& out) {
  for (IVec2 c : detail::scan_kind(w, EntityType::Hedge)) out.insert(c);
}

void ruins_positions(const World& w, CellSet& out) {
  for (IVec2 c : detail::scan_kind(w, EntityType::Ruins)) out.insert(c);
}

void swamp_tile_positions(const World& w, CellSet& out) {
  add_cells_on(w, out, [](Tile::Kind t) { return t == Tile::Swamp; });
}

void fertile_tile_positions(const World& w, CellSet& out) {
  add_cells_on(w, out, [](Tile::Kind t) { return Tile::is_fertile(t); });
}

void entity_types_present(const World& w, KindSet& out) {
  for (IVec2 c : w.chunk_order()) {
    for (const std::optional<Entity>& s : w.chunk(c)->entities) {
      if (s.has_value()) out.insert(s->ty);
    }
  }
}

// Unlike the tumkin query this takes no diagonals but keeps the cell itself: (3,3) gives (4,3),
// (3,2), (2,3), (3,4) and (3,3).
void positions_with_neighbours(std::span<const IVec2> cells, CellSet& out) {
  for (IVec2 p : cells) {
    out.insert(p + IVec2{1, 0});
    out.insert(p + IVec2{0, -1});
    out.insert(p + IVec2{-1, 0});
    out.insert(p + IVec2{0, 1});
    out.insert(p);
  }
}

// The mover classes are numbered as `Pathing`, so a tent's class is its kind's.
static_assert(mover::walker == int32_t(Pathing::Walk) && mover::tree_cutter == int32_t(Pathing::Chop) &&
              mover::miner == int32_t(Pathing::Mine) && mover::flyer == int32_t(Pathing::Fly));

int32_t spawner_path_class(const EnemyType& e) { return int32_t(e.pathing()); }

// `chunk_pos` must be the chunk's own coordinate, as the returned cells are worked out from it.
std::vector<std::pair<IVec2, int32_t>> iter_spawner_path_classes(IVec2 chunk_pos, const Chunk& c) {
  std::vector<std::pair<IVec2, int32_t>> out;
  for (int32_t i = 0; i < Chunk::cell_count; ++i) {
    const std::optional<Entity>& s = c.entities[i];
    if (s.has_value() && s->ty.kind == EntityType::Spawner) {
      out.emplace_back(chunk::cell_of(chunk_pos, i), spawner_path_class(s->ty.enemy_type));
    }
  }
  return out;
}

// Both arguments are kept by reference, so the world and the offset array must outlive this
// object.
TumkinsNearFoxgloves::TumkinsNearFoxgloves(const World& w, std::span<const IVec2> offsets)
    : world_(&w), offsets_(offsets) {}

// Resumes where the last call stopped: chunk `ci_`, slot `si_`, offset `oi_`. Inserting a chunk
// between calls can shift the order under `ci_`. A tumkin within reach of two foxgloves is
// returned once for each.
std::optional<IVec2> TumkinsNearFoxgloves::next() {
  auto order = world_->chunk_order();
  while (ci_ < order.size()) {
    const Chunk& ch = *world_->chunk(order[ci_]);
    if (!at_foxglove_) {
      // Find the next foxglove at or after slot si_.
      for (; si_ < Chunk::cell_count; ++si_) {
        const std::optional<Entity>& s = ch.entities[si_];
        if (s.has_value() && s->ty.kind == EntityType::Foxglove) break;
      }
      if (si_ == Chunk::cell_count) {
        ++ci_;
        si_ = 0;
        continue;
      }
      at_foxglove_ = true;
      oi_ = 0;
    }
    IVec2 f = chunk::cell_of(order[ci_], si_);
    while (oi_ < offsets_.size()) {
      // The offset advances before the return, so the next call does not yield the same cell
      // again.
      IVec2 p = f + offsets_[oi_++];
      const Entity* e = world_->entity(p.x, p.y);
      if (e != nullptr && e->ty.kind == EntityType::Tumkin) return p;
    }
    // Without stepping past this foxglove the search would find it again and never end.
    at_foxglove_ = false;
    ++si_;
  }
  return std::nullopt;
}

// Takes only what next() has not yet returned; a second call on an unchanged world gives an empty
// list.
std::vector<IVec2> TumkinsNearFoxgloves::collect() {
  std::vector<IVec2> out;
  while (auto p = next()) out.push_back(*p);
  return out;
}

}  // namespace world

namespace type_entity {

// Where `k` can be placed, its own cost counts; otherwise the present occupant's does, and an
// empty cell is free. So a `k` that cannot stand on an empty swamp cell leaves that cell free to
// cross.
float cell_path_cost(const EntityType& k, int32_t x, int32_t y, const World& world, int32_t mover_class,
                     std::span<const Relic> relics) {
  const Tile::Kind t = world.tile(x, y).kind;
  const Entity* there = world.entity(x, y);
  const EntityType* occupant = there != nullptr ? &there->ty : nullptr;
  // Manure only fertilises the ground under what is there; it takes no cell.
  if (k.kind != EntityType::Manure && can_place(k, t, occupant, relics)) return k.path_cost(mover_class, relics);
  if (occupant != nullptr) return occupant->path_cost(mover_class, relics);
  return path_cost::free;
}

}  // namespace type_entity
}  // namespace tk
