// Entry point: parses the options, installs the SDL host and runs the application.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/bramorii_app.h"
#include "framework/host.h"
#include "framework/sdl/sdl_host.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: branodol [--nosound] [--scale N]\n"
               "  --nosound   play no sounds and report no missing sound device\n"
               "  --scale N   show the window N times larger (1 to 4)\n");
}

}  // namespace

int main(int argc, char** argv) {
  SdlHostOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--nosound") == 0) {
      options.sound = false;
    } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      char* end = nullptr;
      long scale = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || scale < 1 || scale > 4) {
        Usage();
        return 2;
      }
      options.scale = static_cast<int>(scale);
    } else {
      Usage();
      return 2;
    }
  }
  SdlHost host(options);
  if (!host.Init()) return 1;
  SetHost(&host);
  CBRAMORIIApp app;
  return app.Run();
}
