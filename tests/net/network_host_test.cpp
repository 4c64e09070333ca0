// The network host on the test host, its session over a transport in memory on the test host's
// clock: what the status bar says while the network waits (a guest to connect, the host's
// welcome) and how many watch, a guest that leaves the host's title menu, a failed join told in
// a message box, the computer's boxes of the names dialog, which count for nothing in a network
// match, and the session served while the player reads the rules or a message box. The
// spectator's host layer likewise: its title menu waits for both players and only its exit
// works, its names come from the stream, and its keys act on nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "app/game_resources.h"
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
constexpr PeerId kGuestAtHost = 7;
constexpr PeerId kHostAtGuest = 1;
const std::string kListening = "Ожидание подключения на порту 47810…";
const std::string kWaiting = "Ожидание соперника…";

// The test host that keeps every status text shown and what a dialog let the user change.
class WatchingHost : public TestHost {
 public:
  void SetStatusText(const std::string& text) override {
    TestHost::SetStatusText(text);
    if (statuses.empty() || statuses.back() != text) statuses.push_back(text);
  }
  void RunModal(IDialogModel& dialog) override {
    for (const DialogControl& c : dialog.Template().controls)
      enabled[c.id] = dialog.IsItemEnabled(c.id);
    TestHost::RunModal(dialog);
  }
  void MessageBox(const std::string& text, const std::string& caption,
                  const ModalIdle& idle) override {
    boxShownAt.push_back(NowMs());
    TestHost::MessageBox(text, caption, idle);
  }
  std::vector<std::string> statuses;
  std::map<int, bool> enabled;
  std::vector<uint64_t> boxShownAt;
};

// A dialog of the game's own template; any button ends it.
class FakeDialog : public IDialogModel {
 public:
  explicit FakeDialog(int templateId)
      : template_(*GameResources().FindDialogTemplate(templateId)) {}
  const DialogTemplate& Template() const override { return template_; }
  std::string GetItemText(int id) const override {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
  }
  void SetItemText(int id, const std::string& text) override { texts[id] = text; }
  bool GetItemCheck(int id) const override { return checks.count(id) && checks.at(id); }
  void SetItemCheck(int id, bool checked) override { checks[id] = checked; }
  void OnCommand(int id) override { ended = id; }
  bool Ended() const override { return ended != 0; }

  std::map<int, std::string> texts;
  std::map<int, bool> checks;
  int ended = 0;

 private:
  const DialogTemplate& template_;
};

// Transport events that arrive when the test host's clock reaches their time.
class TimedTransport : public FakeTransport {
 public:
  explicit TimedTransport(const TestHost& clock) : clock_(clock) {}
  void At(uint64_t ms, TransportEvent event) { due_.emplace(ms, std::move(event)); }
  void At(uint64_t ms, PeerId peer, const WireMessage& m) {
    At(ms, {TransportEvent::Kind::kReceived, peer, Encode(m), {}});
  }
  bool Next(TransportEvent& out, uint32_t waitMs) override {
    while (!due_.empty() && due_.begin()->first <= clock_.NowMs()) {
      Arrive(std::move(due_.begin()->second));
      due_.erase(due_.begin());
    }
    return FakeTransport::Next(out, waitMs);
  }
  void Close(PeerId peer) override {
    closedAt.emplace(peer, clock_.NowMs());
    FakeTransport::Close(peer);
  }
  std::map<PeerId, uint64_t> closedAt;  // the first close of each connection

 private:
  const TestHost& clock_;
  std::multimap<uint64_t, TransportEvent> due_;
};

// What the player reads while the match waits: the rules (a dialog of the game's) or a message
// box. Both are read for `readMs` of the virtual clock.
enum class Reading { kRules, kMessageBox };
const Reading kReadings[] = {Reading::kRules, Reading::kMessageBox};

