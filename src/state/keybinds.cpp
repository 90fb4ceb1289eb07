/*
 * Turns the list of key bindings into JSON text and back, and moves that text to and from the
 * controls file. Reading runs from the file bytes through from_text, which parses strictly, builds
 * the list with the read_ helpers and then checks it against default_actions. The helpers report
 * bad input by throwing Error, which from_text turns into a Result. Writing goes the other way
 * through document and file_text, so each write_ helper must produce what its read_ partner
 * accepts. The lookups at the end walk the list from the front.
 */
#include "state/keybinds.h"

#include <filesystem>

#include <fmt/format.h>

#include "state/file_backup.h"
#include "util/atomic_file.h"
#include "util/json_record.h"
#include "util/log.h"

namespace tk {
namespace {

using json_record::Error;
using json_record::Json;
using K = Action::Kind;

// --- Reading ---------------------------------------------------------------

// A name where nothing is carried: the bare string, or {"Name": null}.
std::string read_name(const Json& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_object() && j.size() == 1 && j.begin().value().is_null()) return j.begin().key();
  throw Error(fmt::format("expected a name, got {}", j.dump()));
}

// The payload of a variant that carries one; a bare name is an error.
const Json& require_payload(const json_record::Variant& v) {
  // A bare name leaves the payload pointer null, while {"Name": null} gives a JSON null. Both are
  // refused here, so callers can use the returned reference without a check.
  if (v.payload == nullptr || v.payload->is_null()) throw Error(fmt::format("{} needs a value", v.name));
  return *v.payload;
}

InputKey read_input_key(const Json& j) {
  // read_variant also takes bare strings, as read_action relies on, so a non-object is turned away
  // first with a message that shows the expected shape.
  if (!j.is_object()) throw Error(fmt::format("expected {{\"Keyboard\": ..}} or {{\"Mouse\": ..}}, got {}", j.dump()));
  json_record::Variant v = json_record::read_variant(j);
  if (v.name == "Keyboard") {
    std::string name = read_name(require_payload(v));
    std::optional<KeyCode> code = key_code::from_name(name);
    if (!code) throw Error(fmt::format("unknown key name \"{}\"", name));
    return InputKey::keyboard(*code);
  }
  if (v.name == "Mouse") {
    std::string name = read_name(require_payload(v));
    std::optional<MouseButton> button = mouse_button::from_name(name);
    if (!button) throw Error(fmt::format("unknown mouse button \"{}\"", name));
    return InputKey::mouse(*button);
  }
  throw Error(fmt::format("unknown input kind \"{}\"", v.name));
}

// A JSON null is a valid entry meaning unbound, not an error. Anything else must be a full record
// of key and modifiers.
std::optional<Key> read_key(const Json& j) {
  if (j.is_null()) return std::nullopt;
  static constexpr std::string_view key_fields[] = {"key", "mods"};
  static constexpr std::string_view mod_fields[] = {"shift", "ctrl", "alt", "logo"};
  // The results are used by position, in the order of the name arrays: fields[0] is "key",
  // fields[1] is "mods", and mods[0] to mods[3] fill KeyMods as shift, ctrl, alt, logo. Reordering
  // a name array means reordering the uses below.
  std::vector<const Json*> fields = json_record::record_fields(j, key_fields);
  std::vector<const Json*> mods = json_record::record_fields(*fields[1], mod_fields);
  Key key;
  key.key = read_input_key(*fields[0]);
  key.mods = KeyMods{json_record::read_bool(*mods[0]), json_record::read_bool(*mods[1]),
                     json_record::read_bool(*mods[2]), json_record::read_bool(*mods[3])};
  return key;
}

Action read_action(const Json& j) {
  json_record::Variant v = json_record::read_variant(j);
  std::optional<K> kind = action::kind_from_name(v.name);
  if (!kind) throw Error(fmt::format("unknown action \"{}\"", v.name));
  if (!action::has_payload(*kind)) {
    // {"Undo": null} is the one-member form of a plain name.
    if (v.payload != nullptr && !v.payload->is_null()) {
      throw Error(fmt::format("action {} carries no value, got {}", v.name, v.payload->dump()));
    }
    return *kind;
  }
  const Json& payload = require_payload(v);
  if (*kind == K::BuildMenu) return Action::build_menu(json_record::read_i32(payload));
  std::string name = read_name(payload);
  std::optional<Direction> d = direction::from_name(name);
  if (!d) throw Error(fmt::format("unknown direction \"{}\"", name));
  // BuildMenu has already returned, so the remaining payload kinds are taken to be the two
  // cameras, and whatever is not MoveCamera1 becomes MoveCamera2. A new kind with a payload needs
  // its own branch above.
  return *kind == K::MoveCamera1 ? Action::move_camera1(*d) : Action::move_camera2(*d);
}

// One bad entry throws and rejects the whole document; no partial list comes back. File order is
// kept and duplicates are not merged, since lookups depend on position.
Keybinds read_document(const Json& doc) {
  static constexpr std::string_view control_fields[] = {"keybinds"};
  const Json& list = *json_record::record_fields(doc, control_fields)[0];
  if (!list.is_array()) throw Error(fmt::format("expected the list of bindings, got {}", list.type_name()));
  Keybinds binds;
  binds.keybinds.reserve(list.size());
  for (const Json& entry : list) {
    if (!entry.is_array() || entry.size() != 2) {
      throw Error(fmt::format("a binding is an array of a key and an action, got {}", entry.dump()));
    }
    binds.keybinds.push_back(Binding{read_key(entry[0]), read_action(entry[1])});
  }
  return binds;
}

// Every default action must be bound somewhere (a null key counts), so the
// controls menu always has a row to change.
std::optional<std::string> validate(const Keybinds& binds) {
  // Stops at the first missing action, so the error names one even when several are absent. Extra
  // or repeated bindings pass unnoticed.
  for (const Action& a : Keybinds::default_actions) {
    if (!binds.first_binding(a)) return fmt::format("Action {} not found in keybinds", action::fmt_debug(a));
  }
  return std::nullopt;
}

// --- Writing ---------------------------------------------------------------

Json write_key(const std::optional<Key>& key) {
  // An unbound action is written as null rather than left out; otherwise validate would not find
  // it on the next load and would reject the file.
  if (!key) return Json(nullptr);
  Json input = key->key.kind == InputKey::Kind::Keyboard
                   ? json_record::write_variant("Keyboard", Json(key_code::name(key->key.code)))
                   : json_record::write_variant("Mouse", Json(mouse_button::name(key->key.button)));
  Json mods = Json::object();
  mods["shift"] = key->mods.shift;
  mods["ctrl"] = key->mods.ctrl;
  mods["alt"] = key->mods.alt;
  mods["logo"] = key->mods.logo;
  Json j = Json::object();
  j["key"] = std::move(input);
  j["mods"] = std::move(mods);
  return j;
}

Json write_action(const Action& a) {
  std::string_view name = action::name(a.kind);
  // A kind for which has_payload is true needs a case here. Through the default it would be
  // written as a plain name, which require_payload refuses when the file is read back.
  switch (a.kind) {
    case K::MoveCamera1:
    case K::MoveCamera2: return json_record::write_variant(name, Json(direction::name(a.direction)));
    case K::BuildMenu: return json_record::write_variant(name, Json(a.index));
    default: return json_record::write_variant(name);
  }
}

Json document(const Keybinds& binds) {
  Json list = Json::array();
  for (const Binding& b : binds.keybinds) list.push_back(Json::array({write_key(b.key), write_action(b.action)}));
  Json doc = Json::object();
  doc["keybinds"] = std::move(list);
  return doc;
}

// Moves a rejected file out of the way under a name of its own, so the
// defaults can take its place without losing what the player had set.
void keep_rejected_file() {
  Result<std::optional<std::filesystem::path>> kept = file_backup::keep_aside(controls_file);
  // Three outcomes: an error is logged, a new name is logged, and a success holding no name stays
  // silent because there was nothing to keep, as on a first start without a file.
  if (!kept) {
    TK_LOG("Could not keep the rejected keybinds: {}", kept.error());
  } else if (kept.value()) {
    TK_LOG("Kept the rejected keybinds as {}", kept.value()->string());
  }
}

}  // namespace

