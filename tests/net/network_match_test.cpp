// A whole network match on one machine: host and guest run the real game in two processes on
// the test host, joined over 127.0.0.1, each typing only its own player's keys of the recorded
// cannon duel, turn by turn (the host names itself in advance, the guest answers its names
// dialog). The guest lags behind at the end, so that it learns of the last turn and of the
// host's leaving at once. Both must reach the duel's end state with the same last frame,
// every turn check must agree, and each side's record must replay headless to that end. Before
// the guest joins, a client that sends garbage and one of another protocol version are refused
// while the host keeps waiting. The same duel is played through a relay too, the guest's link
// to it broken and mended mid-match.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_match_probe.h"
#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "app/game_resources.h"
#include "app/match_report.h"
#include "framework/framework_ids.h"
#include "framework/replay/event_log.h"
#include "framework/replay/recording_host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "launcher/launcher.h"
#include "net/duel_sides.h"
#include "net/enet/relay_transport.h"
#include "net/enet_frame_link.h"
#include "net/fake_relay.h"
#include "net/link_relay_transport.h"
#include "net/network_host.h"
#include "net/transport.h"
#include "net/turn_script_host.h"
#include "resources/resource_ids.h"

namespace {

using namespace duel;

std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

// A side's way to the fake relay, whose port it reads from `portFd`.
net::RelayOptions FakeRelayOptions(int portFd, relay::Member as) {
  net::RelayOptions options;
  options.address = "127.0.0.1";
  options.port = static_cast<uint16_t>(std::stoi(ReadLine(portFd)));
  options.code = net::FakeRelay::kCode;
  options.heartbeat = net::Encode(net::Heartbeat{});
  options.as = as;
  return options;
}

// A stranger's first packet and the refusal the host answers it with.
std::string RefusalFor(uint16_t port, const std::vector<uint8_t>& first) {
  std::string error;
  auto client = net::EnetTransport::Connect("127.0.0.1", port, 10000, {}, error);
  if (!client) return "no connection: " + error;
  client->Send(1, first);
  // The host answers from its message loop; a sanitizer build on a busy machine may take a while
  // to get there.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  net::TransportEvent ev;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!client->Next(ev, 20) || ev.kind != net::TransportEvent::Kind::kReceived) continue;
    const net::Decoded d = net::Decode(ev.data.data(), ev.data.size());
    if (d.message && std::holds_alternative<net::Refuse>(*d.message))
      return std::get<net::Refuse>(*d.message).reason;
  }
  return "no refusal";
}