void Read(Reading reading, WatchingHost& test, NetworkHost& network, uint64_t readMs) {
  if (reading == Reading::kRules) {
    TestHost::DialogScript script{res::kDlgHelp, {}, IDOK, {}};
    script.readMs = readMs;
    test.ScriptDialog(script);
    FakeDialog help(res::kDlgHelp);
    network.RunModal(help);
    EXPECT_EQ(help.ended, IDOK);
  } else {
    test.SetMessageBoxReadMs(readMs);
    network.MessageBox("Звук не воспроизводится", "Бранодол", {});
  }
}

LockstepSession::Options Rules(Role role, const TestHost& clock) {
  LockstepSession::Options o;
  o.role = role;
  o.versions = kVersions;
  o.clock = [&clock] { return clock.NowMs(); };
  o.log = [](const std::string&) {};
  return o;
}

bool HasHello(const std::vector<WireMessage>& messages) {
  for (const WireMessage& m : messages) {
    if (std::holds_alternative<Hello>(m)) return true;
  }
  return false;
}

TransportEvent Connected(PeerId peer) {
  return {TransportEvent::Kind::kConnected, peer, {}, "127.0.0.1:" + std::to_string(4000 + peer)};
}
TransportEvent Disconnected(PeerId peer) {
  return {TransportEvent::Kind::kDisconnected, peer, {}, {}};
}

TEST(NetworkHost, HostSaysItWaitsForAGuestAndWaitsOnWhenOneLeavesBeforeTheStart) {
  WatchingHost test;
  TimedTransport link(test);
  LockstepSession session(link, Rules(Role::kHost, test));
  const NoMatchProbe match;
  NetworkSetup setup;
  setup.port = 47810;
  NetworkHost network(test, match, session, setup);
  network.SetStatusText("Ready");  // as the main frame says while the window is made
  ASSERT_TRUE(network.CreateMainWindow(WindowSpec{}, nullptr));
  EXPECT_EQ(test.StatusText(), kListening);

  // The host's player chooses ИГРА at once. One guest comes and leaves, one comes and goes
  // silent, and the third is ready.
  link.At(1000, Connected(kGuestAtHost));
  link.At(1000, kGuestAtHost, Hello{kVersions});
  link.At(2000, Disconnected(kGuestAtHost));
  link.At(3000, Connected(8));
  link.At(3000, 8, Hello{kVersions});
  link.At(20000, Connected(9));
  link.At(20000, 9, Hello{kVersions});
  link.At(21000, 9, Ready{});
  test.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
  FakeDialog menu(res::kDlgMenu);
  network.RunModal(menu);

  EXPECT_EQ(menu.ended, res::IDC_MENU_PLAY);
  EXPECT_GE(test.NowMs(), 21000u);
  EXPECT_TRUE(test.MessageBoxes().empty());
  EXPECT_EQ(test.ExitStatus(), std::nullopt);
  const std::vector<std::string> expected = {
      "Ready",    kListening, kWaiting, kListening, kWaiting, "Нет связи с соперником, ожидание…",
      kListening, kWaiting,   "Ready"};
  EXPECT_EQ(test.statuses, expected);
}

