// The bound on ENet's waits for a lost command, on a peer built by hand: waits that doubled past
// the bound come back to it (twice the round trip on a slower link), whether the command waits
// for its acknowledgement or to go again; shorter ones and unsent ones stay as they are; and
// ENet looks for losses again by the first sent command's shortened due time.
#include "enet_link/resend_bound.h"

#include <gtest/gtest.h>

#include <vector>

namespace enet_link {
namespace {

struct Peer {
  ENetPeer peer{};
  std::vector<ENetOutgoingCommand> sent, queued;
  Peer(enet_uint32 roundTrip, std::vector<enet_uint32> sentWaits,
       std::vector<enet_uint32> queuedWaits) {
    peer.roundTripTime = roundTrip;
    enet_list_clear(&peer.sentReliableCommands);
    enet_list_clear(&peer.outgoingCommands);
    sent.resize(sentWaits.size());
    queued.resize(queuedWaits.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      sent[i].sentTime = 100000 + static_cast<enet_uint32>(i) * 500;
      sent[i].roundTripTimeout = sentWaits[i];
      enet_list_insert(enet_list_end(&peer.sentReliableCommands), &sent[i]);
    }
    for (size_t i = 0; i < queued.size(); ++i) {
      queued[i].roundTripTimeout = queuedWaits[i];
      enet_list_insert(enet_list_end(&peer.outgoingCommands), &queued[i]);
    }
    if (!sent.empty()) peer.nextTimeout = sent[0].sentTime + sent[0].roundTripTimeout;
  }
};

std::vector<enet_uint32> Waits(const std::vector<ENetOutgoingCommand>& commands) {
  std::vector<enet_uint32> out;
  for (const ENetOutgoingCommand& c : commands) out.push_back(c.roundTripTimeout);
  return out;
}

TEST(ResendBound, WaitsPastTheBoundComeBackToIt) {
  struct Case {
    const char* name;
    enet_uint32 roundTrip;
    std::vector<enet_uint32> sent, queued;
    std::vector<enet_uint32> wantSent, wantQueued;
  } cases[] = {
      {"a fast link's long waits", 50, {16000, 900, 2000}, {8000, 0}, {2000, 900, 2000}, {2000, 0}},
      {"a link slower than the bound allows twice its round trip",
       1500,
       {12000, 2500},
       {6000},
       {3000, 2500},
       {3000}},
      {"nothing waits long", 400, {1200}, {1600}, {1200}, {1600}},
      {"nothing sent yet", 400, {}, {24000}, {}, {2000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Peer p(c.roundTrip, c.sent, c.queued);
    const enet_uint32 due = p.peer.nextTimeout;
    BoundResends(p.peer);
    EXPECT_EQ(Waits(p.sent), c.wantSent);
    EXPECT_EQ(Waits(p.queued), c.wantQueued);
    if (!p.sent.empty()) {
      EXPECT_EQ(p.peer.nextTimeout, p.sent[0].sentTime + c.wantSent[0]);
      EXPECT_LE(p.peer.nextTimeout, due);
    }
  }
}

}  // namespace
}  // namespace enet_link
