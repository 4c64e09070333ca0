// Load on the relay: starts a `branodol-relay` pinned to two cores on loopback, opens N matches
// through it (a host and a guest each, on several ENet client hosts bound to addresses of their
// own on 127/8), plays a recorded match's packet stream in every one at a fast pace with
// keep-alives, and reports per N the forward latency (p50, p99, max), what was lost or came out
// of order, the relay's CPU and memory per 1,000 matches, and the bandwidth of a match. Bounded:
// each side sends at most a count of packets, every phase has a wall-time limit, and the relay
// is stopped at the end. Not a test: see bench/README.md for how to run it and what it gave.
#include <enet/enet.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "relay_load_process.h"
#include "relay_load_script.h"
#include "relay_load_worker.h"

namespace {

using namespace relay_load;

// The settings of a whole run: ParseOptions fills them once, main may add the relay's CPUs, and
// RunOnce reads them for each match count. Where 0 stands for automatic, RunOnce works the number
// out from the count at hand, so it can differ between the rows.
struct Options {
  std::string relay;
  // Run one after the other in this order, each with a relay process of its own.
  std::vector<size_t> matches{100, 1000, 10000};
  std::string replay = BRANODOL_REPLAYS_DIR "/cannon_duel.events";
  Pace pace;
  double playSeconds = 20;   // the measured window
  double setupSeconds = 60;  // for every match to open and join
  uint64_t maxSteps = 0;     // 0: one pass of the script a side
  double opensPerSecond = 2000;
  int64_t keepAliveMs = 2000;  // the game's link to a relay
  uint32_t pingMs = 2500;
  size_t workers = 0;  // 0: one per 2,500 sides, at least 2
  int shards = 0;      // 0: enough for the peers, at least 2
  // Left empty, main picks two when this process may use at least four; with fewer the relay is
  // not pinned.
  std::vector<int> relayCpus;
  std::vector<std::string> relayArgs;
};

// The outcome of one match count. The zeros matter: RunOnce returns early when the relay or a
// worker does not start, and PrintRows still prints that row.
struct Row {
  size_t matches = 0;
  // Matches, not sides, as counted when the setup phase ended.
  uint64_t playing = 0;
  uint64_t failedSides = 0;
  Tally tally;
  double windowSeconds = 0;
  double cpuPercent = 0;  // of one core
  double generatorCpuPercent = 0;
  // Resident memory before a match was opened and at the end of the window; the difference is what
  // the matches cost.
  uint64_t idleRss = 0, rss = 0;
  std::string relayStatus;  // empty while it ran through
  std::string relaySummary;
};

// User and system time of all threads of this process, the workers included. It is a running
// total, so callers take the difference of two readings.
double OwnCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A negative time returns at once, so a caller may pass what is left until a moment that has
// already gone by.
void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// "100,1000" gives {100, 1000}. An empty text gives an empty list, and a comma at the end adds no
// item.
std::vector<size_t> ParseList(const std::string& text) {
  std::vector<size_t> out;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) out.push_back(std::stoul(item));
  return out;
}

// Does not return, so the code after a failed check can count on the check having held. Exits with
// 2, where main returns 1 for a script or ENet that fails to load.
[[noreturn]] void Usage(const char* why) {
  if (why) std::fprintf(stderr, "relay_load: %s\n", why);
  std::fputs(
      "Usage: relay_load [--relay PATH] [--matches N,N,...] [--seconds S] [--setup-seconds S]\n"
      "  [--count N] [--pace INPUTS_PER_S] [--turn-pause-ms MS] [--replay FILE]\n"
      "  [--relay-cpus A,B] [--workers N] [--shards N] [--open-rate N]\n"
      "  [--keep-alive-ms MS] [--ping-ms MS] [-- RELAY_ARGS...]\n"
      "The relay program: --relay or BRANODOL_RELAY_BIN.\n",
      stderr);
  std::exit(2);
}

