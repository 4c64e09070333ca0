// The page's network options read from its address: the ways to play, the relay and its
// defaults (the page's own host, the WebSocket port, wss over https), the name, and every kind
// of address the page must refuse with a message rather than half-read.
#include "web/play_params.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Way = web::PlayParams::Way;

TEST(PlayParams, ReadsTheWaysAndTheRelay) {
  struct Case {
    const char* query;
    bool secure;
    Way way;
    const char* relay;
    uint16_t port;
    const char* scheme;
    const char* code;
    const char* name;  // nullptr: none
  } cases[] = {
      {"", false, Way::kAlone, "", 0, "ws", "", nullptr},
      {"?lang=en", false, Way::kAlone, "", 0, "ws", "", nullptr},
      {"?host", false, Way::kHost, "games.example", 47812, "ws", "", nullptr},
      {"?host=&name=", true, Way::kHost, "games.example", 47812, "wss", "", nullptr},
      {"?relay=10.0.0.5:9000&host&name=%D0%92%D0%B0%D1%81%D1%8F", false, Way::kHost, "10.0.0.5",
       9000, "ws", "", "Вася"},
      {"?relay=%5B%3A%3A1%5D&join=k7r-4mx&name=Petya+P", false, Way::kJoin, "::1", 47812, "ws",
       "K7R4MX", "Petya P"},
      {"?lang=ru&watch=K7R4MX&relay=relay.example", true, Way::kWatch, "relay.example", 47812,
       "wss", "K7R4MX", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const web::PlayParams p = web::ParsePlayParams(c.query, "games.example", c.secure);
    EXPECT_EQ(p.error, "");
    EXPECT_EQ(p.way, c.way);
    if (c.way == Way::kAlone) continue;
    EXPECT_EQ(p.relayHost, c.relay);
    EXPECT_EQ(p.relayPort, c.port);
    EXPECT_EQ(p.scheme, c.scheme);
    EXPECT_EQ(p.code.Canonical(), c.code);
    EXPECT_EQ(p.name.has_value(), c.name != nullptr);
    if (c.name) {
      EXPECT_EQ(*p.name, c.name);
    }
  }
}

TEST(PlayParams, ThePagesOwnHostLosesItsBrackets) {
  const web::PlayParams p = web::ParsePlayParams("?host", "[::1]", false);
  EXPECT_EQ(p.relayHost, "::1");
}

TEST(PlayParams, RefusesWhatItCannotUse) {
  struct Case {
    std::string query;
    std::string pageHost;
    const char* said;  // a part of the message
  } cases[] = {
      {"?host&join=K7R4MX", "h", "not more"},
      {"?join=K7R4MX&watch=K7R4MX", "h", "not more"},
      {"?host&host", "h", "twice"},
      {"?join=K0R4MX", "h", "room code such as K7R-4MX, not \"K0R4MX\""},
      {"?watch=", "h", "room code"},
      {"?relay=h", "h", "relay needs host"},
      {"?name=X", "h", "name goes with"},
      {"?watch=K7R4MX&name=X", "h", "name goes with"},
      {"?host&relay=h:0", "h", "relay takes HOST"},
      {"?host&relay=h:99999", "h", "relay takes HOST"},
      {"?host&relay=%5Bnot-v6%5D", "h", "relay takes HOST"},
      {"?host&relay=", "h", "relay takes HOST"},
      {"?host", "", "no host name"},
      {"?host&name=" + std::string(web::kMaxNameBytes + 1, 'n'), "h", "name is longer"},
      {"?host&x=" + std::string(web::kMaxQueryBytes, 'x'), "h", "longer than it may be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.substr(0, 60));
    const web::PlayParams p = web::ParsePlayParams(c.query, c.pageHost, false);
    EXPECT_NE(p.error.find(c.said), std::string::npos) << p.error;
    EXPECT_EQ(p.way, Way::kAlone);
  }
}

TEST(PlayParams, ANameIsMadeSafeToShow) {
  // A broken byte becomes U+FFFD; a right-to-left override is dropped; a stray "%" stays.
  const web::PlayParams p = web::ParsePlayParams("?host&name=A%FF%E2%80%AEB%zz", "h", false);
  ASSERT_TRUE(p.name);
  EXPECT_EQ(*p.name,
            "A\xEF\xBF\xBD"
            "B%zz");
}

}  // namespace
