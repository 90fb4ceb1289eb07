#include "platform/open_url.h"

#include <SDL.h>

#include <fmt/format.h>

namespace tk::open_url {

std::optional<std::string> open_url(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return std::nullopt;
  return std::string(SDL_GetError());
}

std::string file_url(const std::filesystem::path& absolute_path) {
  std::string out = "file://";
  for (unsigned char c : absolute_path.generic_u8string()) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                 c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out += fmt::format("%{:02X}", c);
    }
  }
  return out;
}

}  // namespace tk::open_url
