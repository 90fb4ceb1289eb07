// Opening a URL with the system's default handler (for a "file://" URL of a
// folder: the file manager). One of the few wrappers that include SDL.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tk::open_url {

// Asks the system to open the URL and waits for the opener to report back.
// Returns the error text when that fails.
std::optional<std::string> open_url(const std::string& url);

// "file://" + the absolute path, each byte outside the unreserved set and "/"
// percent-encoded, so blanks and non-ASCII folder names survive the opener.
std::string file_url(const std::filesystem::path& absolute_path);

}  // namespace tk::open_url
