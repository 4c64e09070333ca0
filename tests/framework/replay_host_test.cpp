// The recording and replaying hosts on the test host: what a session gives the program is
// written down in order, dialogs and repaints included, and a replay hands exactly that back,
// stopping at the first place where the program and the log disagree.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/dialog.h"
#include "framework/framework_ids.h"
#include "framework/replay/event_log.h"
#include "framework/replay/recording_host.h"
#include "framework/replay/replay_host.h"
#include "framework/test_host/test_host.h"
#include "probe_resources.h"

namespace {

// What the program saw, in order: messages, repaints and dialog buttons, as log lines.
struct Journal : IHostEvents {
  // Drive, PaintNow and JournalDialog append to this one list, so the order between messages,
  // repaints and button presses can be compared too.
  std::vector<std::string> seen;
  void PaintNow() override { seen.push_back("paint"); }
};

// A dialog that writes its button and its edits' texts into the journal when pressed.
class JournalDialog : public CDialog {
 public:
  JournalDialog(int templateId, Journal& journal) : CDialog(templateId), journal_(journal) {}
  void OnCommand(int id) override {
    // The line is built before the base class handles the button, so it holds the texts as they
    // were at the press. An empty edit still adds its space: OK with "live" and an empty second
    // edit gives "press 1 live " with a space at the end.
    std::string line = "press " + std::to_string(id);
    for (const DialogControl& c : Template().controls) {
      if (c.kind == ControlKind::kEdit) {
        // Appended in two steps: GCC 12 at -O3 takes " " + text for an overlapping copy.
        line += ' ';
        line += GetItemText(c.id);
      }
    }
    journal_.seen.push_back(line);
    CDialog::OnCommand(id);
  }

