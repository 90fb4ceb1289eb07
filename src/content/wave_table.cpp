// [Authored days] [Enemy pools] [Reading the notation]
#include "content/wave_table.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "lib/lib.h"

namespace tk {
namespace {

// ---------------------------------------------------------------------------
// [Authored days] Days 1 to 16 of every biome but Portal, in biome code order.

struct AuthoredBiome {
  // The lookup key: authored_biome() compares it entry by entry, so finding a biome does not
  // depend on the order of the table. Islands has no entry of its own, because authored_row()
  // sends it to Forest's.
  Biome biome;
  // Day d sits at index d - 1. A row left out at the end would be an empty view, which
  // parse_group() refuses for having no brackets, so the gap shows up when that day is asked for
  // and not at compile time.
  std::array<std::string_view, wave_table::authored_days> days;
};

// A number before the brackets repeats the whole group, while one inside repeats a kind within it:
// "3 x [Kingsguard] on 0" makes three groups of one tent, "[Baby x5] on 9" one group of five.
// Order inside the brackets is kept, which is why a kind may be listed twice. Where a row spans
// two literals they are joined as they stand, so the "; " at the end of the first is what
// separates the groups.
constexpr AuthoredBiome authored[] = {
    {Biome::Swamp,
     {
         /*  1 */ "[Regular] on 12",
         /*  2 */ "[Recruit] on 12",
         /*  3 */ "[Baby] on 13",
         /*  4 */ "[Baby] on 12",
         /*  5 */ "[BigGoblin] on 14",
         /*  6 */ "[Witch] on 11",
         /*  7 */ "[WolfRider] on 13",
         /*  8 */ "[Witch x3] on 12",
         /*  9 */ "[Baby] on 13; [Baby] on 12; [Baby] on 14; [Baby] on 11; [Baby] on 12",
         /* 10 */ "[WolfRider x3] on 14",
         /* 11 */ "[WolfRider x2, Witch x2] on 13",
         /* 12 */ "[WolfRider x3, Witch x2] on 12",
         /* 13 */ "[Kingsguard, WolfRider x3] on 14",
         /* 14 */ "5 x [Witch x3] on 11",
         /* 15 */ "2 x [Kingsguard x2, WolfRider x2, Witch x2] on 12",
         /* 16 */ "[King(Swamp), Kingsguard x3] on 14; [Kingsguard x3] on 13; 2 x [Witch x3] on 12",
     }},
    {Biome::Forest,
     {
         /*  1 */ "[Regular] on 0",
         /*  2 */ "[Regular] on 0",
         /*  3 */ "[Recruit] on 5",
         /*  4 */ "[Baby] on 0",
         /*  5 */ "[Lumberjack] on 1",
         /*  6 */ "[Recruit x3] on 0",
         /*  7 */ "[Baby x2] on 1",
         /*  8 */ "[BigGoblin] on 6",
         /*  9 */ "[Lumberjack, BigGoblin, Recruit, Baby] on 15",
         /* 10 */ "[BigGoblin x3] on 5",
         /* 11 */ "3 x [Baby] on 0",
         /* 12 */ "[Armour] on 0",
         /* 13 */ "[Lumberjack x3, BigGoblin x3] on 1",
         /* 14 */ "[Armour x3] on 0",
         /* 15 */ "3 x [Kingsguard] on 0",
         /* 16 */ "[King(Forest), Lumberjack x2, Kingsguard x2, Lumberjack x2] on 4; "
                  "2 x [Kingsguard x2, Lumberjack x2] on 4",
     }},
    {Biome::Jungle,
     {
         /*  1 */ "[Recruit] on 28",
         /*  2 */ "[Recruit] on 25",
         /*  3 */ "[Recruit x2] on 28",
         /*  4 */ "[Pygmy] on 25",
         /*  5 */ "[Pygmy x2] on 25",
         /*  6 */ "[Pygmy, Shaman] on 28",
         /*  7 */ "[ChiefGoblin, Shaman] on 28",
         /*  8 */ "[Pygmy x2, Shaman] on 26",
         /*  9 */ "[Shaman x2] on 25",
         /* 10 */ "[ChiefGoblin x2, Shaman] on 26",
         /* 11 */ "[Pygmy, Shaman] on 25; [Pygmy, Shaman] on 28; [Pygmy, Shaman] on 26",
         /* 12 */ "[Shaman x5] on 26",
         /* 13 */ "[ChiefGoblin x2, Shaman x2] on 26; [ChiefGoblin x2, Shaman x2] on 25",
         /* 14 */ "2 x [Kingsguard, Shaman x3] on 28",
         /* 15 */ "[Kingsguard x3, Shaman x5] on 25",
         /* 16 */ "[King(Jungle), Kingsguard x2, Shaman x3] on 25; [Kingsguard, Shaman x3] on 25; "
                  "[Kingsguard, Shaman x3] on 30; [ChiefGoblin, Shaman, Pygmy] on 28; "
                  "[ChiefGoblin, Shaman, Pygmy] on 25",
     }},
    {Biome::Desert,
     {
         /*  1 */ "[Sapper] on 8",
         /*  2 */ "[Regular] on 9",
         /*  3 */ "[Recruit] on 10",
         /*  4 */ "[Recruit x2] on 9",
         /*  5 */ "[Baby] on 9",
         /*  6 */ "[BigGoblin] on 9",
         /*  7 */ "[Sapper] on 8",
         /*  8 */ "[BigGoblin] on 9; [BigGoblin] on 10; [BigGoblin] on 9",
         /*  9 */ "[Baby x5] on 9",
         /* 10 */ "[BigGoblin] on 9; [Sapper] on 8",
         /* 11 */ "3 x [Sapper] on 9",
         /* 12 */ "[Armour x3] on 8",
         /* 13 */ "[Mech] on 9",
         /* 14 */ "[Mech x2, Sapper x2] on 9",
         /* 15 */ "2 x [Sapper x10] on 9",
         /* 16 */ "[King(Desert), Kingsguard, Mech] on 8; [Kingsguard x2, Mech] on 9; "
                  "[Kingsguard x2, Mech] on 10; [Sapper x10] on 9",
     }},
    {Biome::Caves,
     {
         /*  1 */ "[Regular] on 17",
         /*  2 */ "[Regular] on 16",
         /*  3 */ "[Recruit] on 18",
         /*  4 */ "[Baby] on 17",
         /*  5 */ "[Miner] on 19",
         /*  6 */ "[Recruit x3] on 17",
         /*  7 */ "[Baby x2] on 20",
         /*  8 */ "[BigGoblin] on 19",
         /*  9 */ "[Miner x2, Sapper x2] on 16",
         /* 10 */ "[Mech] on 19",
         /* 11 */ "2 x [Baby] on 18; [Baby] on 20",
         /* 12 */ "[Armour] on 19",
         /* 13 */ "2 x [Mech, Miner x2, Sapper] on 17",
         /* 14 */ "[Mech x3] on 16",
         /* 15 */ "[Kingsguard] on 17; [Kingsguard] on 20; [Kingsguard] on 18",
         /* 16 */ "[King(Caves), Mech, Miner, Kingsguard x2, Miner x2] on 16; "
                  "2 x [Kingsguard x2, Mech, Miner, Sapper] on 16",
     }},
    {Biome::Graveyard,
     {
         /*  1 */ "[Recruit] on 22",
         /*  2 */ "[Recruit] on 24",
         /*  3 */ "[Baby] on 22",
         /*  4 */ "[Baby] on 2",
         /*  5 */ "[Necromancer] on 24",
         /*  6 */ "[BigGoblin] on 22",
         /*  7 */ "[Necromancer x2] on 23",
         /*  8 */ "[Necromancer x3] on 22",
         /*  9 */ "2 x [Necromancer] on 22",
         /* 10 */ "2 x [Baby] on 22; [Baby] on 2; 2 x [Baby] on 22",
         /* 11 */ "[Zombie] on 22",
         /* 12 */ "[Zombie x2] on 22",
         /* 13 */ "[Zombie, Necromancer x2, Zombie] on 22",
         /* 14 */ "2 x [Zombie, Necromancer] on 22; [Zombie, Necromancer] on 23",
         /* 15 */ "3 x [Kingsguard x3] on 22",
         /* 16 */ "[King(Graveyard), Kingsguard x4] on 22; 3 x [Zombie, Necromancer x2, Zombie x2] on 22",
     }},
    {Biome::Wasteland,
     {
         /*  1 */ "[Regular] on 34",
         /*  2 */ "[Regular] on 34",
         /*  3 */ "2 x [Regular] on 36",
         /*  4 */ "[Biker] on 36",
         /*  5 */ "[Engineer] on 34",
         /*  6 */ "[Biker x2] on 35",
         /*  7 */ "[Engineer x2, Biker] on 35",
         /*  8 */ "[Slime(2)] on 36",
         /*  9 */ "3 x [Engineer, Biker] on 36",
         /* 10 */ "[Slime(2)] on 34; [Slime(2)] on 32",
         /* 11 */ "[HotRod x2] on 35; [HotRod x2] on 31; [HotRod x2] on 32",
         /* 12 */ "[Slime(3)] on 32",
         /* 13 */ "[Slime(3) x2] on 35; [Slime(3) x2] on 31",
         /* 14 */ "3 x [Engineer x2, HotRod] on 36",
         /* 15 */ "[Slime(3) x4] on 36",
         /* 16 */ "[Slime(3), Biker, Engineer, HotRod, King(Wasteland), Mech] on 35; "
                  "3 x [Slime(3), Biker, Engineer, HotRod x2] on 36",
     }},
    {Biome::Tundra,
     {
         /*  1 */ "[Recruit] on 40",
         /*  2 */ "[Recruit] on 39",
         /*  3 */ "[Baby] on 41",
         /*  4 */ "[VikingGoblin] on 3",
         /*  5 */ "[VikingGoblin x2] on 42",
         /*  6 */ "[Banner, VikingGoblin] on 41",
         /*  7 */ "[Banner x2] on 39",
         /*  8 */ "[Berserker] on 42",
         /*  9 */ "[HogRider] on 42",
         /* 10 */ "[HogRider, Berserker] on 39",
         /* 11 */ "[HogRider x2, Banner x2] on 42",
         /* 12 */ "[Berserker x3, Banner] on 39",
         /* 13 */ "[ShieldBerserker] on 3",
         /* 14 */ "[ShieldBerserker, Banner] on 39",
         /* 15 */ "[ShieldBerserker, Banner] on 41; 2 x [ShieldBerserker, Banner] on 42",
         /* 16 */ "[King(Tundra), ShieldBerserker x2, HogRider x2, Banner] on 42; "
                  "2 x [ShieldBerserker x3, Banner] on 42",
     }},
    {Biome::Underworld,
     {
         /*  1 */ "[Biker] on 47",
         /*  2 */ "[Biker] on 45; [Biker] on 48",
         /*  3 */ "[Imp] on 47",
         /*  4 */ "[Biker] on 45; 2 x [Biker] on 48",
         /*  5 */ "[Ankou] on 46",
         /*  6 */ "[Fiend] on 47",
         /*  7 */ "[ShieldBerserker] on 48",
         /*  8 */ "[Fiend] on 46; [Fiend] on 48; [Fiend] on 45",
         /*  9 */ "[ShieldBerserker] on 49; [ShieldBerserker] on 45; [ShieldBerserker] on 46",
         /* 10 */ "[Demon] on 45",
         /* 11 */ "[Ankou] on 48; 2 x [Ankou] on 46",
         /* 12 */ "[LavaSlime(2)] on 46",
         /* 13 */ "[Imp, LavaSlime(2) x2] on 46",
         /* 14 */ "2 x [Demon] on 48; 2 x [LavaSlime(3)] on 46",
         /* 15 */ "2 x [Imp] on 48; [Fiend] on 48; [Demon] on 48; [LavaSlime(1)] on 46; "
                  "[LavaSlime(1)] on 45; 3 x [LavaSlime(1)] on 46",
         /* 16 */ "[King(Underworld), Imp, Fiend, Demon, LavaSlime(3) x3, Ankou] on 46; "
                  "2 x [Imp, Fiend, Demon, LavaSlime(3) x2] on 46",
     }},
    {Biome::EnchantedForest,
     {
         /*  1 */ "[Regular] on 61",
         /*  2 */ "[Recruit] on 62",
         /*  3 */ "[Pixie] on 61",
         /*  4 */ "[Pixie x2] on 58",
         /*  5 */ "[Wisp] on 59",
         /*  6 */ "[Wisp x2] on 62",
         /*  7 */ "[BigPixie] on 58",
         /*  8 */ "[BigPixie] on 59; [BigPixie] on 60",
         /*  9 */ "[ArmouredLumberjack] on 59",
         /* 10 */ "[GlowGoblin, Wisp] on 60",
         /* 11 */ "[GlowGoblin x2, Wisp] on 60",
         /* 12 */ "[GlowGoblin x3] on 60; 2 x [GlowGoblin x3] on 58",
         /* 13 */ "[Wisp] on 58; [Wisp] on 59; [Wisp] on 62; 2 x [Wisp] on 60",
         /* 14 */ "[GlowGoblin, Wisp, Pixie, BigPixie] on 58; [GlowGoblin, Wisp, Pixie, BigPixie] on 59; "
                  "[GlowGoblin, Wisp, Pixie, BigPixie] on 58; [GlowGoblin, Wisp, Pixie, BigPixie] on 60",
         /* 15 */ "[ArmouredLumberjack] on 58; 2 x [ArmouredLumberjack] on 59; [ArmouredLumberjack] on 58",
         /* 16 */ "[King(EnchantedForest), BigPixie x2] on 60; 3 x [BigPixie] on 58; [BigPixie] on 62; "
                  "[Pixie] on 60; 4 x [Pixie] on 59",
     }},
    {Biome::Sewers,
     {
         /*  1 */ "[Regular] on 51",
         /*  2 */ "[Recruit] on 52",
         /*  3 */ "[Recruit] on 53",
         /*  4 */ "[RatRider] on 52",
         /*  5 */ "[RatRider] on 51; [RatRider] on 52",
         /*  6 */ "[RatGoblin] on 52",
         /*  7 */ "2 x [RatGoblin] on 51",
         /*  8 */ "3 x [RatGoblin] on 51",
         /*  9 */ "[PoopGoblin] on 53",
         /* 10 */ "2 x [RatRider] on 52; [RatRider] on 51",
         /* 11 */ "[PoopGoblin x3] on 55",
         /* 12 */ "[Zombie, RatRider] on 53; 2 x [Zombie, RatRider] on 52; [Zombie, RatRider] on 51",
         /* 13 */ "2 x [PoopGoblin x3] on 55; [RatGoblin x3] on 51",
         /* 14 */ "[ShieldZombie, RatRider] on 53; [ShieldZombie, RatRider] on 51",
         /* 15 */ "[ShieldZombie x4] on 52",
         /* 16 */ "[King(Sewers), RatGoblin x3] on 52; 2 x [ShieldZombie, RatRider] on 52; "
                  "2 x [ShieldZombie, RatRider] on 51",
     }},
    {Biome::Steppe,
     {
         /*  1 */ "[Regular] on 7",
         /*  2 */ "[Regular] on 57",
         /*  3 */ "[Recruit] on 56",
         /*  4 */ "[Recruit] on 57",
         /*  5 */ "[Horseman] on 57",
         /*  6 */ "[Horseman] on 57",
         /*  7 */ "[Horseman] on 57",
         /*  8 */ "[Horseman] on 56; [Horseman] on 57",
         /*  9 */ "[BannerHorseman] on 57",
         /* 10 */ "3 x [Horseman] on 57",
         /* 11 */ "[BannerHorseman, Horseman x2] on 57",
         /* 12 */ "[ArmouredHorseman] on 57",
         /* 13 */ "2 x [BannerHorseman, ArmouredHorseman x3] on 57",
         /* 14 */ "[KingsguardHorseman] on 57",
         /* 15 */ "4 x [BannerHorseman, KingsguardHorseman] on 57",
         /* 16 */ "[King(Steppe), KingsguardHorseman x3] on 57; 2 x [BannerHorseman, KingsguardHorseman x3] on 57",
     }},
};

// Islands plays Forest's days except these, which send more lumberjacks on day
// 13 and its own king on day 16.
constexpr Biome islands_like = Biome::Forest;
// authored_row() searches this list before it falls back to Forest, so a day needs an entry only
// where it differs. On day 13 Forest sends one group with three lumberjacks, while the row here
// makes two groups with three each, six in all. Day numbers start at 1, as in the calls.
constexpr std::pair<int32_t, std::string_view> islands_own_days[] = {
    {13, "2 x [Lumberjack x3, BigGoblin] on 1"},
    {16, "[King(Islands), Lumberjack x2, Kingsguard x2, Lumberjack x2] on 4; "
         "2 x [Kingsguard x2, Lumberjack x2] on 4"},
};

// ---------------------------------------------------------------------------
// [Enemy pools] What a procedural wave draws its tents from, by biome code.
// Portal's is gathered from its source biomes below.

constexpr std::array<std::string_view, biome::count> pools = {
    /* Swamp           */ "BigGoblin, Baby, Witch, WolfRider, Armour",
    /* Forest          */ "BigGoblin, Baby, Lumberjack, Armour",
    /* Jungle          */ "ChiefGoblin, Baby, Shaman, Armour, Pygmy",
    /* Desert          */ "BigGoblin, Baby, Mech, Sapper, Armour",
    /* Caves           */ "BigGoblin, Baby, Miner, Mech, Armour",
    /* Graveyard       */ "BigGoblin, Baby, Necromancer, Armour, Zombie",
    /* Wasteland       */ "Engineer, Slime(3), Biker, HotRod",
    /* Islands         */ "BigGoblin, Baby, Lumberjack, Armour",
    /* Portal          */ "",
    /* Tundra          */ "Baby, HogRider, Berserker, ShieldBerserker",
    /* Underworld      */ "Imp, Fiend, Demon, LavaSlime(3), Ankou, ShieldBerserker, Biker",
    /* EnchantedForest */ "GlowGoblin, Pixie, BigPixie, ArmouredLumberjack",
    /* Sewers          */ "RatRider, RatGoblin, PoopGoblin, ShieldZombie",
    /* Steppe          */ "BannerHorseman, ArmouredHorseman, KingsguardHorseman, Horseman",
};

// ---------------------------------------------------------------------------
// [Reading the notation]

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.remove_suffix(1);
  // Blanks and newlines are the only characters removed; a tab stays and makes a number
  // unreadable, since std::from_chars skips no leading space. Text of blanks alone becomes an
  // empty view. The result points into the caller's text, which must outlive it.
  return s;
}

// Splits on `sep`; every piece trimmed.
std::vector<std::string_view> split(std::string_view s, char sep) {
  // There is one piece more than there are separators, so even empty text yields one empty piece.
  // Callers that accept an empty list must test for it before splitting. The pieces are views into
  // the text passed in, not copies.
  std::vector<std::string_view> parts;
  for (;;) {
    size_t at = s.find(sep);
    // When no separator is left, `at` is npos and substr() takes all the remaining text, so the
    // last piece is stored before the return below.
    parts.push_back(trim(s.substr(0, at)));
    if (at == std::string_view::npos) return parts;
    // Skips the separator too. If it was the last character, the view becomes empty and the next
    // round adds one final empty piece, so a trailing separator is not silently ignored.
    s.remove_prefix(at + 1);
  }
}

// A whole decimal number from 1 up to `max`.
std::optional<uint32_t> read_count(std::string_view s, uint32_t max) {
  // The unsigned type makes from_chars refuse a minus sign, and it takes no plus sign either.
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Four things are refused: text with no digits or a number too large for the type (ec),
  // characters left after the digits, as in "3a" (end), zero, and values above the limit. Zero has
  // to go because the callers use the count as a vector size and would otherwise drop the entry
  // without a word.
  if (ec != std::errc{} || end != s.data() + s.size() || value < 1 || value > max) return std::nullopt;
  return value;
}

// "Name", "Name(payload)", either followed by " xN".
Result<std::vector<EnemyType>> parse_entry(std::string_view text) {
  using R = Result<std::vector<EnemyType>>;
  // Stands when the entry has no repeat, so "Witch" gives one tent.
  uint32_t times = 1;
  // The blank before the x is part of the search, so the x inside "Pixie" is not taken for a
  // repeat. In "Sapper x10" the match is at 6, and the digits start two further on, at 8.
  if (size_t x = text.rfind(" x"); x != std::string_view::npos) {
    std::optional<uint32_t> n = read_count(text.substr(x + 2), 25);
    if (!n) return R::err(fmt::format("bad repeat in \"{}\"", text));
    times = *n;
    // The repeat must come off before the payload is read: in "Slime(3) x2" the text ends in ")"
    // only once " x2" is gone, and the check below demands that ending.
    text = trim(text.substr(0, x));
  }
  std::string_view name = text;
  std::string_view payload;
  if (size_t open = text.find('('); open != std::string_view::npos) {
    // back() is valid here because a "(" was found, so the text is not empty.
    if (text.back() != ')') return R::err(fmt::format("unclosed payload in \"{}\"", text));
    name = text.substr(0, open);
    // The length leaves out the name and both parentheses: "King(Forest)" has 12 characters with
    // "(" at 4, so 12 - 4 - 2 = 6 characters remain, "Forest".
    payload = text.substr(open + 1, text.size() - open - 2);
  }
  // An empty piece, such as one left by a trailing comma, arrives here as an empty name.
  std::optional<EnemyType::Kind> kind = EnemyType::kind_from_name(name);
  if (!kind) return R::err(fmt::format("unknown enemy kind \"{}\"", name));
  // Final for kinds without a payload; for the three kinds that carry one it is replaced below by
  // the matching factory's result.
  EnemyType type(*kind);
  const bool carries = *kind == EnemyType::King || *kind == EnemyType::Slime || *kind == EnemyType::LavaSlime;
  // Works in both directions: "King" without a biome and "Baby(2)" with a needless number are both
  // refused. After this line a carrying kind is known to have payload text to read.
  if (carries != !payload.empty()) return R::err(fmt::format("payload does not fit the kind in \"{}\"", text));
  if (*kind == EnemyType::King) {
    std::optional<Biome> b = biome::from_name(payload);
    if (!b) return R::err(fmt::format("unknown biome \"{}\"", payload));
    type = EnemyType::king(*b);
  } else if (carries) {
    // Slimes and lava slimes share this number format, so it is read once and the kind then picks
    // the factory. The whole payload must be digits: "3b" stops early and fails the end check.
    uint32_t generation = 0;
    auto [end, ec] = std::from_chars(payload.data(), payload.data() + payload.size(), generation);
    if (ec != std::errc{} || end != payload.data() + payload.size()) {
      return R::err(fmt::format("bad generation \"{}\"", payload));
    }
    type = *kind == EnemyType::Slime ? EnemyType::slime(generation) : EnemyType::lava_slime(generation);
  }
  // The repeat is expanded at once into equal entries, so "Slime(3) x2" becomes two Slime(3) tents
  // and later code needs no counts.
  return R::ok(std::vector<EnemyType>(times, type));
}

// "[kinds] on N", optionally led by "K x ".
Result<std::vector<WaveGroup>> parse_group(std::string_view text) {
  using R = Result<std::vector<WaveGroup>>;
  // Stands when nothing precedes the bracket.
  uint32_t copies = 1;
  const size_t open = text.find('[');
  const size_t close = text.find(']');
  // Both positions are the first of their sort in the text, so a "]" standing before the "[" is
  // refused here. The subtraction close - open - 1 further down relies on this order and would
  // wrap around without it.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return R::err(fmt::format("no [kinds] in \"{}\"", text));
  }
  // For "2 x [Baby] on 18" the lead is "2 x"; dropping the x and trimming leaves "2". A lone "x"
  // leaves no digits and read_count() refuses it, as it does a count above 25.
  if (std::string_view lead = trim(text.substr(0, open)); !lead.empty()) {
    if (lead.back() != 'x') return R::err(fmt::format("bad group repeat in \"{}\"", text));
    std::optional<uint32_t> n = read_count(trim(lead.substr(0, lead.size() - 1)), 25);
    if (!n) return R::err(fmt::format("bad group repeat in \"{}\"", text));
    copies = *n;
  }
  std::string_view tail = trim(text.substr(close + 1));
  // The tail is already trimmed, so matching "on " with its blank proves that something follows
  // it; a bare "on" fails. It also makes the substr(3) below valid.
  if (!tail.starts_with("on ")) return R::err(fmt::format("no \"on\" recipe in \"{}\"", text));
  // Recipes run from 0 to 65.
  uint32_t archetype = 0;
  std::string_view id = trim(tail.substr(3));
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), archetype);
  // The upper limit also guarantees that the later cast to uint8_t loses nothing. The end check
  // refuses anything after the number, which catches a missing ";" between two groups.
  if (ec != std::errc{} || end != id.data() + id.size() || archetype > 65) {
    return R::err(fmt::format("bad recipe \"{}\"", id));
  }
  // Passes on just the text between the brackets, without the brackets themselves.
  Result<std::vector<EnemyType>> enemies = wave_table::parse_enemies(text.substr(open + 1, close - open - 1));
  // The list and the group result are different types, so the message is wrapped again instead of
  // returning the failed result directly.
  if (!enemies) return R::err(enemies.error());
  // parse_enemies() accepts a blank list, so "[] on 3" gets this far and has to be refused here.
  if (enemies.value().empty()) return R::err(fmt::format("a group without tents in \"{}\"", text));
  // Each copy owns its own list of tents and has the same recipe, so changing one group later
  // leaves its twins alone.
  return R::ok(std::vector<WaveGroup>(copies, WaveGroup{enemies.value(), static_cast<uint8_t>(archetype)}));
}

