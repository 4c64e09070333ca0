// A spectator's match on one machine: host and guest play the recorded cannon duel over
// 127.0.0.1 while the host records the packets of their match in the order it got them, as a
// relay would pass them on. Spectators, each the real game in a process of its own on the test
// host, are fed that stream through a transport in memory (the host's packets as one peer, the
// guest's as another), all at once or in odd chunks, one of them typing keys and commands all
// along: each must reach the players' end state and last frame, send nothing, and say the match
// is over. A stream that is cut, has a gap, a malformed packet or a forged turn check ends
// watching with a message instead.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "app/app_match_probe.h"
#include "framework/framework_ids.h"
#include "framework/replay/forwarding_host.h"
#include "framework/test_host/test_host.h"
#include "net/duel_sides.h"
#include "net/watch_host.h"
#include "net/watch_session.h"
#include "resources/resource_ids.h"

namespace {

using namespace duel;

// The recorded stream, chunk by chunk: each chunk is what one look at the transport finds (a
// look between two chunks finds nothing). After the last packet the host leaves.
class StreamFeed : public net::ITransport {
 public:
  StreamFeed(const std::vector<StreamPacket>& stream, std::vector<size_t> chunks)
      : stream_(stream), chunks_(std::move(chunks)) {}

  bool Next(net::TransportEvent& out, uint32_t) override {
    if (left_ == 0) {
      left_ = chunks_[chunk_++ % chunks_.size()];
      return false;
    }
    --left_;
    if (next_ < stream_.size()) {
      const StreamPacket& p = stream_[next_++];
      out = {net::TransportEvent::Kind::kReceived,
             p.first ? net::kWatchedHost : net::kWatchedGuest,
             p.second,
             {}};
      return true;
    }
    if (hostGone_) return false;
    hostGone_ = true;
    out = {net::TransportEvent::Kind::kDisconnected, net::kWatchedHost, {}, {}};
    return true;
  }
  void Send(net::PeerId, std::vector<uint8_t>) override { ++sent_; }
  void Close(net::PeerId) override {}
  void CloseAll(uint32_t) override {}

  size_t Sent() const { return sent_; }

 private:
  const std::vector<StreamPacket>& stream_;
  std::vector<size_t> chunks_;
  size_t chunk_ = 0, left_ = 0, next_ = 0, sent_ = 0;
  bool hostGone_ = false;
};

// A spectator at the keyboard: every third look for input finds one of its keys or commands,
// each of which would change the match if it counted.
class RestlessHost : public ForwardingHost {
 public:
  explicit RestlessHost(IHost& inner, size_t count) : ForwardingHost(inner) {
    const std::vector<Message> kinds = {
        {Message::Kind::kKeyDown, 'W'},
        {Message::Kind::kChar, 'w'},
        {Message::Kind::kKeyUp, 'W'},
        {Message::Kind::kKeyDown, VK_SPACE},
        {Message::Kind::kChar, ' '},
        {Message::Kind::kKeyUp, VK_SPACE},
        {Message::Kind::kChar, 's'},
        {Message::Kind::kCommand, res::ID_FILE_NEW},
        {Message::Kind::kCommand, res::ID_GAME_HELP},
        {Message::Kind::kCommand, res::ID_APP_ABOUT},
    };
    for (size_t i = 0; i < count; ++i) keys_.push_back(kinds[i % kinds.size()]);
  }
  bool GetMessage(Message& out) override {
    return WaitMessage(out, kWaitForever) == Wait::kMessage;
  }
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override {
    if (++looks_ % 3 == 0 && !keys_.empty()) {
      out = keys_.front();
      keys_.pop_front();
      return Wait::kMessage;
    }
    return inner_.WaitMessage(out, timeoutMs);
  }
  size_t KeysLeft() const { return keys_.size(); }

