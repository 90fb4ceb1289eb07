// World: the map of a run, an unbounded plane of cells stored sparsely as 5×5
// chunks keyed by chunk coordinate, with the six accessors every rule reads and
// changes the map through, and the world queries (scans over every chunk).
//
// Sections: [World] [Accessors] [Chunk order] [Changes] [Kind index]
// [Set queries] [Sequence queries] [Placement cost]
//
// Storage: an unordered_map from chunk coordinate to chunk, so each accessor is
// one hash probe of an 8-byte key plus an array index and never allocates; and
// beside it the chunk coordinates kept sorted by (y, x). Every scan walks that
// sorted index, so the order in which the world is visited never depends on
// hash seeds or insertion history: the same seed and inputs play out the same
// on every machine. Chunks are only ever added (a few per day), so keeping the
// index sorted costs nothing that matters, and unordered_map nodes never move,
// so references handed out stay valid while chunks are added.
//
// Changes: every accessor that hands out a tile, a slot or a chunk to change
// counts as a change (`revision`), and so does replacing the whole world; what
// is derived from the map is valid while the count stays. `entity_mut` is the
// exception: it changes an entity's own state (facing, cooldown, xp, pop),
// never which entity stands on a cell. Beside the chunks the world keeps, per
// entity kind, how many stand on the map and which chunks hold them, rebuilt
// on the first question after a change of the slots; the scans of one kind
// visit only those chunks, so they cost what the map holds of that kind.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ivec2.h"
#include "state/chunk.h"
#include "content/relic.h"
#include "content/tile.h"
#include "content/type_entity.h"
#include "state/entity.h"

namespace tk {

namespace world {
template <bool Mutable, typename Pred, typename Proj>
class Scan;
}  // namespace world

// [World]
struct World {
  // An empty world, for decoders that add the chunks they read. A world made
  // for play starts with `World::make`.
  World() = default;
  World(const World&) = default;
  // The world moved from is left empty, which is a change of it.
  World(World&& other) noexcept;
  // Replacing a world is a change of it: its count moves past both.
  World& operator=(const World& other);
  World& operator=(World&& other) noexcept;
  // `World::new`: a world holding exactly the given chunk at chunk (0, 0).
  static World make(Chunk chunk);

  // [Accessors] All take a map cell and never create a chunk.
  // The tile of the cell; kind NoTile when its chunk does not exist.
  Tile tile(int32_t x, int32_t y) const;
  // The tile to change in place; null when its chunk does not exist.
  Tile* tile_mut(int32_t x, int32_t y);
  // The entity on the cell; null when its chunk does not exist or the slot is empty.
  const Entity* entity(int32_t x, int32_t y) const;
  // The entity's own state to change; not a change of the map, so its kind
  // must stay: placing, replacing and removing go through `slot_mut`.
  Entity* entity_mut(int32_t x, int32_t y);
  // The cell's slot (which may be empty); null when its chunk does not exist.
  const std::optional<Entity>* slot(int32_t x, int32_t y) const;
  std::optional<Entity>* slot_mut(int32_t x, int32_t y);

  // [Chunk order]
  const Chunk* chunk(IVec2 chunk_pos) const;
  Chunk* chunk_mut(IVec2 chunk_pos);
  bool has_chunk(IVec2 chunk_pos) const { return chunks_.count(chunk_pos) != 0; }
  // Adds a chunk (a coming chunk landing, or one read from a file); one already
  // at that coordinate is replaced.
  void insert_chunk(IVec2 chunk_pos, Chunk chunk);
  size_t chunk_count() const { return order_.size(); }
  // Every chunk coordinate in the fixed world order: ascending y, then x.
  std::span<const IVec2> chunk_order() const { return order_; }

  // [Changes] Raised by every change of the map (tiles included); equal
  // counts on the same world mean the same map.
  uint64_t revision() const { return revision_; }

  // [Kind index] How many entities of the kind stand on the map.
  uint64_t count_of(EntityType::Kind kind) const { return index().counts[kind]; }
  // The chunks holding an entity of the kind, in world order; valid until the
  // slots next change.
  std::span<const IVec2> chunks_holding(EntityType::Kind kind) const { return index().chunks[kind]; }

  // Same chunks with equal contents (the world order follows from the keys).
  friend bool operator==(const World& a, const World& b) { return a.chunks_ == b.chunks_; }

 private:
  template <bool Mutable, typename Pred, typename Proj>
  friend class world::Scan;

  struct KindIndex {
    uint64_t built_at = ~uint64_t{0};  // the slots' count it was built at
    std::array<uint64_t, EntityType::kind_count> counts{};
    std::array<std::vector<IVec2>, EntityType::kind_count> chunks;
  };
  const KindIndex& index() const;
  // The chunk without counting a change: for scans that change entities' own
  // state only.
  Chunk* chunk_for_state(IVec2 chunk_pos);
  void changed_slots() {
    ++revision_;
    ++slots_revision_;
  }

