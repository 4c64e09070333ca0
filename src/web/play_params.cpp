/*
 * Turns a page's query string into a request for a network match, or into an error text. The
 * string is split at '&' and '=' first and each piece decoded after, so an escaped separator stays
 * part of its value. The loop gathers the known parameters; the rules that span several of them,
 * and the choice of relay, wait until it has ended, so the parameters may come in any order.
 */
#include "web/play_params.h"

#include <vector>

#include "net/host_port.h"
#include "relay/protocol/frames.h"
#include "text/utf8.h"

namespace web {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// As a form sends it: '+' a space, "%XX" a byte; a broken escape stays as it is.
std::string Decode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      // "%2B" gives 2 * 16 + 11 = 43, a '+'. The result is not looked at again, so "%252B" becomes
      // the text "%2B" and not a plus.
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Quoted for a message: at most 40 characters, valid UTF-8.
std::string Excerpt(const std::string& value) {
  const std::string repaired = utf8::Repair(value);
  const std::string_view cut = utf8::First(repaired, 40);
  return "\"" + std::string(cut) + (cut.size() < repaired.size() ? "…" : "") + "\"";
}

// Starts from a fresh PlayParams, so nothing read before the error reaches the caller.
PlayParams Fail(std::string why) {
  PlayParams failed;
  failed.error = std::move(why);
  return failed;
}

}  // namespace

PlayParams ParsePlayParams(std::string_view query, std::string_view pageHost, bool secure) {
  if (!query.empty() && query[0] == '?') query.remove_prefix(1);
  if (query.size() > kMaxQueryBytes)
    return Fail("The page's address is longer than it may be (" + std::to_string(kMaxQueryBytes) +
                " bytes)");
  PlayParams params;
  params.scheme = secure ? "wss" : "ws";
  std::optional<std::string> relayValue;
  std::vector<std::string> seen;
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
    const size_t eq = part.find('=');
    // Without a '=' the whole part is the key and its value is empty, which is how a bare "host"
    // is read.
    const std::string key = Decode(part.substr(0, eq));
    const std::string value = eq == std::string_view::npos ? "" : Decode(part.substr(eq + 1));
    // Skipped before the check for repeats, so a parameter unknown here may come twice.
    if (key != "relay" && key != "host" && key != "join" && key != "watch" && key != "name")
      continue;
    for (const std::string& before : seen) {
      if (before == key) return Fail("The page's address gives " + key + " twice");
    }
    seen.push_back(key);
    if (key == "relay") {
      relayValue = value;
    } else if (key == "name") {
      if (value.size() > kMaxNameBytes)
        return Fail("name is longer than " + std::to_string(kMaxNameBytes) + " bytes");
      // An empty name, as the form sends one left blank, leaves the names dialog to ask.
      const std::string name = utf8::DropFormat(utf8::Repair(value));
      // Left unset when empty, so a blank name passes the later checks that refuse a name.
      if (!name.empty()) params.name = name;
    } else {
      // Any earlier host, join or watch has already moved `way` off kAlone, so a second one ends
      // here.
      if (params.way != PlayParams::Way::kAlone)
        return Fail("Give one of host, join=CODE and watch=CODE, not more");
      if (key == "host") {
        params.way = PlayParams::Way::kHost;
        continue;
      }
      const std::optional<relay::RoomCode> code = relay::RoomCode::Parse(value);
      if (!code) return Fail(key + " takes a room code such as K7R-4MX, not " + Excerpt(value));
      params.code = *code;
      params.way = key == "join" ? PlayParams::Way::kJoin : PlayParams::Way::kWatch;
    }
  }
  // With no match asked for, a relay or a name is an error and not silently dropped.
  if (params.way == PlayParams::Way::kAlone) {
    if (relayValue) return Fail("relay needs host, join=CODE or watch=CODE");
    if (params.name) return Fail("name goes with host or join=CODE");
    return params;
  }
  if (params.name && params.way == PlayParams::Way::kWatch)
    return Fail("name goes with host or join=CODE");
  if (relayValue) {
    if (!net::ParseHostPort(*relayValue, relay::kDefaultWsPort, params.relayHost, params.relayPort))
      return Fail("relay takes HOST or HOST:PORT (an IPv6 address in brackets), not " +
                  Excerpt(*relayValue));
  } else {
    std::string host(pageHost);
    // "[::1]" becomes "::1", as relayHost is kept without brackets.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
      host = host.substr(1, host.size() - 2);
    if (host.empty()) return Fail("This page has no host name: give relay=HOST");
    params.relayHost = host;
    params.relayPort = relay::kDefaultWsPort;
  }
  return params;
}

}  // namespace web
