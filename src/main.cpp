// Entry point: reads the command line and launches the game.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/launcher.h"

int main(int argc, char** argv) {
  LaunchOptions options;
  std::string error;
  const tr::EnvLookup env = [](const char* name) { return std::getenv(name); };
  if (!ParseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc), options, error, env)) {
    std::fprintf(stderr, "branodol: %s\n(branodol --help lists the options)\n", error.c_str());
    return 2;
  }
  return Launch(options);
}