// Adding an entry makes existing controls files that lack it fail validate, so load_or_default
// sets them aside and starts from the defaults. The order here is also the order of the list that
// defaults() builds. The array size must change together with the entries.
const std::array<Action, 54> Keybinds::default_actions = {
    Action::move_camera1(Direction::Up),
    Action::move_camera1(Direction::Down),
    Action::move_camera1(Direction::Left),
    Action::move_camera1(Direction::Right),
    Action::move_camera2(Direction::Up),
    Action::move_camera2(Direction::Down),
    Action::move_camera2(Direction::Left),
    Action::move_camera2(Direction::Right),
    K::Select1,
    K::Select2,
    K::Cancel,
    K::EndTurn,
    K::OpenShop,
    K::CloseShop,
    Action::build_menu(0),
    Action::build_menu(1),
    Action::build_menu(2),
    Action::build_menu(3),
    Action::build_menu(4),
    Action::build_menu(5),
    Action::build_menu(6),
    Action::build_menu(7),
    Action::build_menu(8),
    Action::build_menu(9),
    K::Undo,
    K::IdleTumkin,
    K::CenterCamera,
    K::SpeedDown,
    K::SpeedUp,
    K::Pause,
    K::Resume,
    K::ToggleDebug,
    K::Screenshot,
    K::FullMapScreenshot,
    K::ResetDebug,
    K::ToggleFullscreen,
    K::CheatProgress,
    K::CheatGold,
    K::CheatBanish,
    K::CheatReroll,
    K::CheatLives,
    K::CheatNextDay,
    K::CheatMirror,
    K::CheatBanishCommon,
    K::CheatBanishUncommon,
    K::CheatBanishRare,
    K::CheatResetDay,
    K::ReloadLocale,
    K::DebugDumpVram,
    K::DebugShowEnglish,
    K::Copy,
    K::Paste,
    K::RotateCW,
    K::RotateCCW,
};

