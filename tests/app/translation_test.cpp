// The English game against the Russian one. Every English text fits where the Russian one stands,
// measured with the game's own font engine: in the dialogs' boxes, on the statistics screen, in
// the menu and the status bar. And a recorded match replayed in both languages ends in the same
// state, with frames that differ only where the translated texts and the panel's heading are.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "app/game_resources.h"
#include "app/translated_resources.h"
#include "framework/framework_ids.h"
#include "framework/replay/event_log.h"
#include "framework/replay/replay_host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "framework/widgets/dialog_font.h"
#include "framework/widgets/dialog_layout.h"
#include "render/raster/cdc.h"
#include "render/statistics_layout.h"
#include "resources/menu_resource.h"
#include "resources/picture.h"
#include "resources/resource_ids.h"
#include "resources/version.h"
#include "support/language.h"
#include "text/translate.h"

namespace {

using tr::Language;

int CountLines(const std::string& text, int width, dlg::ITextMetrics& font) {
  return static_cast<int>(dlg::WrapText(text, width, font).size());
}

TEST(EnglishTexts, FitTheDialogBoxesTheRussianOnesStandIn) {
  InstallTestFonts();
  CFont cfont;
  dlg::CreateDialogFont(&cfont);
  dlg::DialogFont font(SharedTtfFontEngine(), cfont);
  for (int id : {res::kDlgMenu, res::kDlgAbout, res::kDlgHelp, res::kDlgNames}) {
    const std::vector<dlg::Widget> russian = dlg::BuildWidgets(*TranslatedDialogTemplate(id));
    std::vector<dlg::Widget> english;
    {
      const ScopedLanguage scoped(Language::kEnglish);
      english = dlg::BuildWidgets(*TranslatedDialogTemplate(id));
    }
    ASSERT_EQ(english.size(), russian.size());
    for (size_t i = 0; i < russian.size(); ++i) {
      const dlg::Widget& ru = russian[i];
      const dlg::Widget& en = english[i];
      SCOPED_TRACE("dialog " + std::to_string(id) + ": \"" + en.text + "\"");
      EXPECT_TRUE(en.rect.left == ru.rect.left && en.rect.top == ru.rect.top &&
                  en.rect.right == ru.rect.right && en.rect.bottom == ru.rect.bottom)
          << "positions stay";
      if (ru.text.empty()) continue;
      EXPECT_NE(en.text, "") << ru.text;
      if (en.kind == ControlKind::kStatic) {
        // Wrapped in its box, in no more lines than the box holds or the Russian text takes.
        const int room = std::max(ru.rect.Height() / font.LineHeight(),
                                  CountLines(ru.text, ru.rect.Width(), font));
        EXPECT_LE(CountLines(en.text, en.rect.Width(), font), room);
      } else {
        // A button's or a group's caption is one line.
        EXPECT_LE(font.Width(en.text), std::max(font.Width(ru.text), en.rect.Width() - 8));
      }
    }
  }
}

// The About dialog names the version CMake gives the program, the one --version prints, in
// either language; no placeholder is left in any dialog.
TEST(ShownTexts, NameTheProgramsOwnVersionInBothLanguages) {
  for (const Language language : {Language::kRussian, Language::kEnglish}) {
    const ScopedLanguage scoped(language);
    bool named = false;
    for (int id : {res::kDlgMenu, res::kDlgAbout, res::kDlgHelp, res::kDlgNames}) {
      for (const DialogControl& c : TranslatedDialogTemplate(id)->controls) {
        EXPECT_EQ(c.text.find('{'), std::string::npos) << c.text;
        const std::string tail = " " BRANODOL_VERSION;
        named |= id == res::kDlgAbout && c.text.size() > tail.size() &&
                 c.text.compare(c.text.size() - tail.size(), tail.size(), tail) == 0;
      }
    }
    EXPECT_TRUE(named) << "the About dialog names version " BRANODOL_VERSION;
  }
}

// The game's title, the same in the window's caption, the message boxes and the Help's heading.
TEST(ShownTexts, TheTitleIsTheGamesNameInEitherLanguage) {
  for (const auto& [language, title] :
       {std::pair{Language::kRussian, "Бранодол"}, std::pair{Language::kEnglish, "Branodol"}}) {
    const ScopedLanguage scoped(language);
    EXPECT_STREQ(res::AppTitle(), title);
    EXPECT_EQ(TranslatedDialogTemplate(res::kDlgHelp)->controls[1].text, title);
  }
}

// The Help dialog in either language: every text within its own box, and the paragraphs after
// the rule book telling of the computer, network play and Ctrl+N.
TEST(ShownTexts, TheHelpFitsItsBoxesAndTellsOfWhatCameAfterTheRuleBook) {
  InstallTestFonts();
  CFont cfont;
  dlg::CreateDialogFont(&cfont);
  dlg::DialogFont font(SharedTtfFontEngine(), cfont);
  for (const Language language : {Language::kRussian, Language::kEnglish}) {
    const ScopedLanguage scoped(language);
    std::string all;
    for (const dlg::Widget& w : dlg::BuildWidgets(*TranslatedDialogTemplate(res::kDlgHelp))) {
      if (w.kind != ControlKind::kStatic) continue;
      all += w.text + "\n";
      EXPECT_LE(CountLines(w.text, w.rect.Width(), font),
                std::max(1, w.rect.Height() / font.LineHeight()))
          << w.text;
    }
    for (const std::string& named : {Tr(std::string("Компьютер")), std::string("--host"),
                                     std::string("--join"), std::string("Ctrl+N")}) {
      EXPECT_NE(all.find(named), std::string::npos) << named;
    }
  }
}

// Texts written at fixed places, or laid out one after another: no wider than the Russian.
TEST(EnglishTexts, AreNoWiderThanTheRussianOnTheStatisticsScreenMenuAndStatusBar) {
  InstallTestFonts();
  struct Group {
    const char* what;
    std::function<void(CFont&)> font;  // null: the window's default font
    std::vector<std::string> texts;
  };
  std::vector<std::string> menu;
  for (const MenuPopup& popup : TranslatedMainMenu()) {
    menu.push_back(popup.text);
    for (const MenuItem& item : popup.items) menu.push_back(item.text);
  }
  std::vector<std::string> statistics;
  for (const StatisticsLabel& label : kStatisticsLabels) statistics.push_back(label.text);
  const Group groups[] = {
      {"statistics", CreateStatisticsFont, statistics},
      {"menu", nullptr, menu},
      {"status bar", nullptr, {"Ready", "Ходит: "}},
  };
  for (const Group& group : groups) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont font;
    if (group.font) {
      group.font(font);
      dc.SelectObject(&font);
    }
    for (const std::string& russian : group.texts) {
      std::string english;
      {
        const ScopedLanguage scoped(Language::kEnglish);
        english = Tr(russian);
      }
      EXPECT_NE(english, "") << russian;
      EXPECT_LE(dc.GetTextExtent(english).x, dc.GetTextExtent(russian).x)
          << group.what << ": \"" << english << "\" for \"" << russian << "\"";
    }
  }
  // The winner's name follows the label at x = 400.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont font;
  CreateStatisticsFont(font);
  dc.SelectObject(&font);
  const ScopedLanguage scoped(Language::kEnglish);
  EXPECT_LE(kWinnerLabel.x + dc.GetTextExtent(Tr(kWinnerLabel.text)).x, 400);
}

