/*
 * Turns rows of characters into a World for tests. The whole picture is measured first, then cut
 * into blocks of Chunk::size by Chunk::size; each character becomes a tile and perhaps an entity
 * through one lookup, and a block that is not all spaces goes into the world at its offset from
 * `origin_chunk`. Bad sizes and unknown characters throw, so a mistyped picture stops the test at
 * once.
 */
#include "support/world_builder.h"


#include <optional>
#include <stdexcept>
#include <string>

#include "content/enemy.h"
#include "support/entities.h"

namespace tk::test {
namespace {

struct CellPicture {
  Tile::Kind tile = Tile::Grass;
  std::optional<EntityType> entity;
};

CellPicture cell_of_char(char ch) {
  switch (ch) {
    case '.': return {};
    case 'i': return {Tile::Ice, std::nullopt};
    case '#': return {Tile::Grass, EntityType::Rock};
    case 'S': return {Tile::Grass, EntityType::GardenShed};
    case 'T': return {Tile::Grass, EntityType::spawner(EnemyType{EnemyType::Regular})};
    case 't': return {Tile::Grass, EntityType::Tree};
    case 'H': return {Tile::Grass, EntityType::House};
    case 'b': return {Tile::Grass, EntityType::Bamboo};
    case 'm': return {Tile::Grass, EntityType::Manure};
    case 'c': return {Tile::Grass, EntityType::Coffee};
    case 'p': return {Tile::Grass, EntityType::Peppers};
    case 'k': return {Tile::Grass, EntityType::tumkin(TumkinKind::KnifeTumkin)};
  }
  throw std::invalid_argument(std::string("unknown map character '") + ch + "'");
}

}  // namespace

World world_from_picture(const std::vector<std::string_view>& rows, IVec2 origin_chunk) {
  if (rows.size() % Chunk::size != 0) throw std::invalid_argument("picture rows must come in fives");
  // No rows at all gives width 0 and an empty world.
  const size_t width = rows.empty() ? 0 : rows.front().size();
  if (width % Chunk::size != 0) throw std::invalid_argument("picture columns must come in fives");
  for (std::string_view r : rows) {
    if (r.size() != width) throw std::invalid_argument("picture rows differ in length");
  }
  World world;
  for (size_t cy = 0; cy < rows.size() / Chunk::size; ++cy) {
    for (size_t cx = 0; cx < width / Chunk::size; ++cx) {
      Chunk chunk;
      bool blank = true;
      for (int32_t i = 0; i < Chunk::cell_count; ++i) {
        // Cells count row by row: with cx 1, cy 0 and i 7, this reads row 1, column 7 of the
        // picture.
        char ch = rows[cy * Chunk::size + size_t(i / Chunk::size)][cx * Chunk::size + size_t(i % Chunk::size)];
        if (ch == ' ') continue;
        blank = false;
        CellPicture cell = cell_of_char(ch);
        chunk.tiles[i] = Tile{cell.tile, 0};
        if (cell.entity) chunk.entities[i] = placed_entity(*cell.entity);
      }
      if (blank) continue;
      // The first pass skips spaces, so a block drawn only in part would keep default cells
      // unnoticed; this pass rejects it.
      for (int32_t i = 0; i < Chunk::cell_count; ++i) {
        char ch = rows[cy * Chunk::size + size_t(i / Chunk::size)][cx * Chunk::size + size_t(i % Chunk::size)];
        if (ch == ' ') throw std::invalid_argument("a space inside a drawn chunk");
      }
      world.insert_chunk({origin_chunk.x + int32_t(cx), origin_chunk.y + int32_t(cy)}, std::move(chunk));
    }
  }
  return world;
}

}  // namespace tk::test