Keybinds Keybinds::defaults() {
  Keybinds binds;
  binds.keybinds.reserve(default_actions.size());
  for (const Action& a : default_actions) binds.keybinds.push_back(Binding{action::default_key(a), a});
  return binds;
}

Result<Keybinds> Keybinds::load() {
  Result<std::vector<uint8_t>> bytes = atomic_file::read(controls_file, keybinds::max_file_bytes);
  if (!bytes) return Result<Keybinds>::err(bytes.error());
  const std::vector<uint8_t>& b = bytes.value();
  // The view points into the byte vector without copying, which holds because `bytes` lives until
  // from_text has returned its own list.
  return keybinds::from_text(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

Keybinds Keybinds::load_or_default() {
  Result<Keybinds> loaded = load();
  if (loaded) return std::move(loaded).value();
  TK_LOG("Error loading keybinds: {}", loaded.error());
  // Must run before the save below, which writes to the same path and would replace the rejected
  // file.
  keep_rejected_file();
  Keybinds binds = defaults();
  binds.save();
  return binds;
}

std::optional<std::string> Keybinds::write_file() const {
  Result<std::string> text = keybinds::file_text(*this);
  // The text is made before the disk is touched, so a refused list leaves the existing file as it
  // was. An empty return value means success.
  if (!text) return text.error();
  return atomic_file::write(controls_file, std::string_view(text.value()));
}

void Keybinds::save(SaveWriter& saves) const {
  Result<std::string> text = keybinds::file_text(*this);
  if (!text) {
    saves.refuse(std::string(controls_file), "keybinds", text.error());
    return;
  }
  // The writer gets its own copy of the bytes, so later changes to this list do not affect a write
  // still under way.
  saves.write(controls_file, std::vector<uint8_t>(text.value().begin(), text.value().end()), "keybinds");
}

void Keybinds::save() const {
  if (std::optional<std::string> error = write_file()) TK_LOG("Error saving keybinds: {}", *error);
}

// The pointer leads into the vector, so adding or removing bindings or replacing the list can
// invalidate it.
const Binding* Keybinds::first_binding(const Action& action) const {
  for (const Binding& b : keybinds) {
    if (b.action == action) return &b;
  }
  return nullptr;
}

// Later bindings of the same action keep their keys: with an action on A and then on B, setting C
// leaves C and B. An absent key unbinds the first one but keeps its entry, so the list still
// passes validate.
void Keybinds::set_first_key(const Action& action, std::optional<Key> key) {
  for (Binding& b : keybinds) {
    if (b.action == action) {
      b.key = key;
      return;
    }
  }
}

// An action bound twice to the pressed key appears twice in the result. No match gives an empty
// list.
std::vector<Action> Keybinds::actions_for_key(const Key& pressed) const {
  std::vector<Action> actions;
  for (const Binding& b : keybinds) {
    if (key::matches(b.key, pressed)) actions.push_back(b.action);
  }
  return actions;
}

namespace keybinds {

std::string to_text(const Keybinds& binds) {
  // Every name written is ASCII, so this cannot fail.
  return json_record::write_pretty(document(binds));
}

Result<std::string> file_text(const Keybinds& binds) {
  // Every name written is ASCII, so this cannot throw.
  return json_record::write_within(document(binds), max_file_bytes);
}

Result<Keybinds> from_text(std::string_view text) {
  Keybinds binds;
  try {
    // `binds` is assigned only once the whole document has been read. Errors thrown at any depth
    // of the readers end up in the one handler below, while validate returns its error and so sits
    // outside the try.
    binds = read_document(json_record::parse_strict(text));
  } catch (const Error& e) {
    return Result<Keybinds>::err(e.what());
  }
  if (std::optional<std::string> error = validate(binds)) return Result<Keybinds>::err(*error);
  return Result<Keybinds>::ok(std::move(binds));
}

}  // namespace keybinds
}  // namespace tk
