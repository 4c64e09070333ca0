// The event log's text format: every event survives writing and reading back, any bad line
// refuses the whole file with a message naming the line, and the writer puts each line on disk
// as it goes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/framework_ids.h"
#include "framework/replay/event_log.h"
#include "probe_resources.h"

namespace {

// Checks the parser, the formatters, the quoting helpers and the file writer of the event log,
// both against literal text and against each other. The round-trip tests format values, put the
// version line in front and give the result to ParseEventLog along with the probe resources, which
// decide the dialogs and controls a line may name. The refusal table feeds the parser raw text and
// compares how its messages begin. The writer tests read the file back while the writer still has
// it open, so they depend on each line having reached the file by the time Write returns.
std::string Log(const std::string& body) {
  return "branodol-events 1\n" + body;
}

// Binary mode keeps line ends and odd bytes exactly as they were written, so results can be
// compared byte for byte. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EventLog, EveryMessageKindSurvivesTheRoundTrip) {
  // The codes take in both ends of the range: 0, and 0x10FFFF, the highest character code; the
  // refusal table below tries the next one, 1114112. Paint and close are given no code, so for
  // them the comparison is with the default that Message carries.
  const std::vector<Message> messages = {
      {Message::Kind::kKeyDown, 32}, {Message::Kind::kChar, 0x10FFFF},
      {Message::Kind::kKeyUp, 0},    {Message::Kind::kCommand, 57600},
      {Message::Kind::kPaint},       {Message::Kind::kClose},
  };
  std::string text = Log("");
  for (const Message& m : messages) text += FormatMessage(m) + "\n";
  const EventLogParse parsed = ParseEventLog(text, probe::TheResources());
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.events.size(), messages.size());
  for (size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE(FormatMessage(messages[i]));
    EXPECT_FALSE(parsed.events[i].isDialog);
    EXPECT_EQ(parsed.events[i].message().kind, messages[i].kind);
    EXPECT_EQ(parsed.events[i].message().code, messages[i].code);
    EXPECT_EQ(parsed.events[i].line, static_cast<int>(i) + 2);
  }
}

TEST(EventLog, DialogTextsSurviveTheRoundTripWhateverTheirBytes) {
  // These are the texts most likely to break a quoted field on a single line: quotes and
  // backslashes, line ends, control bytes, bytes that are not UTF-8, and one that itself looks
  // like another edit's field. The text with a zero byte is built with its length, 8, because a
  // plain literal would stop at the zero and leave "nul".
  const std::string texts[] = {
      "",
      "Вася",
      "a \"quoted\" name",
      "back\\slash\\",
      "line\nbreak\ttab\r",
      std::string("nul\0byte", 8),
      "\x01\x1f\x7f",
      "\xFF\xFE not UTF-8 \xD0",
      "😀 = 1008=\"x\"",
      "   ",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(QuoteText(text));
    // The second edit has a value too, so a quoting mistake in the first that ran on into its
    // neighbour would show when the texts are compared.
    DialogAnswer answer{
        probe::kDlgNames, IDOK, {{probe::IDC_EDIT_FIRST, text}, {probe::IDC_EDIT_SECOND, "B"}}};
    const std::string line = FormatDialog(answer);
    // A raw newline would make the parser see two lines, the second of them the tail of a text.
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one event, one line";
    const EventLogParse parsed = ParseEventLog(Log(line + "\n"), probe::TheResources());
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.events.size(), 1u);
    const LoggedEvent& e = parsed.events[0];
    EXPECT_TRUE(e.isDialog);
    EXPECT_EQ(parsed.Dialog(e).templateId, probe::kDlgNames);
    EXPECT_EQ(parsed.Dialog(e).button, IDOK);
    EXPECT_EQ(parsed.Dialog(e).texts, answer.texts);
  }
}

