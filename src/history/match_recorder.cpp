/*
 * Stands between the inner host and the game and logs what passes. Until the first names dialog is
 * accepted, lines gather in opening_. After that a new match's lines wait in held_ until a key
 * arrives; then Start opens the file, writes the summary head, the opening and the held lines, and
 * Write goes on straight to log_. Watch follows turns, time and winner between messages, and
 * EndMatch writes them as the file's last lines. A failure drops the log for the rest of the
 * session while messages keep flowing.
 */
#include "history/match_recorder.h"

#include <cstdio>
#include <ctime>

#include "framework/framework_ids.h"
#include "framework/replay/watched_dialog.h"
#include "game/bramorii_doc.h"
#include "history/match_summary.h"
#include "resources/menu_resource.h"
#include "resources/resource_ids.h"
#include "text/translate.h"

namespace history {
namespace {

// The title screen repaints on every expose; a session left there for days must not grow
// without end.
constexpr size_t kMaxOpeningLines = 100000;

bool IsKey(const Message& m) {
  return m.kind == Message::Kind::kKeyDown || m.kind == Message::Kind::kChar ||
         m.kind == Message::Kind::kKeyUp;
}

}  // namespace

MatchRecorder::MatchRecorder(IHost& inner, const IMatchProbe& probe, MatchFolder folder,
                             std::vector<std::string> opening, EventLogWriter::WriteCall write)
    : ForwardingHost(inner),
      probe_(probe),
      folder_(std::move(folder)),
      write_(write),
      opening_(std::move(opening)) {}

MatchRecorder::~MatchRecorder() {
  EndMatch();
}

bool MatchRecorder::CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) {
  events_ = events;
  // The recorder takes the game's place as receiver, so an expose is logged before the game
  // paints. Without a receiver it registers none, since PaintNow uses events_ unchecked.
  return inner_.CreateMainWindow(windowSpec, events ? this : nullptr);
}

bool MatchRecorder::GetMessage(Message& out) {
  Watch();
  if (!inner_.GetMessage(out)) return false;
  Take(out);
  return true;
}

IHost::Wait MatchRecorder::WaitMessage(Message& out, uint32_t timeoutMs) {
  Watch();
  const Wait result = inner_.WaitMessage(out, timeoutMs);
  if (result == Wait::kMessage) Take(out);
  return result;
}

void MatchRecorder::Take(const Message& m) {
  if (m.kind == Message::Kind::kCommand && m.code == res::ID_FILE_NEW) {
    EndMatch();
    Tell();
  } else if (m.kind != Message::Kind::kClose) {
    Write(FormatMessage(m), IsKey(m));
  }
}

void MatchRecorder::PaintNow() {
  Write(FormatMessage(Message{Message::Kind::kPaint}));
  events_->PaintNow();
}

void MatchRecorder::RunModal(IDialogModel& dialog) {
  WatchedDialog watched(dialog);
  inner_.RunModal(watched);
  const DialogAnswer& answer = watched.Answer();
  const std::string line = FormatDialog(answer);
  // Only OK in the names dialog begins a match; a cancelled one is logged like any other answer.
  if (answer.templateId == res::kDlgNames && answer.button == IDOK) {
    // A new match: what came before it is the opening of every later one too.
    EndMatch();
    openingDone_ = true;
    begun_ = true;
    held_ = {line};
  } else {
    Write(line);
  }
}

void MatchRecorder::ExitProcess(int status) {
  // Must come first: the call below does not return, so the destructor cannot be relied on to
  // finish the file.
  EndMatch();
  inner_.ExitProcess(status);
  std::abort();  // a host's ExitProcess never returns
}