  std::unordered_map<IVec2, Chunk, IVec2Hash> chunks_;
  std::vector<IVec2> order_;  // the keys of chunks_, sorted by (y, x)
  uint64_t revision_ = 0;        // every change
  uint64_t slots_revision_ = 0;  // changes that may place, move or remove entities
  mutable KindIndex index_;
};

// A hash of entity kinds that agrees with their equality (payload included).
struct EntityTypeHash {
  size_t operator()(const EntityType& t) const noexcept;
};

using CellSet = std::unordered_set<IVec2, IVec2Hash>;
using KindSet = std::unordered_set<EntityType, EntityTypeHash>;

namespace world {

// [Set queries] Each adds to the given set; the result does not depend on the
// order of the scan.

// Cells holding Lantana, Bamboo, WildBamboo or Daisies.
void weed_positions(const World& w, CellSet& out);
// Cells holding Rock, DesertRock, CaveRock, SnowRock, Ruins, Tombstone, SteppeRock or Crystal.
void stone_positions(const World& w, CellSet& out);
// Cells holding the tree-like kinds (Bamboo and WildBamboo included, and TreeHouse).
void tree_positions(const World& w, CellSet& out);
// The 8 neighbours of every tumkin; a tumkin's own cell only through another
// tumkin next to it.
void cells_next_to_tumkins(const World& w, CellSet& out);
void hedge_positions(const World& w, CellSet& out);
void ruins_positions(const World& w, CellSet& out);
// Cells whose tile is Swamp.
void swamp_tile_positions(const World& w, CellSet& out);
// Cells whose tile is Fertile, ToxicWaste or SwampFertile.
void fertile_tile_positions(const World& w, CellSet& out);
// The kind of every placed entity.
void entity_types_present(const World& w, KindSet& out);
// How many entities of the kind stand on the map (a scan of every slot).
uint64_t count_kind(const World& w, EntityType::Kind kind);
// Not a scan: each cell of the list with its four side neighbours
// (p + (1,0), p + (0,-1), p + (-1,0), p + (0,1), p).
void positions_with_neighbours(std::span<const IVec2> cells, CellSet& out);

// [Sequence queries] Lazy ranges over the world in the fixed order: chunks in
// world order, then slots 0..24. A range keeps its position, so a loop that
// stops early (an existence test) scans no further. A range takes the list of
// chunks it visits when it is made: every chunk, or for a query of one kind
// the chunks holding that kind; chunks added later are not visited. Mutable
// ranges change entities' own state, never their kinds.

// One visited cell of a scan.
template <bool Mutable>
struct ScanCell {
  using ChunkRef = std::conditional_t<Mutable, Chunk&, const Chunk&>;
  IVec2 cell;
  ChunkRef chunk;
  int32_t index;
};

// A scan of the cells of the listed chunks for which
// Pred(const Tile&, const std::optional<Entity>&) holds, yielding Proj(ScanCell).
template <bool Mutable, typename Pred, typename Proj>
class Scan {
 public:
  using WorldRef = std::conditional_t<Mutable, World&, const World&>;
  using ChunkPtr = std::conditional_t<Mutable, Chunk*, const Chunk*>;

  // Every chunk, read from the world's own order as the scan goes: nothing is
  // copied, so a scan that stops early costs only what it visited.
  Scan(WorldRef w, Pred pred, Proj proj) : world_(&w), whole_(true), pred_(pred), proj_(proj) {}
  // The listed chunks, copied: a kind's list is rebuilt after the next change
  // of the slots, which the scan's owner may make while it runs.
  Scan(WorldRef w, std::span<const IVec2> chunks, Pred pred, Proj proj)
      : world_(&w), listed_(chunks.begin(), chunks.end()), pred_(pred), proj_(proj) {}

  class iterator {
   public:
    using value_type = decltype(std::declval<Proj>()(std::declval<ScanCell<Mutable>>()));
    iterator() = default;
    decltype(auto) operator*() const {
      return scan_->proj_(ScanCell<Mutable>{chunk::cell_of(scan_->order()[ci_], si_), *chunk_, si_});
    }
    iterator& operator++() {
      ++si_;
      settle();
      return *this;
    }
    friend bool operator==(const iterator& a, const iterator& b) { return a.ci_ == b.ci_ && a.si_ == b.si_; }

