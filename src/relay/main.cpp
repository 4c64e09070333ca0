// The relay program: reads the command line, runs the shards until SIGTERM or SIGINT, and logs
// a summary line every minute and a last one at the end.
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "relay/server/relay_server.h"
#include "relay/server/server_options.h"

namespace {

// The lock covers both the write and the flush, so lines logged from several threads come out
// whole and one after another. The server gets this same function as its logger.
void LogLine(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

// Exit status 0 follows --help, --version or a stop by signal, 1 a server that could not start, 2
// a command line that did not parse.
int main(int argc, char** argv) {
  relay::ServerOptions options;
  std::string error;
  switch (
      relay::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case relay::ParseOutcome::kHelp:
      std::fputs(relay::ServerUsage().c_str(), stdout);
      return 0;
    case relay::ParseOutcome::kVersion:
      std::printf("branodol-relay %s\n", BRANODOL_VERSION);
      return 0;
    case relay::ParseOutcome::kError:
      std::fprintf(stderr, "branodol-relay: %s\n(branodol-relay --help lists the options)\n",
                   error.c_str());
      return 2;
    case relay::ParseOutcome::kRun:
      break;
  }
  // Blocked before any thread starts, so that only the wait below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  relay::RelayServer server(options, LogLine);
  if (!server.Start(error)) {
    std::fprintf(stderr, "branodol-relay: %s\n", error.c_str());
    return 1;
  }
  // Shard i listens on base+i; with --port 0 each took whatever port was free.
  const std::vector<uint16_t>& ports = server.Ports();
  std::string where = std::to_string(ports.front());
  // With --port 47811 and four shards this reads 47811..47814; with --port 0 the ports need not be
  // neighbours, so the loop below lists each one.
  if (options.port != 0 && ports.size() > 1) where += ".." + std::to_string(ports.back());
  for (size_t i = 1; options.port == 0 && i < ports.size(); ++i)
    where += "," + std::to_string(ports[i]);
  char instance[32];
  // Sixteen hex digits, zero-padded, and the terminator fit in the 32 bytes.
  std::snprintf(instance, sizeof instance, "%016llx",
                static_cast<unsigned long long>(server.Instance()));
  const std::string address = options.bind.empty() ? std::string("*") : options.bind;
  const std::string ws = server.WebSocketPort() == 0 ? "no WebSocket"
                                                     : "WebSocket on TCP " + address + ":" +
                                                           std::to_string(server.WebSocketPort());
  LogLine("branodol-relay " BRANODOL_VERSION " listening on UDP " + address + ":" + where + ", " +
          std::to_string(ports.size()) + " shard(s), " + ws + ", instance " + instance);

  using Clock = std::chrono::steady_clock;
  auto nextSummary = Clock::now() + std::chrono::minutes(1);
  int signal = 0;
  while (signal <= 0) {
    const timespec second{1, 0};
    // Returns the signal's number, or -1 when the second runs out or the wait is interrupted, so
    // the loop goes on and the summary is checked about once a second.
    signal = sigtimedwait(&stopSignals, nullptr, &second);
    if (Clock::now() >= nextSummary) {
      LogLine(server.Summary());
      // Counted from the last due time, not from now, so a late wake-up does not push later
      // summaries back.
      nextSummary += std::chrono::minutes(1);
    }
  }
  server.Stop();
  // Only two signals are in the set, so one that is not SIGTERM is SIGINT.
  LogLine(std::string("stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") + ": " +
          server.Summary());
  return 0;
}
