// Waiting at rest on a host that a wake-up reaches (the real window): the network host and the
// spectator's sleep on the window until the session's next timer instead of looking at the
// network every few milliseconds, a packet's wake-up ends the sleep with its input handed over
// at once, without any wait on the network, and the dialogs say when their idle turn is due.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/framework_ids.h"
#include "framework/test_host/test_host.h"
#include "game/no_match_probe.h"
#include "net/fake_transport.h"
#include "net/network_host.h"
#include "net/watch_host.h"
#include "resources/resource_ids.h"

namespace net {
namespace {

const Versions kVersions{"1.0.0", kProtocolVersion, 1, "ru"};
constexpr PeerId kHostAtGuest = 1;
constexpr uint32_t kStallMs = 3000;  // the session's defaults
constexpr uint32_t kTimeoutMs = 15000;

// The test host as a window that Wake reaches: a wait with nothing queued runs `whileAsleep`
// (a packet arriving meanwhile), then ends at once if that woke it, else when its time is up.
// Every wait asked for is kept, and what each dialog said of its idle when it opened.
class WakingHost : public TestHost {
 public:
  bool CanWake() const override { return true; }
  void Wake() override { woken_ = true; }
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override {
    waits.push_back(timeoutMs);
    if (PendingMessages() == 0 && whileAsleep) whileAsleep();
    if (PendingMessages() == 0 && woken_) {
      woken_ = false;
      return Wait::kTimeout;
    }
    return TestHost::WaitMessage(out, timeoutMs);
  }
  void RunModal(IDialogModel& dialog) override {
    idleDue.push_back(dialog.IdleDueMs());
    TestHost::RunModal(dialog);
  }

  std::function<void()> whileAsleep;
  std::vector<uint32_t> waits;
  std::vector<uint32_t> idleDue;

 private:
  bool woken_ = false;
};

// A transport in memory that wakes its caller as a real one does, and keeps how long each Next
// was asked to wait.
class WakingTransport : public FakeTransport {
 public:
  void SetWake(std::function<void()> wake) override { wake_ = std::move(wake); }
  bool Next(TransportEvent& out, uint32_t waitMs) override {
    nextWaits.push_back(waitMs);
    return FakeTransport::Next(out, waitMs);
  }
  // A packet from `peer`, as the service thread would queue it.
  void Comes(PeerId peer, const WireMessage& m) {
    Arrive(peer, m);
    if (wake_) wake_();
  }
  bool Wakes() const { return static_cast<bool>(wake_); }

  std::vector<uint32_t> nextWaits;

 private:
  std::function<void()> wake_;
};

LockstepSession::Options GuestRules(const TestHost& clock) {
  LockstepSession::Options o;
  o.role = Role::kGuest;
  o.versions = kVersions;
  o.clock = [&clock] { return clock.NowMs(); };
  o.log = [](const std::string&) {};
  return o;
}

const StreamEvent kNewMatch{0, false, {Message::Kind::kCommand, res::ID_FILE_NEW}};

// A guest in a match, joined at the clock's 0.
struct Guest {
  WakingHost test;
  WakingTransport link;
  LockstepSession session{link, GuestRules(test)};
  const NoMatchProbe match;
  std::optional<NetworkHost> network;