 private:
  // Held by reference, so the journal must outlive the dialog.
  Journal& journal_;
};

EventLogParse Parse(const std::string& body) {
  EventLogParse parsed = ParseEventLog("branodol-events 1\n" + body, probe::TheResources());
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so compiles
  // only in a void function.
  EXPECT_EQ(parsed.error, "");
  return parsed;
}

// Drives a host as the message loop would: messages until it has none, a names dialog opened
// whenever a "new" command arrives.
void Drive(IHost& host, Journal& journal) {
  Message m;
  while (host.GetMessage(m)) {
    // Noted before the dialog opens, so a command stands ahead of the repaints and the press it
    // leads to.
    journal.seen.push_back(FormatMessage(m));
    if (m.kind == Message::Kind::kCommand && m.code == probe::ID_FILE_NEW) {
      JournalDialog names(probe::kDlgNames, journal);
      // Runs before the next GetMessage. A replay needs this order, since it stops when the log's
      // next entry answers a dialog and none is open.
      host.RunModal(names);
    }
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(RecordAndReplay, AReplayGivesTheProgramWhatTheRecordingSaw) {
  const CWinApp app(probe::TheResources());  // the dialogs' templates
  const std::string path = ::testing::TempDir() + "/record_and_replay.events";
  Journal recorded;
  {
    // The block destroys the recorder and the writer before the file is read back.
    TestHost window;
    EventLogWriter log;
    ASSERT_TRUE(log.Open(path));
    RecordingHost recorder(window, log);
    ASSERT_TRUE(recorder.CreateMainWindow(WindowSpec{}, &recorded));
    // Posts three messages: key-down 87, char 119 and key-up 87. PostKeyDown and PostChar below
    // post one each.
    window.PostKey('w');
    window.Post({Message::Kind::kPaint});
    window.PostKeyDown(17);
    window.PostCommand(probe::ID_FILE_NEW);
    // The player types the names while the window behind the dialog is exposed twice.
    window.ScriptDialog({probe::kDlgNames,
                         {{probe::IDC_EDIT_FIRST, "Вася \"В\""}, {probe::IDC_EDIT_SECOND, ""}},
                         IDOK,
                         [&window] {
                           window.PaintNow();
                           window.PaintNow();
                         }});
    window.PostChar(' ');
    window.Post({Message::Kind::kClose});
    Drive(recorder, recorded);
  }
  // The two repaints come between the command and the press because they happen while the dialog
  // is open.
  const std::vector<std::string> expected = {
      "key-down 87", "char 119", "key-up 87",           "paint",   "key-down 17", "command 57600",
      "paint",       "paint",    "press 1 Вася \"В\" ", "char 32", "close",
  };
  EXPECT_EQ(recorded.seen, expected);
  // The dialog's line is written where the dialog ended, after its repaints: template 208, button
  // 1 (IDOK), then each edit by its id, with inner quotes escaped. An empty edit is written too.
  EXPECT_EQ(ReadAll(path),
            "branodol-events 1\n"
            "key-down 87\nchar 119\nkey-up 87\npaint\nkey-down 17\ncommand 57600\npaint\npaint\n"
            "dialog 208 1 1006=\"Вася \\\"В\\\"\" 1008=\"\"\n"
            "char 32\nclose\n");

  const EventLogParse parsed = ParseEventLog(ReadAll(path), probe::TheResources());
  ASSERT_EQ(parsed.error, "");
  TestHost headless;  // no scripted dialog, no queued message: everything comes from the log
  ReplayHost replay(headless, parsed);
  Journal replayed;
  ASSERT_TRUE(replay.CreateMainWindow(WindowSpec{}, &replayed));
  // The same loop drives both runs, so a difference between the two journals comes from the host.
  Drive(replay, replayed);
  EXPECT_EQ(replayed.seen, expected);
  EXPECT_EQ(replay.Divergence(), "");
  // Equal journals alone would not show entries left unplayed at the end of the log.
  EXPECT_EQ(replay.Played(), replay.Total());
  EXPECT_TRUE(headless.Dialogs().empty()) << "the log answered, not the inner host";
  std::remove(path.c_str());
}

TEST(RecordAndReplay, ATimedWaitRecordsWhatCameAndNotTheTimeouts) {
  const std::string path = ::testing::TempDir() + "timed_wait.events";
  TestHost host;
  host.PostChar('d');
  {
    EventLogWriter writer;
    ASSERT_TRUE(writer.Open(path));
    RecordingHost recording(host, writer);
    Message m;
    // The first wait finds the queued character and the second finds nothing. Only the first
    // leaves a line in the log, char 100 for 'd'.
    EXPECT_EQ(recording.WaitMessage(m, 500), IHost::Wait::kMessage);
    EXPECT_EQ(recording.NowMs(), 0u) << "a queued message comes without waiting";
    EXPECT_EQ(recording.WaitMessage(m, 500), IHost::Wait::kTimeout);
    EXPECT_EQ(recording.NowMs(), 500u) << "the virtual clock moves on by the timeout";
  }
  EXPECT_EQ(ReadAll(path), "branodol-events 1\nchar 100\n");
  std::remove(path.c_str());
}

TEST(RecordAndReplay, OnlyTheButtonThatEndedADialogIsRecorded) {
  // A button of the menu template that a plain dialog does not end, then Cancel.
  class Stubborn : public IDialogModel {
   public:
    const DialogTemplate& Template() const override {
      return *probe::TheResources().FindDialogTemplate(probe::kDlgNames);
    }
    std::string GetItemText(int id) const override {
      return id == probe::IDC_EDIT_FIRST ? text : "";
    }
    void SetItemText(int id, const std::string& t) override {
      if (id == probe::IDC_EDIT_FIRST) text = t;
    }
    // Once true, ended stays true, so the IDOK after the cancel cannot reopen the dialog.
    void OnCommand(int id) override { ended = ended || id == IDCANCEL; }
    bool Ended() const override { return ended; }
    std::string text;
    bool ended = false;
  };
  class TwoPresses : public TestHost {
   public:
    // Plays the user on whatever model the recorder passes to its inner host; this is how the
    // recorder gets to see each press.
    void RunModal(IDialogModel& d) override {
      d.SetItemText(probe::IDC_EDIT_FIRST, "first");
      d.OnCommand(IDOK);  // refused by this dialog
      d.SetItemText(probe::IDC_EDIT_FIRST, "second");
      d.OnCommand(IDCANCEL);
      d.OnCommand(IDOK);  // after the end: no effect, not recorded
    }
  };
  const std::string path = ::testing::TempDir() + "/two_presses.events";
  {
    TwoPresses window;
    EventLogWriter log;
    ASSERT_TRUE(log.Open(path));
    RecordingHost recorder(window, log);
    Stubborn dialog;
    recorder.RunModal(dialog);
  }
  // Button 2 is IDCANCEL. The text is "second", as it stood at the press that ended the dialog;
  // the refused OK with "first" leaves no line. Edit 1008 is empty because Stubborn returns "" for
  // other ids.
  EXPECT_EQ(ReadAll(path), "branodol-events 1\ndialog 208 2 1006=\"second\" 1008=\"\"\n");
  std::remove(path.c_str());
}

TEST(ReplayHost, HandsTheSessionBackToTheInnerHostWhenTheLogEnds) {
  const CWinApp app(probe::TheResources());  // the dialogs' templates
  TestHost window;
  window.PostKey('d');
  window.ScriptDialog({probe::kDlgNames, {{probe::IDC_EDIT_FIRST, "live"}}, IDOK, {}});
  // Both the log and the window hold input and an answer for the same dialog, with different
  // texts, so the journal tells which source was used.
  ReplayHost replay(window, Parse("char 97\ncommand 57600\ndialog 208 1 1006=\"logged\"\n"));
  Journal journal;
  replay.CreateMainWindow(WindowSpec{}, &journal);
  Message m;
  ASSERT_TRUE(replay.GetMessage(m));
  EXPECT_EQ(FormatMessage(m), "char 97");
  ASSERT_TRUE(replay.GetMessage(m));
  JournalDialog fromLog(probe::kDlgNames, journal);
  replay.RunModal(fromLog);
  // The two messages and the dialog's answer count as one entry each.
  EXPECT_EQ(replay.Played(), 3u);
  // The log is used up: now the inner host's own input and answers count.
  for (const char* want : {"key-down 68", "char 100", "key-up 68"}) {
    ASSERT_TRUE(replay.GetMessage(m));
    EXPECT_EQ(FormatMessage(m), want);
  }
  JournalDialog live(probe::kDlgNames, journal);
  // The window's script is still unused, because the first dialog was answered from the log.
  replay.RunModal(live);
  // The log and the window's queue are both empty by now.
  EXPECT_FALSE(replay.GetMessage(m));
  EXPECT_EQ(journal.seen, (std::vector<std::string>{"press 1 logged ", "press 1 live "}));
  EXPECT_EQ(replay.Divergence(), "");
}

TEST(ReplayHost, StopsWhereTheProgramLeavesTheLog) {
  const CWinApp app(probe::TheResources());  // the dialogs' templates
  struct Case {
    const char* what;
    std::string log;
    int opens;  // the dialog the program opens after the first message, 0 for none
    std::string divergence;
  };
  const Case cases[] = {
      {"a dialog opens where the log has a message", "key-down 32\nkey-up 32\n", probe::kDlgNames,
       "line 3: dialog 208 opened, but the log has key-up 32 here"},
      {"another dialog than the logged one", "key-down 32\ndialog 224 1012\n", probe::kDlgNames,
       "line 3: dialog 208 opened, but the log has dialog 224 here"},
      {"paints are played, then the answer does not fit", "key-down 32\npaint\ndialog 226 1\n",
       probe::kDlgNames, "line 4: dialog 208 opened, but the log has dialog 226 here"},
      {"a button that does not end the dialog", "key-down 32\ndialog 224 1012\n", probe::kDlgMenu,
       "line 3: button 1012 did not end dialog 224"},  // a plain dialog ignores the menu's buttons
      {"the log answers a dialog that is not open", "key-down 32\ndialog 208 1\nchar 32\n", 0,
       "line 3: the log answers dialog 208, but no dialog is open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestHost window;
    window.PostChar('x');  // never reached: a stopped replay gives no more input
    ReplayHost replay(window, Parse(c.log));
    Message m;
    // The first entry is a plain key-down in each case, so the replay always gets past it.
    ASSERT_TRUE(replay.GetMessage(m));
    if (c.opens) {
      CDialog dialog(c.opens);
      try {
        // A mismatch inside RunModal cannot be reported by a return value. The replay ends the
        // process instead, which the test host turns into a TestExit exception, here with status
        // 2. Coming back normally is the failure.
        replay.RunModal(dialog);
        ADD_FAILURE() << "the replay went on inside the dialog";
      } catch (const TestExit& e) {
        EXPECT_EQ(e.status, 2);
      }
    }
    // With no dialog to open, this call is the one that finds the mismatch. In the other cases the
    // replay has stopped already.
    EXPECT_FALSE(replay.GetMessage(m));
    EXPECT_FALSE(replay.GetMessage(m)) << "and it stays stopped";
    EXPECT_EQ(replay.Divergence(), c.divergence);
    // The 'x' is still queued: a stopped replay does not fall back to the inner host, unlike one
    // whose log has simply ended.
    EXPECT_EQ(window.PendingMessages(), 1u);
  }
}

TEST(ReplayHost, SaysWhyItStoppedWhenAsked) {
  TestHost window;
  ReplayHost quiet(window, Parse("dialog 208 1\n"));
  // The third argument turns on the message to stderr; without it the replay stops silently.
  ReplayHost loud(window, Parse("dialog 208 1\n"), true);
  Message m;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(quiet.GetMessage(m));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(loud.GetMessage(m));
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "branodol: replay stopped: line 2: the log answers dialog 208, but no dialog is open\n");
}

TEST(ReplayHost, TicksComeFromTheLogAndALogWithoutThemLeavesEveryBoxUnticked) {
  const CWinApp app(probe::TheResources());  // the dialogs' templates
  struct Case {
    const char* what;
    const char* line;
    // In the order of the template's controls, because the loop below collects them that way.
    std::vector<int> ticked;
  };
  const Case cases[] = {
      {"named ticks",
       "dialog 208 1 1030=1 1033=1",
       {probe::IDC_COMPUTER_SECOND, probe::IDC_LEVEL_SECOND_3}},
      {"an older log with none", "dialog 208 1 1006=\"a\"", {}},
      {"a named 0 unticks", "dialog 208 1 1020=0 1022=1", {probe::IDC_LEVEL_FIRST_2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestHost window;
    ReplayHost replay(window, Parse(std::string(c.line) + "\n"));
    CDialog names(probe::kDlgNames);
    // Ticked before the answer, as the command line pre-ticks them.
    names.SetItemCheck(probe::IDC_COMPUTER_FIRST, true);
    // Both ticks must be gone after the answer unless the log names them. The log's 1022=1 leaves
    // only 1022, and a line with no ticks leaves none.
    names.SetItemCheck(probe::IDC_LEVEL_FIRST_1, true);
    replay.RunModal(names);
    ASSERT_TRUE(names.Ended());
    std::vector<int> ticked;
    for (const DialogControl& control : names.Template().controls) {
      if (names.GetItemCheck(control.id)) ticked.push_back(control.id);
    }
    EXPECT_EQ(ticked, c.ticked);
  }
}

TEST(RecordAndReplay, TheTicksAtTheEndingButtonAreRecordedAndRadioButtonsExcludeEachOther) {
  const CWinApp app(probe::TheResources());
  // The process id keeps test processes that run at the same time from writing to one file.
  const std::string path =
      ::testing::TempDir() + "/ticks_" + std::to_string(::getpid()) + ".events";
  {
    EventLogWriter log;
    ASSERT_TRUE(log.Open(path));
    TestHost window;
    // The script ticks 1031, then 1033 of the same radio group, which clears 1031, then the check
    // box 1030. The log therefore has 1030=1 and 1033=1; boxes left unticked are not written.
    window.ScriptDialog({probe::kDlgNames,
                         {},
                         IDOK,
                         {},
                         {{probe::IDC_LEVEL_SECOND_1, true},
                          {probe::IDC_LEVEL_SECOND_3, true},
                          {probe::IDC_COMPUTER_SECOND, true}}});
    RecordingHost recorder(window, log);
    CDialog names(probe::kDlgNames);
    recorder.RunModal(names);
  }
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "branodol-events 1\ndialog 208 1 1006=\"\" 1008=\"\" 1030=1 1033=1\n");
  std::remove(path.c_str());
}

// A disk with room for g_room more bytes: a write gets what fits, then fails as a full disk.
size_t g_room = 0;
long FillingDisk(int fd, const void* data, size_t size) {
  if (g_room == 0) {
    errno = ENOSPC;
    return -1;
  }
  // A write may be cut short, as on a real disk. With room for 5 bytes, the 10 bytes of "key-up
  // 68" and its newline give a return of 5, and the next call fails with ENOSPC.
  const size_t n = std::min(size, g_room);
  g_room -= n;
  return static_cast<long>(write(fd, data, n));
}

TEST(RecordAndReplay, AFullDiskKeepsTheLogOnWholeLinesAndTellsThePlayerOnce) {
  const std::string path = ::testing::TempDir() + "/full_disk.events";
  const std::string header = "branodol-events 1\n";
  // The first key's down and char lines fit; its key-up is the line that meets the full disk.
  const std::string whole = header + "key-down 68\nchar 100\n";  // the lines that fit
  struct Case {
    size_t room;
    const char* what;
  };
  const Case cases[] = {
      {whole.size(), "the disk fills at the end of a line"},
      {whole.size() + 5, "the disk fills inside \"key-up 68\": cut back"},
      {whole.size() + 9, "one byte short of the newline: cut back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the log is opened, because the header takes its share of the room too.
    g_room = c.room;
    TestHost window;
    Journal seen;
    // Neither 0 nor 1, so an ExitProcess that did not throw would fail the check at the end.
    int status = -1;
    ::testing::internal::CaptureStderr();
    {
      // The writer sends its bytes through the function given here, which lets the test fill the
      // disk at a chosen byte.
      EventLogWriter log(FillingDisk);
      ASSERT_TRUE(log.Open(path));
      RecordingHost recorder(window, log);
      ASSERT_TRUE(recorder.CreateMainWindow(WindowSpec{}, &seen));
      window.PostKey('d');
      window.PostKey('w');
      window.Post({Message::Kind::kClose});
      Drive(recorder, seen);
      try {
        // The program asks to end with 0. The recorder turns that into 1 because the log is
        // incomplete, and the test host throws the status instead of ending the process.
        recorder.ExitProcess(0);
      } catch (const TestExit& e) {
        status = e.status;
      }
      // Only a success is replaced; a status that already reports a failure, such as 3, passes
      // through.
      EXPECT_EQ(recorder.EndStatus(3), 3) << "a failure of its own keeps its status";
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Three messages for each of the two keys and one for the close. Four of them come after the
    // first key's lost key-up.
    EXPECT_EQ(seen.seen.size(), 7u) << "the game goes on with every key";
    EXPECT_EQ(ReadAll(path), whole) << "the log ends on its last whole line";
    const EventLogParse parsed = ParseEventLog(ReadAll(path), probe::TheResources());
    EXPECT_EQ(parsed.error, "") << "what was kept still replays";
    // One newline means one line on stderr, although more events arrive after the write fails.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(std::string("cannot write the event log \"" + path + "\": ") +
                        std::strerror(ENOSPC)),
              std::string::npos)
        << said;
    ASSERT_EQ(window.MessageBoxes().size(), 1u) << "the player is told once";
    EXPECT_NE(window.MessageBoxes()[0].find(std::strerror(ENOSPC)), std::string::npos);
    EXPECT_EQ(status, 1) << "a match recorded only in part does not end with success";
  }
  std::remove(path.c_str());
}

TEST(RecordAndReplay, ARecordingThatWritesEverythingEndsAsTheGameSays) {
  const std::string path = ::testing::TempDir() + "/whole_log.events";
  TestHost window;
  EventLogWriter log;
  ASSERT_TRUE(log.Open(path));
  RecordingHost recorder(window, log);
  window.PostKey('d');
  Journal seen;
  // No close message is needed: the loop ends when the queue is empty.
  Drive(recorder, seen);
  EXPECT_TRUE(window.MessageBoxes().empty());
  // The counterpart of the full disk: with the whole log written, 0 stays 0 and no message box
  // appears.
  EXPECT_EQ(recorder.EndStatus(0), 0);
  std::remove(path.c_str());
}

}  // namespace
