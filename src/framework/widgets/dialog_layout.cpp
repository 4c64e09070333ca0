// Dialog units to pixels, and the placement of the message box.
#include "framework/widgets/dialog_layout.h"

#include <algorithm>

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

CRect DluRect(int x, int y, int cx, int cy) {
  return {DluToPixelsX(x), DluToPixelsY(y), DluToPixelsX(x + cx), DluToPixelsY(y + cy)};
}

CPoint ClientSize(const DialogTemplate& t) {
  return {DluToPixelsX(t.cx), DluToPixelsY(t.cy)};
}

std::vector<Widget> BuildWidgets(const DialogTemplate& t) {
  std::vector<Widget> widgets;
  widgets.reserve(t.controls.size());
  for (const DialogControl& c : t.controls) {
    Widget w;
    w.kind = c.kind;
    w.id = c.id;
    w.text = c.text;
    w.rect = DluRect(c.x, c.y, c.cx, c.cy);
    w.tabStop = c.tabStop;
    w.defaultButton = c.kind == ControlKind::kPushButton && c.defaultButton;
    w.pictureId = c.pictureId;
    widgets.push_back(std::move(w));
  }
  return widgets;
}

CPoint LayoutMessageBox(std::string_view text, ITextMetrics& metrics, std::vector<Widget>* out) {
  const std::vector<std::string> lines = WrapText(text, kBoxMaxTextWidth, metrics);
  int textWidth = 0;
  for (const std::string& line : lines) textWidth = std::max(textWidth, metrics.Width(line));
  textWidth = std::min(textWidth, kBoxMaxTextWidth);
  const int textHeight = static_cast<int>(lines.size()) * metrics.LineHeight();

  const int width =
      std::max({textWidth + 2 * kBoxMargin, kBoxButtonWidth + 2 * kBoxMargin, kBoxMinWidth});
  const int buttonTop = kBoxMargin + textHeight + kBoxMargin;
  const int height = buttonTop + kBoxButtonHeight + kBoxMargin;

  Widget label;
  label.kind = ControlKind::kStatic;
  label.text = std::string(text);
  // Wrapping the text again at its widest line gives the same lines, so the painter agrees.
  label.rect = {kBoxMargin, kBoxMargin, kBoxMargin + textWidth, kBoxMargin + textHeight};

  Widget ok;
  ok.kind = ControlKind::kPushButton;
  ok.id = IDOK;
  ok.text = "OK";
  const int left = (width - kBoxButtonWidth) / 2;
  ok.rect = {left, buttonTop, left + kBoxButtonWidth, buttonTop + kBoxButtonHeight};
  ok.tabStop = true;
  ok.defaultButton = true;

  out->clear();
  out->push_back(std::move(label));
  out->push_back(std::move(ok));
  return {width, height};
}

CRect EditTextArea(const CRect& r) {
  // Two pixels of sunken border, then one of margin on the left and right.
  return {r.left + 3, r.top + 2, r.right - 3, r.bottom - 2};
}

}  // namespace dlg