// Returns a reference into the constant table, which stays valid for the whole run. Islands must
// be mapped to Forest before the call and Portal must not be passed at all, because a biome
// without an entry ends in the fatal error.
const AuthoredBiome& authored_biome(Biome b) {
  for (const AuthoredBiome& entry : authored) {
    if (entry.biome == b) return entry;
  }
  TK_FATAL("no authored waves for {}", biome::fmt_name(b));
}

// The text of an authored day as the table writes it.
std::string_view authored_row(Biome b, int32_t day) {
  // Must come before the index is computed: day 0 would give -1, which turns into a huge value
  // when cast to size_t.
  TK_ASSERT(day >= 1 && day <= wave_table::authored_days, "no authored wave for day {}", day);
  if (b == Biome::Islands) {
    for (const auto& [own_day, row] : islands_own_days) {
      if (own_day == day) return row;
    }
    // Reached when Islands has no row of its own for the day. Changing b here lets the ordinary
    // lookup below serve both cases.
    b = islands_like;
  }
  return authored_biome(b).days[static_cast<size_t>(day - 1)];
}

}  // namespace

namespace wave_table {

// Shared by the bracketed part of a group and the enemy pools, so both follow one notation.
// Entries keep their written order and their repeats: "Kingsguard, WolfRider x3" gives four
// elements. The first bad entry ends the work, and its error is returned in place of a partial
// list.
Result<std::vector<EnemyType>> parse_enemies(std::string_view list) {
  using R = Result<std::vector<EnemyType>>;
  std::vector<EnemyType> out;
  // A blank list is valid and gives no tents. Without this test split() would hand over one empty
  // piece, and parse_entry() would treat it as an entry with no name.
  if (trim(list).empty()) return R::ok(out);
  for (std::string_view entry : split(list, ',')) {
    Result<std::vector<EnemyType>> kinds = parse_entry(entry);
    if (!kinds) return kinds;
    out.insert(out.end(), kinds.value().begin(), kinds.value().end());
  }
  return R::ok(std::move(out));
}

// Expands a row into its groups in written order: "2 x [Baby] on 18; [Baby] on 20" gives three,
// two with recipe 18 and then one with 20. Unlike parse_enemies(), it does not accept blank text,
// and a trailing ";" fails as well, since each piece must hold a bracketed list.
Result<std::vector<WaveGroup>> parse_row(std::string_view row) {
  using R = Result<std::vector<WaveGroup>>;
  std::vector<WaveGroup> groups;
  for (std::string_view text : split(row, ';')) {
    Result<std::vector<WaveGroup>> some = parse_group(text);
    if (!some) return some;
    // `some` is dropped after each round, so its groups are moved out and their tent lists are not
    // copied.
    for (WaveGroup& g : some.value()) groups.push_back(std::move(g));
  }
  return R::ok(std::move(groups));
}

// Day must be from 1 to 16 and b must not be Portal, both of which are enforced in the lookup. The
// row is parsed afresh on each call, so the caller owns the result and may change it.
std::vector<WaveGroup> authored_groups(Biome b, int32_t day) {
  std::string_view row = authored_row(b, day);
  Result<std::vector<WaveGroup>> groups = parse_row(row);
  // The rows are part of the program, so a malformed one is treated as a programming error and not
  // passed to the caller. The message names the biome asked for, which is Islands even when the
  // row came from Forest.
  TK_ASSERT(groups.has_value(), "wave table, {} day {}: {}", biome::fmt_name(b), day, groups.error());
  return std::move(groups).value();
}

}  // namespace wave_table

