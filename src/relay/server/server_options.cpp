/*
 * Drives both parsing and the help text from one table of numeric options, so a new row reaches
 * both at once. ParseServerOptions sets the machine-dependent defaults, applies the arguments from
 * left to right, and then derives the settings that depend on which options were given. Only
 * --bind, --help and --version are handled outside the table.
 */
#include "relay/server/server_options.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace relay {
namespace {

// One row: its range is checked by the parser, not by set, and get exists only so that the help
// can print the default.
struct NumberOption {
  const char* name;
  const char* value;  // the value's name in --help
  const char* meaning;
  uint64_t min, max;
  std::function<void(ServerOptions&, uint64_t)> set;
  std::function<uint64_t(const ServerOptions&)> get;
};

// Builds a row's set function from a member pointer. The cast narrows to the field's own type, so
// the row's maximum has to fit it.
template <typename T>
auto Setter(T Limits::*field) {
  return [field](ServerOptions& o, uint64_t v) { o.limits.*field = static_cast<T>(v); };
}
template <typename T>
auto Getter(T Limits::*field) {
  return [field](const ServerOptions& o) { return static_cast<uint64_t>(o.limits.*field); };
}

// Built once, on first use, and then only read. Row order is the order of the help text, and
// pointers to rows stay valid because the table never changes.
const std::vector<NumberOption>& Numbers() {
  static const std::vector<NumberOption> table = {
      {"--port", "PORT", "UDP port of the first shard; shard i listens on PORT+i (0: any free)", 0,
       65535, [](ServerOptions& o, uint64_t v) { o.port = static_cast<uint16_t>(v); },
       [](const ServerOptions& o) { return uint64_t{o.port}; }},
      {"--ws-port", "PORT",
       "TCP port for browsers, WebSocket (0: none; with --port 0 and no --ws-port, any free one)",
       0, 65535, [](ServerOptions& o, uint64_t v) { o.wsPort = static_cast<int>(v); },
       [](const ServerOptions& o) { return static_cast<uint64_t>(o.wsPort); }},
      {"--shards", "N",
       "ports, each with up to 4000 peers (default: enough for --max-peers, else one a core up"
       " to 8); one thread a core serves them",
       1, kMaxShards, [](ServerOptions& o, uint64_t v) { o.shards = static_cast<int>(v); },
       [](const ServerOptions& o) { return static_cast<uint64_t>(o.shards); }},
      {"--max-peers", "N", "connections in all (0: 4000 per shard)", 0, 4000 * kMaxShards,
       [](ServerOptions& o, uint64_t v) { o.maxPeers = static_cast<uint32_t>(v); },
       [](const ServerOptions& o) { return uint64_t{o.maxPeers}; }},
      {"--ws-per-address", "N", "WebSocket connections one address may hold", 1, 100000,
       Setter(&Limits::socketsPerAddress), Getter(&Limits::socketsPerAddress)},
      {"--handshake-seconds", "S", "time a WebSocket connection has for its upgrade", 1, 60,
       Setter(&Limits::handshakeSeconds), Getter(&Limits::handshakeSeconds)},
      {"--rejoin-seconds", "S", "how long a member whose link dropped keeps its place", 1, 3600,
       Setter(&Limits::rejoinSeconds), Getter(&Limits::rejoinSeconds)},
      {"--idle-seconds", "S", "a room with no game packet for this long closes", 10, 86400,
       Setter(&Limits::idleSeconds), Getter(&Limits::idleSeconds)},
      {"--rooms-per-address", "N", "rooms one address may hold open", 1, 100000,
       Setter(&Limits::roomsPerAddress), Getter(&Limits::roomsPerAddress)},
      {"--tries-burst", "N", "wrong room codes one address may try at once", 1, 1000,
       Setter(&Limits::triesBurst), Getter(&Limits::triesBurst)},
      {"--try-seconds", "S", "then one more wrong code every this many seconds", 1, 3600,
       Setter(&Limits::trySeconds), Getter(&Limits::trySeconds)},
      {"--packets-per-second", "N", "packets a connection may send, sustained", 1, 1000,
       Setter(&Limits::packetsPerSecond), Getter(&Limits::packetsPerSecond)},
      {"--packet-burst", "N", "packets a connection may send at once", 1, 100000,
       Setter(&Limits::packetBurst), Getter(&Limits::packetBurst)},
      {"--log-bytes", "BYTES", "game bytes one room may store", 1024, uint64_t{1} << 30,
       Setter(&Limits::logBytes), Getter(&Limits::logBytes)},
      {"--log-entries", "N", "game packets one room may store", 16, 1 << 24,
       Setter(&Limits::logEntries), Getter(&Limits::logEntries)},
      {"--total-log-bytes", "BYTES", "what all rooms may store together, 64 bytes a packet counted",
       1 << 20, uint64_t{1} << 40, Setter(&Limits::totalLogBytes), Getter(&Limits::totalLogBytes)},
  };
  return table;
}

// Accepts plain decimal digits only: a sign, a space or a suffix such as 10k fails. On failure
// value may hold a partial result, so callers must look at the return value first.
bool ParseNumber(const std::string& text, uint64_t& value) {
  // Twelve digits stay far below what uint64_t holds, so the sum below cannot overflow.
  if (text.empty() || text.size() > 12) return false;
  value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + static_cast<uint64_t>(ch - '0');
  }
  return true;
}

}  // namespace