// Both sides played the whole duel to its end, alike: no error, the guest told that the host
// left, the duel's own end state and the same last frame, records that replay to that end.
void ExpectTheDuelsEnd(const Child& host, const Child& guest, const std::string& hostLog,
                       const std::string& guestLog) {
  EXPECT_EQ(Lines(host.text, "error "), "");
  EXPECT_EQ(Lines(guest.text, "error "), "");
  // The host left the statistics screen with space; the guest was told so.
  EXPECT_EQ(Lines(host.text, "status "), "0\n");
  EXPECT_EQ(Lines(guest.text, "status "), "0\n");
  EXPECT_EQ(Lines(host.text, "box "), "");
  EXPECT_EQ(Lines(guest.text, "box "), "Бранодол|Соперник покинул игру\n");
  EXPECT_EQ(Lines(host.text, "turns-left "), "0\n");
  EXPECT_EQ(Lines(guest.text, "turns-left "), "0\n");

  // The same end on both sides, the duel's own.
  const std::string state = Lines(host.text, "state ");
  EXPECT_EQ(state, ExpectedState());
  EXPECT_EQ(Lines(guest.text, "state "), state);
  const std::string frame = Lines(host.text, "frame ");
  EXPECT_EQ(Lines(guest.text, "frame "), frame);

  // Each side's record is an ordinary log that replays headless to that end. The guest's is
  // the host's up to the space with which the host left the statistics screen.
  auto read = [](const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string record = read(hostLog);
  const std::string guestRecord = read(guestLog);
  EXPECT_GT(guestRecord.size(), 1000u);
  EXPECT_TRUE(record.rfind(guestRecord, 0) == 0) << "the two records part ways";
  EXPECT_EQ(record.substr(guestRecord.size()), "char 32\n");
  EXPECT_NE(record.find("dialog 208 1 1006=\"Вася\" 1008=\"Петя\""), std::string::npos);
  const HeadlessReplay replay = ReplayHeadless(record);
  EXPECT_EQ(replay.error, "");
  EXPECT_EQ(replay.report.find(state), 0u) << replay.report;
  EXPECT_NE(replay.report.find("frame " + frame), std::string::npos) << replay.report;
}

TEST(NetworkMatch, HostAndGuestPlayTheDuelToTheSameEnd) {
  const Script duel = DuelTurns();
  ASSERT_EQ(duel.left.size(), 8u);
  ASSERT_EQ(duel.right.size(), 7u);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("branodol-net-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string hostLog = (dir / "host.events").string();
  const std::string guestLog = (dir / "guest.events").string();

  int portPipe[2], goPipe[2], hostOut[2], guestOut[2], hostGone[2];
  ASSERT_EQ(pipe(hostGone), 0);
  ASSERT_EQ(pipe(portPipe), 0);
  ASSERT_EQ(pipe(goPipe), 0);
  ASSERT_EQ(pipe(hostOut), 0);
  ASSERT_EQ(pipe(guestOut), 0);
  net::EnetOptions link;
  link.keepAlive = net::Encode(net::Heartbeat{});
  Child host, guest;
  host.pid = fork();
  if (host.pid == 0) {
    const OpenLink listen = [&](std::string& error) -> std::unique_ptr<net::ITransport> {
      auto t = net::EnetTransport::Listen("127.0.0.1", 0, link, error);
      WriteAll(portPipe[1], std::to_string(t ? t->Port() : 0) + "\n");
      return t;
    };
    RunSide(net::Role::kHost, listen, hostOut[1], -1, hostLog, duel.left, kSpace, "Вася");
  }
  guest.pid = fork();
  if (guest.pid == 0) {
    // The guest answers its names dialog, the host with --name. In its last shot's flight the
    // guest lags behind until the host has played the last turn and left.
    close(hostGone[1]);
    const OpenLink connect = [&](std::string& error) -> std::unique_ptr<net::ITransport> {
      const uint16_t port = static_cast<uint16_t>(std::stoi(ReadLine(goPipe[0])));
      return net::EnetTransport::Connect("127.0.0.1", port, 3000, link, error);
    };
    RunSide(net::Role::kGuest, connect, guestOut[1], hostGone[0], guestLog, duel.right, {}, "");
  }
  for (int fd : {portPipe[1], goPipe[0], hostOut[1], guestOut[1], hostGone[0], hostGone[1]})
    close(fd);
  host.result = hostOut[0];
  guest.result = guestOut[0];

  const std::string port = ReadLine(portPipe[0]);
  close(portPipe[0]);
  ASSERT_FALSE(port.empty());
  ASSERT_NE(port, "0");

  // Strangers first: refused, and the host goes on waiting.
  net::Versions otherProtocol = kVersions;
  otherProtocol.protocol += 1;
  const std::string garbage = RefusalFor(std::stoi(port), {0xDE, 0xAD, 0xBE, 0xEF});
  const std::string other = RefusalFor(std::stoi(port), net::Encode(net::Hello{otherProtocol}));
  WriteAll(goPipe[1], port + "\n");
  close(goPipe[1]);

  ASSERT_TRUE(Collect({&host, &guest}, 60000)) << host.text << "\n--\n" << guest.text;
  SCOPED_TRACE("host:\n" + host.text + "guest:\n" + guest.text);
  EXPECT_NE(garbage.find("malformed"), std::string::npos) << garbage;
  EXPECT_NE(other.find("protocol " + std::to_string(net::kProtocolVersion + 1)), std::string::npos)
      << other;
  const std::string hostLogLines = Lines(host.text, "log ");
  EXPECT_NE(hostLogLines.find("refused 127.0.0.1:"), std::string::npos);
  EXPECT_NE(hostLogLines.find("joined the game"), std::string::npos);

  ExpectTheDuelsEnd(host, guest, hostLog, guestLog);
  std::filesystem::remove_all(dir);
}

// The same duel through a relay: the host opens a room, the guest joins it by its code, and in
// the middle of the match the guest's link to the relay breaks; it is mended, nothing is lost
// or doubled, and the two end alike.
// The guest plays from the page (its relay transport over frame links) or from the desktop.
void PlayWithTheGuestsLinkBroken(bool pageGuest) {
  const Script duel = DuelTurns();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("branodol-relay-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string hostLog = (dir / "host.events").string();
  const std::string guestLog = (dir / "guest.events").string();
  int portPipe[2], openPipe[2], hostOut[2], guestOut[2], hostGone[2];
  ASSERT_EQ(pipe(hostGone), 0);
  ASSERT_EQ(pipe(portPipe), 0);
  ASSERT_EQ(pipe(openPipe), 0);
  ASSERT_EQ(pipe(hostOut), 0);
  ASSERT_EQ(pipe(guestOut), 0);
  // The relay's port comes once the children run: its thread starts only after the forks, so
  // that no lock of this process is held in theirs.
  auto open = [&portPipe, pageGuest](relay::Member as,
                                     std::string& error) -> std::unique_ptr<net::ITransport> {
    const net::RelayOptions options = FakeRelayOptions(portPipe[0], as);
    net::RelayFailure failure;
    std::unique_ptr<net::ITransport> t;
    if (pageGuest && as == relay::Member::kGuest) {
      net::LinkRelayOptions link;
      static_cast<net::RelayOptions&>(link) = options;
      link.newLink = net::EnetFrameLink::Factory();
      t = net::LinkRelayTransport::Open(link, failure);
    } else {
      t = net::RelayTransport::Open(options, failure);
    }
    error = failure.detail;
    return t;
  };
  Child host, guest;
  host.pid = fork();
  if (host.pid == 0) {
    const OpenLink opening = [&](std::string& error) {
      auto t = open(relay::Member::kHost, error);
      WriteAll(openPipe[1], t ? "open\n" : "failed\n");
      return t;
    };
    RunSide(net::Role::kHost, opening, hostOut[1], -1, hostLog, duel.left, kSpace, "Вася");
  }
  guest.pid = fork();
  if (guest.pid == 0) {
    close(hostGone[1]);
    const OpenLink joining = [&](std::string& error) {
      ReadLine(openPipe[0]);
      return open(relay::Member::kGuest, error);
    };
    RunSide(net::Role::kGuest, joining, guestOut[1], hostGone[0], guestLog, duel.right, {}, "");
  }
  for (int fd :
       {portPipe[0], openPipe[0], openPipe[1], hostOut[1], guestOut[1], hostGone[0], hostGone[1]})
    close(fd);
  host.result = hostOut[0];
  guest.result = guestOut[0];
  net::FakeRelay relay;
  WriteAll(portPipe[1], std::to_string(relay.Port()) + "\n" + std::to_string(relay.Port()) + "\n");
  close(portPipe[1]);

  // Some turns in, the guest's link breaks.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (relay.Stored() < 60 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const size_t storedAtDrop = relay.Stored();
  relay.DropLink(relay::Member::kGuest);

  ASSERT_TRUE(Collect({&host, &guest}, 120000)) << host.text << "\n--\n" << guest.text;
  SCOPED_TRACE("host:\n" + host.text + "guest:\n" + guest.text);
  EXPECT_GE(storedAtDrop, 60u);
  EXPECT_EQ(relay.Resumes(), 1u);
  EXPECT_GT(relay.Stored(), storedAtDrop + 100) << "the link broke too late to matter";
  ExpectTheDuelsEnd(host, guest, hostLog, guestLog);
  std::filesystem::remove_all(dir);
}

TEST(NetworkMatch, ThroughARelayAGuestsBrokenLinkIsMendedMidMatch) {
  for (const bool pageGuest : {false, true}) {
    SCOPED_TRACE(pageGuest ? "the guest plays from the page" : "both play from the desktop");
    PlayWithTheGuestsLinkBroken(pageGuest);
  }
}

}  // namespace

namespace {

// The same duel through a relay, one side's program killed in the middle of the match and
// started again with its seat record: it takes back its place, catches up from the room's log
// and plays on; the two end alike, and every turn check agrees.
TEST(NetworkMatch, ThroughARelayAProgramKilledMidMatchIsStartedAgainAndPlaysOn) {
  const Script duel = DuelTurns();
  for (const relay::Member killed : {relay::Member::kGuest, relay::Member::kHost}) {
    const bool host = killed == relay::Member::kHost;
    SCOPED_TRACE(host ? "the host killed" : "the guest killed");
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("branodol-comeback-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string hostLog = (dir / "host.events").string();
    const std::string guestLog = (dir / "guest.events").string();
    const std::string seatPath = (dir / "seat").string();
    // portPipe: the relay's port for each of the three; dying: the first run is done for;
    // again: the second run may start.
    int portPipe[2], openPipe[2], dying[2], again[2], hostOut[2], guestOut[2], hostGone[2];
    for (int* p : {portPipe, openPipe, dying, again, hostOut, guestOut, hostGone})
      ASSERT_EQ(pipe(p), 0);
    auto open = [&](relay::Member as, bool taking,
                    std::string& error) -> std::unique_ptr<net::ITransport> {
      net::RelayOptions options = FakeRelayOptions(portPipe[0], as);
      if (as == killed) options.seatPath = seatPath;
      if (taking) {
        std::string why;
        options.seat = net::ReadSeat(seatPath, options.rejoinMs, why);
        if (!options.seat) error = "no seat record: " + why;
        if (!options.seat) return nullptr;
      }
      net::RelayFailure failure;
      std::unique_ptr<net::RelayTransport> t = net::RelayTransport::Open(options, failure);
      if (!t) error = failure.detail;
      return t;
    };
    auto run = [&](relay::Member as, bool taking, int out) {
      close(hostGone[as == relay::Member::kHost ? 0 : 1]);
      if (taking) ReadLine(again[0]);
      const OpenLink link = [&](std::string& error) {
        if (as == relay::Member::kGuest && !taking) ReadLine(openPipe[0]);
        auto t = open(as, taking, error);
        if (as == relay::Member::kHost && !taking) WriteAll(openPipe[1], "open\n");
        return t;
      };
      // The first run stops in the flight of its third shot and is killed there, as a crash
      // ends a program, once the relay has what it sent: what a crash loses in flight the other
      // side never sees either, but the script would then type its turns out of step.
      const bool dies = as == killed && !taking;
      std::function<void()> crash = [&] {
        WriteAll(dying[1], "dying\n");
        for (;;) pause();
      };
      auto turns = [&](const std::vector<std::vector<Message>>& all) {
        return dies ? std::vector<std::vector<Message>>(all.begin(), all.begin() + 3) : all;
      };
      if (as == relay::Member::kHost) {
        RunSide(net::Role::kHost, link, out, -1, hostLog, turns(duel.left), kSpace, "Вася", {},
                dies ? crash : nullptr);
      }
      RunSide(net::Role::kGuest, link, out, hostGone[0], guestLog, turns(duel.right), {}, "", {},
              dies ? crash : nullptr);
    };
    Child first, second, other;
    first.pid = fork();
    if (first.pid == 0) run(killed, false, host ? hostOut[1] : guestOut[1]);
    second.pid = fork();
    if (second.pid == 0) run(killed, true, host ? hostOut[1] : guestOut[1]);
    const relay::Member stays = host ? relay::Member::kGuest : relay::Member::kHost;
    other.pid = fork();
    if (other.pid == 0) run(stays, false, host ? guestOut[1] : hostOut[1]);
    for (int fd : {portPipe[0], openPipe[0], openPipe[1], dying[1], again[0], hostOut[1],
                   guestOut[1], hostGone[0], hostGone[1]})
      close(fd);
    second.result = host ? hostOut[0] : guestOut[0];
    other.result = host ? guestOut[0] : hostOut[0];
    net::FakeRelay relay;
    const std::string port = std::to_string(relay.Port()) + "\n";
    WriteAll(portPipe[1], port + port + port);
    close(portPipe[1]);

    pollfd stop{dying[0], POLLIN, 0};
    const bool stopped = poll(&stop, 1, 60000) == 1 && ReadLine(dying[0]) == "dying";
    close(dying[0]);
    for (uint64_t had = ~0ull, i = 0; i < 100 && relay.StoredFrom(killed) != had; ++i) {
      had = relay.StoredFrom(killed);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    kill(first.pid, SIGKILL);
    waitpid(first.pid, nullptr, 0);
    const size_t storedAtKill = relay.Stored();
    WriteAll(again[1], "go\n");
    close(again[1]);

    ASSERT_TRUE(Collect({&second, &other}, 120000)) << second.text << "\n--\n" << other.text;
    const Child& hostSide = host ? second : other;
    const Child& guestSide = host ? other : second;
    SCOPED_TRACE("host:\n" + hostSide.text + "guest:\n" + guestSide.text);
    EXPECT_TRUE(stopped) << "the first run did not come to its third shot";
    EXPECT_EQ(relay.Resumes(), 1u);
    EXPECT_GT(relay.Stored(), storedAtKill + 100) << "killed too late to matter";
    EXPECT_NE(Lines(second.text, "log ").find("took back its place"), std::string::npos);
    ExpectTheDuelsEnd(hostSide, guestSide, hostLog, guestLog);
    EXPECT_FALSE(std::filesystem::exists(seatPath)) << "the seat outlived the match";
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