TEST(EventLog, AcceptsCommentsBlankLinesCarriageReturnsAndAMissingLastNewline) {
  // Begins with a byte-order mark, as some editors save UTF-8.
  const std::string text =
      "\xEF\xBB\xBF# a match\r\n"
      "\r\n"
      "branodol-events 1\r\n"
      "   \n"
      "# Вася moves\n"
      "  key-down   87  \n"
      "dialog 224 1012\n"
      "dialog 208 2 1008=\"b\"  1006=\"a\" \r\n"
      "close";
  const EventLogParse parsed = ParseEventLog(text, probe::TheResources());
  ASSERT_EQ(parsed.error, "");
  ASSERT_EQ(parsed.events.size(), 4u);
  EXPECT_EQ(parsed.events[0].line, 6);
  EXPECT_EQ(parsed.events[0].message().code, 87u);
  EXPECT_EQ(parsed.Dialog(parsed.events[1]).templateId, probe::kDlgMenu);
  EXPECT_EQ(parsed.Dialog(parsed.events[1]).button, probe::IDC_MENU_PLAY);
  // A dialog line may stop after its button; edits it does not name are left out of the map rather
  // than stored as empty texts.
  EXPECT_TRUE(parsed.Dialog(parsed.events[1]).texts.empty());
  EXPECT_EQ(parsed.Dialog(parsed.events[2]).button, IDCANCEL);
  // The line gives 1008 before 1006, so fields are matched by control number and their order does
  // not matter.
  EXPECT_EQ(parsed.Dialog(parsed.events[2]).texts.at(probe::IDC_EDIT_FIRST), "a");
  EXPECT_EQ(parsed.Dialog(parsed.events[2]).texts.at(probe::IDC_EDIT_SECOND), "b");
  // The last line has no newline after it and must still be read as an event.
  EXPECT_EQ(parsed.events[3].line, 9);
  EXPECT_EQ(parsed.events[3].message().kind, Message::Kind::kClose);
}