namespace biome {

// For an ordinary biome this parses its line of the pool table; for Portal it calls itself once
// for each source biome and merges the results. PORTAL_BIOMES must therefore not contain Portal,
// or the calls would never end.
std::vector<EnemyType> enemy_pool(Biome b) {
  if (b == Biome::Portal) {
    // Each kind once, first come first listed: the rules never draw from it.
    std::vector<EnemyType> merged;
    for (Biome source : PORTAL_BIOMES) {
      for (const EnemyType& kind : enemy_pool(source)) {
        // The comparison covers the payload as well as the kind, so two slimes of different
        // generations would both stay. A kind that several sources list, as Swamp and Forest both
        // do with BigGoblin, is kept at its first place.
        if (std::find(merged.begin(), merged.end(), kind) == merged.end()) merged.push_back(kind);
      }
    }
    return merged;
  }
  // Indexed by biome code, so the lines of the table must stay in code order; a swapped pair would
  // still parse and quietly give each biome the other's enemies.
  Result<std::vector<EnemyType>> pool = wave_table::parse_enemies(pools[code(b)]);
  TK_ASSERT(pool.has_value(), "enemy pool of {}: {}", fmt_name(b), pool.error());
  return std::move(pool).value();
}

}  // namespace biome
}  // namespace tk
