/*
 * Reads a typed server address into a host and a port, and writes one back, leaving out a port the
 * reader can assume.
 */
#include "net/host_port.h"

namespace net {

bool ParsePort(const std::string& text, uint16_t& port) {
  // Five digits make at most 99999, so the sum below cannot overflow before its range is checked.
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

bool ParseHostPort(const std::string& text, uint16_t defaultPort, std::string& host,
                   uint16_t& port) {
  std::string rest;
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    // A position of 1 means empty brackets, "[]".
    if (close == std::string::npos || close == 1) return false;
    host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
    if (host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string::npos) return false;
  } else {
    const size_t colon = text.find(':');
    host = text.substr(0, colon);
    // The colon stays in rest, so "host:" fails on an empty port while plain "host" takes the
    // default. A bare "::1" fails below on its empty host.
    if (colon != std::string::npos) rest = text.substr(colon);
    if (host.empty() || host.find_first_of("[] ") != std::string::npos) return false;
  }
  port = defaultPort;
  if (rest.empty()) return true;
  return rest[0] == ':' && ParsePort(rest.substr(1), port);
}

std::string ShownHostPort(const std::string& host, uint16_t port, uint16_t defaultPort) {
  const std::string shown = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return port == defaultPort ? shown : shown + ":" + std::to_string(port);
}

}  // namespace net
