// The new-game set-up: the names dialog, every field of the match and of both players back to
// its starting value, all pictures loaded afresh (so holes and craters are gone), and the first
// frame. It runs from the title menu and from "Новая игра" / Ctrl+N at any time.
#include <string>
#include <string_view>

#include "app/bramorii_view.h"
#include "app/names_dlg.h"
#include "framework/afx_services.h"

namespace {

constexpr size_t kNameChars = 7;

bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return byte >= low && byte <= high;
}

// The length in bytes of the UTF-8 sequence at the start of `s`, or 0 if it is not a valid one
// (overlong forms and surrogates included).
size_t SequenceLength(std::string_view s) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return s.size() >= 2 && IsContinuation(at(1)) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return s.size() >= 3 && IsContinuation(at(1), low, high) && IsContinuation(at(2)) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return s.size() >= 4 && IsContinuation(at(1), low, high) && IsContinuation(at(2)) &&
                   IsContinuation(at(3))
               ? 4
               : 0;
  }
  return 0;
}

// Keeps the first `maxChars` characters of a UTF-8 name. Names are cut by letters, never inside
// one; a byte that starts no valid sequence counts as one character of its own.
std::string FirstChars(const std::string& name, size_t maxChars) {
  std::string_view rest = name;
  size_t bytes = 0;
  for (size_t chars = 0; chars < maxChars && bytes < name.size(); ++chars) {
    const size_t length = SequenceLength(rest.substr(bytes));
    bytes += length == 0 ? 1 : length;
  }
  return name.substr(0, bytes);
}

}  // namespace

void CBRAMORIIView::NewGame() {
  CBRAMORIIDoc& doc = *GetDoc();
  CTank& left = doc.m_tankLeft;
  CTank& right = doc.m_tankRight;

  CNamesDlg names;
  if (names.DoModal() != 1) AfxExitProcess(0);  // Cancel, Escape or the close box

  left.SetName(names.m_strFirst);
  right.SetName(names.m_strSecond);
  if (left.GetName().empty()) left.SetName("Новый игрок1");
  if (right.GetName().empty()) right.SetName("Новый игрок2");
  // The defaults are cut too: two players who typed nothing carry the same label.
  left.SetName(FirstChars(left.GetName(), kNameChars));
  right.SetName(FirstChars(right.GetName(), kNameChars));

  doc.ResetForMatch();
  // Without this a match begun after the statistics screen would still count as over: paints
  // would show the statistics and the keys would do nothing.
  m_bGameOver = false;

  doc.LoadMatchPictures(m_pDC.get());

  ComposeFrame();
  DrawPlayerLabels();
  PresentFrame();
}
