/*
 * Answers questions about an `Unlockable` by turning its one-byte id back into the biome, guild or
 * mode it stands for and asking that content's own requirement table. The requirements are then
 * tested in order against `Progress`, and the same test decides whether a name is shown or
 * replaced. The texts are built by putting a colour prefix before the name, with the colour chosen
 * by kind.
 */
#include "state/unlock.h"

#include "lib/lib.h"
#include "render/render_text.h"
#include "util/locale.h"

namespace tk {
namespace {

// The colour runs of the card texts.
constexpr std::string_view red = render_text::red;
constexpr std::string_view green = "|cA8CA58FF";
constexpr std::string_view hidden_name = "???";

// An id its enumeration does not know stops at the assertion, before the empty optional is read.
Biome biome_of(const Unlockable& u) {
  std::optional<Biome> b = biome::from_code(u.id);
  TK_ASSERT(b.has_value(), "unlockable biome {} out of range", u.id);
  return *b;
}
Guild guild_of(const Unlockable& u) {
  std::optional<Guild> g = guild::from_code(u.id);
  TK_ASSERT(g.has_value(), "unlockable guild {} out of range", u.id);
  return *g;
}
Mode mode_of(const Unlockable& u) {
  std::optional<Mode> m = mode::from_code(u.id);
  TK_ASSERT(m.has_value(), "unlockable mode {} out of range", u.id);
  return *m;
}

// No closing code follows the text, so whatever a caller appends comes straight after the coloured
// run.
std::string with_colour(std::string_view colour, std::string_view text) {
  std::string out(colour);
  out += text;
  return out;
}

// The shown name of a biome or guild: its title once unlocked.
std::string name_or_hidden(const Unlockable& u, const Locale& locale, const Progress& progress) {
  // An empty requirement list has nothing unmet, so such a biome or guild shows its name from the
  // start.
  if (unlockable::first_unmet_requirement(u, progress)) return std::string(hidden_name);
  // Whatever is not a biome is read as a guild here, so both callers deal with modes before
  // calling.
  return u.kind == Unlockable::Biome ? biome::title(biome_of(u), locale) : guild::title(guild_of(u), locale);
}

std::string mode_heading(const Unlockable& u, const Locale& locale) {
  return with_colour(green, locale::text(locale, mode::locale_key(mode_of(u)), "heading"));
}

}  // namespace

std::vector<Requirement> unlockable::requirements(const Unlockable& u) {
  switch (u.kind) {
    case Unlockable::Biome: return biome::requirements(biome_of(u));
    case Unlockable::Guild: return guild::requirements(guild_of(u));
    case Unlockable::Mode: return mode::requirements(mode_of(u));
  }
  TK_FATAL("unlockable kind {} out of range", static_cast<int>(u.kind));
}

std::optional<Requirement> unlockable::first_unmet_requirement(const Unlockable& u, const Progress& progress) {
  for (const Requirement& r : requirements(u)) {
    // Returned by copy, since the list is a temporary that ends with this function.
    if (!progress.requirement_met(r)) return r;
  }
  return std::nullopt;
}

std::string unlockable::title_text(const Unlockable& u, const Locale& locale, const Progress& progress) {
  switch (u.kind) {
    case Unlockable::Biome: return with_colour(red, name_or_hidden(u, locale, progress));
    case Unlockable::Guild: return with_colour(green, name_or_hidden(u, locale, progress));
    case Unlockable::Mode: return mode_heading(u, locale);
  }
  TK_FATAL("unlockable kind {} out of range", static_cast<int>(u.kind));
}

std::string unlockable::heading_text(const Unlockable& u, const Locale& locale, const Progress& progress) {
  if (u.kind == Unlockable::Mode) return mode_heading(u, locale);
  return with_colour(green, name_or_hidden(u, locale, progress));
}

// The views point at string literals, so they stay valid after the call.
std::optional<std::string_view> requirement::icon(const Requirement& r, const Progress& progress) {
  switch (r.kind) {
    case Requirement::Open: return std::nullopt;
    case Requirement::ComingSoon: return "icon_coming_soon";
    case Requirement::SurviveDay:
      if (progress.requirement_met(r)) return std::nullopt;
      return "icon_locked";
  }
  TK_FATAL("requirement kind {} out of range", static_cast<int>(r.kind));
}

}  // namespace tk
