// The recorded cannon duel played as a network match on one machine, one side a child process:
// the duel's keys cut into each side's turns, the sides themselves (the real game with its
// network layer on the test host), and the reading of what each child reports, one fact a line
// ("status", "state", "frame", "box", ...). The host can also record the packets of its match
// with its guest, in the order it got them, as a relay would pass them on to a spectator.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/host.h"
#include "framework/test_host/test_host.h"
#include "net/codec.h"
#include "net/lockstep_session.h"
#include "net/transport.h"

namespace duel {

extern const net::Versions kVersions;
// What the host types on the statistics screen to end its program.
extern const std::vector<Message> kSpace;

struct Script {
  std::vector<std::vector<Message>> left, right;  // each side's turns, in order
};
// The duel's keys, cut into turns at each release of space (a shot), the left player first.
Script DuelTurns();
// The duel's end state, as the headless replay prints it.
std::string ExpectedState();

void WriteAll(int fd, const std::string& text);

// One side, in a child process: the game with its network layer, recorded to `recordPath`.
// `name` answers the names dialog in advance, as --name does; empty, the dialog is answered.
// With `hostGoneFd`, the side waits in its last shot's flight until that pipe's writer (the
// host's process) has ended, so that the host's last turn and its leaving come all at once;
// `afterLastShot`, if set, runs there instead.
// With `streamPath`, the host writes there the packets of its match (see ReadStream). Reports
// on `resultFd`, one fact a line, and ends the process.
// Opens a side's transport to the other side (or to a relay), or says why it could not.
using OpenLink = std::function<std::unique_ptr<net::ITransport>(std::string& error)>;
// A host listening on a port of 127.0.0.1 the system picks, which it writes to `portFd`; a
// guest connecting to the port it reads from `goFd`.
OpenLink ListenLink(int portFd);
OpenLink ConnectLink(int goFd);

[[noreturn]] void RunSide(net::Role role, const OpenLink& open, int resultFd, int hostGoneFd,
                          const std::string& recordPath, std::vector<std::vector<Message>> turns,
                          std::vector<Message> afterMatch, const std::string& name,
                          const std::string& streamPath = {},
                          std::function<void()> afterLastShot = nullptr);

// Runs the game on `top` (which stacks on `test`) to its end and reports how it ended, its end
// state, last frame and message boxes.
void PlayAndReport(IHost& top, const TestHost& test,
                   const std::function<void(const std::string&)>& emit);

// A packet of a recorded match: the host's (true) or the guest's, in the order the host got
// them. Keep-alives and strangers' packets are left out.
using StreamPacket = std::pair<bool, std::vector<uint8_t>>;
std::vector<StreamPacket> ReadStream(const std::string& path);

struct Child {
  pid_t pid = -1;
  int result = -1;  // read end
  std::string text;
};
// Runs `body` in a child process, which reports on the fd it is given.
Child Spawn(const std::function<void(int resultFd)>& body);
// Reads every child's report until all are done, or kills them after `limitMs`.
bool Collect(std::vector<Child*> children, int limitMs);
// The lines of a report that start with `prefix`, without it.
std::string Lines(const std::string& text, const std::string& prefix);

}  // namespace duel