  Guest() {
    session.Greet();
    link.Arrive(kHostAtGuest, Welcome{kVersions});
    session.Pump(0);
    NetworkSetup setup;
    setup.role = Role::kGuest;
    network.emplace(test, match, session, setup);
  }
};

TEST(RestWait, APacketEndsTheSleepOnTheWindowAndIsHandedOverAtOnce) {
  Guest g;
  EXPECT_TRUE(g.link.Wakes());
  bool sent = false;
  g.test.whileAsleep = [&] {
    if (!std::exchange(sent, true)) g.link.Comes(kHostAtGuest, kNewMatch);
  };
  g.link.nextWaits.clear();
  Message m;
  ASSERT_EQ(g.network->WaitMessage(m, IHost::kWaitForever), IHost::Wait::kMessage);
  EXPECT_EQ(m.kind, Message::Kind::kCommand);
  EXPECT_EQ(m.code, static_cast<uint32_t>(res::ID_FILE_NEW));
  // One sleep on the window, as long as the session could wait (until its stall notice), and
  // never a wait on the network: the wake-up brought the packet.
  EXPECT_EQ(g.test.waits, std::vector<uint32_t>{kStallMs});
  for (uint32_t wait : g.link.nextWaits) EXPECT_EQ(wait, 0u);
  EXPECT_EQ(g.test.NowMs(), 0u);

  // A key typed while it sleeps is seen as soon as the window has it.
  g.test.waits.clear();
  g.test.whileAsleep = [&] { g.test.PostCommand(res::ID_GAME_HELP); };
  ASSERT_EQ(g.network->WaitMessage(m, IHost::kWaitForever), IHost::Wait::kMessage);
  EXPECT_EQ(m.code, static_cast<uint32_t>(res::ID_GAME_HELP));
  EXPECT_EQ(g.test.waits.size(), 1u);
  EXPECT_EQ(g.test.NowMs(), 0u);
}

// With nothing coming the sleeps end on the session's own timers: the stall the status bar
// tells, then the time-out that ends the match, the longest sleep bounded between them.
TEST(RestWait, AtRestTheSleepsFollowTheSessionsTimers) {
  Guest g;
  Message m;
  std::optional<int> status;
  try {
    g.network->WaitMessage(m, IHost::kWaitForever);
  } catch (const TestExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(g.test.NowMs(), kTimeoutMs);
  const std::vector<uint32_t> expected = {kStallMs, kLongestRestMs,
                                          kTimeoutMs - kStallMs - kLongestRestMs};
  EXPECT_EQ(g.test.waits, expected);
  ASSERT_EQ(g.test.MessageBoxes().size(), 1u);
  EXPECT_NE(g.test.MessageBoxes()[0].find("Соперник покинул игру"), std::string::npos);
}

// A caller's time-out still holds: the sleep is no longer than what is left of it.
TEST(RestWait, ACallersTimeOutBoundsTheSleep) {
  Guest g;
  Message m;
  EXPECT_EQ(g.network->WaitMessage(m, 700), IHost::Wait::kTimeout);
  EXPECT_EQ(g.test.waits, std::vector<uint32_t>{700});
  EXPECT_EQ(g.test.NowMs(), 700u);
}

// The dialogs a network match keeps open ask for their idle by the session's next timer.
TEST(RestWait, DialogsSayWhenTheSessionNeedsThem) {
  struct Case {
    int templateId;
    int button;
  } cases[] = {{res::kDlgMenu, res::IDC_MENU_EXIT}, {res::kDlgHelp, IDOK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateId);
    Guest g;
    g.test.ScriptDialog({c.templateId, {}, c.button, {}});
    class Dialog : public IDialogModel {
     public:
      explicit Dialog(int id) : template_{id, "", 0, 0, "", 0, {}} {}
      const DialogTemplate& Template() const override { return template_; }
      std::string GetItemText(int) const override { return {}; }
      void SetItemText(int, const std::string&) override {}
      void OnCommand(int) override { ended_ = true; }
      bool Ended() const override { return ended_; }

     private:
      DialogTemplate template_;
      bool ended_ = false;
    } dialog(c.templateId);
    g.network->RunModal(dialog);
    EXPECT_EQ(g.test.idleDue, std::vector<uint32_t>{kStallMs});
  }
}

// The spectator's host likewise sleeps on the window and is woken by the stream.
TEST(RestWait, ASpectatorSleepsUntilTheStreamComes) {
  WakingHost test;
  WakingTransport link;
  WatchSession session(link, kVersions);
  const NoMatchProbe match;
  WatchHost watch(test, match, session, "K7R-4MX");
  EXPECT_TRUE(link.Wakes());
  test.whileAsleep = [&] { link.Comes(kWatchedHost, kNewMatch); };
  Message m;
  ASSERT_EQ(watch.WaitMessage(m, IHost::kWaitForever), IHost::Wait::kMessage);
  EXPECT_EQ(m.code, static_cast<uint32_t>(res::ID_FILE_NEW));
  EXPECT_EQ(test.waits, std::vector<uint32_t>{kLongestRestMs});
  for (uint32_t wait : link.nextWaits) EXPECT_EQ(wait, 0u);
  EXPECT_EQ(test.NowMs(), 0u);
}

}  // namespace
}  // namespace net