// Later sources win: the defaults, then the environment for the relay's path, then the command
// line from left to right. Every option but "--" takes a value, which the loop consumes together
// with its name.
Options ParseOptions(int argc, char** argv) {
  Options o;
  if (const char* env = std::getenv("BRANODOL_RELAY_BIN")) o.relay = env;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Tested before the check for a value, so "--" may stand last and then passes nothing on to
    // the relay.
    if (a == "--") {
      o.relayArgs.assign(argv + i + 1, argv + argc);
      break;
    }
    if (i + 1 >= argc) Usage(("missing value of " + a).c_str());
    const std::string v = argv[++i];
    if (a == "--relay")
      o.relay = v;
    else if (a == "--matches")
      o.matches = ParseList(v);
    else if (a == "--seconds")
      o.playSeconds = std::stod(v);
    else if (a == "--setup-seconds")
      o.setupSeconds = std::stod(v);
    else if (a == "--count")
      o.maxSteps = std::stoull(v);
    else if (a == "--pace")
      o.pace.inputsPerSecond = std::stod(v);
    else if (a == "--turn-pause-ms")
      o.pace.turnPauseUs = std::stoll(v) * 1000;
    else if (a == "--replay")
      o.replay = v;
    else if (a == "--workers")
      o.workers = std::stoul(v);
    else if (a == "--shards")
      o.shards = std::stoi(v);
    else if (a == "--open-rate")
      o.opensPerSecond = std::stod(v);
    else if (a == "--keep-alive-ms")
      o.keepAliveMs = std::stoll(v);
    else if (a == "--ping-ms")
      o.pingMs = static_cast<uint32_t>(std::stoul(v));
    else if (a == "--relay-cpus") {
      // A repeated option replaces the earlier list instead of adding to it.
      o.relayCpus.clear();
      for (size_t c : ParseList(v)) o.relayCpus.push_back(static_cast<int>(c));
    } else
      Usage(("unknown option " + a).c_str());
  }
  if (o.relay.empty()) Usage("which relay? (--relay or BRANODOL_RELAY_BIN)");
  // Each of the two phases may last 1,800 s, so together they stay within 3,600 s. The open rate
  // is a divisor in RunOnce and must not be zero.
  if (o.playSeconds <= 0 || o.playSeconds > 1800 || o.setupSeconds <= 0 || o.setupSeconds > 1800 ||
      o.pace.inputsPerSecond <= 0 || o.opensPerSecond <= 0 || o.keepAliveMs <= 0 || o.pingMs == 0)
    Usage("times and rates must be positive, and a run shorter than an hour");
  return o;
}

// The base port from the relay's first log line, once it is listening; 0 if it never is.
uint16_t WaitForListening(RelayProcess& relay, const std::string& logPath) {
  // A hundred tries 0.1 s apart, so about ten seconds; a relay that exits ends the wait early.
  for (int i = 0; i < 100 && relay.Running(); ++i) {
    // Opened afresh on each try and read from the top, because the relay is still writing it.
    std::ifstream log(logPath);
    for (std::string line; std::getline(log, line);) {
      const size_t at = line.find(" listening on UDP ");
      if (at == std::string::npos) continue;
      const size_t colon = line.find(':', at);
      if (colon != std::string::npos) return static_cast<uint16_t>(std::atoi(&line[colon + 1]));
    }
    Sleep(0.1);
  }
  return 0;
}

// Reads the log to its end and keeps the last line that has both words; empty when there is none
// or the log cannot be opened.
std::string LastSummary(const std::string& logPath) {
  std::ifstream log(logPath);
  std::string last;
  for (std::string line; std::getline(log, line);)
    if (line.find("rooms") != std::string::npos && line.find("peers") != std::string::npos)
      last = line;
  return last;
}

