#include "ui/browser.h"

#include <optional>
#include <string>

#include "app/game.h"
#include "platform/open_url.h"
#include "util/log.h"

namespace tk::browser {
namespace {

// The system's opener; an opener that starts but then fails is reported when
// a later frame reaps it.
void open(Game& game, std::string_view url) {
  open_link(game, url, [&game](const std::string& u) {
    return game.url_openers.open(u, [](const std::optional<std::string>& error) {
      if (error) TK_LOG("Error opening web browser: {}", *error);
    });
  });
}

}  // namespace

void open_link(Game& game, std::string_view url, const Opener& opener) {
  if (std::optional<std::string> error = opener(std::string(url))) {
    // The menu stays as it was; the player may click again.
    TK_LOG("Error opening web browser: {}", *error);
    return;
  }
  game.input.left_held = false;
  game.input.left_pressed = false;
  game.input.left_released = false;
}

void open_chat_invite(Game& game) { open(game, chat_invite_url); }
void open_chat_group(Game& game) { open(game, chat_group_url); }
void open_forum(Game& game) { open(game, forum_url); }
void open_wiki(Game& game) { open(game, wiki_url); }

}  // namespace tk::browser
