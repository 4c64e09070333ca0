/*
 * Plays a recorded duel as a network match between forked processes and gathers what each reports.
 * DuelTurns cuts the recording into turns, Spawn forks a process, and RunSide opens its link, sets
 * up the session, stacks the hosts and hands them to PlayAndReport, which runs the game. A side
 * builds its report in memory and writes it to its pipe just before it exits, so a side that is
 * killed earlier leaves no report. Collect drains the pipes and reaps the children, and Lines
 * picks the facts out of the text.
 */
#include "net/duel_sides.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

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
#include "net/enet/enet_transport.h"
#include "net/enet/relay_transport.h"
#include "net/network_host.h"
#include "net/transport.h"
#include "net/turn_script_host.h"
#include "resources/resource_ids.h"

namespace duel {
namespace {

// A packet that does not decode counts as no heartbeat, so the recorder keeps it.
bool IsHeartbeat(const std::vector<uint8_t>& packet) {
  const net::Decoded d = net::Decode(packet.data(), packet.size());
  return d.message && std::holds_alternative<net::Heartbeat>(*d.message);
}

// The host's transport, keeping every packet it sends and gets but keep-alives. Only those
// between the host and the guest it welcomed are the match's; the strangers' are dropped.
class StreamRecorder : public net::ITransport {
 public:
  explicit StreamRecorder(net::ITransport& inner) : inner_(inner) {}

  bool Next(net::TransportEvent& out, uint32_t waitMs) override {
    if (!inner_.Next(out, waitMs)) return false;
    if (out.kind == net::TransportEvent::Kind::kReceived && !IsHeartbeat(out.data))
      packets_.push_back({out.peer, false, out.data});
    return true;
  }
  void Send(net::PeerId peer, std::vector<uint8_t> packet) override {
    const net::Decoded d = net::Decode(packet.data(), packet.size());
    // The guest is known only once a Welcome goes out, but its packets may come earlier. So
    // packets are stored for all peers with their peer id, and Save does the filtering.
    if (d.message && std::holds_alternative<net::Welcome>(*d.message)) guest_ = peer;
    // The copy must be taken before the packet is moved into the inner transport.
    if (!IsHeartbeat(packet)) packets_.push_back({peer, true, packet});
    inner_.Send(peer, std::move(packet));
  }
  void SetWake(std::function<void()> wake) override { inner_.SetWake(std::move(wake)); }
  uint32_t IdleMs() const override { return inner_.IdleMs(); }
  void Close(net::PeerId peer) override { inner_.Close(peer); }
  void CloseAll(uint32_t waitMs) override { inner_.CloseAll(waitMs); }
  std::string Room() const override { return inner_.Room(); }
  uint32_t Spectators() const override { return inner_.Spectators(); }

  // One packet a line: "H" or "G", then its bytes in hex.
  void Save(const std::string& path) const {
    std::ofstream out(path);
    for (const Packet& p : packets_) {
      if (p.peer != guest_) continue;
      out << (p.fromHost ? 'H' : 'G');
      char hex[3];
      for (uint8_t b : p.bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        out << hex;
      }
      out << '\n';
    }
  }

 private:
  struct Packet {
    net::PeerId peer;
    bool fromHost;
    std::vector<uint8_t> bytes;
  };
  net::ITransport& inner_;
  std::vector<Packet> packets_;
  net::PeerId guest_ = 0;
};

// A side started again mid-match has its player type nothing until the game has caught up: the
// keys of a turn handed out meanwhile would be dropped, and the turn lost.
class CatchUpGate : public ForwardingHost {
 public:
  CatchUpGate(IHost& inner, const net::LockstepSession& session)
      : ForwardingHost(inner), session_(session) {}
  bool GetMessage(Message& out) override {
    return WaitMessage(out, kWaitForever) == Wait::kMessage;
  }
  // During catch-up this returns at once, whatever the timeout, and does not ask the inner host,
  // so the scripted keys stay there for later. GetMessage goes through here too, so a blocking
  // read cannot slip past the gate.
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override {
    if (session_.CatchingUp()) return Wait::kTimeout;
    return inner_.WaitMessage(out, timeoutMs);
  }