   private:
    friend class Scan;
    iterator(Scan* s, size_t ci, int32_t si) : scan_(s), ci_(ci), si_(si) {}
    // Moves to the first matching cell at or after the current position.
    void settle() {
      const std::span<const IVec2> order = scan_->order();
      while (ci_ < order.size()) {
        if (chunk_ == nullptr) chunk_ = lookup(order[ci_]);
        for (; si_ < Chunk::cell_count; ++si_) {
          if (scan_->pred_(chunk_->tiles[si_], chunk_->entities[si_])) return;
        }
        ++ci_;
        si_ = 0;
        chunk_ = nullptr;
      }
      si_ = 0;
    }
    ChunkPtr lookup(IVec2 c) const {
      if constexpr (Mutable) {
        return scan_->world_->chunk_for_state(c);
      } else {
        return scan_->world_->chunk(c);
      }
    }
    Scan* scan_ = nullptr;
    size_t ci_ = 0;
    int32_t si_ = 0;
    ChunkPtr chunk_ = nullptr;
  };

  iterator begin() {
    iterator it(this, 0, 0);
    it.settle();
    return it;
  }
  iterator end() { return iterator(this, order().size(), 0); }

  // Everything left, collected into a list.
  auto collect() {
    std::vector<typename iterator::value_type> out;
    for (auto&& v : *this) out.push_back(v);
    return out;
  }

 private:
  std::span<const IVec2> order() const {
    return whole_ ? world_->chunk_order() : std::span<const IVec2>(listed_);
  }

