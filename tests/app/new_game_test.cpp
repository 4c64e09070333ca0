// The new-game set-up: names from the dialog (defaults, the cut to seven characters counted in
// letters, not bytes), every field back to its start, fresh pictures, the first frame, and the
// ways out through Cancel, from the title and in the middle of a match, and where the names
// dialog puts the focus when the computer plays a side; what the dialog's OK tells the launcher.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/names_dlg.h"
#include "framework/framework_ids.h"
#include "framework/widgets/dialog_layout.h"
#include "framework/widgets/dialog_widgets.h"
#include "render/pixel_helpers.h"
#include "support/game_fixture.h"
#include "widgets/dialog_fake_metrics.h"

namespace {

// Runs the new-game set-up against scripted dialog answers and checks the resulting names, tank
// and document fields, and pixels. The answers must be queued on the host before the boot or
// command that opens the dialogs, since the set-up takes them while it runs. Tests that need a
// second program destroy the old one, clear the host's records and only then build the next, so a
// check sees one run alone. Picture checks load an untouched copy of the built-in bitmap and count
// the pixels that differ from it.
class NewGameTest : public GameTest {
 protected:
  // The number of pixels in which a surface differs from the built-in picture it was loaded from.
  static int DiffersFromPicture(const CBitmap& surface, int id) {
    CBitmap fresh;
    // A failed load or a size mismatch gives -1, which satisfies neither the "equals 0" nor the
    // "greater than 0" checks of the callers, so it cannot pass for a whole or a damaged picture.
    // Equal sizes also let one linear index address the same pixel in both bitmaps.
    if (!fresh.LoadBitmap(static_cast<UINT>(id))) return -1;
    if (surface.Width() != fresh.Width() || surface.Height() != fresh.Height()) return -1;
    int n = 0;
    const size_t count = static_cast<size_t>(fresh.Width()) * fresh.Height();
    for (size_t i = 0; i < count; ++i) n += surface.Bits()[i] != fresh.Bits()[i];
    return n;
  }