 private:
  const net::LockstepSession& session_;
};

}  // namespace

const net::Versions kVersions{"test", net::kProtocolVersion, kEventLogVersion, "ru"};

Script DuelTurns() {
  std::ifstream in(BRANODOL_REPLAYS_DIR "/cannon_duel.events");
  std::stringstream text;
  text << in.rdbuf();
  const EventLogParse parsed = ParseEventLog(text.str(), GameResources());
  // EXPECT, since ASSERT cannot be used in a function that returns a value; after a parse error
  // the test is marked failed and the events that were read are still cut into turns.
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  Script script;
  std::vector<Message> turn;
  for (const LoggedEvent& e : parsed.events) {
    if (e.isDialog || e.message().kind == Message::Kind::kPaint) continue;
    turn.push_back(e.message());
    if (e.message().kind == Message::Kind::kKeyUp && e.message().code == VK_SPACE) {
      // Equal counts mean it is the left player's turn: 0 and 0 gives left, 1 and 0 gives right, 1
      // and 1 gives left again.
      auto& side = script.left.size() == script.right.size() ? script.left : script.right;
      side.push_back(std::move(turn));
      // A moved-from vector has no promised contents, so it is emptied before the next turn is
      // gathered.
      turn.clear();
    }
  }
  return script;  // what follows the last shot (the statistics screen's keys) is left out
}

// Takes the first four lines of the file, each ended by a newline as Lines ends its own, so the
// two can be compared as strings. A file that cannot be opened gives an empty string.
std::string ExpectedState() {
  std::ifstream in(BRANODOL_REPLAYS_DIR "/cannon_duel.expected");
  std::string line, out;
  for (int i = 0; i < 4 && std::getline(in, line); ++i) out += line + "\n";
  return out;
}

const std::vector<Message> kSpace = {{Message::Kind::kKeyDown, VK_SPACE},
                                     {Message::Kind::kChar, ' '},
                                     {Message::Kind::kKeyUp, VK_SPACE}};

// A pipe may accept just part of the text, so the rest is offered again from where the last write
// stopped. On an error it gives up, and the reader gets a shortened text.
void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

OpenLink ListenLink(int portFd) {
  return [portFd](std::string& error) -> std::unique_ptr<net::ITransport> {
    net::EnetOptions link;
    link.keepAlive = net::Encode(net::Heartbeat{});
    auto transport = net::EnetTransport::Listen("127.0.0.1", 0, link, error);
    // Written after Listen has returned, so whoever reads the port can connect to it. On failure a
    // 0 is written, so that the reader is not left waiting for a line.
    WriteAll(portFd, std::to_string(transport ? transport->Port() : 0) + "\n");
    return transport;
  };
}

// The read blocks until the host has written its port, which makes the guest wait for the listener
// without any sleep. Reading byte by byte takes nothing beyond the newline.
OpenLink ConnectLink(int goFd) {
  return [goFd](std::string& error) -> std::unique_ptr<net::ITransport> {
    net::EnetOptions link;
    link.keepAlive = net::Encode(net::Heartbeat{});
    std::string port;
    char c;
    while (read(goFd, &c, 1) == 1 && c != '\n') port += c;
    return net::EnetTransport::Connect("127.0.0.1", static_cast<uint16_t>(std::stoi(port)), 3000,
                                       link, error);
  };
}

[[noreturn]] void RunSide(net::Role role, const OpenLink& open, int resultFd, int hostGoneFd,
                          const std::string& recordPath, std::vector<std::vector<Message>> turns,
                          std::vector<Message> afterMatch, const std::string& name,
                          const std::string& streamPath, std::function<void()> afterLastShot) {
  std::string out;
  auto emit = [&out](const std::string& line) { out += line + "\n"; };
  std::string error;
  std::unique_ptr<net::ITransport> transport = open(error);
  net::LockstepSession::Options rules;
  rules.role = role;
  rules.versions = kVersions;
  rules.log = [&emit](const std::string& line) { emit("log " + line); };
  std::unique_ptr<net::LockstepSession> session;
  std::unique_ptr<StreamRecorder> recorder;
  // A failed open leaves a null transport; the cast then yields null as well, so this is skipped
  // and the error is reported below.
  if (const auto* relayLink = dynamic_cast<const net::RelayTransport*>(transport.get())) {
    rules.ownFrames = relayLink->Held();  // a place taken back, as the launcher does
    rules.self = relayLink->Self();
  }
  if (transport) {
    recorder = std::make_unique<StreamRecorder>(*transport);
    session = std::make_unique<net::LockstepSession>(*recorder, rules);
  }
  // A guest that cannot join drops its session, so a failed link and a failed join end in the same
  // error report.
  if (session && role == net::Role::kGuest && !session->Join(3000, error)) session.reset();
  if (!session) {
    emit("error " + error);
    WriteAll(resultFd, out);
    _exit(0);
  }

  TestHost test;
  test.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
  // Reading 0 bytes means that every write end of the pipe is closed, which happens when the
  // processes holding it have ended. A byte read, or 60 seconds without an end, is reported as an
  // error. This process must not hold a write end itself, or the end would never come.
  auto awaitHostGone = [hostGoneFd, &emit] {
    pollfd gone{hostGoneFd, POLLIN, 0};
    char c;
    if (poll(&gone, 1, 60000) != 1 || read(hostGoneFd, &c, 1) != 0) emit("error host not gone");
  };
  // A given afterLastShot wins over waiting for the host; with neither, the script gets no hook.
  TurnScriptHost script(test, role == net::Role::kHost, std::move(turns), std::move(afterMatch),
                        afterLastShot     ? std::move(afterLastShot)
                        : hostGoneFd >= 0 ? std::function<void()>(awaitHostGone)
                                          : nullptr);
  net::NetworkSetup setup;
  setup.role = role;
  setup.name = name;
  if (name.empty()) {
    // No --name: the names dialog opens. What is typed into the host's edit does not count.
    setup.name.reset();
    test.ScriptDialog({res::kDlgNames,
                       {{res::IDC_EDIT_FIRST, "Чужой"}, {res::IDC_EDIT_SECOND, "Петя"}},
                       IDOK,
                       {}});
  }
  const AppMatchProbe match;
  // The stack from the bottom up is test, script, gate, network, recording. The gate must sit
  // between script and network, to hold back the typed keys while the session catches up.
  // Recording on top sees what the network host hands to the game.
  CatchUpGate gate(script, *session);
  net::NetworkHost network(gate, match, *session, setup);
  EventLogWriter log;
  log.Open(recordPath);
  RecordingHost recording(network, log);
  PlayAndReport(recording, test, emit);
  if (!streamPath.empty()) recorder->Save(streamPath);
  emit("turns-left " + std::to_string(script.TurnsLeft()));
  WriteAll(resultFd, out);
  // Ends the forked copy without running destructors or exit handlers, so the test runner's state
  // and unflushed output, inherited from the parent, are not handled twice.
  _exit(0);
}

void PlayAndReport(IHost& top, const TestHost& test,
                   const std::function<void(const std::string&)>& emit) {
  const ServicesScope services(top, SharedTtfFontEngine());
  {
    // The inner block keeps the app alive while its view is read, and ends it before the services
    // are taken down.
    CBRAMORIIApp app;
    // A run that returns reports "none", and one ended by TestExit reports its number. After any
    // of the three endings the state and the frame are still reported, so a failed run can be
    // compared too.
    try {
      app.Run();
      emit("status none");
    } catch (const TestExit& e) {
      emit("status " + std::to_string(e.status));
    } catch (const std::exception& e) {
      emit(std::string("error ") + e.what());
    }
    const auto* view = static_cast<const CBRAMORIIView*>(app.View());
    std::istringstream state(DescribeMatchState(*view));
    for (std::string line; std::getline(state, line);) emit("state " + line);
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(MatchFrameHash(*view)));
    emit(std::string("frame ") + hash);
  }
  for (const std::string& box : test.MessageBoxes()) emit("box " + box);
}

