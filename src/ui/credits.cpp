#include "ui/credits.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "util/log.h"

namespace tk::credits {
namespace {

bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

// Trims ASCII white space and the Unicode spaces a credits file may hold.
std::string trim(std::string_view s) {
  auto space_at_front = [](std::string_view t) -> size_t {
    if (t.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(t[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    if (t.substr(0, 2) == "\xC2\xA0" || t.substr(0, 2) == "\xC2\x85") return 2;
    if (t.substr(0, 3) == "\xE3\x80\x80") return 3;
    if (t.size() >= 3 && t.substr(0, 2) == "\xE2\x80" &&
        ((static_cast<unsigned char>(t[2]) >= 0x80 && static_cast<unsigned char>(t[2]) <= 0x8A) ||
         t[2] == '\xA8' || t[2] == '\xA9' || t[2] == '\xAF'))
      return 3;
    if (t.substr(0, 3) == "\xE2\x81\x9F" || t.substr(0, 3) == "\xE1\x9A\x80") return 3;
    return 0;
  };
  auto space_at_back = [&](std::string_view t) -> size_t {
    for (size_t n = 1; n <= 3 && n <= t.size(); ++n) {
      if (space_at_front(t.substr(t.size() - n)) == n) return n;
    }
    return 0;
  };
  while (size_t n = space_at_front(s)) s.remove_prefix(n);
  while (size_t n = space_at_back(s)) s.remove_suffix(n);
  return std::string(s);
}

}  // namespace

std::vector<CreditsLine> load_credits(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
  }
  if (!in || !valid_utf8(text)) {
    const char* reason = !in ? std::strerror(errno) : "stream did not contain valid UTF-8";
    TK_LOG("could not load credits file: {}: {}", path.string(), reason);
    return {};
  }

  std::vector<CreditsLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view line;
    if (nl == std::string::npos) {
      line = std::string_view(text).substr(start);  // a last line without a break stays as it is
      start = text.size();
    } else {
      line = std::string_view(text).substr(start, nl - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      start = nl + 1;
    }
    if (line.starts_with("### ")) {
      lines.push_back({trim(line.substr(4)), 1});
    } else if (line.starts_with("## ")) {
      lines.push_back({trim(line.substr(3)), 2});
    } else if (line.starts_with("# ")) {
      lines.push_back({trim(line.substr(2)), 3});
    } else if (line.starts_with("#")) {
      TK_LOG("unrecognized credits line: {}", line);
    } else {
      lines.push_back({std::string(line), 0});
    }
  }
  return lines;
}

void show_credits(Game& /*game*/, SpriteList& /*list*/) {}

}  // namespace tk::credits
