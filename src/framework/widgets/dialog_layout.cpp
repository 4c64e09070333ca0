// Dialog units to pixels, and the placement of the message box.
#include "framework/widgets/dialog_layout.h"

#include <algorithm>
#include <cstdlib>

#include "framework/framework_ids.h"

namespace dlg {
namespace {

// Message box metrics in pixels, close to what players know from other programs.
constexpr int kBoxMargin = 12;
constexpr int kBoxMaxTextWidth = 560;
constexpr int kBoxMinWidth = 180;
constexpr int kBoxButtonWidth = 75;
constexpr int kBoxButtonHeight = 23;

}  // namespace

int ClampScale(int scale) {
  return std::clamp(scale, 1, kMaxScale);
}

CRect DluRect(int x, int y, int cx, int cy, int scale) {
  // Scaled after the conversion: dialog units rounded at scale 1 and then multiplied keep every
  // control exactly `scale` times its unscaled self.
  const int s = ClampScale(scale);
  return {DluToPixelsX(x) * s, DluToPixelsY(y) * s, DluToPixelsX(x + cx) * s,
          DluToPixelsY(y + cy) * s};
}

CPoint ClientSize(const DialogTemplate& t, int scale) {
  const int s = ClampScale(scale);
  return {DluToPixelsX(t.cx) * s, DluToPixelsY(t.cy) * s};
}

std::vector<Widget> BuildWidgets(const DialogTemplate& t, int scale) {
  std::vector<Widget> widgets;
  widgets.reserve(t.controls.size());
  for (const DialogControl& c : t.controls) {
    Widget w;
    w.kind = c.kind;
    w.id = c.id;
    w.text = c.text;
    w.rect = DluRect(c.x, c.y, c.cx, c.cy, scale);
    w.tabStop = c.tabStop;
    w.defaultButton = c.kind == ControlKind::kPushButton && c.defaultButton;
    w.pictureId = c.pictureId;
    if (c.kind == ControlKind::kListBox) {
      // The column edges, dialog units from the list's left.
      const char* at = c.text.c_str();
      while (*at) {
        char* end = nullptr;
        const long x = std::strtol(at, &end, 10);
        if (end == at) break;
        w.tabs.push_back(DluToPixelsX(static_cast<int>(x)) * ClampScale(scale));
        at = end;
      }
      w.text.clear();
    }
    widgets.push_back(std::move(w));
  }
  return widgets;
}

CPoint LayoutMessageBox(std::string_view text, ITextMetrics& metrics, std::vector<Widget>* out,
                        int scale) {
  const int s = ClampScale(scale);
  const int margin = kBoxMargin * s, maxTextWidth = kBoxMaxTextWidth * s;
  const int buttonWidth = kBoxButtonWidth * s, buttonHeight = kBoxButtonHeight * s;
  const std::vector<std::string> lines = WrapText(text, maxTextWidth, metrics);
  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, metrics.Width(line));
  textWidth = std::min(textWidth, maxTextWidth);
  const int textHeight = static_cast<int>(lines.size()) * metrics.LineHeight();

  const int width = std::max({textWidth + 2 * margin, buttonWidth + 2 * margin, kBoxMinWidth * s});
  const int buttonTop = margin + textHeight + margin;
  const int height = buttonTop + buttonHeight + margin;

  Widget label;
  label.kind = ControlKind::kStatic;
  label.text = std::string(text);
  // Wrapping the text again at its widest line gives the same lines, so the painter agrees.
  label.rect = {margin, margin, margin + textWidth, margin + textHeight};

  Widget ok;
  ok.kind = ControlKind::kPushButton;
  ok.id = IDOK;
  ok.text = "OK";
  // Centred in whole units of the scale, as the unscaled box would be.
  const int left = (width / s - kBoxButtonWidth) / 2 * s;
  ok.rect = {left, buttonTop, left + buttonWidth, buttonTop + buttonHeight};
  ok.tabStop = true;
  ok.defaultButton = true;

  out->clear();
  out->push_back(std::move(label));
  out->push_back(std::move(ok));
  return {width, height};
}

CRect EditTextArea(const CRect& r, int scale) {
  // Two pixels of sunken border, then one of margin on the left and right.
  const int s = ClampScale(scale);
  return {r.left + 3 * s, r.top + 2 * s, r.right - 3 * s, r.bottom - 2 * s};
}

CRect ListTextArea(const CRect& r, int scale) {
  // The scroll bar's place is kept whether it shows or not, so the columns never move.
  const int s = ClampScale(scale);
  const int right = std::max(r.left + 2 * s, r.right - (2 + kScrollBarWidth) * s);
  return {r.left + 2 * s, r.top + 2 * s, right, r.bottom - 2 * s};
}

}  // namespace dlg