TEST(EnglishTexts, LeaveTheTypedNamesAlone) {
  const ScopedLanguage scoped(Language::kEnglish);
  // A player may well be called by a word the game translates.
  for (const char* name : {"Имя", "Помощь"}) {
    TestHost host;
    const ServicesScope services(host, SharedTtfFontEngine());
    {
      CBRAMORIIApp app;
      host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
      host.ScriptDialog(
          {res::kDlgNames, {{res::IDC_EDIT_FIRST, name}, {res::IDC_EDIT_SECOND, ""}}, IDOK, {}});
      app.InitInstance();
      const CBRAMORIIDoc& doc = *static_cast<CBRAMORIIView*>(app.View())->GetDoc();
      EXPECT_EQ(doc.m_tankLeft.m_strName, name);
      EXPECT_EQ(doc.m_tankRight.m_strName, "Player2") << "the game's own default is translated";
    }
  }
}

TEST(EnglishTexts, NumberTwoComputersWithinTheNamesLength) {
  const ScopedLanguage scoped(Language::kEnglish);
  TestHost host;
  const ServicesScope services(host, SharedTtfFontEngine());
  MatchSetup demo;
  demo.left = demo.right = {"", PlayerKind::kComputer, 2};
  CBRAMORIIApp app(demo);
  host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
  host.ScriptDialog({res::kDlgNames, {}, IDOK, {}});
  app.InitInstance();
  const CBRAMORIIDoc& doc = *static_cast<CBRAMORIIView*>(app.View())->GetDoc();
  EXPECT_EQ(doc.m_tankLeft.m_strName, "CPU 1");
  EXPECT_EQ(doc.m_tankRight.m_strName, "CPU 2");
}

// --- The same match in both languages ---

