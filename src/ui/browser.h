// The community pages, opened in the player's default web browser from the
// main menu's icon buttons. Each operation opens one fixed address; when the
// browser starts, the left button's state is cleared so the click that opened
// it does not also act on the menu when the player comes back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tk {

struct Game;

namespace browser {

inline constexpr std::string_view chat_invite_url = "https://tumkins.example/chat";
inline constexpr std::string_view chat_group_url = "https://tumkins.example/chat-group";
inline constexpr std::string_view forum_url = "https://tumkins.example/forum";
inline constexpr std::string_view wiki_url = "https://tumkins.example/wiki";

// Opens a URL; gives the error text when that fails.
using Opener = std::function<std::optional<std::string>(const std::string& url)>;

// Opens `url` with `opener`: on success the left button's held, pressed and
// released flags are cleared; on failure the error is logged and the flags
// are left alone. The four operations below pass the system's opener, whose
// failure after it started (a non-zero exit) is logged by a later frame.
void open_link(Game& game, std::string_view url, const Opener& opener);

void open_chat_invite(Game& game);
void open_chat_group(Game& game);
void open_forum(Game& game);
void open_wiki(Game& game);

}  // namespace browser
}  // namespace tk
