// A server's address as a player types it, on the command line or in the page's address bar:
// "HOST", "HOST:PORT", "[IPV6]" or "[IPV6]:PORT".
#pragma once

#include <cstdint>
#include <string>

namespace net {

// A port from 1 to 65535 in decimal digits.
bool ParsePort(const std::string& text, uint16_t& port);

// Parses HOST[:PORT]; the port defaults to `defaultPort`. False on anything else (an empty
// host, a space or a stray bracket in it, a bad port); `host` and `port` are then unspecified.
bool ParseHostPort(const std::string& text, uint16_t defaultPort, std::string& host,
                   uint16_t& port);

// The other way: HOST[:PORT], an IPv6 address in brackets, the port left out when it is
// `defaultPort`.
std::string ShownHostPort(const std::string& host, uint16_t port, uint16_t defaultPort);

}  // namespace net
