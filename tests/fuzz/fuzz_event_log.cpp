// Fuzzes the event-log parser with arbitrary bytes and checks its properties on each input.
// Built with libFuzzer, ASan and UBSan (-DBRANODOL_FUZZ=ON, clang); seeded with the recorded
// matches of tests/replays.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "event_log_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string broken =
      CheckEventLogProperties(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!broken.empty()) {
    std::fprintf(stderr, "event-log property broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
