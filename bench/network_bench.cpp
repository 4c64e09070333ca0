// The latency a network match adds between a key on one side and the frame on the other, over
// 127.0.0.1. BM_LocalKeyToFrame is the local frame: a key handled by the game on the test host
// until its frame is presented. BM_NetworkKeyToFrame is the same key typed on the host's side:
// the host's session puts it into the stream, and the guest (the real game with its network
// layer, in a child process) applies it and presents the frame, which the child reports
// through a pipe. The difference is what the network adds; the target is at most 5 ms.
// BM_LocalKeyWindow and BM_LocalKeyThroughNetwork time a local key typed while the game's thread
// sleeps on a window that wakes as the SDL host's does, until WaitMessage returns it: straight
// from the window, and through a host's network layer. The difference is what the layer adds to
// a local key; the target is at most 0.2 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/app_match_probe.h"
#include "app/bramorii_app.h"
#include "framework/framework_ids.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "game/no_match_probe.h"
#include "net/enet/enet_transport.h"
#include "net/network_host.h"
#include "ratio_reporter.h"
#include "resources/resource_ids.h"

namespace {

const net::Versions kVersions{"bench", net::kProtocolVersion, 1, "ru"};

// The test host that says on a pipe when a frame is presented.
class SignallingHost : public TestHost {
 public:
  explicit SignallingHost(int fd) : fd_(fd) {}
  void PresentView(const CBitmap& view, const CRect& area) override {
    TestHost::PresentView(view, area);
    const char byte = 'p';
    (void)!write(fd_, &byte, 1);
  }

 private:
  int fd_;
};

// The guest: reads the host's port from `portFd`, joins, plays its side of the match, reports
// every present on `fd`.
[[noreturn]] void RunGuest(int portFd, int fd) {
  std::string text;
  char c;
  while (read(portFd, &c, 1) == 1 && c != '\n') text += c;
  const auto port = static_cast<uint16_t>(std::atoi(text.c_str()));
  std::string error;
  net::EnetOptions link;
  link.keepAlive = net::Encode(net::Heartbeat{});
  auto transport = net::EnetTransport::Connect("127.0.0.1", port, 3000, link, error);
  if (!transport) _exit(1);
  net::LockstepSession::Options rules;
  rules.role = net::Role::kGuest;
  rules.versions = kVersions;
  net::LockstepSession session(*transport, rules);
  if (!session.Join(3000, error)) _exit(1);
  SignallingHost test(fd);
  test.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
  const AppMatchProbe match;
  net::NetworkSetup setup;
  setup.role = net::Role::kGuest;
  setup.name = "Guest";
  net::NetworkHost network(test, match, session, setup);
  const ServicesScope services(network, SharedTtfFontEngine());
  try {
    CBRAMORIIApp app;
    app.Run();
  } catch (const TestExit&) {
  }
  _exit(0);
}

struct Remote {
  std::unique_ptr<net::EnetTransport> transport;
  std::unique_ptr<net::LockstepSession> session;
  pid_t guest = -1;
  int frames = -1;  // read end of the guest's pipe
};
Remote* g_remote = nullptr;

// Serves the host's side of the start of a match by hand: welcome, ready, names.
bool StartRemote(Remote& r) {
  // The guest is forked before this process starts a thread (the transport's).
  int fds[2], portFds[2];
  if (pipe(fds) != 0 || pipe(portFds) != 0) return false;
  r.guest = fork();
  if (r.guest == 0) {
    close(fds[0]);
    close(portFds[1]);
    RunGuest(portFds[0], fds[1]);
  }
  close(fds[1]);
  close(portFds[0]);
  r.frames = fds[0];
  std::string error;
  net::EnetOptions link;
  link.keepAlive = net::Encode(net::Heartbeat{});
  r.transport = net::EnetTransport::Listen("127.0.0.1", 0, link, error);
  const std::string port = std::to_string(r.transport ? r.transport->Port() : 0) + "\n";
  (void)!write(portFds[1], port.data(), port.size());
  close(portFds[1]);
  if (!r.transport) return false;
  net::LockstepSession::Options rules;
  rules.role = net::Role::kHost;
  rules.versions = kVersions;
  rules.log = [](const std::string&) {};
  r.session = std::make_unique<net::LockstepSession>(*r.transport, rules);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto until = [&](auto done) {
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      r.session->Pump(5);
    }
    return true;
  };
  if (!until([&] { return r.session->HasOpponent(); })) return false;
  r.session->SendReady();
  if (!until([&] { return r.session->PeerReady(); })) return false;
  r.session->SendName(1, "Host");
  if (!until([&] { return r.session->TakePeerName(1).has_value(); })) return false;
  // The first frame of the match and any repaints: taken off the pipe before timing.
  usleep(300 * 1000);
  fcntl(r.frames, F_SETFL, O_NONBLOCK);
  char drain[256];
  while (read(r.frames, drain, sizeof drain) > 0) {
  }
  fcntl(r.frames, F_SETFL, 0);
  return true;
}

void StopRemote(Remote& r) {
  if (r.session) r.session->Close(300);
  if (r.guest > 0) waitpid(r.guest, nullptr, 0);
}

// The keys: right and left in turn, so the tank drives to and fro and every key is a frame.
const uint32_t kKeys[2] = {'d', 'a'};

