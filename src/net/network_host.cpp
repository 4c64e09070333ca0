#include "net/network_host.h"

#include <algorithm>
#include <chrono>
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

constexpr const char* kWaitingText = N_("Ожидание соперника…");
constexpr const char* kStalledText = N_("Нет связи с соперником, ожидание…");
constexpr const char* kAwayText = N_("Соперник потерял связь, ждём его…");
constexpr const char* kCatchingUpText = N_("Возвращение в матч…");
constexpr const char* kRoomText = N_("Комната");  // followed by the room's code
// Followed by the port or the address, then "…".
constexpr const char* kListeningText = N_("Ожидание подключения на порту ");
constexpr const char* kConnectingText = N_("Подключение к ");
// Followed by how many watch.
constexpr const char* kSpectatorsText = N_("Зрителей: ");

// The computer plays no side of a network match: the opponent is the other program's player.
bool IsComputerChoice(int id) {
  switch (id) {
    case res::IDC_COMPUTER_FIRST:
    case res::IDC_COMPUTER_SECOND:
    case res::IDC_LEVEL_FIRST_1:
    case res::IDC_LEVEL_FIRST_2:
    case res::IDC_LEVEL_FIRST_3:
    case res::IDC_LEVEL_SECOND_1:
    case res::IDC_LEVEL_SECOND_2:
    case res::IDC_LEVEL_SECOND_3:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The title menu: ИГРА says "ready" to the peer and ends the menu only once the peer is ready
// too; until then the menu stays up and its other buttons work as ever.
class NetworkHost::ReadyMenu : public ForwardingDialog {
 public:
  ReadyMenu(IDialogModel& inner, NetworkHost& host) : ForwardingDialog(inner), host_(host) {}

  void OnCommand(int id) override {
    if (id == res::IDC_MENU_PLAY) {
      host_.localReady_ = true;
      if (host_.Joined()) host_.session_->SendReady();  // a guest still joining sends it later
      if (!host_.PeerReady()) {
        host_.waiting_ = true;
        host_.Idle(0);
        return;
      }
    }
    inner_.OnCommand(id);
  }
  void OnIdle() override {
    host_.Idle(NetworkWaitMs(host_.inner_));
    // Chosen before this program was started again.
    if (host_.Joined() && host_.session_->LocalReady()) host_.localReady_ = true;
    if (host_.localReady_ && host_.PeerReady() && !inner_.Ended()) {
      host_.waiting_ = false;
      inner_.OnCommand(res::IDC_MENU_PLAY);
    }
  }
  uint32_t IdleDueMs() const override { return std::min(inner_.IdleDueMs(), host_.IdleMs()); }

 private:
  NetworkHost& host_;
};

// The names dialog: only the local player's edit can be changed; OK sends that name and keeps
// the dialog open until the peer's name has come, then ends it with both names in place.
class NetworkHost::OwnNameDialog : public ForwardingDialog {
 public:
  OwnNameDialog(IDialogModel& inner, NetworkHost& host, uint32_t round)
      : ForwardingDialog(inner), host_(host), round_(round) {}

  bool IsItemEnabled(int id) const override {
    if (id == host_.PeerEdit() || (answered_ && id == host_.OwnEdit()) || IsComputerChoice(id))
      return false;
    return inner_.IsItemEnabled(id);
  }
  void OnCommand(int id) override {
    if (answered_ && id != IDCANCEL) return;
    if (id != IDOK) {
      inner_.OnCommand(id);
      return;
    }
    own_ = ToWireText(inner_.GetItemText(host_.OwnEdit()), kMaxNameBytes);
    host_.session_->SendName(round_, own_);
    answered_ = true;
    host_.waiting_ = true;
    host_.Idle(0);
    TryToEnd();
  }
  void OnIdle() override {
    host_.Idle(NetworkWaitMs(host_.inner_));
    TryToEnd();
  }
  uint32_t IdleDueMs() const override { return std::min(inner_.IdleDueMs(), host_.IdleMs()); }

 private:
  void TryToEnd() {
    if (!answered_ || inner_.Ended()) return;
    const std::optional<std::string> peer = host_.session_->TakePeerName(round_);
    if (!peer) return;
    host_.waiting_ = false;
    host_.ShowNotice(Notice::kNone);
    host_.FillOwnAndPeer(inner_, own_, *peer);
  }

  NetworkHost& host_;
  uint32_t round_;
  bool answered_ = false;
  std::string own_;
};

// The rules, about, a message box: the game's own, read as long as the player likes. The session
// is served meanwhile, so the peer's packets do not pile up and strangers are answered on time.
class NetworkHost::ServedDialog : public ForwardingDialog {
 public:
  ServedDialog(IDialogModel& inner, NetworkHost& host) : ForwardingDialog(inner), host_(host) {}

  void OnIdle() override {
    inner_.OnIdle();
    host_.Serve();
  }
  uint32_t IdleDueMs() const override { return std::min(inner_.IdleDueMs(), host_.IdleMs()); }

 private:
  NetworkHost& host_;
};

NetworkHost::NetworkHost(IHost& inner, const IMatchProbe& match, LockstepSession& session,
                         NetworkSetup setup)
    : ForwardingHost(inner),
      match_(match),
      session_(&session),
      setup_(std::move(setup)),
      joined_(true) {
  WakeOnArrival();
}

NetworkHost::NetworkHost(IHost& inner, const IMatchProbe& match, Connector connect,
                         NetworkSetup setup)
    : ForwardingHost(inner),
      match_(match),
      setup_(std::move(setup)),
      connect_(std::move(connect)) {}

NetworkHost::~NetworkHost() {
  FinishConnect();
  if (session_) session_->SetWake({});
}

// The transport's thread ends the window's wait as soon as it has something for the session.
void NetworkHost::WakeOnArrival() {
  IHost& inner = inner_;
  session_->SetWake([&inner] { inner.Wake(); });
}

uint32_t NetworkHost::IdleMs() const {
  if (!session_) return kConnectLookMs;
  if (!joined_) {
    const uint64_t now = inner_.NowMs();
    return std::min(session_->IdleMs(), welcomeDue_ > now
                                            ? static_cast<uint32_t>(std::min<uint64_t>(
                                                  welcomeDue_ - now, kLongestRestMs))
                                            : 0);
  }
  return session_->IdleMs();
}

// A connector on its thread is waited for; one that has not run on the game's thread never will.
void NetworkHost::FinishConnect() {
  if (connecting_.valid() &&
      connecting_.wait_for(std::chrono::seconds(0)) != std::future_status::deferred)
    session_ = connecting_.get().session;
}

void NetworkHost::Close() {
  FinishConnect();
  if (session_) session_->Close(kGoodbyeMs);
}

int NetworkHost::OwnEdit() const {
  return LocalIsLeft() ? res::IDC_EDIT_FIRST : res::IDC_EDIT_SECOND;
}
int NetworkHost::PeerEdit() const {
  return LocalIsLeft() ? res::IDC_EDIT_SECOND : res::IDC_EDIT_FIRST;
}

bool NetworkHost::CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) {
  events_ = events;
  if (!inner_.CreateMainWindow(windowSpec, events)) return false;
  if (connect_) {
    // The window is up, so the player sees the wait; the game's thread keeps it alive.
    const auto policy = setup_.connectInline ? std::launch::deferred : std::launch::async;
    connecting_ = std::async(policy, [connect = connect_] {
      Connected c;
      c.session = connect(c.error);
      return c;
    });
  }
  ShowNotice(Due());
  return true;
}

void NetworkHost::Join(uint32_t waitMs) {
  if (!joinFailure_.empty()) return;
  if (!session_) {
    if (!connecting_.valid()) return;
    const std::future_status status = connecting_.wait_for(std::chrono::milliseconds(waitMs));
    if (status == std::future_status::timeout) return;  // deferred: get() runs it here
    const Connected c = connecting_.get();
    if (!c.session) {
      joinFailure_ = c.error;
      return;
    }
    session_ = c.session;
    WakeOnArrival();
    if (setup_.role == Role::kHost) {  // its room is open: the guest greets
      joined_ = true;
      if (localReady_) session_->SendReady();
      return;
    }
    session_->Greet();
    welcomeDue_ = inner_.NowMs() + kJoinMs;
    waitMs = 0;
  }
  session_->Pump(waitMs);
  std::string error;
  switch (session_->CheckJoin(error)) {
    case LockstepSession::JoinState::kJoined:
      joined_ = true;
      if (localReady_) session_->SendReady();
      return;
    case LockstepSession::JoinState::kRefused:
      joinFailure_ = error;
      return;
    case LockstepSession::JoinState::kPending:
      break;
  }
  if (inner_.NowMs() >= welcomeDue_)
    joinFailure_ = "the host did not answer within " + std::to_string(kJoinMs / 1000) + " s";
}

void NetworkHost::FailJoin(const std::string& why) {
  std::fprintf(stderr, "branodol: %s\n", why.c_str());
  inner_.MessageBox(Tr("Не удалось подключиться к ") + setup_.address + ".\n" + why,
                    res::AppTitle(), {});
  ExitProcess(1);
  std::abort();  // ExitProcess never returns
}

bool NetworkHost::GetMessage(Message& out) {
  return WaitMessage(out, kWaitForever) == Wait::kMessage;
}

NetworkHost::Route NetworkHost::RouteLocal(const Message& message) const {
  switch (message.kind) {
    case Message::Kind::kPaint:
    case Message::Kind::kClose:
      return Route::kPass;
    case Message::Kind::kCommand:
      if (message.code != static_cast<uint32_t>(res::ID_FILE_NEW)) return Route::kPass;
      return CatchingUp() ? Route::kDrop : Route::kStream;
    case Message::Kind::kKeyDown:
    case Message::Kind::kChar:
    case Message::Kind::kKeyUp:
      break;
  }
  if (CatchingUp()) return Route::kDrop;  // the game is not yet where the player left it
  const TurnInfo turn = match_.Turn();
  if (turn.MayMove(LocalIsLeft())) return Route::kStream;
  // Space on the statistics screen ends this side's program; nothing else happens there.
  if (turn.gameOver && message.kind == Message::Kind::kChar && message.code == ' ')
    return Route::kPass;
  return Route::kDrop;
}

void NetworkHost::Settle() {
  if (!Joined()) return;
  const TurnCounter::Now now = turns_.Settle(match_, applied_);
  if (now.ended) session_->SendCheck(*now.ended);
  session_->Settle(now.moment);
}

IHost::Wait NetworkHost::WaitMessage(Message& out, uint32_t timeoutMs) {
  Settle();
  const RestTimer timer(inner_, timeoutMs);
  for (uint32_t wait = 0;; wait = NetworkWaitMs(inner_)) {
    Idle(wait, /*drain=*/true);
    if (const std::optional<GameInput> event =
            Joined() ? session_->TakeEvent() : std::optional<GameInput>()) {
      ++applied_;
      out = ToMessage(*event);
      return Wait::kMessage;
    }
    Message local;
    const Wait got = inner_.WaitMessage(local, timer.WindowMs(IdleMs()));
    if (got == Wait::kClosed) return got;
    if (got == Wait::kMessage) {
      switch (RouteLocal(local)) {
        case Route::kPass:
          out = local;
          return Wait::kMessage;
        case Route::kDrop:
          break;
        case Route::kStream: {
          if (!Joined()) break;  // a guest not yet in the game has no stream to ask
          const GameInput input{local.kind, local.code};
          session_->Submit(input);
          if (setup_.role == Role::kHost) {
            ++applied_;
            out = ToMessage(input);
            return Wait::kMessage;
          }
          break;  // the guest's own input comes back in the stream
        }
      }
      wait = 0;
      continue;
    }
    if (timer.Expired()) return Wait::kTimeout;
  }
}

void NetworkHost::RunModal(IDialogModel& dialog) {
  const int id = dialog.Template().id;
  if (id == res::kDlgMenu) {
    ReadyMenu menu(dialog, *this);
    inner_.RunModal(menu);
    // Ready or not, the status bar shows what the game said once the menu is gone.
    waiting_ = false;
    ShowNotice(Due());
  } else if (id == res::kDlgNames) {
    const uint32_t round = ++namesRound_;
    if (std::optional<std::string> before = Joined() ? session_->OwnName(round) : std::nullopt) {
      AnswerNamesInAdvance(dialog, round, *before);  // answered before this program started again
    } else if (setup_.name) {
      AnswerNamesInAdvance(dialog, round, *setup_.name);
    } else {
      OwnNameDialog names(dialog, *this, round);
      inner_.RunModal(names);
    }
    waiting_ = false;
    ShowNotice(Due());
  } else {
    ServedDialog served(dialog, *this);
    inner_.RunModal(served);
    // A peer that left or broke the rules meanwhile is told only now: the match is lost either
    // way, and a dialog vanishing under the reader's eyes would look like a crash.
    Idle(0, /*drain=*/true);
  }
}

void NetworkHost::MessageBox(const std::string& text, const std::string& caption,
                             const ModalIdle& idle) {
  inner_.MessageBox(text, caption, [&] {
    if (idle) idle();
    Serve();
  });
  Idle(0, /*drain=*/true);  // as after a dialog
}

// --name: no dialog opens; the window stays drawn and its close box works while the peer's
// name is awaited.
void NetworkHost::AnswerNamesInAdvance(IDialogModel& dialog, uint32_t round,
                                       const std::string& name) {
  const std::string own = ToWireText(name, kMaxNameBytes);
  session_->SendName(round, own);
  waiting_ = true;
  std::optional<std::string> peer;
  const bool came = AwaitNames(
      inner_, events_,
      [&] {
        if ((peer = session_->TakePeerName(round))) return true;
        Idle(NetworkWaitMs(inner_));
        return false;
      },
      [this] { return IdleMs(); });
  if (!came) ExitProcess(0);
  FillOwnAndPeer(dialog, own, *peer);
}

void NetworkHost::FillOwnAndPeer(IDialogModel& dialog, const std::string& own,
                                 const std::string& peer) const {
  FillNames(dialog, LocalIsLeft() ? own : peer, LocalIsLeft() ? peer : own);
}

void NetworkHost::Idle(uint32_t waitMs, bool drain) {
  if (!Joined()) {
    Join(waitMs);
    if (!joinFailure_.empty()) FailJoin(joinFailure_);
  } else {
    session_->Pump(waitMs);
    const bool over = session_->GetProblem().kind != Problem::Kind::kNone;
    if (over && !(drain && session_->LeftEventsBehind())) Fail(session_->GetProblem());
  }
  ShowNotice(Due());
}

void NetworkHost::Serve() {
  if (!Joined()) {
    Join(0);
  } else {
    session_->Pump(0);
  }
  ShowNotice(Due());
}

NetworkHost::Notice NetworkHost::Due() const {
  if (!Joined()) return Notice::kConnecting;
  if (session_->CatchingUp()) return Notice::kCatchingUp;
  if (session_->OpponentAway()) return Notice::kAway;
  if (session_->Stalled()) return Notice::kStalled;
  if (setup_.role == Role::kHost && !session_->HasOpponent()) return Notice::kListening;
  return waiting_ ? Notice::kWaiting : Notice::kNone;
}

void NetworkHost::ShowNotice(Notice notice) {
  notice_ = notice;
  ShowStatus();
}

void NetworkHost::ShowStatus() {
  std::string text;
  switch (notice_) {
    case Notice::kNone:
      text = gameStatus_;
      break;
    case Notice::kListening:
      if (const std::string room = session_->Room(); !room.empty()) {
        text = std::string(Tr(kWaitingText)) + " " + Tr(kRoomText) + " " + room;
      } else {
        text = Tr(kListeningText) + std::to_string(setup_.port) + "…";
      }
      break;
    case Notice::kConnecting:
      text = Tr(kConnectingText) + setup_.address + "…";
      break;
    case Notice::kWaiting:
      text = Tr(kWaitingText);
      break;
    case Notice::kStalled:
      text = Tr(kStalledText);
      break;
    case Notice::kAway:
      text = Tr(kAwayText);
      break;
    case Notice::kCatchingUp:
      text = Tr(kCatchingUpText);
      break;
  }
  spectators_ = Joined() ? session_->Spectators() : 0;
  if (spectators_ > 0)
    text += std::string("   ") + Tr(kSpectatorsText) + std::to_string(spectators_);
  if (text == shown_) return;
  shown_ = text;
  inner_.SetStatusText(text);
}

void NetworkHost::SetStatusText(const std::string& text) {
  gameStatus_ = text;
  ShowStatus();
}

// Catching up, the game replays what the players saw already: as fast as it can draw, silent.
void NetworkHost::Sleep(uint32_t ms) {
  if (!CatchingUp()) inner_.Sleep(ms);
}

bool NetworkHost::PlayWave(const uint8_t* data, size_t size) {
  return CatchingUp() || inner_.PlayWave(data, size);
}

void NetworkHost::Fail(const Problem& problem) {
  std::fprintf(stderr, "branodol: %s\n", problem.detail.c_str());
  std::string text;
  int status = 1;
  switch (problem.kind) {
    case Problem::Kind::kNone:
    case Problem::Kind::kPeerLeft:
      text = Tr("Соперник покинул игру");
      status = 0;
      break;
    case Problem::Kind::kDiverged:
      text = Tr("Игры соперников разошлись на ходу ") + std::to_string(problem.turn) + ". " +
             Tr("Игра остановлена.");
      break;
    case Problem::Kind::kBroken:
      text =
          std::string(Tr("Соперник нарушил правила сетевой игры.")) + " " + Tr("Игра остановлена.");
      break;
    case Problem::Kind::kStopped:
      text = Tr("Соперник остановил игру.");
      break;
    case Problem::Kind::kRelayRestarted:
    case Problem::Kind::kRelayUnreachable:
    case Problem::Kind::kRoomClosed:
      text = RelayEndText(problem.kind);
      break;
  }
  inner_.MessageBox(text, res::AppTitle(), {});
  ExitProcess(status);
  std::abort();  // ExitProcess never returns
}

void NetworkHost::ExitProcess(int status) {
  if (session_) session_->Close(kGoodbyeMs);
  inner_.ExitProcess(status);
  std::abort();  // a host's ExitProcess never returns
}

}  // namespace net