TEST(EventLog, ABadLineRefusesTheWholeFileNamingTheLine) {
  struct Case {
    std::string text;
    std::string error;  // the message must start with this
  };
  const std::string good = "branodol-events 1\nkey-down 87\nchar 119\n";
  // Several cases sit just past a limit: 1114112 is one more than the highest character code, and
  // 18446744073709551616 one more than the largest 64-bit seed. Which message a bad field gets
  // depends on the dialog: 1020 is a check box or radio button in dialog 208, so a wrong value
  // there gets that message, while the same number in dialog 224, or the unknown 1099 in 208, gets
  // the message about edit texts.
  const Case cases[] = {
      {"", "line 1: empty file"},
      {"# only a comment\n\n", "line 1: empty file"},
      {"key-down 87\n", "line 1: not a Branodol event log"},
      {"branodol-events\n", "line 1: not a Branodol event log"},
      {"branodol-events 1 extra\n", "line 1: not a Branodol event log"},
      // A byte-order mark counts only at the very start of the file.
      {"\xEF\xBB\xBF\xEF\xBB\xBF" + good, "line 1: not a Branodol event log"},
      {" \xEF\xBB\xBF" + good, "line 1: not a Branodol event log"},
      {"# c\n\xEF\xBB\xBF" + good, "line 2: not a Branodol event log"},
      {"\xEF\xBB\xBF" + good +
           "\xEF\xBB\xBF"
           "close\n",
       "line 4: unknown event \"\xEF\xBB\xBF"
       "close\""},
      {"\xEF\xBB" + good, "line 1: not a Branodol event log"},
      {"# comment\nbranodol-events 2\nkey-down 87\n",
       "line 2: event log version 2 is not supported"},
      {"branodol-events 0\n", "line 1: event log version 0 is not supported"},
      {good + "jump 3\n", "line 4: unknown event \"jump\""},
      {good + "Key-Down 87\n", "line 4: unknown event \"Key-Down\""},
      {good + "\tkey-down 87\n", "line 4: unknown event"},
      {good + "key-down\n", "line 4: \"key-down\" needs one code"},
      {good + "char -1\n", "line 4: \"char\" needs one code"},
      {good + "char +1\n", "line 4: \"char\" needs one code"},
      {good + "char 1114112\n", "line 4: \"char\" needs one code"},
      {good + "char 0x20\n", "line 4: \"char\" needs one code"},
      {good + "command 57600 1\n", "line 4: \"command\" needs one code"},
      {good + "close now\n", "line 4: unexpected text after \"close\""},
      {good + "paint 1\n", "line 4: unexpected text after \"paint\""},
      {good + "dialog\n", "line 4: a dialog needs its template number"},
      {good + "dialog 208\n", "line 4: a dialog needs its template number"},
      {good + "dialog 999 1\n", "line 4: there is no dialog 999"},
      {good + "dialog 208 0\n", "line 4: dialog 208 has no button 0"},
      {good + "dialog 208 1006\n", "line 4: dialog 208 has no button 1006"},  // an edit
      {good + "dialog 208 1012\n", "line 4: dialog 208 has no button 1012"},  // the menu's
      {good + "dialog 224 1 1006=\"a\"\n", "line 4: dialog 224 has no edit 1006"},
      {good + "dialog 208 1 1012=\"a\"\n", "line 4: dialog 208 has no edit 1012"},
      {good + "dialog 208 1 1006=\"a\" 1006=\"b\"\n", "line 4: edit 1006 is given twice"},
      {good + "dialog 208 1 1006\n", "line 4: a dialog's edit text must read"},
      {good + "dialog 208 1 1006=a\n", "line 4: a dialog's edit text must read"},
      {good + "dialog 208 1 1006=\"open\n", "line 4: a dialog's edit text must read"},
      {good + "dialog 208 1 1006=\"a\"b\n", "line 4: a dialog's edit text must read"},
      {good + "dialog 208 1 1006=\"bad \\q\"\n", "line 4: a dialog's edit text must read"},
      {good + "dialog 208 1 1006=\"short \\x4\"\n", "line 4: a dialog's edit text must read"},
      {good + "dialog 208 1 1006=\"hex \\xg0\"\n", "line 4: a dialog's edit text must read"},
      {good + "dialog 208 1 1006=\"ends in \\\n", "line 4: a dialog's edit text must read"},
      {good + "dialog 208 1 1020=2\n", "line 4: a dialog's check box or radio button must read"},
      {good + "dialog 208 1 1020=\"1\"\n",
       "line 4: a dialog's check box or radio button must read"},
      {good + "dialog 208 1 1020\n", "line 4: a dialog's check box or radio button must read"},
      {good + "dialog 208 1 1020=1 1020=0\n", "line 4: control 1020 is given twice"},
      {good + "dialog 208 1 1099=1\n", "line 4: a dialog's edit text must read"},
      {good + "dialog 224 1 1020=1\n", "line 4: a dialog's edit text must read"},
      {good + "seed\n", "line 4: \"seed\" needs one whole number"},
      {good + "seed -1\n", "line 4: \"seed\" needs one whole number"},
      {good + "seed 18446744073709551616\n", "line 4: \"seed\" needs one whole number"},
      {good + "seed 1 2\n", "line 4: \"seed\" needs one whole number"},
      // Only the first bad line is named, and a bad last line still refuses everything.
      {good + "close\nbogus\nworse\n", "line 5: unknown event \"bogus\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const EventLogParse parsed = ParseEventLog(c.text, probe::TheResources());
    // rfind with position 0 can match only at the start, so this asks whether the message begins
    // with the expected text and leaves its ending free. An accepted file fails here as well,
    // since its error is empty and no expected text is.
    EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    EXPECT_TRUE(parsed.events.empty()) << "nothing of a refused file may be used";
  }
}

TEST(EventLog, MessagesQuoteAShortExcerptWithBrokenBytesEscaped) {
  struct Case {
    std::string text;
    size_t maxChars;
    std::string excerpt;
  };
  // A broken sequence is escaped byte by byte and reading goes on right after it: E2 82 followed
  // by z gives two escapes and a plain z. Overlong forms and surrogates count as broken although
  // their bytes have the shape of UTF-8, while a well-formed character is copied unchanged.
  const Case cases[] = {
      {"jump", 80, "jump"},
      {"", 80, ""},
      {"abcdef", 3, "abc..."},
      {"abc", 3, "abc"},     // exactly the limit: nothing was cut
      {"жжжж", 2, "жж..."},  // characters, not bytes, are counted
      {"\xF0\x9F\x98\x80!", 1, "\xF0\x9F\x98\x80..."},
      {"a\"b\\c\n\t\x01\x7F", 80, "a\\\"b\\\\c\\n\\t\\x01\\x7f"},
      {"\xFF\xFEok", 80, "\\xff\\xfeok"},
      {"\xD0", 80, "\\xd0"},                    // cut short at the end
      {"\xE2\x82z", 80, "\\xe2\\x82z"},         // cut short before a letter
      {"\xC0\xAF", 80, "\\xc0\\xaf"},           // an overlong '/'
      {"\xED\xA0\x80", 80, "\\xed\\xa0\\x80"},  // a surrogate
      {"\xEF\xBF\xBD", 80, "\xEF\xBF\xBD"},     // a real U+FFFD stays as it is
      {std::string("a\0b", 3), 80, "a\\x00b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExcerptText(c.text, c.maxChars), c.excerpt);
  }

  // A 10 MB word is not echoed whole.
  const std::string word = "\xFF" + std::string(10 << 20, 'w');
  const EventLogParse parsed = ParseEventLog(Log("close\n" + word + "\n"), probe::TheResources());
  EXPECT_EQ(parsed.error, "line 3: unknown event \"\\xff" + std::string(79, 'w') + "...\"");
}

TEST(EventLog, APathIsQuotedWholeWithItsUnsafeBytesEscaped) {
  // Far longer than an excerpt: the user needs all of a path to find the file.
  const std::string deep = "/tmp/Мои игры/branodol source/" + std::string(120, 'a') + "/кадр 1.bmp";
  struct Case {
    std::string path;
    std::string quoted;
  };
  // Spaces and well-formed UTF-8 stay readable, and only quotes, backslashes, control bytes and
  // broken bytes are escaped. The escape byte before "[2J" matters because a terminal would take
  // the raw sequence as an order to clear the screen.
  const Case cases[] = {
      {deep, "\"" + deep + "\""},
      {"", "\"\""},
      {"a \"b\"\\c", "\"a \\\"b\\\"\\\\c\""},
      {"line\nbreak\x1b[2J", "\"line\\nbreak\\x1b[2J\""},
      {deep + "\xFF\xD0", "\"" + deep + "\\xff\\xd0\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(QuotePath(c.path), c.quoted);
  }
}

// The tests share one fixed path, and TearDown removes the file even after a failed test, so a
// later one does not find old lines there. Where no file was made, the failed removal is ignored.
class EventLogWriterTest : public ::testing::Test {
 protected:
  std::string path = ::testing::TempDir() + "/event_log_writer_test.events";
  void TearDown() override { std::remove(path.c_str()); }
};

TEST_F(EventLogWriterTest, WritesTheVersionFirstAndEachLineAtOnce) {
  EventLogWriter writer;
  ASSERT_TRUE(writer.Open(path));
  EXPECT_EQ(ReadAll(path), "branodol-events 1\n") << "on disk before anything is played";
  // The formatted event has no newline of its own; Write ends the line, as the text read back
  // shows.
  writer.Write(FormatMessage({Message::Kind::kKeyDown, 87}));
  // Read while the writer is still open: a crash now would lose nothing.
  EXPECT_EQ(ReadAll(path), "branodol-events 1\nkey-down 87\n");
  writer.Write(FormatDialog({probe::kDlgNames, IDOK, {{probe::IDC_EDIT_FIRST, "Вася"}}}));
  EXPECT_EQ(ReadAll(path), "branodol-events 1\nkey-down 87\ndialog 208 1 1006=\"Вася\"\n");
  EXPECT_FALSE(writer.Failed());
  EXPECT_EQ(ParseEventLog(ReadAll(path), probe::TheResources()).error, "");
}

TEST_F(EventLogWriterTest, ReportsAPathItCannotOpenAndAFullDisk) {
  EventLogWriter missingDir;
  EXPECT_FALSE(missingDir.Open(::testing::TempDir() + "/no such dir/x.events"));
  // The reason is the system's own text for the error, so the caller can show it as it is.
  EXPECT_EQ(missingDir.Error(), std::strerror(ENOENT));

  // /dev/full can be opened like a file, but writes to it fail for lack of space. Where the system
  // has no such device the rest of the test is skipped; the check of the missing directory has
  // already run by then.
  std::FILE* probe = std::fopen("/dev/full", "w");
  if (!probe) GTEST_SKIP() << "no /dev/full here";
  std::fclose(probe);
  EventLogWriter full;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(full.Open("/dev/full")) << "the version line cannot be written";
  // Writing after a failed Open must be harmless and silent. The capture of stderr began before
  // Open, so it covers both calls.
  full.Write("key-down 87");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(full.Failed());
  EXPECT_EQ(full.Error(), std::strerror(ENOSPC));
  EXPECT_EQ(said, "") << "the caller of Open tells, once; a write after it says nothing more";
}

}  // namespace

TEST(EventLog, TicksAndTheSeedSurviveTheRoundTrip) {
  // Texts are written before ticks, each group here in rising control number, and a tick is
  // written as 1 without quotes.
  DialogAnswer answer{probe::kDlgNames, IDOK, {{probe::IDC_EDIT_FIRST, "Ann"}}};
  answer.checks = {{probe::IDC_COMPUTER_SECOND, true}, {probe::IDC_LEVEL_SECOND_2, true}};
  const std::string line = FormatDialog(answer);
  EXPECT_EQ(line, "dialog 208 1 1006=\"Ann\" 1030=1 1032=1");
  // The seed is the largest 64-bit value, one below the number refused in the table above; a
  // parser that went through a signed or floating type would lose it.
  const EventLogParse parsed = ParseEventLog(
      Log(FormatSeed(18446744073709551615ull) + "\n" + line + "\n" + "dialog 208 1 1020=0\n"),
      probe::TheResources());
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.seed, 18446744073709551615ull);
  ASSERT_EQ(parsed.events.size(), 2u) << "the seed is no event: a replay never acts on it";
  EXPECT_EQ(parsed.Dialog(parsed.events[0]).checks, answer.checks);
  // A box written as 0 is kept as false, which differs from a box the line does not mention.
  EXPECT_EQ(parsed.Dialog(parsed.events[1]).checks,
            (std::map<int, bool>{{probe::IDC_COMPUTER_FIRST, false}}));
}
