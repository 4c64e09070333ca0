// Word wrapping of static texts: breaks at spaces and newlines, long words cut between code
// points, nothing lost, and every line inside its width; checked with made-up widths and with
// the real dialog font on the game's own Russian texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/widgets/dialog_font.h"
#include "framework/widgets/dialog_layout.h"
#include "framework/widgets/dialog_text.h"
#include "resources/dialog_template.h"
#include "resources/resource_ids.h"
#include "widgets/dialog_fake_metrics.h"

namespace {

using Lines = std::vector<std::string>;

// The text without spaces and line breaks: what wrapping must never lose or reorder.
std::string Ink(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

std::string Joined(const Lines& lines) {
  std::string out;
  for (const std::string& line : lines) out += line;
  return out;
}

struct WrapCase {
  const char* name;
  std::string text;
  int width;  // ASCII 5 px, Cyrillic 7 px
  Lines expected;
};

TEST(DialogWrap, BreaksAtSpacesAndNewlines) {
  const std::vector<WrapCase> cases = {
      {"fits", "ab cd", 25, {"ab cd"}},
      {"break at the space, space dropped", "ab cd", 24, {"ab", "cd"}},
      {"double space inside a line stays", "ab  cd ef", 30, {"ab  cd", "ef"}},
      {"spaces at a break are dropped", "ab     cd", 20, {"ab", "cd"}},
      {"trailing spaces show nothing", "ab   ", 100, {"ab"}},
      {"leading spaces indent the paragraph", "  ab", 100, {"  ab"}},
      {"cyrillic words", "Имя игрока", 42, {"Имя", "игрока"}},
      {"newline", "ERROR !!! \nNot find", 200, {"ERROR !!!", "Not find"}},
      {"crlf", "a\r\nb", 100, {"a", "b"}},
      {"empty lines stay", "a\n\nb", 100, {"a", "", "b"}},
      {"empty text is one empty line", "", 100, {""}},
      {"long word cut between code points",
       "Бранодолбранодол",
       30,
       {"Бран", "одол", "бран", "одол"}},
      {"long word after a short one", "ab Бранодол", 30, {"ab", "Бран", "одол"}},
      {"the rest of a cut word shares its line", "abcdefgh ij", 30, {"abcdef", "gh ij"}},
      {"too narrow for anything: one code point a line", "яд", 0, {"я", "д"}},
      {"malformed bytes are repaired, not split", "a\xFF b", 100, {"a\xEF\xBF\xBD b"}},
  };
  FakeMetrics m;
  for (const WrapCase& c : cases) {
    EXPECT_EQ(dlg::WrapText(c.text, c.width, m), c.expected) << c.name;
  }
}

// The long Help texts at a range of widths: every line fits and no letter is lost.
TEST(DialogWrap, LongRussianTextFitsAnyWidthAndLosesNothing) {
  const DialogTemplate* help = res::FindDialogTemplate(res::kDlgHelp);
  ASSERT_NE(help, nullptr);
  FakeMetrics m;
  for (const DialogControl& c : help->controls) {
    if (c.kind != ControlKind::kStatic) continue;
    for (int width : {40, 97, 150, 405, 2000}) {
      const Lines lines = dlg::WrapText(c.text, width, m);
      for (const std::string& line : lines) {
        EXPECT_LE(m.Width(line), width) << '"' << line << "\" at " << width;
      }
      EXPECT_EQ(Ink(Joined(lines)), Ink(c.text)) << "at width " << width;
    }
  }
}

// With the real font, every static text of the four dialogs wraps inside its own rectangle,
// and the long Help lines really take more than one line.
TEST(DialogWrap, TemplateTextsWrapInsideTheirRectanglesWithTheDialogFont) {
  CFont cfont;
  dlg::CreateDialogFont(&cfont);
  dlg::DialogFont font(SharedTtfFontEngine(), cfont);
  ASSERT_GT(font.Width("Бранодол"), 0) << "Cyrillic must render";
  for (int id : {res::kDlgMenu, res::kDlgAbout, res::kDlgHelp, res::kDlgNames}) {
    const DialogTemplate* t = res::FindDialogTemplate(id);
    ASSERT_NE(t, nullptr);
    for (const dlg::Widget& w : dlg::BuildWidgets(*t)) {
      if (w.kind != ControlKind::kStatic) continue;
      const Lines lines = dlg::WrapText(w.text, w.rect.Width(), font);
      for (const std::string& line : lines) {
        EXPECT_LE(font.Width(line), w.rect.Width()) << '"' << line << '"';
      }
      EXPECT_EQ(Ink(Joined(lines)), Ink(w.text));
      if (font.Width(w.text) > w.rect.Width()) {
        EXPECT_GT(lines.size(), 1u) << w.text;
      }
    }
  }
}

}  // namespace
