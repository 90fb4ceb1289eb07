// Every sprite name the code draws exists in the generated art. Two sources of
// names: the literals written into the drawing code (found by reading src/ with
// patterns for the ways the code names a sprite), and the names the code builds
// at run time from its own tables (entity kinds and their variants, tents, tiles,
// action buttons, coins, glyphs), asked of those functions directly. The art is
// the PNG files under the run folder's assets, named by their stem, exact case,
// plus the images the loader builds in and the glyph files it renames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include "support/regex.h"
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/coin.h"
#include "content/biome.h"
#include "content/relic.h"
#include "content/upgrade.h"
#include "content/tile.h"
#include "content/type_entity.h"
#include "content/enemy.h"
#include "state/entity.h"
#include "render/render_text.h"
#include "render/resource_loading.h"
#include "content/tumkin.h"
#include "content/mode.h"
#include "state/unlock.h"
#include "ui/action.h"
#include "ui/unlock_card.h"
#include "util/utf8.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Names the code draws that no art stands for yet, each with its reason. Keep
// this short: a name belongs here only while the code drawing it is a
// placeholder of a part of the game still to be built.
const std::map<std::string, std::string> not_yet_drawn = {};

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Name -> the first "file:line" that draws it.
using Found = std::map<std::string, std::string>;

