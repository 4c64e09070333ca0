// Fuzzes the whole game on the test host: arbitrary sequences of key-downs, characters,
// key-ups, menu commands and names typed into the dialogs, with the game's invariants checked
// after every message. The game boots once per process; every input plays in a new match (see
// session.h). Built with libFuzzer, ASan and UBSan (-DBRANODOL_FUZZ=ON, clang); the same
// decoding also runs every saved input as a regression test (fuzz_regressions).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "fuzz_run.h"

namespace {

// What the inputs sent to the game, for the report at exit.
uint64_t g_events = 0;
uint64_t g_inputs = 0;
std::chrono::steady_clock::time_point g_start;

void ReportEvents() {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
  const double cpu = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  std::fprintf(stderr,
               "fuzz_game: %llu events in %llu inputs, %.1f s, %.0f events/s, %.1f s of CPU\n",
               static_cast<unsigned long long>(g_events), static_cast<unsigned long long>(g_inputs),
               seconds, seconds > 0 ? static_cast<double>(g_events) / seconds : 0.0, cpu);
}

}  // namespace

// Called by libFuzzer alone, so the saved-input test prints no report.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  (void)argc, (void)argv;
  g_start = std::chrono::steady_clock::now();
  std::atexit(ReportEvents);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  g_events += RunFuzzInput(data, size).events;
  ++g_inputs;
  return 0;
}
