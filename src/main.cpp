// Entry point: reads the command line and launches the game.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/remembered.h"
#include "settings/settings_store.h"

// Gathers the options from arguments, environment and settings, then hands them to Launch, whose
// result is the process status. A refused command line is explained on stderr and ends with status
// 2. The store lives until Launch returns.
int main(int argc, char** argv) {
  LaunchOptions options;
  std::string error;
  const tr::EnvLookup env = [](const char* name) { return std::getenv(name); };
  settings::SettingsStore store(
      [](const std::string& line) { std::fprintf(stderr, "branodol: %s\n", line.c_str()); });
  if (!ReadLaunchOptions(std::vector<std::string>(argv + 1, argv + argc), env, store, options,
                         error)) {
    std::fprintf(stderr, "branodol: %s\n(branodol --help lists the options)\n", error.c_str());
    return 2;
  }
  return Launch(options, &store);
}
