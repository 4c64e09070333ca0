/*
 * Feeds a game from a watched match's stream instead of from its user. WaitMessage reports the
 * game's state to the session, then returns the next stream event or, failing that, a permitted
 * local message. RunModal wraps the menu and answers names dialogs from the session. These paths
 * pump the session themselves, and FailIfOver turns a problem found there into a message box and
 * the end of the program.
 */
#include "net/watch_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/framework_ids.h"
#include "framework/replay/forwarding_dialog.h"
#include "net/names_answer.h"
#include "net/relay_failure_text.h"
#include "resources/menu_resource.h"
#include "resources/resource_ids.h"
#include "text/translate.h"

namespace net {
namespace {

constexpr const char* kWatchingText = N_("Просмотр матча ");  // followed by the room code

// What a spectator's own input may do: close its window, nothing else.
bool IsLocal(const Message& message) {
  switch (message.kind) {
    case Message::Kind::kPaint:
    case Message::Kind::kClose:
      return true;
    case Message::Kind::kCommand:
      return message.code == static_cast<uint32_t>(ID_APP_EXIT);
    default:
      return false;
  }
}

}  // namespace

// The title menu: only ВЫХОД works; ИГРА is chosen once both players have chosen it.
class WatchHost::ReadyMenu : public ForwardingDialog {
 public:
  ReadyMenu(IDialogModel& inner, WatchHost& host) : ForwardingDialog(inner), host_(host) {}

  // Play stays disabled for the user; OnIdle reaches it by calling the inner dialog directly, past
  // this filter.
  bool IsItemEnabled(int id) const override {
    return id == res::IDC_MENU_EXIT && inner_.IsItemEnabled(id);
  }
  void OnCommand(int id) override {
    if (id == res::IDC_MENU_EXIT || id == IDCANCEL) inner_.OnCommand(id);
  }
  uint32_t IdleDueMs() const override {
    // The earlier deadline wins, so the transport's timers are served even while the menu has
    // nothing due.
    return std::min(inner_.IdleDueMs(), host_.session_.IdleMs());
  }
  void OnIdle() override {
    host_.session_.Pump(NetworkWaitMs(host_.inner_));
    // Problems are told here only before the start. Afterwards play is chosen even if a player has
    // left, since names and events already received can still be taken.
    if (!host_.session_.Started()) {
      host_.FailIfOver();
    } else if (!inner_.Ended()) {
      inner_.OnCommand(res::IDC_MENU_PLAY);
    }
  }

 private:
  WatchHost& host_;
};

WatchHost::WatchHost(IHost& inner, const IMatchProbe& match, WatchSession& session,
                     std::string room)
    : ForwardingHost(inner), match_(match), session_(session), room_(std::move(room)) {
  // The link's thread ends the window's wait as soon as it has something for the session.
  session_.SetWake([&inner] { inner.Wake(); });
}

WatchHost::~WatchHost() {
  // The session is only borrowed, so a wake that refers to the inner host must not stay in it.
  session_.SetWake({});
}

void WatchHost::Close() {
  session_.Close(kGoodbyeMs);
}

bool WatchHost::CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) {
  events_ = events;
  if (!inner_.CreateMainWindow(windowSpec, events)) return false;
  SetStatusText({});
  return true;
}

bool WatchHost::GetMessage(Message& out) {
  return WaitMessage(out, kWaitForever) == Wait::kMessage;
}