// One full measurement: start the relay, learn its port, hand out the sides to workers, let them
// connect, measure a window, drain, leave, and merge the tallies once the threads have ended. A
// start that fails comes back as a row with relayStatus set, so the other match counts still run.
Row RunOnce(const Options& o, const Script& script, size_t matches) {
  Row row;
  row.matches = matches;
  const size_t sides = 2 * matches;
  // A fifth more than the sides, in shards of 4,000, rounded up: 10,000 matches are 20,000 sides,
  // 24,000 / 4,000 = 6 shards. 1,000 matches would need one and get the least, two.
  const int shards =
      o.shards > 0 ? o.shards : std::max(2, static_cast<int>(std::ceil(sides * 1.2 / 4000)));
  // Port 0 names no fixed port, which is why the real one has to be read from the log below. The
  // limit of rooms per address is raised to the match count, so that it does not stop the load.
  std::vector<std::string> args{"--port",
                                "0",
                                "--shards",
                                std::to_string(shards),
                                "--rooms-per-address",
                                std::to_string(std::max<size_t>(matches, 16))};
  args.insert(args.end(), o.relayArgs.begin(), o.relayArgs.end());
  const char* tmp = std::getenv("TMPDIR");
  // The process id and the match count keep the logs of different runs apart. An empty TMPDIR
  // counts as unset.
  const std::string logPath = std::string(tmp && *tmp ? tmp : "/tmp") + "/relay_load-" +
                              std::to_string(getpid()) + "-" + std::to_string(matches) + ".log";
  RelayProcess relay(o.relay, args, o.relayCpus, logPath);
  std::printf("  relay pid %d, %d shards\n", static_cast<int>(relay.Pid()), shards);
  std::fflush(stdout);

  RunControl run;
  run.script = &script;
  run.keepAliveUs = o.keepAliveMs * 1000;
  run.pingMs = o.pingMs;
  // Without --count the limit is the longer side's script, so neither side is cut short in its
  // first pass.
  run.maxSteps = o.maxSteps ? o.maxSteps : std::max(script.host.size(), script.guest.size());
  run.basePort = WaitForListening(relay, logPath);
  if (run.basePort == 0) {
    relay.Running();
    row.relayStatus = "did not start (" + relay.ExitText() + "); its log: " + logPath;
    return row;
  }
  Sleep(0.3);
  // Has to be read before the workers start, since PrintRows subtracts it from the loaded figure.
  row.idleRss = relay.Sample().rssBytes;

  // Rounded up and held between 2 and 60: 200 sides give 2 workers, 20,000 give 8. A number from
  // --workers is taken as it is, without these bounds.
  const size_t workerCount =
      o.workers ? o.workers : std::clamp<size_t>((sides + 2499) / 2500, 2, 60);
  std::vector<std::unique_ptr<Worker>> workers;
  for (size_t w = 0; w < workerCount; ++w)
    workers.push_back(std::make_unique<Worker>(static_cast<int>(w), run));
  // Host and guest go to neighbouring workers: with two, match 0 has its host on worker 0 and its
  // guest on worker 1, and match 1 the reverse. The guest is added first because the host needs
  // its slot.
  for (size_t m = 0; m < matches; ++m) {
    Worker* guestWorker = workers[(m + 1) % workerCount].get();
    const size_t slot = guestWorker->AddGuest(m);
    workers[m % workerCount]->AddHost(m, guestWorker, slot);
  }
  // Each worker opens at its share of the total rate: two workers at 2,000 opens a second wait 1e6
  // * 2 / 2000 = 1,000 µs between opens, eight wait 4,000 µs.
  run.openIntervalUs = static_cast<int64_t>(1e6 * workerCount / o.opensPerSecond);
  // Every worker is started before the first thread exists, so a failure can return here with no
  // thread left to join.
  for (auto& w : workers) {
    std::string error;
    if (!w->Start(error)) {
      row.relayStatus = "generator: " + error;
      return row;
    }
  }
  // Each thread refers to its element of `workers`, so that vector must not change until the joins
  // below.
  std::vector<std::thread> threads;
  for (auto& w : workers) threads.emplace_back([&w] { w->Run(); });

  const int64_t setupEnd = NowUs() + static_cast<int64_t>(o.setupSeconds * 1e6);
  while (NowUs() < setupEnd && relay.Running() && run.playing + run.failed < matches) Sleep(0.05);
  // Taken even if some matches are not playing; the measurement goes ahead with those that are.
  row.playing = run.playing;

  // A second to settle after the last join, then the measured window.
  const int64_t start = NowUs() + 1'000'000;
  const int64_t end = start + static_cast<int64_t>(o.playSeconds * 1e6);
  // Both bounds are set while the start is still about a second off, so the workers can know them
  // before the window opens.
  run.windowStartUs = start;
  run.windowEndUs = end;
  Sleep(static_cast<double>(start - NowUs()) / 1e6);
  // The relay's and our own CPU time are read at both ends of the window, which leaves setup and
  // draining out of the percentages.
  const RelayProcess::Usage before = relay.Sample();
  const double ownBefore = OwnCpuSeconds();
  while (NowUs() < end && relay.Running()) Sleep(0.05);
  const RelayProcess::Usage after = relay.Sample();
  row.generatorCpuPercent =
      100 * (OwnCpuSeconds() - ownBefore) / (static_cast<double>(end - start) / 1e6);
  row.windowSeconds = static_cast<double>(end - start) / 1e6;
  // 30 s of CPU time in a window of 20 s is 150 %: a relay on two cores can go past 100.
  row.cpuPercent = 100 * (after.cpuSeconds - before.cpuSeconds) / row.windowSeconds;
  row.rss = after.rssBytes;

  // The last frames in flight, then everyone leaves.
  run.stopSending = true;
  // Waits until all that was sent has arrived, for five seconds at most. A frame that is lost
  // keeps the totals apart, and the wait then runs its full time.
  const int64_t drainEnd = NowUs() + 5'000'000;
  for (bool settled = false; !settled && NowUs() < drainEnd; Sleep(0.05)) {
    uint64_t sent = 0, received = 0;
    // Summed over all workers, because a match's two sides usually sit on different ones and a
    // single worker's counts need not agree.
    for (auto& w : workers) {
      sent += w->publishedSent;
      received += w->publishedReceived;
    }
    settled = sent == received;
  }
  // Leaving comes before quitting, with a pause between, so that the workers' loops are still
  // running while the sides leave.
  run.leave = true;
  Sleep(1.5);
  run.quit = true;
  // The failures and tallies are read after the joins, when no worker thread can change them.
  for (auto& t : threads) t.join();
  row.failedSides = run.failed;
  for (auto& w : workers) row.tally.Merge(w->Result());

  // Asked before Stop, to tell a relay that ended by itself from one ended here.
  if (!relay.Running()) row.relayStatus = "the relay " + relay.ExitText();
  relay.Stop();
  // Read after Stop, so a summary the relay writes as it ends is found too.
  row.relaySummary = LastSummary(logPath);
  const Tally& t = row.tally;
  // The log is deleted after a run without a failed side, a dropped link or a bad frame, and
  // otherwise kept and named in the row. Lost or reordered frames alone do not keep it.
  if (row.relayStatus.empty() && row.failedSides == 0 && t.dropped == 0 && t.badFrames == 0)
    std::remove(logPath.c_str());
  else
    row.relayStatus += (row.relayStatus.empty() ? "" : "; ") + std::string("its log: ") + logPath;
  return row;
}