std::vector<StreamPacket> ReadStream(const std::string& path) {
  std::ifstream in(path);
  std::vector<StreamPacket> stream;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // The line "G09ff" gives false and the bytes 0x09 and 0xff: pairs are read from index 1 on,
    // and a lone last digit is ignored.
    StreamPacket p{line[0] == 'H', {}};
    for (size_t i = 1; i + 1 < line.size(); i += 2)
      p.second.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
    stream.push_back(std::move(p));
  }
  return stream;
}

Child Spawn(const std::function<void(int resultFd)>& body) {
  int fds[2];
  Child child;
  if (pipe(fds) != 0) return child;
  child.pid = fork();
  if (child.pid == 0) {
    close(fds[0]);
    body(fds[1]);
    _exit(0);
  }
  // The parent must give up its write end. Otherwise the pipe would stay open after the child
  // ends, and Collect would never read the end of the report.
  close(fds[1]);
  child.result = fds[0];
  return child;
}

bool Collect(std::vector<Child*> children, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  size_t open = children.size();
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    std::vector<pollfd> fds;
    // poll skips a negative fd and leaves its revents at 0, so finished children keep their place
    // and fds[i] always belongs to children[i].
    for (Child* c : children) fds.push_back({c->result, POLLIN, 0});
    // Waits in slices of 100 ms, so that the deadline is checked even when no child writes.
    if (poll(fds.data(), fds.size(), 100) <= 0) continue;
    for (size_t i = 0; i < fds.size(); ++i) {
      // A hang-up is read like data, because the pipe may still hold the end of a report after its
      // writer has gone; the fd is closed only when read returns 0 or fails.
      if (children[i]->result < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = read(children[i]->result, buf, sizeof buf);
      if (n > 0) {
        children[i]->text.append(buf, static_cast<size_t>(n));
      } else {
        close(children[i]->result);
        children[i]->result = -1;
        --open;
      }
    }
  }
  for (Child* c : children) {
    // An fd still open here means the report did not end in time. The kill has to come before
    // waitpid, which would otherwise block on a child that hangs.
    if (c->result >= 0) kill(c->pid, SIGKILL);
    waitpid(c->pid, nullptr, 0);
  }
  return open == 0;
}

std::string Lines(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    // rfind from position 0 matches only at the start of the line. With the prefix "state ", the
    // lines "status 0" and "state x" give just "x" and a newline.
    if (line.rfind(prefix, 0) == 0) out += line.substr(prefix.size()) + "\n";
  }
  return out;
}

}  // namespace duel
