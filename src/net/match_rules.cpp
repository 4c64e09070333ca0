#include "net/match_rules.h"

#include "framework/replay/event_log.h"
#include "resources/version.h"
#include "text/translate.h"

namespace net {

Versions OwnVersions() {
  return {BRANODOL_VERSION, kProtocolVersion, static_cast<uint32_t>(kEventLogVersion),
          tr::CurrentLanguage() == tr::Language::kEnglish ? "en" : "ru"};
}

LockstepSession::Options SessionRules(Role role, bool throughRelay) {
  LockstepSession::Options rules;
  rules.role = role;
  rules.versions = OwnVersions();
  rules.timeoutMs = kNetworkTimeoutMs;
  // Through a relay no stranger holds a slot (the relay lets in one guest, by its code), and a
  // hello crosses two links, each maybe slow and lossy: 2 s is too short for it there. A
  // packet lost on either link waits for its resend with all behind it, so a few seconds of
  // silence are common; a link really lost, the relay says so (the opponent is away).
  if (throughRelay) {
    rules.helloMs = kRelayHelloMs;
    rules.stallMs = kRelayStallMs;
  }
  return rules;
}

}  // namespace net