  // The first frame of a match: composed, labelled and shown.
  void ExpectFirstFrameShown() {
    // The copy has to be taken before composing again, because the redraw goes to the same back
    // buffer. If the set-up had left out the frame or its labels, this redraw would change pixels
    // and the comparison would fail.
    const std::vector<COLORREF> shown = Snapshot(SettledBack());
    view().ComposeFrame();
    view().DrawPlayerLabels();
    EXPECT_EQ(Snapshot(SettledBack()), shown) << "the back buffer holds a labelled frame";
    EXPECT_EQ(CountDifferences(host.ViewPixels(), SettledBack(), 0, 0, 1010, 639, "window"), 0);
  }
};

TEST_F(NewGameTest, NamesAreKeptDefaultedOrCutToSevenCharacters) {
  struct Case {
    const char* what;
    std::string first, second;
    std::string left, right;
  };
  // The default is cut like a typed name: "Новый и" is seven characters with the space, though 13
  // bytes. In "invalid bytes" FF and FE count one each, leaving room for five letters. In "cut
  // sequence" the lone D0 is one and D0 96 the second, so five digits stay. E2 82 together count
  // as one, so six letters follow, while the stray 80 after the complete F0 9F 98 80 is a second
  // character. The literals are split because a hex escape would otherwise swallow following
  // letters or digits such as "abcdef".
  const Case cases[] = {
      {"short names", "Ann", "Bob", "Ann", "Bob"},
      {"both empty: the defaults, cut alike", "", "", "Новый и", "Новый и"},
      {"one empty", "Ann", "", "Ann", "Новый и"},
      {"spaces are a name", "   ", "Bob", "   ", "Bob"},
      {"exactly seven", "Abcdefg", "Иванова", "Abcdefg", "Иванова"},
      {"twelve", "Abcdefghijkl", "Константинов", "Abcdefg", "Констан"},
      {"equal names", "Same", "Same", "Same", "Same"},
      {"mixed widths", "Ж1Ж2Ж3Ж4", "a€b😀c€d😀e", "Ж1Ж2Ж3Ж", "a€b😀c€d"},
      // Invisible format characters go before the cut, so they take no place in the seven.
      {"a right-to-left override", "\u202E\u2066Вася\u2069", "Петя\u202Cgfedcba", "Вася",
       "Петяgfe"},
      {"only format characters: the default", "\u200B\u200D\uFEFF\u2060", "Bob", "Новый и", "Bob"},
      {"zero-width and tag characters inside", "A\u200Bn\U000E0041n", "x\u00ADy\u061Cz", "Ann",
       "xyz"},
      // A broken sequence counts as one character and is never read past; kept bytes stay.
      {"invalid bytes",
       "\xFF\xFE"
       "abcdefgh",
       "abcdef\xD0",
       "\xFF\xFE"
       "abcde",
       "abcdef\xD0"},
      {"cut sequence",
       "\xD0\xD0\x96"
       "12345678",
       "ab\xE2\x82",
       "\xD0\xD0\x96"
       "12345",
       "ab\xE2\x82"},
      {"a cut-short sequence is one character",
       "\xE2\x82"
       "abcdefgh",
       "\xF0\x9F\x98\x80\x80"
       "123456",
       "\xE2\x82"
       "abcdef",
       "\xF0\x9F\x98\x80\x80"
       "12345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigning the new program directly would construct it while the old one was still alive;
    // resetting first keeps their lifetimes apart.
    app.reset();
    host.ClearRecords();
    app = std::make_unique<CBRAMORIIApp>();
    StartMatch(c.first, c.second);
    EXPECT_EQ(left().GetName(), c.left);
    EXPECT_EQ(right().GetName(), c.right);
    // Checked for each name, so the broken byte sequences also go through the label drawing.
    ExpectFirstFrameShown();
  }
}

TEST_F(NewGameTest, TheComputerBoxesChooseThePlayersAndNameAnEmptyComputer) {
  struct Case {
    const char* what;
    MatchSetup before;  // from the command line or the last match
    // Holds only the boxes the player changes. A control not listed keeps the state the dialog
    // opened with, as the case that is pre-ticked and kept relies on.
    std::map<int, bool> ticked;
    std::string first, second;
    std::string left, right;
    PlayerKind leftKind, rightKind;
    int leftLevel, rightLevel;
  };
  MatchSetup rightSniper;
  rightSniper.right = {"", PlayerKind::kComputer, 3};
  // An empty name becomes "ЭВМ" for a single computer, but takes the side's number when both sides
  // are computers, even if the other one was named. "Deep Blue" has nine characters and is cut to
  // "Deep Bl". The level is kept apart from the kind: a person has level 2 by default, and
  // unticking the pre-set computer makes the side human but leaves its level at 3.
  const Case cases[] = {
      {"nothing ticked: two people",
       {},
       {},
       "",
       "",
       "Новый и",
       "Новый и",
       PlayerKind::kHuman,
       PlayerKind::kHuman,
       2,
       2},
      {"second ticked, no name: ЭВМ at the level chosen",
       {},
       {{res::IDC_COMPUTER_SECOND, true}, {res::IDC_LEVEL_SECOND_1, true}},
       "Ann",
       "",
       "Ann",
       "ЭВМ",
       PlayerKind::kHuman,
       PlayerKind::kComputer,
       2,
       1},
      {"a typed name stays",
       {},
       {{res::IDC_COMPUTER_FIRST, true}},
       "Deep",
       "",
       "Deep",
       "Новый и",
       PlayerKind::kComputer,
       PlayerKind::kHuman,
       2,
       2},
      {"both ticked: the demo",
       {},
       {{res::IDC_COMPUTER_FIRST, true},
        {res::IDC_LEVEL_FIRST_3, true},
        {res::IDC_COMPUTER_SECOND, true}},
       "",
       "",
       "ЭВМ 1",
       "ЭВМ 2",
       PlayerKind::kComputer,
       PlayerKind::kComputer,
       3,
       2},
      {"both ticked, one named: the other still numbered",
       {},
       {{res::IDC_COMPUTER_FIRST, true}, {res::IDC_COMPUTER_SECOND, true}},
       "Deep Blue",
       "",
       "Deep Bl",
       "ЭВМ 2",
       PlayerKind::kComputer,
       PlayerKind::kComputer,
       2,
       2},
      {"pre-ticked by the command line and kept",
       rightSniper,
       {},
       "Ann",
       "",
       "Ann",
       "ЭВМ",
       PlayerKind::kHuman,
       PlayerKind::kComputer,
       2,
       3},
      {"pre-ticked, then unticked",
       rightSniper,
       {{res::IDC_COMPUTER_SECOND, false}},
       "Ann",
       "",
       "Ann",
       "Новый и",
       PlayerKind::kHuman,
       PlayerKind::kHuman,
       2,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.reset();
    host.ClearRecords();
    auto game = std::make_unique<CBRAMORIIApp>(c.before);
    std::vector<MatchSetup> told;  // what the launcher would remember
    // Set through the concrete type before the program moves into the fixture's pointer, and
    // before Boot, because the names dialog is answered inside Boot.
    game->m_onSetupChosen = [&told](const MatchSetup& setup) { told.push_back(setup); };
    app = std::move(game);
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    host.ScriptDialog({res::kDlgNames,
                       {{res::IDC_EDIT_FIRST, c.first}, {res::IDC_EDIT_SECOND, c.second}},
                       IDOK,
                       {},
                       c.ticked});
    // No value means a match started rather than the program ending. It is an assertion because
    // the lines below read the last opened dialog, which must be the names dialog.
    ASSERT_FALSE(Boot().has_value());
    // The dialog opened with the boxes as the set-up had them.
    const auto& opened = host.Dialogs().back().initialChecks;
    EXPECT_EQ(opened.at(res::IDC_COMPUTER_SECOND), c.before.right.kind == PlayerKind::kComputer);
    // The level buttons of a side have consecutive ids, so level 3 is the id of level 1 plus 2.
    // Renumbering them would break this sum.
    EXPECT_TRUE(opened.at(res::IDC_LEVEL_SECOND_1 + c.before.right.level - 1));
    EXPECT_EQ(left().GetName(), c.left);
    EXPECT_EQ(right().GetName(), c.right);
    const MatchSetup& now = static_cast<CBRAMORIIApp&>(*app).m_setup;
    EXPECT_EQ(now.left.kind, c.leftKind);
    EXPECT_EQ(now.right.kind, c.rightKind);
    EXPECT_EQ(now.left.level, c.leftLevel);
    EXPECT_EQ(now.right.level, c.rightLevel);
    EXPECT_EQ(now.right.name, c.right);
    // One OK must report exactly once; the assertion also guards the indexing below.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].left.kind, c.leftKind);
    EXPECT_EQ(told[0].right.kind, c.rightKind);
    EXPECT_EQ(told[0].left.level, c.leftLevel);
    EXPECT_EQ(told[0].right.level, c.rightLevel);
  }
}

TEST_F(NewGameTest, TheNamesDialogOpensInTheNameOfTheFirstPerson) {
  struct Case {
    bool firstComputer, secondComputer;
    int focused;
  };
  // Focus moves to the second name only when the first side alone is a computer. With two
  // computers there is no person to name, and it falls back to the first box.
  for (const Case& c :
       {Case{false, false, res::IDC_EDIT_FIRST}, Case{true, false, res::IDC_EDIT_SECOND},
        Case{false, true, res::IDC_EDIT_FIRST}, Case{true, true, res::IDC_EDIT_FIRST}}) {
    SCOPED_TRACE(std::to_string(c.firstComputer) + std::to_string(c.secondComputer));
    CNamesDlg names;
    names.m_bFirstComputer = c.firstComputer;
    names.m_bSecondComputer = c.secondComputer;
    FakeMetrics metrics;
    // The flags must be set before this point, as the widgets take their initial focus from the
    // dialog when they are built. No program or host dialog is needed.
    const dlg::DialogWidgets d(names, dlg::BuildWidgets(names.Template(), 1), metrics);
    ASSERT_GE(d.Focus(), 0);
    EXPECT_EQ(d.Widgets()[d.Focus()].id, c.focused);
  }
}

// The title never shows again once a match is set up, so its bitmap lets go of the picture.
TEST_F(NewGameTest, TheTitleGoesOnceAMatchIsSetUp) {
  StartMatch("Ann", "Bob");
  EXPECT_TRUE(doc().m_bmpTitle.IsEmpty());
}

TEST_F(NewGameTest, CtrlNInTheMiddleOfAMatchGivesAFreshMatch) {
  StartMatch("Ann", "Bob");
  // A match well under way, with a hole in the house, one in the tree and a crater.
  for (CTank* t : {&left(), &right()}) {
    t->SetHealth(-5);
    t->SetFuel(3);
    t->m_nHits = 4;
    t->m_nShots = 9;
    t->m_nX += 37;
    t->SetBarrelX(48);
    t->SetBarrelY(-10);
    t->SetMark1(3.5, 4.2);
    t->SetMark2(3.5, 4.2);
    t->m_nMarkSide = 1;
    t->m_nDamageFactor = 6;
    t->m_bAlienHelp = true;
  }
  doc().m_nTurn = 0;
  doc().m_bAlienMode = true;
  doc().m_bLaser = true;
  doc().m_nAimX = 17;
  doc().m_nAimY = 19;
  doc().m_nSeed = 4000;
  doc().m_nCharge = 12;
  doc().m_nCardLeftX = 0;
  doc().m_nRingRightY = 0;
  view().m_bGameOver = true;
  // The white brush and pen make the ellipse a solid white hole, outline included.
  doc().m_dcHouse.SelectObject(&doc().m_brWhite);
  doc().m_dcHouse.SelectStockObject(WHITE_PEN);
  doc().m_dcHouse.Ellipse(40, 40, 80, 80);
  doc().m_dcTree.SelectObject(&doc().m_brWhite);
  doc().m_dcTree.SelectStockObject(WHITE_PEN);
  doc().m_dcTree.Ellipse(60, 60, 90, 90);
  // White is the transparent colour, so only the non-white pixels of the 38 by 42 crater land on
  // the field.
  doc().m_dcField.TransparentBlt(500, 560, 38, 42, &doc().m_dcCrater, 0, 0, 38, 42, 0xFFFFFF);
  // Proves that the damage really changed the pictures; without it the zero differences expected
  // after the new match would prove nothing.
  ASSERT_GT(DiffersFromPicture(doc().m_bmpHouse, res::kPicHouse), 0);
  ASSERT_GT(DiffersFromPicture(doc().m_bmpTree, res::kPicTree), 0);
  ASSERT_GT(DiffersFromPicture(doc().m_bmpField, res::kPicField), 0);

  ScriptNames("Carl", "Dora");
  host.PostCommand(res::ID_FILE_NEW);
  ASSERT_EQ(Run(), std::nullopt);

  ASSERT_EQ(host.Dialogs().size(), 1u) << "the names dialog alone, no title menu";
  EXPECT_EQ(host.Dialogs()[0].templateId, res::kDlgNames);
  EXPECT_EQ(host.Dialogs()[0].initialTexts,
            (std::map<int, std::string>{{res::IDC_EDIT_FIRST, ""}, {res::IDC_EDIT_SECOND, ""}}))
      << "earlier names are not offered again";
  EXPECT_EQ(left().GetName(), "Carl");
  EXPECT_EQ(right().GetName(), "Dora");
  struct Start {
    CTank* tank;
    int x;
  };
  for (const Start& s : {Start{&left(), 100}, Start{&right(), 950}}) {
    SCOPED_TRACE(s.x);
    const CTank& t = *s.tank;
    EXPECT_EQ(t.GetHealth(), 80);
    EXPECT_EQ(t.GetFuel(), 80);
    EXPECT_EQ(t.m_nHits, 0);
    EXPECT_EQ(t.m_nShots, 0);
    EXPECT_EQ(t.GetX(), s.x);
    EXPECT_EQ(t.GetY(), 600);
    EXPECT_EQ(t.GetBarrelX(), 30);
    EXPECT_EQ(t.GetBarrelY(), 40);
    EXPECT_EQ(t.m_dMark1X, 0.0);
    EXPECT_EQ(t.m_dMark1Y, 5.5);
    EXPECT_EQ(t.m_dMark2X, 0.0);
    EXPECT_EQ(t.m_dMark2Y, 5.5);
    EXPECT_EQ(t.m_nMarkSide, -1);
    EXPECT_EQ(t.m_nDamageFactor, 3);
    EXPECT_FALSE(t.m_bAlienHelp);
  }
  EXPECT_EQ(doc().m_nTurn, 1) << "the left player moves first";
  EXPECT_FALSE(doc().m_bAlienMode);
  EXPECT_FALSE(doc().m_bLaser);
  EXPECT_EQ(doc().m_nAimAreaW, 1020);
  EXPECT_EQ(doc().m_nAimAreaH, 740);
  // The aim starts at the centre of its area: half of 1020 is 510 and half of 740 is 370.
  EXPECT_EQ(doc().m_nAimX, 510);
  EXPECT_EQ(doc().m_nAimY, 370);
  EXPECT_EQ(doc().m_nSeed, 1256);
  EXPECT_TRUE(doc().m_bStarted);
  EXPECT_EQ(doc().m_nCharge, 0) << "a space bar held across Ctrl+N does not charge the new match";
  EXPECT_EQ(doc().m_nCardLeftX, 100);
  EXPECT_EQ(doc().m_nRingRightY, 50);
  EXPECT_FALSE(view().m_bGameOver) << "a new match is playable after the statistics screen";
  EXPECT_EQ(DiffersFromPicture(doc().m_bmpHouse, res::kPicHouse), 0) << "the house is whole";
  EXPECT_EQ(DiffersFromPicture(doc().m_bmpTree, res::kPicTree), 0) << "the tree is whole";
  EXPECT_EQ(DiffersFromPicture(doc().m_bmpField, res::kPicField), 0) << "no craters";
  ExpectFirstFrameShown();
}

TEST_F(NewGameTest, AfterTheStatisticsScreenANewMatchPaintsItsFrames) {
  StartMatch();
  left().SetHealth(-1);
  view().DrawStatistics();
  view().m_bGameOver = true;
  ScriptNames("Eve", "");
  host.PostCommand(res::ID_FILE_NEW);
  // Queued behind the command, so the paint is handled after the new match is set up, when a
  // leftover game-over flag could still affect it.
  host.Post({Message::Kind::kPaint});
  ASSERT_EQ(Run(), std::nullopt);
  EXPECT_FALSE(view().m_bGameOver);
  ExpectFirstFrameShown();
}

TEST_F(NewGameTest, CancellingTheNamesEndsTheProgramOnTheTitlePathAndDuringAMatch) {
  host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
  ScriptNames("Ann", "Bob", IDCANCEL);
  // Boot returns an optional, so this passes only for an actual exit status of 0; a started match,
  // which gives no value, would fail it.
  EXPECT_EQ(Boot(), 0);
  EXPECT_FALSE(doc().m_bStarted);

  app.reset();
  host.ClearRecords();
  app = std::make_unique<CBRAMORIIApp>();
  StartMatch("Ann", "Bob");
  // Moved off the starting 100, so that a set-up which ran despite Cancel would show by putting
  // the tank back.
  left().m_nX = 140;
  ScriptNames("Carl", "Dora", IDCANCEL);
  host.PostCommand(res::ID_FILE_NEW);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(left().GetName(), "Ann") << "nothing of the set-up ran";
  EXPECT_EQ(left().m_nX, 140);
}

}  // namespace