 private:
  std::deque<Message> keys_;
  size_t looks_ = 0;
};

constexpr size_t kAllAtOnce = std::numeric_limits<size_t>::max();

struct Watcher {
  std::vector<StreamPacket> stream;
  std::vector<size_t> chunks = {kAllAtOnce};
  size_t keys = 0;  // typed by the spectator
};

// One spectator, in a child process, reporting as the sides do.
Child Watch(const Watcher& w) {
  return Spawn([&w](int resultFd) {
    std::string out;
    auto emit = [&out](const std::string& line) { out += line + "\n"; };
    StreamFeed feed(w.stream, w.chunks);
    net::WatchSession session(feed, kVersions);
    TestHost test;
    // Pressed, neither button does anything: ИГРА waits for the players.
    test.ScriptDialog({res::kDlgMenu, {}, w.keys ? res::IDC_MENU_HELP : res::IDC_MENU_PLAY, {}});
    RestlessHost keyboard(test, w.keys);
    const AppMatchProbe match;
    net::WatchHost watch(keyboard, match, session, "K7R-4MX");
    PlayAndReport(watch, test, emit);
    emit("status-bar " + test.StatusText());
    emit("sent " + std::to_string(feed.Sent()));
    emit("keys-left " + std::to_string(keyboard.KeysLeft()));
    WriteAll(resultFd, out);
  });
}

// The report of each case's spectator, all watching at once, or nothing if one did not finish.
// Every spectator must have ended without an error.
template <class Cases>
std::vector<std::string> WatchAll(const Cases& cases) {
  std::vector<Child> children;
  for (const auto& c : cases) children.push_back(Watch(c.watcher));
  std::vector<Child*> all;
  for (Child& child : children) all.push_back(&child);
  if (!Collect(all, 120000)) return {};
  std::vector<std::string> reports;
  for (const Child& child : children) {
    EXPECT_EQ(Lines(child.text, "error "), "") << child.text;
    reports.push_back(child.text);
  }
  return reports;
}

// The duel, played once by host and guest; the host's report, the guest's and their stream.
struct Played {
  std::string host, guest;
  std::vector<StreamPacket> stream;
};

const Played& PlayedDuel() {
  static const Played played = [] {
    Played p;
    const Script duel = DuelTurns();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("branodol-watch-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string streamPath = (dir / "match.stream").string();
    int portPipe[2], goPipe[2];
    if (pipe(portPipe) != 0 || pipe(goPipe) != 0) return p;
    Child host = Spawn([&](int resultFd) {
      RunSide(net::Role::kHost, ListenLink(portPipe[1]), resultFd, -1,
              (dir / "host.events").string(), duel.left, kSpace, "Вася", streamPath);
    });
    Child guest = Spawn([&](int resultFd) {
      RunSide(net::Role::kGuest, ConnectLink(goPipe[0]), resultFd, -1,
              (dir / "guest.events").string(), duel.right, {}, "Петя");
    });
    close(portPipe[1]);
    close(goPipe[0]);
    std::string port;
    char c;
    while (read(portPipe[0], &c, 1) == 1 && c != '\n') port += c;
    close(portPipe[0]);
    WriteAll(goPipe[1], port + "\n");
    close(goPipe[1]);
    EXPECT_TRUE(Collect({&host, &guest}, 60000));
    p.host = host.text;
    p.guest = guest.text;
    p.stream = ReadStream(streamPath);
    std::filesystem::remove_all(dir);
    return p;
  }();
  return played;
}

TEST(WatchMatch, SpectatorsSeeWhatThePlayersSaw) {
  const Played& duel = PlayedDuel();
  SCOPED_TRACE("host:\n" + duel.host + "guest:\n" + duel.guest);
  ASSERT_EQ(Lines(duel.host, "status "), "0\n");
  ASSERT_EQ(Lines(duel.guest, "status "), "0\n");
  const std::string state = Lines(duel.host, "state ");
  const std::string frame = Lines(duel.host, "frame ");
  ASSERT_EQ(state, ExpectedState());
  ASSERT_EQ(Lines(duel.guest, "state "), state);
  ASSERT_EQ(Lines(duel.guest, "frame "), frame);
  ASSERT_GT(duel.stream.size(), 100u);

  const struct {
    const char* what;
    Watcher watcher;
  } cases[] = {
      {"all at once", {duel.stream}},
      {"in odd chunks", {duel.stream, {1, 3, 2, 7, 0, 5, 11}}},
      {"typing all along", {duel.stream, {1, 0, 0}, 600}},
  };
  const std::vector<std::string> reports = WatchAll(cases);
  ASSERT_EQ(reports.size(), std::size(cases));
  for (size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const std::string& report = reports[i];
    EXPECT_EQ(Lines(report, "status "), "0\n");
    EXPECT_EQ(Lines(report, "box "), "Бранодол|Матч окончен.\n");
    EXPECT_EQ(Lines(report, "state "), state);
    EXPECT_EQ(Lines(report, "frame "), frame);
    EXPECT_EQ(Lines(report, "status-bar "), "Просмотр матча K7R-4MX\n");
    EXPECT_EQ(Lines(report, "sent "), "0\n");
    EXPECT_EQ(Lines(report, "keys-left "), "0\n");
  }
}

// The index of the `n`th packet of the host (from 0) that holds a `T`.
template <class T>
size_t NthFromHost(const std::vector<StreamPacket>& stream, size_t n) {
  for (size_t i = 0; i < stream.size(); ++i) {
    if (!stream[i].first) continue;
    const net::Decoded d = net::Decode(stream[i].second.data(), stream[i].second.size());
    if (d.message && std::holds_alternative<T>(*d.message) && n-- == 0) return i;
  }
  return stream.size();
}

TEST(WatchMatch, ABrokenStreamEndsWatchingWithAMessage) {
  const std::vector<StreamPacket>& stream = PlayedDuel().stream;
  ASSERT_GT(stream.size(), 100u);
  const std::string broken = "Бранодол|Поток матча нарушен. Просмотр остановлен.\n";
  const std::string diverged =
      "Бранодол|Игра зрителя разошлась с игрой игроков на ходу 3. Просмотр остановлен.\n";

  std::vector<StreamPacket> cut(stream.begin() + stream.size() / 2, stream.end());
  std::vector<StreamPacket> gap = stream;
  gap.erase(gap.begin() + NthFromHost<net::StreamEvent>(stream, 9));
  std::vector<StreamPacket> malformed = stream;
  malformed.insert(malformed.begin() + NthFromHost<net::StreamEvent>(stream, 9),
                   {true, {0xFF, 0x00}});
  std::vector<StreamPacket> forged = stream;
  {
    std::vector<uint8_t>& bytes = forged[NthFromHost<net::TurnCheck>(stream, 2)].second;
    net::TurnCheck check =
        std::get<net::TurnCheck>(*net::Decode(bytes.data(), bytes.size()).message);
    check.frameHash ^= 1;
    bytes = net::Encode(check);
  }
  const struct {
    const char* what;
    Watcher watcher;
    std::string box;     // its first line
    const char* detail;  // on its next one
  } cases[] = {
      {"joined with the stream cut", {cut, {5}}, broken, "where 0 was due"},
      {"a gap", {gap, {3}}, broken, "stream event 10 where 9 was due"},
      {"a malformed packet", {malformed}, broken, "malformed message from the host"},
      {"a forged turn check", {forged, {4}}, diverged, ""},
  };
  const std::vector<std::string> reports = WatchAll(cases);
  ASSERT_EQ(reports.size(), std::size(cases));
  for (size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const std::string& report = reports[i];
    EXPECT_EQ(Lines(report, "status "), "1\n");
    EXPECT_EQ(Lines(report, "box "), cases[i].box);
    const size_t box = report.find("box ");
    EXPECT_NE(report.find(cases[i].detail, box), std::string::npos) << report;
    EXPECT_NE(Lines(report, "state "), ExpectedState());
  }
}

}  // namespace
