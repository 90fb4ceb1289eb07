/*
 * Draws the shop panel and carries out its clicks. show_shop rebuilds the whole panel on each
 * call, and a button that reports a click runs its rule function on the spot, so whatever is drawn
 * later in the same call already sees the changed gold, credits and lists. For that reason the
 * rule functions test their conditions against the level again before they change it. Costs go
 * through pay and spend_banish_credit, which move the real and the shown count together. Buying or
 * banishing an offer also draws the replacement for its slot.
 */
#include "ui/shop.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/game.h"
#include "core/saturate.h"
#include "render/render_text.h"
#include "sim/achievements.h"
#include "sim/coin.h"
#include "sim/relic_acquire.h"
#include "sim/relic_day.h"
#include "sim/shop_offers.h"
#include "ui/ui_component.h"
#include "ui/warning.h"
#include "util/locale.h"

namespace tk::shop {
namespace {

constexpr const char* green = "|cA8CA58FF";
constexpr const char* short_of_gold = "|cCF573CFF";
constexpr std::string_view short_of_credits = render_text::red;
constexpr Vec2 tiny{14.0f, 14.0f};
// The board's text box (the hover panel's place), with the board at rest: its
// edges are the board's rows 105 and 218, from x 11 to 508 of its 520.
constexpr float box_top = 161.0f;
constexpr float box_bottom = 274.0f;
// The board is 520 wide and centred on x 320, so it starts at x 60: column 11 lands on 71, and the
// right edge 569 is one past column 508 (60 + 508 = 568).
constexpr float box_left = 71.0f;
constexpr float box_right = 569.0f;

std::string text(const Game& game, std::string_view entry, std::string_view field) {
  return locale::text(game.locale, entry, field);
}

// A green title and its tooltip line, as every button of the panel shows them.
std::vector<std::string> titled(const Game& game, std::string_view entry, std::string_view title_field,
                                std::string_view tooltip_field) {
  return {green + text(game, entry, title_field), text(game, entry, tooltip_field)};
}

// Prices are whole gold; an offer's unsigned price is weighed against the gold
// without wrapping, so no price can pass for a negative one, and a negative
// price is never one the player can pay.
bool affordable(const Level& level, int64_t price) { return price >= 0 && int64_t(level.gold) >= price; }

// The colour mark goes in front only when the price is out of reach: with 3 gold, a price of 3
// reads "$3" and a price of 5 is led by short_of_gold.
std::string price_text(const Level& level, int64_t price) {
  return (affordable(level, price) ? "" : short_of_gold) + std::string("$") + std::to_string(price);
}

void draw(Game& game, SpriteList& list, std::string_view s, float x, float y, float depth) {
  render_text::draw_text(list, s, x, y, depth, game.render_context.atlas, 1.0f, false);
}

// Finds the first copy only, so a relic held twice still pays out once per event. The index is
// also the slot its coins start from.
std::optional<size_t> first_slot_of(const Level& level, Relic r) {
  auto it = std::find(level.relics.begin(), level.relics.end(), r);
  if (it == level.relics.end()) return std::nullopt;
  return size_t(it - level.relics.begin());
}

// BoneChimes pays two gold for every banish, from its own slot.
void bone_chimes(Game& game) {
  if (std::optional<size_t> k = first_slot_of(game.level, Relic::BoneChimes)) {
    SimContext ctx = game.sim_context();
    coin::spawn_gold_coin(ctx, logic::relic_slot_origin(*k));
    coin::spawn_gold_coin(ctx, logic::relic_slot_origin(*k));
  }
}

// The relic counts are compared as signed 64-bit numbers, so a relic_slots below 0 means no room
// instead of turning into a huge unsigned limit. A level already holding more relics than slots
// has no room either.
bool has_room(const Level& level, const Upgrade& item) {
  if (item.is_relic()) return int64_t(level.relics.size()) < int64_t(level.relic_slots);
  return level.build_menu.size() < 10;
}

void draw_tiny_button_icon(SpriteList& list, std::string_view name, Vec2 at, float depth) {
  list.push_back(sprite::natural(name, at, depth, true, true));
}

// A banish button under a build-bar slot or a relic; enabled while banish
// credits are left. True when clicked.
bool banish_button(Game& game, SpriteList& list, Vec2 at, std::string_view tooltip_field) {
  // Credits are read anew for each button, so once a click has spent the last one, the buttons
  // drawn after it in the same frame are disabled.
  const bool clicked = ui_component::draw_sprite_button(at, -0.99f, game, list, std::nullopt,
                                                        game.level.banish_credits > 0, "tiny_button", tiny,
                                                        titled(game, "UI_Text_Banish", "title", tooltip_field), true,
                                                        std::nullopt)
                           .clicked;
  draw_tiny_button_icon(list, "banish", Vec2{at.x + 0.5f, at.y - 0.5f}, -0.991f);
  return clicked;
}

}  // namespace

// ---------------------------------------------------------------------------
// [Layout]

float offer_slot_x(size_t n, size_t i, float dx) {
  // Slots are 96 wide and the row is centred on 320 + dx: half the row, 48 × n, is taken off, then
  // the middle of slot i is added. With n = 3 and dx = 0 the centres are 224, 320 and 416.
  return 320.0f + dx - 48.0f * float(n) + 96.0f * (float(i) + 0.5f);
}

Vec2 offer_centre(size_t n, size_t i, Vec2 offset) { return {offer_slot_x(n, i, offset.x), 80.0f + offset.y}; }

// 32 and 54 are the top edges of the two text buttons; half a button's height makes them centres,
// which top_of undoes when drawing. The lock's offset is its centre already.
OfferButtons offer_buttons(Vec2 offer) {
  const float half = ui_component::text_button_size.y / 2.0f;
  return {{offer.x, offer.y + 32.0f + half}, {offer.x, offer.y + 54.0f + half}, {offer.x + 0.5f, offer.y + 22.0f}};
}

Vec2 reroll_button(Vec2 offset) {
  return {320.0f + offset.x, 279.0f + ui_component::text_button_size.y / 2.0f + offset.y};
}

// Uses the same 24-pixel step and offset of 15 as the slot for sale in show_shop, so the buttons
// stand at x 15, 39, 63 and so on, 16 below that slot's row.
Vec2 relic_banish_button(size_t j) { return {24.0f * float(j) + 15.0f, 44.0f}; }

Vec2 build_bar_banish_button(size_t i) { return {131.0f + 42.0f * float(i), 352.0f}; }

// The price of the next slot doubles past the fifth: with 5 or fewer it is 1, with 6 it is 2, with
// 7 it is 4. Testing the upper limit first also bounds the shift.
std::optional<int32_t> relic_slot_price(int32_t slots) {
  if (slots >= level::max_relic_slots) return std::nullopt;
  // Compared before any subtraction: a count far below 0 has no price to shift.
  if (slots <= 5) return 1;
  return int32_t(1) << (slots - 5);
}

int32_t reroll_price(bool free_reroll, int32_t reroll_cost) { return free_reroll ? 0 : reroll_cost; }

// ---------------------------------------------------------------------------
// [Rules]

namespace {

// Takes the gold from the real and the shown count, and a banish credit. The
// buttons that call them are enabled only while the gold covers a price of 0
// or more, or a credit is left, so neither count comes near its bottom (the
// shown count trails the real one only by the coins still flying).
void pay(Level& level, int32_t gold) {
  level.gold -= gold;
  level.disp_gold -= gold;
}

void spend_banish_credit(Level& level) {
  level.banish_credits -= 1;
  level.disp_banish -= 1;
}

// Each of these is what a click on its enabled button does.
// Buys the offer of slot i (refused with the Slots warning when its list is full).
void buy_offer(Game& game, size_t i) {
  Level& level = game.level;
  if (i >= level.choices_upgrade.size() || !level.choices_upgrade[i]) return;
  // A copy, because the slot is overwritten with its replacement further down.
  const ShopEntry entry = *level.choices_upgrade[i];
  if (!affordable(level, entry.price)) return;
  // Room is checked before any gold moves, so a refusal leaves the gold, the offer and the undo
  // history as they were.
  if (!has_room(level, entry.item)) {
    game.play_sound("event:/Events/UiInvalid");
    game.warnings.push_back(Warning{WarningKind::Slots, lib::now()});
    return;
  }
  // affordable has already turned away any price above the gold held, so none of those reaches
  // this narrowing.
  pay(level, int32_t(entry.price));
  {
    SimContext ctx = game.sim_context();
    // Both relics are looked up before the bought item joins the list, so a first DreamCatcher or
    // ShoppingBasket does not pay out for its own purchase.
    if (std::optional<size_t> k = first_slot_of(level, Relic::DreamCatcher)) {
      coin::spawn_banish_coin(ctx, logic::relic_slot_origin(*k));
    }
    if (std::optional<size_t> k = first_slot_of(level, Relic::ShoppingBasket)) {
      coin::spawn_life_coin(ctx, logic::relic_slot_origin(*k));
    }
  }
  level.flags |= upgrade::gain_flags(entry.item);
  if (const EntityType* kind = entry.item.as_entity()) {
    level.build_menu.push_back(*kind);
  } else if (*entry.item.as_relic() == Relic::PotOfGold) {
    // PotOfGold becomes 10 gold at once and does not enter the relic list, so on_acquire and the
    // achievement check are passed over. The saturating add stops at the maximum instead of
    // overflowing.
    level.gold = saturating_add(level.gold, 10);
    level.disp_gold = saturating_add(level.disp_gold, 10);
  } else {
    const Relic r = *entry.item.as_relic();
    // Added first, so the relic is already in the list when on_acquire and the achievement check
    // run.
    level.relics.push_back(r);
    SimContext ctx = game.sim_context();
    relic::on_acquire(ctx, r, game.input.mouse);
    achievements::check_relic_achievements(ctx);
  }
  // Collected while slot i still holds the bought offer; banish_offer, by contrast, empties its
  // slot first.
  const std::vector<Upgrade> offered = upgrade::offered_upgrades(level.choices_upgrade);
  std::optional<ShopEntry> refill = upgrade::generate_offer(level, OfferPool::All, offered);
  if (i < level.choices_upgrade.size()) level.choices_upgrade[i] = refill;
  // Drops the earlier steps, so that undo cannot reach back past the purchase.
  game.undo_history.clear();
  level.flags |= level_flag::used_shop;
  game.play_sound("event:/Events/Buy");
}

void banish_offer(Game& game, size_t i) {
  Level& level = game.level;
  if (i >= level.choices_upgrade.size() || !level.choices_upgrade[i] || level.banish_credits <= 0) return;
  const Upgrade item = level.choices_upgrade[i]->item;
  spend_banish_credit(level);
  game.undo_history.clear();
  // A banished Mirror is not recorded: it may come round again.
  if (item != Upgrade::relic(Relic::Mirror)) upgrade::add_banished(level.banished, item);
  // The slot is emptied but stays in the list, so the other offers keep their indexes.
  level.choices_upgrade[i].reset();
  const std::vector<Upgrade> offered = upgrade::offered_upgrades(level.choices_upgrade);
  level.choices_upgrade[i] = upgrade::generate_offer(level, OfferPool::All, offered);
  bone_chimes(game);
  game.play_sound("event:/Events/UpgradeBanish");
  // Judged after the refill, so the new offer counts too. Mirror is treated like an empty slot
  // because it is not recorded as banished and may return. Slots of empty, Mirror, empty qualify
  // from day_n 2 on; a single other offer does not.
  const bool nothing_left = std::all_of(level.choices_upgrade.begin(), level.choices_upgrade.end(),
                                        [](const std::optional<ShopEntry>& e) {
                                          return !e || e->item == Upgrade::relic(Relic::Mirror);
                                        });
  if (nothing_left && level.day_n >= 2) {
    SimContext ctx = game.sim_context();
    achievements::unlock(ctx, Achievement(Achievement::BANISH_EVERYTHING));
  }
}

// Flips the slot's flag without cost and leaves the undo history alone. An empty slot or an index
// past the end is ignored.
void toggle_lock(Game& game, size_t i) {
  std::vector<std::optional<ShopEntry>>& slots = game.level.choices_upgrade;
  if (i >= slots.size() || !slots[i]) return;
  const bool was_locked = slots[i]->locked;
  slots[i]->locked = !was_locked;
  game.play_sound(was_locked ? "event:/Events/LockItem" : "event:/Events/UnlockItem");
}

void banish_build_menu_entry(Game& game, size_t i) {
  Level& level = game.level;
  if (i >= level.build_menu.size() || level.banish_credits <= 0) return;
  spend_banish_credit(level);
  // Recorded before the erase, after which index i would name the following entry or none.
  upgrade::add_banished(level.banished, Upgrade::entity(level.build_menu[i]));
  level.build_menu.erase(level.build_menu.begin() + std::ptrdiff_t(i));
  bone_chimes(game);
  game.play_sound("event:/Events/UpgradeBanish");
}

void banish_relic(Game& game, size_t j) {
  Level& level = game.level;
  if (j >= level.relics.size() || level.banish_credits <= 0) return;
  const Relic r = level.relics[j];
  // show_shop draws no button for a curse; this refuses one before a credit is spent.
  if (relic::rarity(r) == Rarity::Curse) return;
  spend_banish_credit(level);
  if (r != Relic::Mirror) upgrade::add_banished(level.banished, Upgrade::relic(r));
  level.relics.erase(level.relics.begin() + std::ptrdiff_t(j));
  // Runs after the erase, so banishing the only BoneChimes pays nothing. The coins start from its
  // present slot: removing relic 0 moves a BoneChimes from slot 2 to slot 1.
  bone_chimes(game);
  game.play_sound("event:/Events/UpgradeBanish");
}

void reroll(Game& game) {
  Level& level = game.level;
  // A free reroll costs 0, which affordable still refuses while the gold is below 0.
  const int32_t c = reroll_price(level.free_reroll, level.reroll_cost);
  if (!affordable(level, c)) return;
  pay(level, c);
  {
    SimContext ctx = game.sim_context();
    upgrade::refill_offers(ctx, false);
  }
  // A free reroll uses up the flag and leaves the cost alone. A paid one at 3 makes the next cost
  // 4, and the cost stops at its type's maximum.
  if (level.free_reroll) {
    level.free_reroll = false;
  } else {
    level.reroll_cost = saturating_add(level.reroll_cost, 1);
  }
  game.undo_history.clear();
  game.play_sound("event:/Events/UpgradeReroll");
}

void buy_relic_slot(Game& game) {
  Level& level = game.level;
  // No price means the slot limit is reached. The price follows the count before the purchase, so
  // going from 6 to 7 slots costs 2.
  const std::optional<int32_t> price = relic_slot_price(level.relic_slots);
  if (!price || !affordable(level, *price)) return;
  pay(level, *price);
  level.relic_slots += 1;
  game.play_sound("event:/Events/BuyRelicSlot");
}

}  // namespace

// ---------------------------------------------------------------------------
// [Panel]

namespace {

// A labelled button is drawn from its top centre.
Vec2 top_of(Vec2 centre) { return {centre.x, centre.y - ui_component::text_button_size.y / 2.0f}; }

// entry refers to show_shop's copy of the offers, not to the level, so it stays valid when
// buy_offer or banish_offer replaces the slot halfway through.
void show_offer(Game& game, SpriteList& list, const ShopEntry& entry, size_t i, Vec2 at) {
  const Level& level = game.level;
  const float x = at.x;
  const float y = at.y;
  const OfferButtons buttons = offer_buttons(at);
  entry.item.push_icon(list, x - 8.0f, y - 8.0f, -0.95f, Colour{1.0f, 1.0f, 1.0f, 1.0f});

  const Vec2 m = game.input.mouse;
  // The hover area is as wide as the 96-pixel slot spacing, so neighbouring offers meet without
  // overlapping.
  const bool over_item = ui_component::rect_contains(Vec2{x, y + 8.0f}, Vec2{96.0f, 80.0f}, m);
  if (over_item) {
    std::vector<std::string> lines;
    if (const Relic* r = entry.item.as_relic()) {
      lines = relic::tooltip_lines(*r, game.locale);
    } else {
      lines = entry.item.as_entity()->tooltip_lines({}, game.locale);
    }
    game.tooltip_requests.push_back(
        TooltipRequest{.lines = std::move(lines), .preview = entry.item, .priority = 200, .centred = false});
  }

  list.push_back(sprite::natural(entry.item.frame_sprite(), Vec2{x, y}, -0.94f, true, true));

  draw(game, list, price_text(level, entry.price), x + 34.0f, y + 35.0f, -0.99f);
  if (ui_component::draw_text_button(top_of(buttons.buy), -0.99f, game, text(game, "UI_Text_Buy", "text"), list,
                                     std::nullopt, affordable(level, entry.price), {})
          .clicked) {
    buy_offer(game, i);
  }

  const bool credits = game.level.banish_credits > 0;
  draw(game, list, std::string(credits ? "" : short_of_credits) + "|{banish}1", x + 34.0f, y + 58.0f, -0.99f);
  if (ui_component::draw_text_button(top_of(buttons.banish), -0.99f, game, text(game, "UI_Text_Banish", "title"), list,
                                     std::nullopt, credits, titled(game, "UI_Text_Banish", "title", "tooltip"))
          .clicked) {
    banish_offer(game, i);
  }

  const char* lock_key = entry.locked ? "UI_Text_Locked" : "UI_Text_Unlocked";
  const Interaction lock =
      ui_component::draw_sprite_button(buttons.lock, -0.98f, game, list, std::nullopt, true, "tiny_button", tiny,
                                       titled(game, lock_key, "title", "tooltip"), true, std::nullopt);
  draw_tiny_button_icon(list, entry.locked ? "locked" : "unlocked", buttons.lock, -0.99f);
  if (lock.clicked) toggle_lock(game, i);
}

}  // namespace

void show_shop(Game& game, SpriteList& list, Vec2 offset, float t) {
  const float dx = offset.x;
  const float dy = offset.y;

  // The dimming follows t: at 0.5 its alpha is 0.35 and at 1 it is 0.7, with the clamp catching
  // values outside that range. It ignores offset, so it stays put while the board moves.
  list.push_back(Sprite{.name = SpriteName("debug_square"),
                        .colour = Colour{0.0f, 0.0f, 0.0f, std::clamp(0.7f * t, 0.0f, 1.0f)},
                        .size = Vec2{640.0f, 360.0f},
                        .grid = IVec2{1, 1},
                        .cell = IVec2{0, 0},
                        .position = Vec2{320.0f, 180.0f},
                        .depth = -0.93f,
                        .centre_x = true,
                        .centre_y = true});
  // Each layer takes a lower depth than the one it lies on: dimming -0.93, board -0.935, offer
  // frames -0.94, icons -0.95, prices -0.99.
  list.push_back(sprite::natural("frames_shop", Vec2{320.0f + dx, 214.0f + dy}, -0.935f, true, true));
  // A warning may stand on the board, in its text box too, but never across
  // the box's edges.
  for (const float edge : {box_top, box_bottom}) {
    warning::keep_clear(game, ViewRect{box_left + dx, edge + dy, box_right + dx, edge + dy + 1.0f});
  }

  // This frame draws the offers as they were when it began; a purchase's
  // replacement shows from the next frame on.
  const std::vector<std::optional<ShopEntry>> offers = game.level.choices_upgrade;
  // Empty slots are skipped but still counted in offers.size(), so the remaining offers keep their
  // positions.
  for (size_t i = 0; i < offers.size(); ++i) {
    if (!offers[i]) continue;
    show_offer(game, list, *offers[i], i, offer_centre(offers.size(), i, offset));
  }

  // The panel's board may carry warnings; its offers, buttons and prices,
  // and its text (the hover panel's) may not.
  const int32_t c = reroll_price(game.level.free_reroll, game.level.reroll_cost);
  // The colour is judged by the gold left after any offer bought earlier in this frame.
  draw(game, list, price_text(game.level, c), 354.0f + dx, 282.0f + dy, -0.99f);

  // A banish erases entry i, and the next one moves into its place without a button until the next
  // frame. The size is read again on each pass, so with 4 entries and a click on 1, the loop goes
  // on at 2 of 3. The limit of 10 matches has_room.
  for (size_t i = 0; i < 10 && i < game.level.build_menu.size(); ++i) {
    if (banish_button(game, list, build_bar_banish_button(i), "tooltip_buildmenu")) banish_build_menu_entry(game, i);
  }

  // Curses get no button but keep their column, since j counts every relic. An erase during the
  // loop is handled as in the build bar's loop.
  for (size_t j = 0; j < game.level.relics.size(); ++j) {
    if (relic::rarity(game.level.relics[j]) == Rarity::Curse) continue;
    if (banish_button(game, list, relic_banish_button(j), "tooltip_relics")) banish_relic(game, j);
  }

  const bool reroll_clicked =
      ui_component::draw_text_button(top_of(reroll_button(offset)), -0.99f, game,
                                     text(game, "UI_Text_Reroll", "title"), list, std::nullopt,
                                     affordable(game.level, c), titled(game, "UI_Text_Reroll", "title", "tooltip"))
          .clicked;
  if (reroll_clicked) reroll(game);

  // Queued on each call with priority 32, against the 200 of an offer's own tooltip.
  game.tooltip_requests.push_back(TooltipRequest{
      .lines = {green + text(game, "UI_Text_Shop", "first"), text(game, "UI_Text_Shop", "second"),
                text(game, "UI_Text_Shop", "third")},
      .preview = std::nullopt,
      .priority = 32,
      .centred = true});

  // Read after the relic loop; the slot for sale goes in the first column past the slots owned, so
  // with 5 slots it stands at x 135. At the limit there is no price and nothing is drawn.
  const int32_t s = game.level.relic_slots;
  if (std::optional<int32_t> price = relic_slot_price(s)) {
    const float x = 24.0f * float(s) + 15.0f;
    list.push_back(sprite::natural("relic_slot", Vec2{x, 28.0f}, -0.94f, true, true));
    const bool clicked =
        ui_component::draw_sprite_button(Vec2{x, 28.0f}, -0.99f, game, list, std::nullopt,
                                         affordable(game.level, *price), "tiny_button", tiny,
                                         titled(game, "UI_Text_Relic_Slot", "title", "tooltip"), true, std::nullopt)
            .clicked;
    draw_tiny_button_icon(list, "$", Vec2{x + 0.5f, 28.0f}, -0.991f);
    draw(game, list, price_text(game.level, *price), x + 10.0f, 24.0f, -0.99f);
    // The purchase waits until the price is drawn: with 1 gold and a price of 1, paying first
    // would show that price as out of reach.
    if (clicked) buy_relic_slot(game);
  }
}

}  // namespace tk::shop
