// The edit field's text handling: UTF-8 editing by code point, repair of bad input, caret
// placement by the mouse and horizontal auto-scroll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_fake_metrics.h"
#include "framework/widgets/dialog_edit.h"
#include "text/utf8.h"

namespace {

using dlg::EditControl;

// U+FFFD, the replacement character, as its three UTF-8 bytes. It counts as one code point, so one
// caret step crosses it.
const std::string kFffd = "\xEF\xBF\xBD";

// The invariants every operation must keep.
void ExpectSound(const EditControl& e) {
  // Repair replaces malformed bytes, so text that comes back unchanged was already valid.
  EXPECT_EQ(utf8::Repair(e.Text()), e.Text()) << "text is not valid UTF-8";
  // This has to be an ASSERT: it leaves the helper before the indexing below can read beyond the
  // text. It does not end the calling test.
  ASSERT_LE(e.Caret(), e.Text().size());
  // At the very end there is no byte to inspect, and the end is itself a valid boundary.
  if (e.Caret() < e.Text().size()) {
    EXPECT_NE(static_cast<unsigned char>(e.Text()[e.Caret()]) & 0xC0, 0x80)
        << "caret inside a code point";
  }
}

// One editing step and the state after it.
struct Step {
  enum Op { kType, kBackspace, kDelete, kLeft, kRight, kHome, kEnd } op;
  // Read only for kType; the other operations leave it empty.
  std::string typed;
};

struct EditCase {
  const char* name;
  std::string initial;
  std::vector<Step> steps;
  std::string text;
  // EditControl::Caret() counts bytes, so the test converts before comparing. Code points keep the
  // table readable for text that mixes lengths.
  size_t caret;  // in code points
};

TEST(DialogEdit, EditsByCodePoint) {
  using S = Step;
  // SetText leaves the caret at the end, which is why a lone Backspace turns "Привет" into
  // "Приве". In malformed input, C0 can never begin a sequence and the 80 after it is stray, so
  // they give two replacements. E2 82 is the valid start of a three-byte sequence cut short, so it
  // gives only one.
  const std::vector<EditCase> cases = {
      {"type cyrillic", "", {{S::kType, "Привет"}}, "Привет", 6},
      {"backspace removes one cyrillic letter", "Привет", {{S::kBackspace, ""}}, "Приве", 5},
      {"backspace removes a whole emoji", "a😀b", {{S::kLeft, ""}, {S::kBackspace, ""}}, "ab", 1},
      {"delete removes a whole emoji",
       "a😀b",
       {{S::kHome, ""}, {S::kRight, ""}, {S::kDelete, ""}},
       "ab",
       1},
      {"backspace at the start does nothing", "Юг", {{S::kHome, ""}, {S::kBackspace, ""}}, "Юг", 0},
      {"delete at the end does nothing", "Юг", {{S::kDelete, ""}}, "Юг", 2},
      {"left stops at the start", "ab", {{S::kLeft, ""}, {S::kLeft, ""}, {S::kLeft, ""}}, "ab", 0},
      {"right stops at the end", "ab", {{S::kHome, ""}, {S::kEnd, ""}, {S::kRight, ""}}, "ab", 2},
      {"type in the middle", "Иан", {{S::kLeft, ""}, {S::kLeft, ""}, {S::kType, "в"}}, "Иван", 2},
      {"control characters are dropped", "", {{S::kType, "a\tb\nc\x7F"}}, "abc", 3},
      {"typed malformed bytes become U+FFFD",
       "",
       {{S::kType, "x\xC0\x80"}},
       "x" + kFffd + kFffd,
       3},
      {"a cut-short sequence is one U+FFFD, one step of the caret",
       "",
       {{S::kType, "x\xE2\x82y"}, {S::kLeft, ""}, {S::kLeft, ""}},
       "x" + kFffd + "y",
       1},
      {"malformed initial text is repaired", "\xFFok", {{S::kHome, ""}, {S::kDelete, ""}}, "ok", 0},
      {"a space is text", "", {{S::kType, "Новый игрок1"}}, "Новый игрок1", 12},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditControl e;
    e.SetText(c.initial);
    // Checked before any step as well, since SetText has to repair bad initial text by itself.
    ExpectSound(e);
    for (const Step& s : c.steps) {
      switch (s.op) {
        case Step::kType:
          e.Insert(s.typed);
          break;
        case Step::kBackspace:
          e.Backspace();
          break;
        case Step::kDelete:
          e.Delete();
          break;
        case Step::kLeft:
          e.Left();
          break;
        case Step::kRight:
          e.Right();
          break;
        case Step::kHome:
          e.Home();
          break;
        case Step::kEnd:
          e.End();
          break;
      }
      ExpectSound(e);
    }
    EXPECT_EQ(e.Text(), c.text);
    // Counts the code points in the bytes before the caret. After "Приве" the caret is at byte 10,
    // which gives 5.
    EXPECT_EQ(utf8::Count(std::string_view(e.Text()).substr(0, e.Caret())), c.caret);
  }
}

TEST(DialogEdit, BackspaceThroughMixedTextNeverSplitsACodePoint) {
  // Covers every UTF-8 length: one byte for A, two for я, three for € and four for the emoji. It
  // ends in a genuine U+FFFD, which must be removed whole like any other character.
  const std::string mixed = "Aя€😀Ж 🎯z\xEF\xBF\xBD";
  EditControl e;
  e.SetText(mixed);
  size_t count = utf8::Count(e.Text());
  while (!e.Text().empty()) {
    e.Backspace();
    ExpectSound(e);
    // The expected count drops by one each round. An ASSERT is needed, because a Backspace that
    // removed nothing would otherwise keep the loop running for ever.
    ASSERT_EQ(utf8::Count(e.Text()), --count);
    ASSERT_EQ(mixed.compare(0, e.Text().size(), e.Text()), 0) << "only the end may go";
  }
}

TEST(DialogEdit, CaretFromMouseGoesToTheNearestBoundary) {
  FakeMetrics m;  // "ab" + "я": boundaries at 0, 5, 10, 17
  struct Case {
    int x;
    size_t caret;
  };
  // The switch comes halfway between boundaries: between 0 and 5 that is 2.5, so x = 2 goes to 0
  // and x = 3 to 1. Results are byte offsets, so the end is 4 and not 3, as я takes two bytes.
  // Positions outside the text go to the nearer end.
  const std::vector<Case> cases = {{-20, 0}, {0, 0},  {2, 0},  {3, 1},  {7, 1},  {8, 2},
                                   {13, 2},  {14, 4}, {16, 4}, {17, 4}, {500, 4}};
  for (const Case& c : cases) {
    EditControl e;
    e.SetText("abя");
    e.SetCaretFromX(c.x, m);
    EXPECT_EQ(e.Caret(), c.caret) << "x = " << c.x;
  }
}

TEST(DialogEdit, AutoScrollKeepsTheCaretVisibleWhileTypingAndDeleting) {
  FakeMetrics m;
  const int width = 60;
  EditControl e;
  for (int i = 0; i < 40; ++i) {
    e.Insert(i % 3 == 0 ? "😀" : "ж");
    // Scrolling is a separate step after each edit. CaretX is measured from the field's left edge
    // with the scroll applied, so it must be read after this call.
    e.ScrollToCaret(m, width);
    const int x = e.CaretX(m);
    ASSERT_GE(x, 0) << "after " << i + 1 << " code points";
    ASSERT_LT(x, width) << "after " << i + 1 << " code points";
  }
  EXPECT_GT(e.Scroll(), 0);
  // The last code point typed is on screen, right before the caret.
  const std::vector<EditControl::Glyph> visible = e.VisibleGlyphs(m, width);
  ASSERT_FALSE(visible.empty());
  // Offsets and lengths are in bytes, so their sum equals the text size only if the last visible
  // glyph is the last one typed.
  EXPECT_EQ(visible.back().offset + visible.back().length, e.Text().size());

  while (!e.Text().empty()) {
    e.Backspace();
    e.ScrollToCaret(m, width);
    const int x = e.CaretX(m);
    ASSERT_GE(x, 0);
    ASSERT_LT(x, width);
  }
  // Emptying the field must also undo the scroll, or text typed next would start out of view.
  EXPECT_EQ(e.Scroll(), 0);
}

TEST(DialogEdit, VeryLongTextScrollsBothWays) {
  FakeMetrics m;
  const int width = 120;
  std::string longText;
  for (int i = 0; i < 20000; ++i) longText += (i % 7 == 0) ? "😀" : "Щ";
  EditControl e;
  e.Insert(longText);
  e.ScrollToCaret(m, width);
  EXPECT_EQ(e.Text(), longText);
  // Columns run from 0 to width - 1, so the caret takes the last one, 119, and no text is scrolled
  // away beyond what that needs.
  EXPECT_EQ(e.CaretX(m), width - 1);  // the caret sits at the right edge of the field
  const std::vector<EditControl::Glyph> tail = e.VisibleGlyphs(m, width);
  ASSERT_FALSE(tail.empty());
  // The text has 20000 code points, so a small count shows that glyphs outside the field are left
  // out rather than clipped later.
  EXPECT_LT(tail.size(), 30u) << "only what fits is handed to the painter";
  EXPECT_EQ(tail.back().offset + tail.back().length, longText.size());

  e.Home();
  e.ScrollToCaret(m, width);
  EXPECT_EQ(e.Scroll(), 0);
  const std::vector<EditControl::Glyph> head = e.VisibleGlyphs(m, width);
  ASSERT_FALSE(head.empty());
  EXPECT_EQ(head.front().offset, 0u);
  EXPECT_EQ(head.front().x, 0);

  // Moving left from the end past the field's edge brings earlier text into view.
  e.End();
  e.ScrollToCaret(m, width);
  // Fewer than 30 glyphs fitted before the caret at the end, so 30 steps are sure to cross the
  // left edge and force a scroll back.
  for (int i = 0; i < 30; ++i) {
    e.Left();
    e.ScrollToCaret(m, width);
    ASSERT_GE(e.CaretX(m), 0);
    ASSERT_LT(e.CaretX(m), width);
  }
}

}  // namespace
