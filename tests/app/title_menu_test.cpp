// The title screen and its menu loop inside the first paint: which results lead back to the
// menu, which start a match and which end the program; what paints show while the menu is up,
// during a match and after it; the Help and About commands of the menu bar.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/menu_dlg.h"
#include "framework/framework_ids.h"
#include "render/pixel_helpers.h"
#include "support/game_fixture.h"

namespace {

class TitleMenuTest : public GameTest {
 protected:
  // How far the window shows the title picture: the number of differing pixels.
  int TitleDifferences() {
    const res::Picture& title = Pic(res::kPicTitle);
    const CBitmap& window = host.ViewPixels();
    int n = 0;
    for (int y = 0; y < window.Height(); ++y) {
      for (int x = 0; x < window.Width(); ++x) n += At(window, x, y) != title.At(x, y);
    }
    return n;
  }
};

TEST_F(TitleMenuTest, MenuResultsLeadBackToTheMenuStartAMatchOrEndTheProgram) {
  using res::IDC_MENU_ABOUT, res::IDC_MENU_EXIT, res::IDC_MENU_HELP, res::IDC_MENU_PLAY;
  struct Case {
    const char* name;
    std::vector<int> buttons;  // pressed in the menu, one per visit
    int infoButton;            // how Help and About are closed
    std::optional<int> exit;   // the process status, or none when a match started
    std::vector<int> dialogs;  // the dialogs that opened, in order
  };
  const Case cases[] = {
      {"play at once", {IDC_MENU_PLAY}, IDOK, std::nullopt, {224, 208}},
      {"about, help, about, then play",
       {IDC_MENU_ABOUT, IDC_MENU_HELP, IDC_MENU_ABOUT, IDC_MENU_PLAY},
       IDOK,
       std::nullopt,
       {224, 226, 224, 228, 224, 226, 224, 208}},
      {"help and about closed by their close box",
       {IDC_MENU_HELP, IDC_MENU_ABOUT, IDC_MENU_PLAY},
       IDCANCEL,
       std::nullopt,
       {224, 228, 224, 226, 224, 208}},
      {"exit", {IDC_MENU_EXIT}, IDOK, 0, {224}},
      {"escape or close box", {IDCANCEL}, IDOK, 0, {224}},
      {"help, then exit", {IDC_MENU_HELP, IDC_MENU_EXIT}, IDOK, 0, {224, 228, 224}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.reset();
    host.ClearRecords();
    app = std::make_unique<CBRAMORIIApp>();
    for (int button : c.buttons) {
      host.ScriptDialog({res::kDlgMenu, {}, button, {}});
      if (button == IDC_MENU_HELP) host.ScriptDialog({res::kDlgHelp, {}, c.infoButton, {}});
      if (button == IDC_MENU_ABOUT) host.ScriptDialog({res::kDlgAbout, {}, c.infoButton, {}});
    }
    if (!c.exit) ScriptNames("A", "B");
    EXPECT_EQ(Boot(), c.exit);
    std::vector<int> opened;
    for (const auto& d : host.Dialogs()) opened.push_back(d.templateId);
    EXPECT_EQ(opened, c.dialogs);
    EXPECT_EQ(host.PendingDialogScripts(), 0u);
    EXPECT_EQ(doc().m_bStarted, !c.exit.has_value());
    EXPECT_TRUE(view().m_bMenuShown);
    EXPECT_NE(view().m_pDC, nullptr);
  }
}

TEST_F(TitleMenuTest, TitleShowsWithTheMenuAndPaintsDuringTheMenuRedrawOnlyTheTitle) {
  std::vector<int> titleDifferences;
  std::vector<bool> backBufferEmpty;
  auto scribbleAndPaint = [&] {
    titleDifferences.push_back(TitleDifferences());  // as the dialog opened
    CBitmap& window = host.ViewPixels();
    const int pixels = window.Width() * window.Height();
    for (int i = 0; i < 200; ++i) window.Bits()[i * 3001 % pixels] = 0x123456;
    host.PaintNow();  // a dialog moved over the window
    titleDifferences.push_back(TitleDifferences());
    backBufferEmpty.push_back(doc().m_bmpBack.IsEmpty());
  };
  host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_HELP, scribbleAndPaint});
  host.ScriptDialog({res::kDlgHelp, {}, IDOK, scribbleAndPaint});
  host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_EXIT, scribbleAndPaint});
  EXPECT_EQ(Boot(), 0);
  EXPECT_EQ(titleDifferences, std::vector<int>(6, 0));
  EXPECT_EQ(backBufferEmpty, std::vector<bool>(3, true)) << "no frame exists before the match";
  EXPECT_EQ(host.Dialogs().size(), 3u) << "a paint during the menu opens no second menu";
}

TEST_F(TitleMenuTest, PaintsDuringAMatchPresentTheFrameAndNeverTheTitle) {
  StartMatch();
  const std::vector<COLORREF> frame = Snapshot(SettledBack());
  host.ViewPixels().Bits()[1010 * 300 + 500] = 0x123456;
  host.PaintNow();
  EXPECT_EQ(CountDifferences(host.ViewPixels(), SettledBack(), 0, 0, 1010, 639, "window"), 0);
  EXPECT_EQ(Snapshot(SettledBack()), frame);
  EXPECT_TRUE(host.Dialogs().empty()) << "the menu runs once per run of the program";
}

TEST_F(TitleMenuTest, EveryRowOfTheViewShowsTheFrameOnceTheMatchStarts) {
  // The title filled the view before the match; no row of it may outlast the first frame.
  StartMatch();
  const CBitmap* shown = host.ViewSurface();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(host.Window().viewHeight, shown->Height());
  const CBitmap& back = SettledBack();
  for (int y = 0; y < shown->Height(); ++y) {
    ASSERT_LT(y, back.Height()) << "view row " << y << " lies below the battlefield";
    int fromFrame = 0;
    for (int x = 0; x < shown->Width(); ++x) fromFrame += host.ViewPixel(x, y) == At(back, x, y);
    EXPECT_EQ(fromFrame, shown->Width()) << "row " << y << " is not the frame's";
  }
}

TEST_F(TitleMenuTest, HelpAndAboutFromTheMenuBarLeaveTheMatchAlone) {
  StartMatch();
  left().m_nX = 123;
  doc().m_nTurn = 0;
  view().ComposeFrame();
  view().DrawPlayerLabels();
  const std::vector<COLORREF> frame = Snapshot(SettledBack());
  host.ScriptDialog({res::kDlgAbout, {}, IDOK, {}});
  host.ScriptDialog({res::kDlgHelp, {}, IDCANCEL, {}});
  host.PostCommand(res::ID_APP_ABOUT);
  host.PostCommand(res::ID_GAME_HELP);
  host.Post({Message::Kind::kPaint});
  EXPECT_EQ(Run(), std::nullopt);
  ASSERT_EQ(host.Dialogs().size(), 2u);
  EXPECT_EQ(host.Dialogs()[0].templateId, res::kDlgAbout);
  EXPECT_EQ(host.Dialogs()[1].templateId, res::kDlgHelp);
  EXPECT_EQ(left().m_nX, 123);
  EXPECT_EQ(doc().m_nTurn, 0);
  EXPECT_EQ(Snapshot(SettledBack()), frame);
  EXPECT_EQ(CountDifferences(host.ViewPixels(), SettledBack(), 0, 0, 1010, 639, "window"), 0);
}

}  // namespace
