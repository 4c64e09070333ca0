/*
 * Maps relay refusals and match endings to translated text through two independent switches that
 * keep no state.
 */
#include "net/relay_failure_text.h"

#include "text/translate.h"

namespace net {

std::string RelayFailureText(const RelayFailure& failure) {
  // No refusal means the relay gave no reason, so this test must come before failure.refused is
  // dereferenced below.
  if (!failure.refused) return Tr("Нет связи с сервером связи.");
  switch (failure.refused->why) {
    case relay::Refusal::kProtocol:
      return Tr("Сервер связи работает с другой версией игры.");
    case relay::Refusal::kMalformed:
      return Tr("Сервер связи не понял запрос.");
    case relay::Refusal::kNoRoom:
      return Tr("Комнаты с таким кодом нет.");
    case relay::Refusal::kRoomFull:
      return Tr("В комнате нет свободного места.");
    case relay::Refusal::kTooManyTries:
      // The number is joined on outside Tr, so the looked-up strings stay fixed: a retryAfterS of
      // 30 puts "30 с." after the translated sentence.
      return Tr("Слишком много попыток. Попробуйте снова через ") +
             std::to_string(failure.refused->retryAfterS) + " " + Tr("с.");
    case relay::Refusal::kTooManyRooms:
      return Tr("С этого адреса открыто слишком много комнат.");
    case relay::Refusal::kTooFast:
      return Tr("Сервер связи не успевает за этой программой.");
    case relay::Refusal::kBadToken:
      return Tr("Сервер связи не узнал участника комнаты.");
    case relay::Refusal::kRoomTooLarge:
      return Tr("Комната переполнена.");
    case relay::Refusal::kServerFull:
      return Tr("Сервер связи переполнен. Попробуйте позже.");
    case relay::Refusal::kClosed:
      return Tr("Комната закрыта.");
  }
  // Reached only by a value that matches no case above, so the player still gets a sentence.
  return Tr("Сервер связи отказал.");
}

std::string RelayEndText(Problem::Kind kind) {
  switch (kind) {
    case Problem::Kind::kRelayRestarted:
      return Tr("Сервер связи перезапущен, матч прерван.");
    case Problem::Kind::kRelayUnreachable:
      return Tr("Нет связи с сервером связи.");
    case Problem::Kind::kRoomClosed:
      return Tr("Сервер связи закрыл комнату.");
    // These kinds are listed instead of using a default, which lets a compiler warn when a new
    // kind is not handled.
    case Problem::Kind::kNone:
    case Problem::Kind::kPeerLeft:
    case Problem::Kind::kBroken:
    case Problem::Kind::kStopped:
    case Problem::Kind::kDiverged:
      break;
  }
  return {};
}

}  // namespace net