// Through a relay: the host waits with its room's code shown, and once the match has begun an
// opponent whose link the relay lost is waited for, however long, with a word in the status bar.
TEST(NetworkHost, HostShowsItsRoomAndWaitsForAnOpponentAway) {
  class RoomTransport : public TimedTransport {
   public:
    using TimedTransport::TimedTransport;
    std::string Room() const override { return "K7R-4MX"; }
  };
  WatchingHost test;
  RoomTransport link(test);
  LockstepSession session(link, Rules(Role::kHost, test));
  const NoMatchProbe match;
  NetworkHost network(test, match, session, NetworkSetup{});
  network.SetStatusText("Ready");
  ASSERT_TRUE(network.CreateMainWindow(WindowSpec{}, nullptr));
  const std::string room = "Ожидание соперника… Комната K7R-4MX";
  EXPECT_EQ(test.StatusText(), room);

  link.At(1000, Connected(kGuestAtHost));
  link.At(1000, kGuestAtHost, Hello{kVersions});
  link.At(1000, kGuestAtHost, Ready{});
  test.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
  FakeDialog menu(res::kDlgMenu);
  network.RunModal(menu);
  ASSERT_TRUE(session.Started());

  link.At(2000, {TransportEvent::Kind::kAway, kGuestAtHost, {}, {}});
  link.At(60000, {TransportEvent::Kind::kBack, kGuestAtHost, {}, {}});
  link.At(61000, kGuestAtHost, Names{1, "Петя"});
  test.ScriptDialog({res::kDlgNames, {{res::IDC_EDIT_FIRST, "Вася"}}, IDOK, {}});
  FakeDialog names(res::kDlgNames);
  network.RunModal(names);

  EXPECT_EQ(names.ended, IDOK);
  EXPECT_EQ(names.GetItemText(res::IDC_EDIT_SECOND), "Петя");
  EXPECT_TRUE(test.MessageBoxes().empty());
  const std::vector<std::string> expected = {
      "Ready",  room,   kWaiting, "Ready", kWaiting, "Соперник потерял связь, ждём его…",
      kWaiting, "Ready"};
  EXPECT_EQ(test.statuses, expected);
}