double Ms(int64_t us) {
  return static_cast<double>(us) / 1000;
}

// The table of all rows first, in Markdown, then a paragraph of details for each row.
void PrintRows(const std::vector<Row>& rows) {
  std::printf(
      "\n| matches | playing | p50 ms | p99 ms | max ms | frames | lost | reordered | bad |"
      " relay CPU | CPU per 1,000 | RSS MiB | RSS per 1,000 | kbit/s a match |\n"
      "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
  for (const Row& r : rows) {
    const Tally& t = r.tally;
    // Scales a row to 1,000 matches: at 100 matches this is 0.1, so 5 % of CPU shows as 50 % per
    // 1,000.
    const double thousands = static_cast<double>(r.matches) / 1000;
    // The counts are unsigned, so more received than sent must give 0 and not wrap around.
    const uint64_t lost = t.storedSent > t.storedReceived ? t.storedSent - t.storedReceived : 0;
    // UDP payload both ways through the relay, with 28 bytes of IP and UDP headers a datagram.
    const double wireBytes = static_cast<double>(t.bytesSent + t.bytesReceived) +
                             28.0 * static_cast<double>(t.datagramsSent + t.datagramsReceived);
    // 5,000,000 bytes in 20 s over 100 matches: 40,000 kbit / 20 / 100 = 20 kbit/s. A row that
    // never reached its window has no length to divide by and shows 0.
    const double kbits =
        r.windowSeconds > 0 ? wireBytes * 8 / 1000 / r.windowSeconds / r.matches : 0;
    // The smaller of the two memory figures is subtracted, so a relay that shrank below its idle
    // size shows 0 instead of wrapping.
    std::printf(
        "| %zu | %llu | %.2f | %.2f | %.1f | %llu | %llu | %llu | %llu | %.0f %% | %.1f %% |"
        " %.1f | %.2f | %.1f |\n",
        r.matches, static_cast<unsigned long long>(r.playing), Ms(t.latency.QuantileUs(0.5)),
        Ms(t.latency.QuantileUs(0.99)), Ms(t.latency.MaxUs()),
        static_cast<unsigned long long>(t.latency.Count()), static_cast<unsigned long long>(lost),
        static_cast<unsigned long long>(t.reordered), static_cast<unsigned long long>(t.badFrames),
        r.cpuPercent, r.cpuPercent / thousands, static_cast<double>(r.rss) / (1 << 20),
        static_cast<double>(r.rss - std::min(r.rss, r.idleRss)) / (1 << 20) / thousands, kbits);
  }
  for (const Row& r : rows) {
    const Tally& t = r.tally;
    std::printf(
        "\n%zu matches: %llu stored frames sent, %llu received in order; %llu keep-alives"
        " sent, %llu received; %llu sides failed to start, %llu links dropped, %llu"
        " unexpected presence frames; the generator used %.0f %% of a core\n",
        r.matches, static_cast<unsigned long long>(t.storedSent),
        static_cast<unsigned long long>(t.storedReceived),
        static_cast<unsigned long long>(t.heartbeatsSent),
        static_cast<unsigned long long>(t.heartbeatsReceived),
        static_cast<unsigned long long>(r.failedSides), static_cast<unsigned long long>(t.dropped),
        static_cast<unsigned long long>(t.unexpectedPresence), r.generatorCpuPercent);
    if (r.failedSides)
      std::printf("  failed while connecting %llu, asking %llu, waiting for the guest %llu\n",
                  static_cast<unsigned long long>(t.failedWhile[0]),
                  static_cast<unsigned long long>(t.failedWhile[1]),
                  static_cast<unsigned long long>(t.failedWhile[2]));
    // The index is the kind of refusal; kinds that did not occur are left out.
    for (size_t why = 0; why < t.refusals.size(); ++why)
      if (t.refusals[why])
        std::printf("  refused (kind %zu): %llu\n", why,
                    static_cast<unsigned long long>(t.refusals[why]));
    // Every datagram the generator sent the relay received, and the other way round.
    const double datagrams = static_cast<double>(t.datagramsSent + t.datagramsReceived);
    // The relay's CPU time in the window over the datagrams both ways: 50 % of 20 s is 10 s, and
    // over 1,000,000 datagrams that is 10 µs each.
    if (r.windowSeconds > 0 && datagrams > 0)
      std::printf("  relay: %.0f datagrams/s in, %.0f out; %.1f µs of its CPU a datagram\n",
                  static_cast<double>(t.datagramsSent) / r.windowSeconds,
                  static_cast<double>(t.datagramsReceived) / r.windowSeconds,
                  r.cpuPercent / 100 * r.windowSeconds * 1e6 / datagrams);
    if (!r.relayStatus.empty()) std::printf("  %s\n", r.relayStatus.c_str());
    if (!r.relaySummary.empty()) std::printf("  relay: %s\n", r.relaySummary.c_str());
  }
}

}  // namespace

