// gen_data <run folder>: writes the game's generated data into the run folder.
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gen_data <run folder>\n");
    return 2;
  }
  std::filesystem::create_directories(std::filesystem::path(argv[1]) / "assets");
  return 0;
}