TEST(NetworkHost, GuestSaysItConnectsAndTellsAFailedJoinInAMessageBox) {
  Versions other = kVersions;
  other.program = "0.9";
  struct Case {
    const char* what;
    bool connects;
    std::vector<WireMessage> answer;  // what the host says at once
    const char* box;                  // the message box's end; empty: joined
  } cases[] = {
      {"nobody answers", false, {}, "nobody answers at 10.0.0.1:5000"},
      {"refused",
       true,
       {Refuse{"another player is already in this game"}},
       "the host refused: another player is already in this game"},
      {"another version", true, {Welcome{other}}, "program 0.9"},
      {"no answer", true, {Heartbeat{}}, "the host did not answer within 5 s"},
      {"welcomed", true, {Welcome{kVersions}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WatchingHost test;
    FakeTransport link;
    for (const WireMessage& m : c.answer) link.Arrive(kHostAtGuest, m);
    LockstepSession session(link, Rules(Role::kGuest, test));
    const NoMatchProbe match;
    NetworkSetup setup;
    setup.role = Role::kGuest;
    setup.address = "10.0.0.1:5000";
    const Connector connect = [&](std::string& error) -> LockstepSession* {
      if (c.connects) return &session;
      error = "nobody answers at 10.0.0.1:5000";
      return nullptr;
    };
    std::optional<int> status;
    {
      NetworkHost network(test, match, connect, setup);
      network.SetStatusText("Ready");
      ASSERT_TRUE(network.CreateMainWindow(WindowSpec{}, nullptr));
      EXPECT_EQ(test.StatusText(), "Подключение к 10.0.0.1:5000…");
      // The connection opens on a thread of its own; the virtual clock runs a second a round.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      try {
        while (std::chrono::steady_clock::now() < deadline && test.StatusText() != "Ready") {
          Message m;
          network.WaitMessage(m, 0);
          test.Sleep(1000);
        }
      } catch (const TestExit& e) {
        status = e.status;
      }
    }
    if (*c.box) {
      EXPECT_EQ(status, 1);
      ASSERT_EQ(test.MessageBoxes().size(), 1u);
      const std::string box = test.MessageBoxes()[0];
      EXPECT_EQ(box.find("Бранодол|Не удалось подключиться к 10.0.0.1:5000.\n"), 0u) << box;
      EXPECT_NE(box.find(c.box), std::string::npos) << box;
    } else {
      EXPECT_EQ(status, std::nullopt);
      EXPECT_TRUE(test.MessageBoxes().empty());
      EXPECT_TRUE(HasHello(link.SentTo(kHostAtGuest)));
    }
    EXPECT_EQ(test.statuses.at(1), "Подключение к 10.0.0.1:5000…");
  }
}

// A long read keeps the session served: the guest's heartbeats are taken (a pause in them is a
// stall the status bar tells, and no end), strangers are refused while the player reads.
TEST(NetworkHost, ServesTheSessionWhileThePlayerReads) {
  constexpr uint64_t kReadMs = 20000;  // longer than the session's time-out
  constexpr PeerId kGreeter = 9, kSilent = 10;
  for (const Reading reading : kReadings) {
    SCOPED_TRACE(reading == Reading::kRules ? "rules" : "message box");
    WatchingHost test;
    TimedTransport link(test);
    LockstepSession session(link, Rules(Role::kHost, test));
    link.Arrive(Connected(kGuestAtHost));
    link.Arrive(kGuestAtHost, Hello{kVersions});
    session.Pump(0);
    ASSERT_TRUE(session.HasOpponent());
    const NoMatchProbe match;
    NetworkHost network(test, match, session, NetworkSetup{});
    network.SetStatusText("Ready");
    // A heartbeat every half second, but none for five seconds in the middle.
    for (uint64_t ms = 500; ms <= kReadMs + 1000; ms += 500) {
      if (ms < 5000 || ms > 10000) link.At(ms, kGuestAtHost, Heartbeat{});
    }
    link.At(2000, Connected(kGreeter));
    link.At(2000, kGreeter, Hello{kVersions});
    link.At(3000, Connected(kSilent));

    Read(reading, test, network, kReadMs);

    EXPECT_EQ(test.ExitStatus(), std::nullopt);
    EXPECT_EQ(test.MessageBoxes().size(), reading == Reading::kMessageBox ? 1u : 0u);
    EXPECT_TRUE(session.HasOpponent());
    EXPECT_EQ(link.closedAt.count(kGuestAtHost), 0u);
    const std::map<PeerId, std::pair<uint64_t, const char*>> refusals = {
        {kGreeter, {2000, "already"}}, {kSilent, {5000, "no hello"}}};
    for (const auto& [peer, refusal] : refusals) {
      SCOPED_TRACE(peer);
      ASSERT_EQ(link.closedAt.count(peer), 1u);
      EXPECT_GE(link.closedAt.at(peer), refusal.first);
      EXPECT_LT(link.closedAt.at(peer), kReadMs) << "refused while the player reads";
      EXPECT_NE(link.RefusalSentTo(peer).find(refusal.second), std::string::npos);
    }
    const std::vector<std::string> expected = {"Ready", "Нет связи с соперником, ожидание…",
                                               "Ready"};
    EXPECT_EQ(test.statuses, expected);
  }
}

// A host that leaves while the guest reads is told once the guest has closed what it reads: the
// match is lost either way, and the text is not taken away half read.
TEST(NetworkHost, APeerThatLeftDuringAReadIsToldOnceItIsClosed) {
  constexpr uint64_t kReadMs = 20000;
  for (const Reading reading : kReadings) {
    SCOPED_TRACE(reading == Reading::kRules ? "rules" : "message box");
    WatchingHost test;
    TimedTransport link(test);
    LockstepSession session(link, Rules(Role::kGuest, test));
    session.Greet();
    link.Arrive(kHostAtGuest, Welcome{kVersions});
    session.Pump(0);
    const NoMatchProbe match;
    NetworkSetup setup;
    setup.role = Role::kGuest;
    NetworkHost network(test, match, session, setup);
    link.At(3000, Disconnected(kHostAtGuest));

    std::optional<int> status;
    try {
      Read(reading, test, network, kReadMs);
    } catch (const TestExit& e) {
      status = e.status;
    }

    EXPECT_EQ(status, 0);
    ASSERT_FALSE(test.MessageBoxes().empty());
    EXPECT_EQ(test.MessageBoxes().back(), "Бранодол|Соперник покинул игру");
    EXPECT_GE(test.boxShownAt.back(), kReadMs);
  }
}

// In either role the computer's boxes are greyed and a tick in them counts for nothing, so both
// sides set up the same two human players.
TEST(NetworkHost, NamesDialogLeavesTheComputerOut) {
  for (const Role role : {Role::kHost, Role::kGuest}) {
    SCOPED_TRACE(role == Role::kHost ? "host" : "guest");
    WatchingHost test;
    FakeTransport link;
    LockstepSession session(link, Rules(role, test));
    const PeerId peer = role == Role::kHost ? kGuestAtHost : kHostAtGuest;
    if (role == Role::kHost) {
      link.Arrive(Connected(kGuestAtHost));
      link.Arrive(kGuestAtHost, Hello{kVersions});
    } else {
      session.Greet();
      link.Arrive(kHostAtGuest, Welcome{kVersions});
    }
    link.Arrive(peer, Names{1, "Петя"});
    session.Pump(0);
    const NoMatchProbe match;
    NetworkSetup setup;
    setup.role = role;
    NetworkHost network(test, match, session, setup);
    const bool left = role == Role::kHost;
    const int own = left ? res::IDC_EDIT_FIRST : res::IDC_EDIT_SECOND;
    const int other = left ? res::IDC_EDIT_SECOND : res::IDC_EDIT_FIRST;
    test.ScriptDialog({res::kDlgNames,
                       {{own, "Вася"}},
                       IDOK,
                       {},
                       {{res::IDC_COMPUTER_FIRST, true},
                        {res::IDC_COMPUTER_SECOND, true},
                        {res::IDC_LEVEL_SECOND_3, true}}});
    FakeDialog names(res::kDlgNames);
    network.RunModal(names);

    EXPECT_EQ(names.ended, IDOK);
    EXPECT_EQ(names.GetItemText(own), "Вася");
    EXPECT_EQ(names.GetItemText(other), "Петя");
    EXPECT_FALSE(names.GetItemCheck(res::IDC_COMPUTER_FIRST));
    EXPECT_FALSE(names.GetItemCheck(res::IDC_COMPUTER_SECOND));
    for (const int id : {res::IDC_COMPUTER_FIRST, res::IDC_LEVEL_FIRST_1, res::IDC_LEVEL_FIRST_2,
                         res::IDC_LEVEL_FIRST_3, res::IDC_COMPUTER_SECOND, res::IDC_LEVEL_SECOND_1,
                         res::IDC_LEVEL_SECOND_2, res::IDC_LEVEL_SECOND_3, other}) {
      EXPECT_FALSE(test.enabled.at(id)) << id;
    }
    EXPECT_TRUE(test.enabled.at(own));
    EXPECT_TRUE(test.enabled.at(IDOK));
  }
}

TEST(NetworkHost, SaysHowManyWatchWhenAnybodyDoes) {
  WatchingHost test;
  FakeTransport link;
  LockstepSession session(link, Rules(Role::kHost, test));
  link.Arrive(Connected(kGuestAtHost));
  link.Arrive(kGuestAtHost, Hello{kVersions});
  session.Pump(0);
  const NoMatchProbe match;
  NetworkHost network(test, match, session, NetworkSetup{});
  network.SetStatusText("Ready");
  ASSERT_TRUE(network.CreateMainWindow(WindowSpec{}, nullptr));
  Message m;
  for (const uint32_t count : {2u, 1u, 0u}) {
    link.spectators = count;
    network.WaitMessage(m, 0);
  }
  network.SetStatusText("Ходит: Вася");
  const std::vector<std::string> expected = {"Ready", "Ready   Зрителей: 2", "Ready   Зрителей: 1",
                                             "Ready", "Ходит: Вася"};
  EXPECT_EQ(test.statuses, expected);
}

const std::string kWatching = "Просмотр матча K7R-4MX";

// Whatever the spectator presses, the title menu ends only with the players' ИГРА, or its own
// ВЫХОД, the one button it leaves enabled.
TEST(WatchHost, TitleMenuWaitsForBothPlayersAndOnlyItsExitWorks) {
  struct Case {
    int pressed;
    int ended;
    uint64_t atLeastMs;
  } cases[] = {
      {res::IDC_MENU_PLAY, res::IDC_MENU_PLAY, 5000},
      {res::IDC_MENU_HELP, res::IDC_MENU_PLAY, 5000},
      {res::IDC_MENU_EXIT, res::IDC_MENU_EXIT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressed);
    WatchingHost test;
    TimedTransport link(test);
    link.At(1000, kWatchedHost, Welcome{kVersions});
    link.At(1000, kWatchedHost, Ready{});
    link.At(5000, kWatchedGuest, Hello{kVersions});
    link.At(5000, kWatchedGuest, Ready{});
    WatchSession session(link, kVersions);
    const NoMatchProbe match;
    WatchHost watch(test, match, session, "K7R-4MX");
    ASSERT_TRUE(watch.CreateMainWindow(WindowSpec{}, nullptr));
    watch.SetStatusText("Ready");
    test.ScriptDialog({res::kDlgMenu, {}, c.pressed, {}});
    FakeDialog menu(res::kDlgMenu);
    watch.RunModal(menu);
    EXPECT_EQ(menu.ended, c.ended);
    EXPECT_GE(test.NowMs(), c.atLeastMs);
    for (const DialogControl& control : menu.Template().controls) {
      if (control.kind == ControlKind::kPushButton) {
        EXPECT_EQ(test.enabled.at(control.id), control.id == res::IDC_MENU_EXIT) << control.id;
      }
    }
    EXPECT_EQ(test.statuses, std::vector<std::string>{kWatching});
    EXPECT_TRUE(link.SentTo(kWatchedHost).empty());
  }
}

TEST(WatchHost, KeysActOnNothingButClosingTheWindow) {
  WatchingHost test;
  FakeTransport link;
  link.Arrive(kWatchedHost, Names{1, "Вася"});
  link.Arrive(kWatchedGuest, Names{1, "Петя"});
  WatchSession session(link, kVersions);
  const NoMatchProbe match;
  WatchHost watch(test, match, session, "K7R-4MX");

  // The names dialog does not open: the players' names of the round answer it.
  FakeDialog names(res::kDlgNames);
  names.checks[res::IDC_COMPUTER_SECOND] = true;
  watch.RunModal(names);
  EXPECT_EQ(names.ended, IDOK);
  EXPECT_EQ(names.GetItemText(res::IDC_EDIT_FIRST), "Вася");
  EXPECT_EQ(names.GetItemText(res::IDC_EDIT_SECOND), "Петя");
  EXPECT_FALSE(names.GetItemCheck(res::IDC_COMPUTER_SECOND));

  test.PostKey('w');
  test.PostCommand(res::ID_FILE_NEW);
  test.PostCommand(res::ID_GAME_HELP);
  test.PostCommand(ID_APP_EXIT);
  Message m;
  ASSERT_EQ(watch.WaitMessage(m, 0), IHost::Wait::kMessage);
  EXPECT_EQ(m.kind, Message::Kind::kCommand);
  EXPECT_EQ(m.code, static_cast<uint32_t>(ID_APP_EXIT));
  EXPECT_EQ(test.PendingMessages(), 0u);

  // While the names of round 2 are awaited, only the close box does anything: it ends the
  // program.
  test.PostKey(' ');
  test.Post({Message::Kind::kClose});
  FakeDialog again(res::kDlgNames);
  std::optional<int> status;
  try {
    watch.RunModal(again);
  } catch (const TestExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(again.ended, 0);
  EXPECT_TRUE(test.MessageBoxes().empty());
}

}  // namespace
}  // namespace net