  std::conditional_t<Mutable, World*, const World*> world_;
  std::vector<IVec2> listed_;
  bool whole_ = false;
  Pred pred_;
  Proj proj_;
};

namespace detail {

inline constexpr auto holds(EntityType::Kind k) {
  return [k](const Tile&, const std::optional<Entity>& s) { return s.has_value() && s->ty.kind == k; };
}
inline constexpr auto cell_only = [](const ScanCell<false>& c) { return c.cell; };
inline constexpr auto cell_and_entity = [](const ScanCell<false>& c) {
  return std::pair<IVec2, const Entity*>{c.cell, &*c.chunk.entities[c.index]};
};

// Every chunk.
template <typename Pred, typename Proj>
Scan<false, Pred, Proj> scan(const World& w, Pred p, Proj j) {
  return Scan<false, Pred, Proj>(w, p, j);
}
// The chunks holding kind k, for a predicate that holds only on entities of k.
template <typename Pred, typename Proj>
Scan<false, Pred, Proj> scan_kind(const World& w, EntityType::Kind k, Pred p, Proj j) {
  return Scan<false, Pred, Proj>(w, w.chunks_holding(k), p, j);
}
inline auto scan_kind(const World& w, EntityType::Kind k) { return scan_kind(w, k, holds(k), cell_only); }

}  // namespace detail

// Cells holding a tumkin.
inline auto iter_tumkins(const World& w) { return detail::scan_kind(w, EntityType::Tumkin); }
// Cells holding the GardenShed.
inline auto iter_garden_sheds(const World& w) { return detail::scan_kind(w, EntityType::GardenShed); }
// (cell, entity) of every entity of the kind, to change its state (never its kind).
struct EntityAt {
  IVec2 cell;
  Entity& entity;
};
inline auto iter_entities_mut(World& w, EntityType::Kind kind) {
  auto proj = [](const ScanCell<true>& c) { return EntityAt{c.cell, *c.chunk.entities[c.index]}; };
  auto pred = detail::holds(kind);
  return Scan<true, decltype(pred), decltype(proj)>(w, w.chunks_holding(kind), pred, proj);
}
// Every GardenShed entity, to change.
inline auto iter_garden_sheds_mut(World& w) {
  auto proj = [](const ScanCell<true>& c) -> Entity& { return *c.chunk.entities[c.index]; };
  auto pred = detail::holds(EntityType::GardenShed);
  return Scan<true, decltype(pred), decltype(proj)>(w, w.chunks_holding(EntityType::GardenShed), pred, proj);
}
// (cell, entity) of every Sprinkler.
inline auto iter_sprinklers(const World& w) {
  return detail::scan_kind(w, EntityType::Sprinkler, detail::holds(EntityType::Sprinkler), detail::cell_and_entity);
}
// (cell, entity) of every tumkin.
inline auto iter_tumkin_entities(const World& w) {
  return detail::scan_kind(w, EntityType::Tumkin, detail::holds(EntityType::Tumkin), detail::cell_and_entity);
}
inline auto iter_lantanas(const World& w) { return detail::scan_kind(w, EntityType::Lantana); }
inline auto iter_daisies(const World& w) { return detail::scan_kind(w, EntityType::Daisies); }
inline auto iter_bamboo(const World& w) { return detail::scan_kind(w, EntityType::Bamboo); }
inline auto iter_wild_bamboo(const World& w) { return detail::scan_kind(w, EntityType::WildBamboo); }
inline auto iter_pumpkins(const World& w) { return detail::scan_kind(w, EntityType::Pumpkin); }
inline auto iter_beans(const World& w) { return detail::scan_kind(w, EntityType::Beans); }
inline auto iter_lotuses(const World& w) { return detail::scan_kind(w, EntityType::Lotus); }
inline auto iter_yams(const World& w) { return detail::scan_kind(w, EntityType::Yams); }
inline auto iter_goats(const World& w) { return detail::scan_kind(w, EntityType::Goat); }
inline auto iter_yaks(const World& w) { return detail::scan_kind(w, EntityType::Yak); }
inline auto iter_unicorns(const World& w) { return detail::scan_kind(w, EntityType::Unicorn); }

// Cells whose tile is ToxicWaste and whose entity is a crop.
inline auto iter_crops_on_toxic_waste(const World& w) {
  auto pred = [](const Tile& t, const std::optional<Entity>& s) {
    return t.kind == Tile::ToxicWaste && s.has_value() && type_entity::is_crop(s->ty.kind);
  };
  return detail::scan(w, pred, detail::cell_only);
}

// (cell, entity) of every entity the player may pick up with these relics.
inline auto iter_pickable_entities(const World& w, std::span<const Relic> relics) {
  auto pred = [relics](const Tile&, const std::optional<Entity>& s) {
    return s.has_value() && s->ty.can_pick_up(relics);
  };
  return detail::scan(w, pred, detail::cell_and_entity);
}

// The mover class of the enemies a tent sends: Witch, Pixie, BigPixie and the
// EnchantedForest king fly (3); Lumberjack, Ankou, ArmouredLumberjack cut trees
// (1); Miner mines (2); every other kind walks (0).
int32_t spawner_path_class(const EnemyType& e);

inline constexpr auto is_spawner = [](const Tile&, const std::optional<Entity>& s) {
  return s.has_value() && s->ty.kind == EntityType::Spawner;
};
inline constexpr auto cell_and_path_class = [](const ScanCell<false>& c) {
  return std::pair<IVec2, int32_t>{c.cell, spawner_path_class(c.chunk.entities[c.index]->ty.enemy_type)};
};

// (cell, mover class) of every enemy tent.
inline auto iter_spawners(const World& w) {
  return detail::scan_kind(w, EntityType::Spawner, is_spawner, cell_and_path_class);
}
// The same over the slots of one chunk at chunk coordinate `chunk_pos`.
std::vector<std::pair<IVec2, int32_t>> iter_spawner_path_classes(IVec2 chunk_pos, const Chunk& c);
// Tent entities with enemies still to send this raid.
inline auto iter_active_spawners(const World& w) {
  auto pred = [](const Tile&, const std::optional<Entity>& s) {
    return s.has_value() && s->ty.kind == EntityType::Spawner && s->spawns_left != 0;
  };
  auto proj = [](const ScanCell<false>& c) -> const Entity& { return *c.chunk.entities[c.index]; };
  return detail::scan_kind(w, EntityType::Spawner, pred, proj);
}
// Cells of tents with no raids left.
inline auto iter_exhausted_spawners(const World& w) {
  auto pred = [](const Tile&, const std::optional<Entity>& s) {
    return s.has_value() && s->ty.kind == EntityType::Spawner && s->raids_left == 0;
  };
  return detail::scan_kind(w, EntityType::Spawner, pred, detail::cell_only);
}
// Cells whose tile is Ice.
inline auto iter_ice_tiles(const World& w) {
  auto pred = [](const Tile& t, const std::optional<Entity>&) { return t.kind == Tile::Ice; };
  return detail::scan(w, pred, detail::cell_only);
}

// For each Foxglove cell f in scan order and each offset o in list order, the
// cell f + o when it holds a tumkin (in whatever chunk; none off the map). A
// tumkin next to two foxgloves comes twice.
class TumkinsNearFoxgloves {
 public:
  TumkinsNearFoxgloves(const World& w, std::span<const IVec2> offsets);
  // The next cell, or none when the world is exhausted.
  std::optional<IVec2> next();
  std::vector<IVec2> collect();

 private:
  const World* world_;
  std::span<const IVec2> offsets_;
  size_t ci_ = 0;     // chunk in world order
  int32_t si_ = 0;    // slot of the current foxglove
  size_t oi_ = 0;     // next offset to try
  bool at_foxglove_ = false;
};
inline TumkinsNearFoxgloves iter_tumkins_near_foxgloves(const World& w, std::span<const IVec2> offsets) {
  return TumkinsNearFoxgloves(w, offsets);
}

}  // namespace world

// [Placement cost]
namespace type_entity {

// The cost of cell (x, y) for a mover class if an entity of kind K stood there:
// K's own cost where K could be placed (Manure excepted), else the cost of what
// is there, else 1.
float cell_path_cost(const EntityType& k, int32_t x, int32_t y, const World& world, int32_t mover_class,
                     std::span<const Relic> relics);

}  // namespace type_entity
}  // namespace tk
