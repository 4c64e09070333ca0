// The new-game set-up: the names dialog, every field of the match and of both players back to
// its starting value, all pictures loaded afresh (so holes and craters are gone), and the first
// frame. It runs from the title menu and from "Новая игра" / Ctrl+N at any time.
#include <string>
#include <string_view>

#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "app/names_dlg.h"
#include "framework/afx_services.h"
#include "game/match_setup.h"
#include "resources/picture.h"
#include "resources/resource_ids.h"
#include "text/translate.h"
#include "text/utf8.h"

namespace {

constexpr size_t kNameChars = 7;

}  // namespace

void CBRAMORIIView::NewGame() {
  CBRAMORIIDoc& doc = *GetDoc();
  CTank& left = doc.m_tankLeft;
  CTank& right = doc.m_tankRight;

  MatchSetup* setup = AppMatchSetup();
  CNamesDlg names;
  // The boxes start as the command line or the last match left them.
  if (setup) {
    names.m_bFirstComputer = setup->left.kind == PlayerKind::kComputer;
    names.m_bSecondComputer = setup->right.kind == PlayerKind::kComputer;
    names.m_nFirstLevel = setup->left.level - 1;
    names.m_nSecondLevel = setup->right.level - 1;
  }
  if (names.DoModal() != 1) AfxExitProcess(0);  // Cancel, Escape or the close box

  // Invisible format characters go: a right-to-left override would turn the labels, the status
  // bar and the terminal's lines around. Whatever else was typed stays.
  left.SetName(utf8::DropFormat(names.m_strFirst));
  right.SetName(utf8::DropFormat(names.m_strSecond));
  // A computer needs no name typed for it; "Компьютер" would not survive the cut. Two computers
  // are numbered, or the status bar and the winner's line could not tell them apart.
  const bool twoComputers = names.m_bFirstComputer && names.m_bSecondComputer;
  if (left.GetName().empty()) {
    left.SetName(!names.m_bFirstComputer ? Tr("Новый игрок1")
                 : twoComputers          ? Tr("ЭВМ 1")
                                         : Tr("ЭВМ"));
  }
  if (right.GetName().empty()) {
    right.SetName(!names.m_bSecondComputer ? Tr("Новый игрок2")
                  : twoComputers           ? Tr("ЭВМ 2")
                                           : Tr("ЭВМ"));
  }
  // The defaults are cut too: two players who typed nothing carry the same label. Names are cut
  // by characters, never inside one, and what is kept stays exactly as typed.
  left.SetName(std::string(utf8::First(left.GetName(), kNameChars)));
  right.SetName(std::string(utf8::First(right.GetName(), kNameChars)));

  if (setup) {
    const auto seat = [](PlayerSetup& player, const std::string& name, bool computer, int index) {
      player.name = name;
      player.kind = computer ? PlayerKind::kComputer : PlayerKind::kHuman;
      // No level ticked keeps the last one.
      if (index >= 0) player.level = index + MatchSetup::kMinLevel;
    };
    seat(setup->left, left.GetName(), names.m_bFirstComputer, names.m_nFirstLevel);
    seat(setup->right, right.GetName(), names.m_bSecondComputer, names.m_nSecondLevel);
    const auto* app = static_cast<const CBRAMORIIApp*>(AfxGetApp());
    if (app->m_onSetupChosen) app->m_onSetupChosen(*setup);
  }

  doc.ResetForMatch();
  // Without this a match begun after the statistics screen would still count as over: paints
  // would show the statistics and the keys would do nothing.
  m_bGameOver = false;

  doc.LoadMatchPictures(m_pDC.get());
  // The title never shows again once a match is set up: its picture, a tenth of the program's
  // memory, goes back.
  doc.m_bmpTitle.DeleteObject();
  res::ReleasePicture(res::kPicTitle);

  ComposeFrame();
  DrawPlayerLabels();
  PresentFrame();
}
