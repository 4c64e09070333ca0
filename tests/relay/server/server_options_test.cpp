// The relay's command line: each option reaches its setting, and a bad one names itself.
#include "relay/server/server_options.h"

#include <gtest/gtest.h>

namespace relay {
namespace {

TEST(RelayOptions, OptionsReachTheirSettings) {
  ServerOptions o;
  std::string error;
  // The list mixes a value in the next argument with one after an equals sign (--shards=3), so
  // both spellings go through one parse. The message is streamed so that a failed parse prints
  // which option it stopped at.
  ASSERT_EQ(ParseServerOptions({"--port",     "50000",
                                "--bind",     "127.0.0.1",
                                "--shards=3", "--rejoin-seconds",
                                "30",         "--rooms-per-address",
                                "4",          "--max-peers",
                                "100",        "--idle-seconds",
                                "120",        "--tries-burst",
                                "5",          "--try-seconds",
                                "2",          "--packets-per-second",
                                "50",         "--packet-burst",
                                "60",         "--log-bytes",
                                "2048",       "--log-entries",
                                "99",         "--ws-port",
                                "8080",       "--ws-per-address",
                                "3",          "--handshake-seconds",
                                "2"},
                               o, error),
            ParseOutcome::kRun)
      << error;
  EXPECT_EQ(o.port, 50000);
  EXPECT_EQ(o.bind, "127.0.0.1");
  EXPECT_EQ(o.shards, 3);
  EXPECT_EQ(o.maxPeers, 100u);
  EXPECT_EQ(o.limits.rejoinSeconds, 30u);
  EXPECT_EQ(o.limits.roomsPerAddress, 4u);
  EXPECT_EQ(o.limits.idleSeconds, 120u);
  EXPECT_EQ(o.limits.triesBurst, 5u);
  EXPECT_EQ(o.limits.trySeconds, 2u);
  EXPECT_EQ(o.limits.packetsPerSecond, 50u);
  EXPECT_EQ(o.limits.packetBurst, 60u);
  EXPECT_EQ(o.limits.logBytes, 2048u);
  EXPECT_EQ(o.limits.logEntries, 99u);
  EXPECT_EQ(o.wsPort, 8080);
  EXPECT_EQ(o.limits.socketsPerAddress, 3u);
  EXPECT_EQ(o.limits.handshakeSeconds, 2u);

  ServerOptions defaults;
  ASSERT_EQ(ParseServerOptions({}, defaults, error), ParseOutcome::kRun);
  EXPECT_EQ(defaults.port, kDefaultPort);
  EXPECT_EQ(defaults.wsPort, kDefaultWsPort);
  EXPECT_TRUE(defaults.wsOptional);
  // o named its WebSocket port while the empty command line did not, and only the unnamed default
  // port is optional.
  EXPECT_FALSE(o.wsOptional);
  ServerOptions off;
  ASSERT_EQ(ParseServerOptions({"--ws-port", "0"}, off, error), ParseOutcome::kRun);
  EXPECT_EQ(off.wsPort, 0);
  ServerOptions anyPorts;
  // With --port 0 and no --ws-port, the WebSocket port becomes kAnyFreePort, whereas an explicit
  // --ws-port 0 stays a plain 0, as the case above shows.
  ASSERT_EQ(ParseServerOptions({"--port", "0"}, anyPorts, error), ParseOutcome::kRun);
  EXPECT_EQ(anyPorts.wsPort, kAnyFreePort);
  // Only the range from 1 to 8 is checked here, not the exact default.
  EXPECT_GE(defaults.shards, 1);
  EXPECT_LE(defaults.shards, 8);
  // Without --shards, as many as the peers need, whatever the cores.
  ServerOptions sized;
  ASSERT_EQ(ParseServerOptions({"--max-peers", "20001"}, sized, error), ParseOutcome::kRun);
  EXPECT_EQ(sized.shards, 6);
  // sized still holds 6 from the parse before, so getting 3 shows that an explicit --shards wins
  // over the count worked out from the peers.
  ASSERT_EQ(ParseServerOptions({"--max-peers", "100", "--shards", "3"}, sized, error),
            ParseOutcome::kRun);
  EXPECT_EQ(sized.shards, 3);
  // Help wins even after a valid option. defaults is only a place to parse into from here on,
  // since its values have been checked above.
  EXPECT_EQ(ParseServerOptions({"--port", "1", "--help"}, defaults, error), ParseOutcome::kHelp);
  EXPECT_EQ(ParseServerOptions({"--version"}, defaults, error), ParseOutcome::kVersion);
}

TEST(RelayOptions, BadOptionsAreNamed) {
  // Each case pairs the arguments with the whole message expected, so the option's name, its range
  // and the quoted value must all match exactly.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--prot", "1"}, "unknown option --prot"},
      {{"--port"}, "--port needs a value"},
      {{"--port", "65536"}, "--port takes a whole number from 0 to 65535, not '65536'"},
      {{"--shards", "0"}, "--shards takes a whole number from 1 to 64, not '0'"},
      {{"--rejoin-seconds", "-5"},
       "--rejoin-seconds takes a whole number from 1 to 3600, not '-5'"},
      {{"--max-peers", "1e3"}, "--max-peers takes a whole number from 0 to 256000, not '1e3'"},
      {{"--rooms-per-address="},
       "--rooms-per-address takes a whole number from 1 to 100000, not ''"},
      {{"--bind", ""}, "--bind needs an address"},
      {{"extra"}, "unknown option extra"},
  };
  // Options and error are new for each case, so a message left by an earlier case cannot make a
  // later one pass.
  for (const auto& [args, want] : cases) {
    ServerOptions o;
    std::string error;
    EXPECT_EQ(ParseServerOptions(args, o, error), ParseOutcome::kError) << want;
    EXPECT_EQ(error, want);
  }
}

}  // namespace
}  // namespace relay