// Loads the script before ENet starts, so a bad file needs no cleanup. The match counts run in
// turn and the results are printed after the last. A row with a problem carries its reason in the
// output and does not change the exit status of 0.
int main(int argc, char** argv) {
  Options o = ParseOptions(argc, argv);
  std::string error;
  const Script script = LoadScript(o.replay, o.pace, error);
  if (!error.empty()) {
    std::fprintf(stderr, "relay_load: %s\n", error.c_str());
    return 1;
  }
  if (enet_initialize() != 0) {
    std::fprintf(stderr, "relay_load: cannot start ENet\n");
    return 1;
  }
  // The relay on the last two cores this process may use, the generator on the others.
  if (o.relayCpus.empty()) {
    const std::vector<int> cpus = AllowedCpus();
    // With CPUs 0 to 7 allowed the relay gets 6 and 7. Below four CPUs the list stays empty.
    if (cpus.size() >= 4) o.relayCpus.assign(cpus.end() - 2, cpus.end());
  }
  // Must come before RunOnce creates the workers, since a new thread inherits the CPU set of the
  // one that starts it.
  AvoidCpus(o.relayCpus);
  std::printf("relay %s on CPUs", o.relay.c_str());
  for (int c : o.relayCpus) std::printf(" %d", c);
  std::printf("%s; script %s: %zu inputs in %zu turns, %.1f s a pass at %.0f inputs/s\n",
              o.relayCpus.empty() ? " (not pinned)" : "", o.replay.c_str(), script.inputs,
              script.turns, static_cast<double>(script.lengthUs) / 1e6, o.pace.inputsPerSecond);
  std::vector<Row> rows;
  for (size_t n : o.matches) {
    std::printf("running %zu matches...\n", n);
    // Flushed so that the progress shows at once even when the output goes to a pipe or a file.
    std::fflush(stdout);
    rows.push_back(RunOnce(o, script, n));
  }
  PrintRows(rows);
  // By now each RunOnce has returned and destroyed its workers, so none outlives the library.
  enet_deinitialize();
  return 0;
}