void MatchRecorder::Write(const std::string& line, bool key) {
  // Must precede the tests below: Start clears begun_, so the key that opens the file is itself
  // written to log_, right after the held lines.
  if (begun_ && key) Start();
  if (begun_) {
    if (held_.size() < kMaxOpeningLines) held_.push_back(line);
  } else if (log_) {
    log_->Write(line);
    // The message is built before Fail runs, which frees log_ and clears path_.
    if (log_->Failed()) Fail("cannot write " + QuotePath(path_) + ": " + log_->Error());
  } else if (!openingDone_ && !failed_) {
    if (opening_.size() < kMaxOpeningLines) {
      opening_.push_back(line);
    } else {
      Fail("the title screen's log grew too long to keep");
    }
  }
}

void MatchRecorder::Start() {
  begun_ = false;
  // Taken out before anything can fail, so held_ is empty whichever way Start returns.
  const std::vector<std::string> held = std::move(held_);
  held_.clear();
  if (failed_) return;
  const CBRAMORIIDoc* doc = probe_.Match();
  const std::string left = doc ? doc->m_tankLeft.GetName() : std::string();
  const std::string right = doc ? doc->m_tankRight.GetName() : std::string();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string why;
  const std::string path = folder_.Create(local, left, right, why);
  if (path.empty()) return Fail(why);
  // Runs after Create, so the new file counts toward the limit.
  folder_.Prune();
  log_ = write_ ? std::make_unique<EventLogWriter>(write_) : std::make_unique<EventLogWriter>();
  path_ = path;
  if (!log_->Open(path)) return Fail("cannot write " + QuotePath(path) + ": " + log_->Error());
  turns_ = 1;
  leftToMove_ = true;
  startMs_ = endMs_ = inner_.NowMs();
  winner_.clear();
  for (const std::string& l : SummaryHead(left, right)) log_->Write(l);
  for (const std::string& l : opening_) log_->Write(l);
  for (const std::string& l : held) log_->Write(l);
  if (log_->Failed()) Fail("cannot write " + QuotePath(path) + ": " + log_->Error());
}

void MatchRecorder::Watch() {
  // Once winner_ is set, turns and time stand still, so time spent on the statistics screen is not
  // counted. Turns start at 1 and grow with each change of side: left, right, left makes 3.
  if (log_ && winner_.empty()) {
    const TurnInfo turn = probe_.Turn();
    if (turn.matchOn && !turn.gameOver && turn.leftToMove != leftToMove_) {
      leftToMove_ = turn.leftToMove;
      ++turns_;
    }
    endMs_ = inner_.NowMs();
    const CBRAMORIIDoc* doc = probe_.Match();
    if (turn.gameOver && doc) {
      // The statistics screen's rule: the right player won when the left one fell below zero.
      winner_ = (doc->m_tankLeft.GetHealth() < 0 ? doc->m_tankRight : doc->m_tankLeft).GetName();
    }
  }
  // Outside the block above, because a failure has already dropped log_ by the time the player is
  // to be told.
  if (probe_.Turn().gameOver) Tell();
}

void MatchRecorder::EndMatch() {
  // A match begun but not played exists only in held_ and vanishes here. With no log open the rest
  // is skipped, so repeated calls do no harm.
  begun_ = false;
  held_.clear();
  if (!log_) return;
  const long seconds = static_cast<long>((endMs_ - startMs_) / 1000);
  for (const std::string& l : SummaryEnd(winner_, turns_, seconds)) log_->Write(l);
  log_.reset();
  path_.clear();
}

void MatchRecorder::Fail(const std::string& why) {
  // Nothing deletes the file, so the lines that reached it stay in the folder without the closing
  // summary.
  log_.reset();
  path_.clear();
  if (failed_) return;
  failed_ = true;
  std::fprintf(stderr, "branodol: matches are not kept for the rest of this run: %s\n",
               why.c_str());
}

// Once the match is over, so the box never stops a match in play.
void MatchRecorder::Tell() {
  if (!failed_ || told_) return;
  told_ = true;
  inner_.MessageBox(Tr("Матчи этого сеанса не сохраняются: папку матчей не удаётся дописать. "
                       "Подробности - в выводе ошибок."),
                    res::AppTitle(), {});
}

}  // namespace history