// Fields that no argument names keep what the caller put in them, except the shard count and the
// WebSocket settings. Options take effect as they are read, so after kHelp, kVersion or kError
// some may already be changed. When an option is repeated, the last one wins.
ParseOutcome ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options,
                                std::string& error) {
  options.shards = DefaultShards();
  options.wsPort = kDefaultWsPort;
  bool shardsGiven = false;
  bool wsGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool inlineValue = false;
    // Splits --port=4000 into --port and 4000. Only names starting with two dashes are split, so a
    // stray a=b is reported whole.
    if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      inlineValue = true;
    }
    // Returns at once, so arguments after it are not checked.
    if (name == "--help" || name == "-h") return ParseOutcome::kHelp;
    if (name == "--version") return ParseOutcome::kVersion;
    const bool isBind = name == "--bind";
    const NumberOption* number = nullptr;
    for (const NumberOption& o : Numbers())
      if (name == o.name) number = &o;
    if (!isBind && !number) {
      error = "unknown option " + name;
      return ParseOutcome::kError;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return ParseOutcome::kError;
      }
      // The next argument is consumed whatever it looks like: in --port --help, the second word is
      // the value, and fails as a number.
      value = args[++i];
    }
    if (isBind) {
      // Reached by --bind= or a quoted empty argument. An empty address would mean every address,
      // which is what leaving the option out says.
      if (value.empty()) {
        error = "--bind needs an address";
        return ParseOutcome::kError;
      }
      options.bind = value;
      continue;
    }
    uint64_t n = 0;
    // Must come before set, whose casts would wrap: 65536 as a port would turn into 0, which means
    // any free one.
    if (!ParseNumber(value, n) || n < number->min || n > number->max) {
      error = name + " takes a whole number from " + std::to_string(number->min) + " to " +
              std::to_string(number->max) + ", not '" + value + "'";
      return ParseOutcome::kError;
    }
    number->set(options, n);
    // Remembers that the option was named, since a value equal to the default looks the same
    // afterwards.
    shardsGiven = shardsGiven || name == "--shards";
    wsGiven = wsGiven || name == "--ws-port";
  }
  // A relay on any free UDP ports (a test's, a load run's) would not take a fixed TCP one. One
  // not told of WebSocket at all still serves its desktop players when the default is taken.
  if (!wsGiven && options.port == 0) options.wsPort = kAnyFreePort;
  // A port asked for by name must open or the start fails; a default one may be missing.
  options.wsOptional = !wsGiven;
  // The threads follow the cores; the ports only need to hold the peers.
  if (!shardsGiven && options.maxPeers > 0) {
    // Read from the defaults, as no option changes it.
    const uint32_t perShard = Limits{}.peersPerShard;
    // Rounds up: 10,000 peers need (10,000 + 3,999) / 4,000 = 3 shards. The largest --max-peers,
    // 4,000 times kMaxShards, gives exactly kMaxShards.
    options.shards = static_cast<int>((options.maxPeers + perShard - 1) / perShard);
  }
  return ParseOutcome::kRun;
}

std::string ServerUsage() {
  // These two must match the start of ParseServerOptions, because the struct's own defaults
  // differ: one shard and no WebSocket port.
  ServerOptions defaults;
  defaults.shards = DefaultShards();
  defaults.wsPort = kDefaultWsPort;
  std::string text =
      "Usage: branodol-relay [OPTION]...\n"
      "Relays network matches of Branodol between players who cannot reach each other\n"
      "directly; they meet by a room code. Log lines go to stderr.\n\n"
      "  --bind ADDRESS\n        listen on this IPv4 address only (default: every address)\n";
  for (const NumberOption& o : Numbers()) {
    text += std::string("  ") + o.name + " " + o.value + "\n        " + o.meaning + " (default " +
            std::to_string(o.get(defaults)) + ")\n";
  }
  text +=
      "  -h, --help\n        print this help and exit\n"
      "  --version\n        print the version and exit\n";
  return text;
}

}  // namespace relay