IHost::Wait WatchHost::WaitMessage(Message& out, uint32_t timeoutMs) {
  // On entry the game has dealt with the previous message, so the turn is settled now. The session
  // needs this moment before TakeEvent, which refuses keys from a side that may not move.
  const TurnCounter::Now now = turns_.Settle(match_, applied_);
  if (now.ended) session_.Check(*now.ended);
  session_.Settle(now.moment);
  const RestTimer timer(inner_, timeoutMs);
  for (uint32_t wait = 0;; wait = NetworkWaitMs(inner_)) {
    session_.Pump(wait);
    if (const std::optional<GameInput> event = session_.TakeEvent()) {
      // Counted as it is handed over: if the third event ends a turn, the next call settles with
      // applied 3.
      ++applied_;
      out = ToMessage(*event);
      return Wait::kMessage;
    }
    // Reached only when no event could be taken, so after a player leaves the remaining events are
    // returned first, one per call.
    FailIfOver();
    Message local;
    const Wait got = inner_.WaitMessage(local, timer.WindowMs(session_.IdleMs()));
    if (got == Wait::kClosed) return got;
    if (got == Wait::kMessage) {
      if (IsLocal(local)) {
        out = local;
        return Wait::kMessage;
      }
      wait = 0;
      continue;
    }
    // Tested last, so even a zero timeout pumps the session and looks at the window once.
    if (timer.Expired()) return Wait::kTimeout;
  }
}

void WatchHost::RunModal(IDialogModel& dialog) {
  const int id = dialog.Template().id;
  if (id == res::kDlgMenu) {
    ReadyMenu menu(dialog, *this);
    inner_.RunModal(menu);
  } else if (id == res::kDlgNames) {
    // Rounds count from 1, the first round the session accepts from a player.
    AnswerNames(dialog, ++namesRound_);
  } else {
    inner_.RunModal(dialog);
  }
}

void WatchHost::AnswerNames(IDialogModel& dialog, uint32_t round) {
  std::optional<std::pair<std::string, std::string>> names;
  const bool came = AwaitNames(
      inner_, events_,
      [&] {
        // Taking comes before the problem check, because a complete pair is still given out after
        // a player has left.
        if ((names = session_.TakeNames(round))) return true;
        FailIfOver();
        session_.Pump(NetworkWaitMs(inner_));
        return false;
      },
      [this] { return session_.IdleMs(); });
  // Leaving here guarantees that names holds a pair when it is dereferenced below.
  if (!came) ExitProcess(0);
  FillNames(dialog, names->first, names->second);
}

void WatchHost::FailIfOver() {
  if (session_.GetProblem().kind != Problem::Kind::kNone) Fail(session_.GetProblem());
}

void WatchHost::SetStatusText(const std::string& text) {
  // The game's own "Ready" says nothing to a spectator; whose turn it is does.
  std::string shown = Tr(kWatchingText) + room_;
  if (!text.empty() && text != Tr("Ready")) shown += "   " + text;
  inner_.SetStatusText(shown);
}

void WatchHost::Fail(const Problem& problem) {
  std::fprintf(stderr, "branodol: %s\n", problem.detail.c_str());
  std::string text;
  int status = 1;
  switch (problem.kind) {
    case Problem::Kind::kNone:
    case Problem::Kind::kPeerLeft:
      // A player's going counts as an ordinary end with status 0, whether or not the game was
      // over; the other endings exit with 1.
      text = match_.Turn().gameOver ? Tr("Матч окончен.") : Tr("Игрок покинул игру.");
      status = 0;
      break;
    case Problem::Kind::kStopped:
      text = Tr("Игрок остановил игру.");
      break;
    case Problem::Kind::kDiverged:
      text = Tr("Игра зрителя разошлась с игрой игроков на ходу ") + std::to_string(problem.turn) +
             ". " + Tr("Просмотр остановлен.");
      break;
    case Problem::Kind::kRelayRestarted:
    case Problem::Kind::kRelayUnreachable:
    case Problem::Kind::kRoomClosed:
      text = RelayEndText(problem.kind);
      break;
    case Problem::Kind::kBroken:
      text = std::string(Tr("Поток матча нарушен.")) + " " + Tr("Просмотр остановлен.") + "\n" +
             problem.detail;
      break;
  }
  inner_.MessageBox(text, res::AppTitle(), {});
  ExitProcess(status);
  std::abort();  // ExitProcess never returns
}

void WatchHost::ExitProcess(int status) {
  // Fail and AnswerNames also end through here, so the link is closed before the process goes.
  session_.Close(kGoodbyeMs);
  inner_.ExitProcess(status);
  std::abort();  // a host's ExitProcess never returns
}

}  // namespace net