struct Ending {
  std::string state;
  std::vector<COLORREF> view;  // the window as last presented
  int viewWidth = 0;
  std::vector<COLORREF> back;  // the back buffer
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TankLine(const CTank& t) {
  return t.m_strName + " health " + std::to_string(t.m_nHealth) + " fuel " +
         std::to_string(t.m_nFuel) + " shots " + std::to_string(t.m_nShots) + " hits " +
         std::to_string(t.m_nHits) + " x " + std::to_string(t.m_nX) + " barrel " +
         std::to_string(t.m_nBarrelX) + " " + std::to_string(t.m_nBarrelY) + "\n";
}

Ending ReplayIn(Language language, const std::string& log) {
  const ScopedLanguage scoped(language);
  EventLogParse parsed = ParseEventLog(log, GameResources());
  EXPECT_EQ(parsed.error, "");
  TestHost host;
  ReplayHost replay(host, std::move(parsed));
  const ServicesScope services(replay, SharedTtfFontEngine());
  Ending ending;
  {
    CBRAMORIIApp app;
    try {
      app.Run();
    } catch (const TestExit& e) {
      ending.state += "exit " + std::to_string(e.status) + "\n";
    }
    const auto* view = static_cast<const CBRAMORIIView*>(app.View());
    const CBRAMORIIDoc& doc = *view->GetDoc();
    ending.state += TankLine(doc.m_tankLeft) + TankLine(doc.m_tankRight) + "turn " +
                    std::to_string(doc.m_nTurn) + " over " + std::to_string(view->m_bGameOver) +
                    " sounds " + std::to_string(host.Sounds().size()) + " played " +
                    std::to_string(replay.Played()) + " of " + std::to_string(replay.Total()) +
                    " " + replay.Divergence() + "\n";
    const CBitmap* shown = host.ViewSurface();
    if (shown) {
      ending.view.assign(shown->Bits(), shown->Bits() + size_t(shown->Width()) * shown->Height());
      ending.viewWidth = shown->Width();
    }
    view->GetDoc()->m_bmpBack.Settle();
    const CBitmap& back = doc.m_bmpBack;
    ending.back.assign(back.Bits(), back.Bits() + size_t(back.Width()) * back.Height());
  }
  return ending;
}

// Where the two languages may draw differently: each fixed text's box in either language, and
// the part of the panel where its two pictures differ (the heading).
std::vector<CRect> TextAreas() {
  std::vector<CRect> areas;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont font;
  CreateStatisticsFont(font);
  dc.SelectObject(&font);
  for (const StatisticsLabel& label : kStatisticsLabels) {
    for (Language language : {Language::kRussian, Language::kEnglish}) {
      const ScopedLanguage scoped(language);
      const CPoint size = dc.GetTextExtent(Tr(label.text));
      areas.push_back({label.x, label.y, label.x + size.x, label.y + size.y});
    }
  }
  const res::Picture& ru = *res::FindPicture(res::kPicStats);
  const res::Picture& en = *res::FindPicture(res::kPicStatsEnglish);
  CRect heading{ru.width, ru.height, 0, 0};
  for (int y = 0; y < ru.height; ++y)
    for (int x = 0; x < ru.width; ++x)
      if (ru.At(x, y) != en.At(x, y)) {
        heading.left = std::min(heading.left, x), heading.right = std::max(heading.right, x + 1);
        heading.top = std::min(heading.top, y), heading.bottom = std::max(heading.bottom, y + 1);
      }
  EXPECT_LT(heading.bottom, 130) << "the headings differ only above the panel's text area";
  areas.push_back({kStatisticsPanelX + heading.left, kStatisticsPanelY + heading.top,
                   kStatisticsPanelX + heading.right, kStatisticsPanelY + heading.bottom});
  return areas;
}

// Pixels that differ, outside the areas and inside them.
struct Differences {
  int outside = 0, inside = 0;
};
Differences Compare(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int width,
                    const std::vector<CRect>& areas) {
  Differences d;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    const bool inArea = std::any_of(areas.begin(), areas.end(), [&](const CRect& r) {
      return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
    ++(inArea ? d.inside : d.outside);
  }
  return d;
}

TEST(EnglishGame, ReplaysAMatchToTheSameEndWithOnlyTheTextsDrawnDifferently) {
  const std::string log = ReadFile(BRANODOL_REPLAYS_DIR "/cannon_duel.events");
  ASSERT_FALSE(log.empty());
  const Ending russian = ReplayIn(Language::kRussian, log);
  const Ending english = ReplayIn(Language::kEnglish, log);
  InstallTestFonts();  // the text areas are measured after the replays' services are gone
  EXPECT_EQ(english.state, russian.state);
  ASSERT_NE(russian.state.find("over 1"), std::string::npos) << "the match reaches the statistics";

  const std::vector<CRect> areas = TextAreas();
  ASSERT_EQ(english.view.size(), russian.view.size());
  ASSERT_FALSE(russian.view.empty());
  const Differences window = Compare(russian.view, english.view, russian.viewWidth, areas);
  EXPECT_EQ(window.outside, 0) << "pixels of the window differ outside the text areas";
  EXPECT_GT(window.inside, 1000) << "the window shows the English texts";
  ASSERT_EQ(english.back.size(), russian.back.size());
  const Differences back = Compare(russian.back, english.back, 1035, {areas.back()});
  EXPECT_EQ(back.outside, 0) << "the back buffer differs outside the panel's heading";
  EXPECT_GT(back.inside, 1000) << "the back buffer holds the English heading";
}

}  // namespace