void BM_LocalKeyToFrame(benchmark::State& state) {
  TestHost host;
  const ServicesScope services(host, SharedTtfFontEngine());
  host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
  host.ScriptDialog(
      {res::kDlgNames, {{res::IDC_EDIT_FIRST, "Host"}, {res::IDC_EDIT_SECOND, "Guest"}}, IDOK, {}});
  CBRAMORIIApp app;
  app.InitInstance();
  size_t n = 0;
  for (auto _ : state) {
    const size_t before = host.Presents().size();
    host.PostChar(kKeys[n++ % 2]);
    Message m;
    host.GetMessage(m);
    app.DispatchMessage(m);
    if (host.Presents().size() != before + 1) {
      state.SkipWithError("a key did not present exactly one frame");
      break;
    }
  }
}

void BM_NetworkKeyToFrame(benchmark::State& state) {
  if (!g_remote) {
    state.SkipWithError("the guest did not start");
    return;
  }
  size_t n = 0;
  for (auto _ : state) {
    g_remote->session->Submit({Message::Kind::kChar, kKeys[n++ % 2]});
    char byte;
    pollfd fd{g_remote->frames, POLLIN, 0};
    if (poll(&fd, 1, 2000) != 1 || read(g_remote->frames, &byte, 1) != 1) {
      state.SkipWithError("the guest presented no frame");
      break;
    }
    if (n % 64 == 0) g_remote->session->Pump(0);  // its keep-alives
  }
}

// A window that sleeps for real until a message comes from another thread or Wake is called, as
// the SDL host does: for the time from a local key to the game through the network layer.
class SleepingWindow : public TestHost {
 public:
  bool CanWake() const override { return true; }
  void Wake() override {
    std::lock_guard lock(mutex_);
    woken_ = true;
    changed_.notify_all();
  }
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override {
    std::unique_lock lock(mutex_);
    asleep_ = true;
    changed_.notify_all();
    const auto due = [&] { return !queue_.empty() || woken_; };
    if (timeoutMs == kWaitForever) {
      changed_.wait(lock, due);
    } else {
      changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), due);
    }
    asleep_ = woken_ = false;
    if (queue_.empty()) return Wait::kTimeout;
    out = queue_.front();
    queue_.pop_front();
    return Wait::kMessage;
  }
  // From the other thread, once the game's thread sleeps: the key, and when it was typed.
  std::chrono::steady_clock::time_point TypeWhenAsleep(const Message& m) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return asleep_; });
    const auto typed = std::chrono::steady_clock::now();
    queue_.push_back(m);
    changed_.notify_all();
    return typed;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Message> queue_;
  bool asleep_ = false;
  bool woken_ = false;
};

// A local command (one the network layer passes on, as it does the menu's) typed while the
// game's thread sleeps, until WaitMessage returns it: straight from the window, or through the
// network layer of a host listening on 127.0.0.1. The difference is what the layer adds.
void LocalKeyWoken(benchmark::State& state, bool throughNetwork) {
  SleepingWindow window;
  std::string error;
  auto transport = net::EnetTransport::Listen("127.0.0.1", 0, {}, error);
  if (!transport) {
    state.SkipWithError(error.c_str());
    return;
  }
  net::LockstepSession::Options rules;
  rules.versions = kVersions;
  net::LockstepSession session(*transport, rules);
  const NoMatchProbe match;
  net::NetworkHost network(window, match, session, net::NetworkSetup{});
  IHost& waiter = throughNetwork ? static_cast<IHost&>(network) : window;
  const Message key{Message::Kind::kCommand, static_cast<uint32_t>(res::ID_GAME_HELP)};
  for (auto _ : state) {
    std::chrono::steady_clock::time_point typed;
    std::thread typist([&] { typed = window.TypeWhenAsleep(key); });
    Message m;
    const IHost::Wait got = waiter.WaitMessage(m, IHost::kWaitForever);
    const auto seen = std::chrono::steady_clock::now();
    typist.join();
    if (got != IHost::Wait::kMessage || m.code != key.code) {
      state.SkipWithError("the key did not come through");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(seen - typed).count());
  }
}

BENCHMARK(BM_LocalKeyToFrame)->UseRealTime();
BENCHMARK(BM_NetworkKeyToFrame)->UseRealTime();
BENCHMARK_CAPTURE(LocalKeyWoken, BM_LocalKeyWindow, false)->UseManualTime();
BENCHMARK_CAPTURE(LocalKeyWoken, BM_LocalKeyThroughNetwork, true)->UseManualTime();

// What `with` takes beyond `without`, in milliseconds, against the target.
void PrintAdded(const bench::RatioReporter& reporter, const char* what, const char* with,
                const char* withText, const char* without, const char* withoutText,
                double targetMs) {
  const double a = reporter.Seconds(with), b = reporter.Seconds(without);
  if (a <= 0 || b <= 0) return;
  const double added = (a - b) * 1e3;
  std::printf("%s: %.4f ms (%.4f ms %s, %.4f ms %s; target at most %g ms: %s)\n", what, added,
              a * 1e3, withText, b * 1e3, withoutText, targetMs,
              added <= targetMs ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Remote remote;
  if (StartRemote(remote)) g_remote = &remote;
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintAdded(reporter, "added by the network", "BM_NetworkKeyToFrame",
             "key to frame on the other side", "BM_LocalKeyToFrame", "locally", 5.0);
  PrintAdded(reporter, "added to a local key by the network layer",
             "LocalKeyWoken/BM_LocalKeyThroughNetwork", "through the layer",
             "LocalKeyWoken/BM_LocalKeyWindow", "from the window alone", 0.2);
  StopRemote(remote);
  benchmark::Shutdown();
  return 0;
}