// The ways the drawing code writes a sprite name:
//   s.name = "boss_indicator";            s.name = filled ? "button_out" : "button_in"
//   SpriteName("debug_square")            constexpr ... road_sprite = "road_tiles"
//   sprite::natural("ui_overlay", ...)    sprite::natural(filled ? "button_out" : "button_in", ...)
//   push(cells.dark, "highlight_tile")    atlas.rect_of("null_character")
//   "|{skull}" (an icon inside drawn text, "|{{damage}}" in a format string)
const std::vector<std::regex>& literal_patterns() {
  static const std::vector<std::regex> patterns = {
      std::regex(R"re(\.name\s*=\s*"([^"]+)")re"),
      std::regex(R"re(\.name\s*=\s*[\w.]+\s*\?\s*"([^"]+)"\s*:\s*"([^"]+)")re"),
      std::regex(R"re(SpriteName\(\s*"([^"]+)"\s*\))re"),
      std::regex(R"re(\bnatural\(\s*"([^"]+)")re"),
      std::regex(R"re(\bnatural\(\s*[\w.]+\s*\?\s*"([^"]+)"\s*:\s*"([^"]+)")re"),
      std::regex(R"re(\b\w*(?:sprite|sheet)\s*=\s*"([^"]+)")re"),
      std::regex(R"re(\bpush\(\s*[\w.]+\s*,\s*"([^"]+)"\s*\))re"),
      std::regex(R"re(\brect_of\(\s*"([^"]+)"\s*\))re"),
      std::regex(R"re(\|\{\{?([A-Za-z0-9_]+)\})re"),
  };
  return patterns;
}

Found literal_names(const fs::path& src) {
  Found found;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(src)) {
    const fs::path& p = e.path();
    if (!e.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
    std::istringstream lines(read_text(p));
    std::string line;
    for (int32_t number = 1; std::getline(lines, line); ++number) {
      for (const std::regex& re : literal_patterns()) {
        for (std::sregex_iterator m(line.begin(), line.end(), re), end; m != end; ++m) {
          for (size_t g = 1; g < m->size(); ++g) {
            if (!(*m)[g].matched) continue;
            std::string where = fs::relative(p, src.parent_path()).generic_string() + ":" + std::to_string(number);
            found.emplace((*m)[g].str(), where);
          }
        }
      }
    }
  }
  return found;
}


// Every kind of entity the game can hold, payload kinds with every payload a
// tent or a map can carry (slime tents come in generations 1 to 5).
std::vector<EntityType> every_entity_type() {
  std::vector<EntityType> out;
  for (uint32_t c = 0; c < EntityType::kind_count; ++c) {
    EntityType::Kind k = *EntityType::kind_from_code(c);
    if (k == EntityType::Tumkin) {
      for (uint32_t t = 0; t < tumkin::kind_count; ++t) out.push_back(EntityType::tumkin(*tumkin::kind_from_code(t)));
    } else if (k == EntityType::Ruins) {
      for (uint32_t b = 0; b < biome::count; ++b) out.push_back(EntityType::ruins(*biome::from_code(b)));
    } else if (k == EntityType::Spawner) {
      for (uint32_t e = 0; e < EnemyType::kind_count; ++e) {
        EnemyType::Kind ek = *EnemyType::kind_from_code(e);
        if (ek == EnemyType::King) {
          for (uint32_t b = 0; b < biome::count; ++b) out.push_back(EntityType::spawner(EnemyType::king(*biome::from_code(b))));
        } else if (ek == EnemyType::Slime || ek == EnemyType::LavaSlime) {
          for (uint32_t g = 1; g <= 5; ++g) {
            out.push_back(EntityType::spawner(ek == EnemyType::Slime ? EnemyType::slime(g) : EnemyType::lava_slime(g)));
          }
        } else {
          out.push_back(EntityType::spawner(EnemyType(ek)));
        }
      }
    } else {
      out.push_back(EntityType(k));
    }
  }
  return out;
}

// The names built at run time, asked of the code's own functions.
Found runtime_names() {
  Found found;
  auto add = [&](std::string name, const std::string& what) {
    if (!name.empty() && name != " ") found.emplace(std::move(name), what);
  };

  // Entity bodies: every variant the seed, experience, attack and hover pick,
  // with and without the relics that swap a kind's art.
  const std::vector<std::vector<Relic>> relic_sets = {{}, {Relic::JackOLantern, Relic::GalaxyHops}};
  for (const EntityType& ty : every_entity_type()) {
    for (const std::vector<Relic>& relics : relic_sets) {
      for (uint32_t seed = 0; seed < 6; ++seed) {
        for (float xp : {0.0f, 10.0f, 100.0f}) {
          for (bool attacking : {false, true}) {
            for (bool hovered : {false, true}) {
              Entity e{};
              e.ty = ty;
              e.seed = seed;
              e.xp = xp;
              e.attacking = attacking;
              std::string name = e.sprite_name(hovered, relics);
              // The bomb draws its floor under it.
              if (ty.kind == EntityType::NuclearBomb) add(name + "_floor", "Entity::draw " + ty.fmt_debug());
              add(std::move(name), "Entity::sprite_name " + ty.fmt_debug());
            }
          }
        }
      }
    }
  }

  for (uint32_t c = 0; c < Tile::kind_count; ++c) {
    Tile::Kind k = *Tile::kind_from_code(c);
    for (bool pipe : {false, true}) add(std::string(Tile::sprite_name(k, pipe)), "Tile::sprite_name");
  }

  for (int k = 0; k < action_kind_count; ++k) {
    Action a{Action::Kind(k)};
    add(std::string(action::icon_sprite(a)), "icon_sprite " + action::fmt_debug(a));
    // A sprite button draws its base name + "_out", "_hover" (pointer over it) or "_in" (held, clicked or disabled).
    const std::string button(action::button_sprite(a));
    if (button == " ") continue;
    for (const char* state : {"_out", "_hover", "_in"}) add(button + state, "button_sprite " + action::fmt_debug(a));
  }

  for (Coin::Kind k : {Coin::Gold, Coin::Life, Coin::Banish}) add(std::string(Coin::asset_name(k)), "Coin::asset_name");

  // Enemy bodies: the sheet of every enemy a tent can send.
  for (const EntityType& ty : every_entity_type()) {
    if (ty.kind == EntityType::Spawner) add(ty.enemy_type.asset_name(), "EnemyType::asset_name " + ty.fmt_debug());
  }
  // Relic icons and the frames behind shop offers, of every relic and kind.
  for (uint32_t c = 0; c < relic::count; ++c) {
    const Relic r = *relic::from_code(c);
    add(relic::sprite_name(r), "relic::sprite_name");
    add(std::string(Upgrade::relic(r).frame_sprite()), "Upgrade::frame_sprite");
  }
  for (const EntityType& ty : every_entity_type()) {
    add(std::string(Upgrade::entity(ty).frame_sprite()), "Upgrade::frame_sprite");
  }

  // Text draws every printable ASCII and Latin-1 character as its own glyph.
  for (uint32_t c = 0x21; c < 0x7F; ++c) add(utf8::encode(c), "glyph");
  for (uint32_t c = 0xA1; c <= 0xFF; ++c) add(utf8::encode(c), "glyph");
  add(std::string(render_text::digit_sheet), "render_text::draw_number");

  // Unlock cards: mode icons (and their hover twins), lock signs, frames, medals.
  for (uint32_t c = 0; c < mode::count; ++c) {
    const std::string icon(mode::icon_name(*mode::from_code(c)));
    add(icon, "mode::icon_name");
    add(icon + "_hover", "mode::push_icon");
    add(std::string(requirement::frame_sprite(unlockable::of(*mode::from_code(c)), true)), "requirement::frame_sprite");
  }
  for (const Unlockable& u : {unlockable::of(Biome::Swamp), unlockable::of(Guild::Rogues), unlockable::of(Mode::Daily)}) {
    add(std::string(requirement::frame_sprite(u, false)), "requirement::frame_sprite");
  }
  for (const Requirement& r : {Requirement::survive_day(Biome::Swamp, 99), Requirement::coming_soon()}) {
    add(std::string(*requirement::icon(r, Progress{})), "requirement::icon");
  }
  for (int64_t day = 1; day <= 31; ++day) add(std::string(requirement::medal_sprite(day)), "requirement::medal_sprite");
  return found;
}

// The sprite names the atlas will hold: every PNG stem under the assets folder,
// the loader's built-in images (read from its source), the renamed glyphs.
std::set<std::string> generated_names() {
  std::set<std::string> names;
  const fs::path assets = fs::path(TK_RUN_DIR) / "assets";
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(assets)) {
    if (e.is_regular_file() && e.path().extension() == ".png") names.insert(e.path().stem().string());
  }
  const std::string loader = read_text(fs::path(TK_SOURCE_DIR) / "src/render/resource_loading.cpp");
  static const std::regex built_in(R"re(add_sprite\(rc,\s*"([^"]+)")re");
  for (std::sregex_iterator m(loader.begin(), loader.end(), built_in), end; m != end; ++m) names.insert((*m)[1].str());
  for (auto [from, to] : resource_loading::glyph_renames) {
    if (names.erase(std::string(from)) != 0) names.insert(std::string(to));
  }
  return names;
}

TEST(SpriteNames, TheSourceScanFindsTheKnownDrawingCalls) {
  // Guards the patterns: if the drawing code is rewritten so that these are no
  // longer found, the scan has gone blind and needs a new pattern.
  Found found = literal_names(fs::path(TK_SOURCE_DIR) / "src");
  for (const char* name : {"boss_indicator", "highlight_tile", "highlight_tile_dark", "button_out", "button_in",
                           "debug_square", "road_tiles", "hedge_tiles", "font_5x5_numbers", "null_character", "skull",
                           "damage", "cooldown", "hp"}) {
    EXPECT_TRUE(found.contains(name)) << name;
  }
}

TEST(SpriteNames, EveryDrawnNameExistsInTheGeneratedArt) {
  Found drawn = literal_names(fs::path(TK_SOURCE_DIR) / "src");
  drawn.merge(runtime_names());
  const std::set<std::string> generated = generated_names();
  ASSERT_GT(generated.size(), 100u) << "no generated art under " << TK_RUN_DIR;

  std::string missing;
  size_t count = 0;
  for (const auto& [name, where] : drawn) {
    if (generated.contains(name) || not_yet_drawn.contains(name)) continue;
    missing += "\n  " + name + "  (" + where + ")";
    ++count;
  }
  EXPECT_EQ(count, 0u) << count << " sprite names are drawn but not generated:" << missing;

  // An allowance for a name that now exists, or that nothing draws any more, is stale.
  for (const auto& [name, reason] : not_yet_drawn) {
    EXPECT_FALSE(generated.contains(name)) << name << " is generated now: drop it from not_yet_drawn";
    EXPECT_TRUE(drawn.contains(name)) << name << " is no longer drawn: drop it from not_yet_drawn";
  }
}

}  // namespace
}  // namespace tk
