// Keybinds: the player's key bindings, an ordered list of (optional key,
// action) pairs kept in "controls.json". The list is read once at start-up;
// afterwards only the keys change (rebinding, the controls menu), and every
// change rewrites the whole file at once.
//
// List order matters: the first binding of an action is the one shown and
// rebound; a key press triggers every matching binding, in list order.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core_ui/key.h"
#include "content/action.h"
#include "util/result.h"
#include "util/save_writer.h"

namespace tk {

// The bindings file, in the working directory.
inline constexpr std::string_view controls_file = "controls.json";

struct Binding {
  std::optional<Key> key;  // absent: unbound, matches nothing
  Action action;
};

struct Keybinds {
  std::vector<Binding> keybinds;

  // The 54 actions of the default bindings, in their order. A loaded file
  // must bind each of them (its key may be absent).
  static const std::array<Action, 54> default_actions;

  // Each default action with its default key, in that order.
  static Keybinds defaults();

  // Reads and checks "controls.json"; the error is the system's, the JSON
  // reader's (with line and column) or "Action X not found in keybinds".
  static Result<Keybinds> load();
  // The file's bindings, or on any failure the defaults, which then replace
  // the file at once. A file that could not be read or was rejected is first
  // renamed to "controls_backup_<local time>.json" so the player's bindings
  // survive (an empty one is simply replaced).
  static Keybinds load_or_default();

  // Writes the whole list to "controls.json" (crash-safe); the error is the
  // system's, or why the list was not written (see keybinds::file_text).
  std::optional<std::string> write_file() const;
  // write_file, logging a failure; the list in memory stays as it is.
  void save() const;
  // The same through the save writer: written out now, to disk on its thread
  // (a list file_text refuses is refused there).
  void save(SaveWriter& saves) const;

  // The first binding whose action equals `action`, or none.
  const Binding* first_binding(const Action& action) const;
  // Sets the key of the first binding of `action`; nothing when no binding holds it.
  void set_first_key(const Action& action, std::optional<Key> key);
  // The actions of every binding whose key equals `pressed`, in list order.
  std::vector<Action> actions_for_key(const Key& pressed) const;
};

namespace keybinds {

// The file the game writes holds a few kilobytes; a larger one is not read.
inline constexpr uint64_t max_file_bytes = uint64_t{1} << 20;

// The file text of a list: pretty-printed, two blanks per level, no line
// break after the final brace.
std::string to_text(const Keybinds& binds);
// What the file is written as: to_text, or without line breaks when to_text
// is longer than `max_file_bytes` (a long list a player minified); an error
// when even that is longer, since the next start would refuse the file and
// the last good one is worth more.
Result<std::string> file_text(const Keybinds& binds);
// Parses and checks a file text (see Keybinds::load).
Result<Keybinds> from_text(std::string_view text);

}  // namespace keybinds
}  // namespace tk
