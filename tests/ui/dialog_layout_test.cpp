// Dialog units to pixels, the controls built from the templates, and the message box layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/framework_ids.h"
#include "framework/widgets/dialog_layout.h"
#include "resources/dialog_template.h"
#include "resources/resource_ids.h"
#include "widgets/dialog_fake_metrics.h"

namespace {

bool Inside(const CRect& inner, const CRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

CRect Times(const CRect& r, int n) {
  return {r.left * n, r.top * n, r.right * n, r.bottom * n};
}

bool Same(const CRect& a, const CRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Every control of `scaled` is exactly `n` times its counterpart in `unscaled`.
void ExpectScaledBy(const std::vector<dlg::Widget>& scaled,
                    const std::vector<dlg::Widget>& unscaled, int n) {
  ASSERT_EQ(scaled.size(), unscaled.size());
  for (size_t i = 0; i < scaled.size(); ++i) {
    EXPECT_TRUE(Same(scaled[i].rect, Times(unscaled[i].rect, n)))
        << "control " << i << " (" << unscaled[i].text << ")";
    EXPECT_EQ(scaled[i].text, unscaled[i].text);
  }
}

TEST(DialogLayout, DialogUnitsToPixels) {
  struct Case {
    int units, x, y;
  };
  // x * 6 / 4 and y * 13 / 8, truncated.
  const std::vector<Case> cases = {{0, 0, 0},       {1, 1, 1},      {3, 4, 4},    {4, 6, 6},
                                   {7, 10, 11},     {8, 12, 13},    {13, 19, 21}, {155, 232, 251},
                                   {256, 384, 416}, {360, 540, 585}};
  for (const Case& c : cases) {
    EXPECT_EQ(dlg::DluToPixelsX(c.units), c.x) << c.units;
    EXPECT_EQ(dlg::DluToPixelsY(c.units), c.y) << c.units;
  }
  // Controls that touch in dialog units touch in pixels.
  const CRect left = dlg::DluRect(3, 3, 5, 7);
  const CRect right = dlg::DluRect(8, 10, 5, 7);
  EXPECT_EQ(left.right, right.left);
  EXPECT_EQ(left.bottom, right.top);
}

TEST(DialogLayout, ClientSizesOfTheFourDialogs) {
  struct Case {
    int id, width, height;
  };
  const std::vector<Case> cases = {{res::kDlgMenu, 384, 308},
                                   {res::kDlgAbout, 319, 105},
                                   {res::kDlgHelp, 540, 542},
                                   {res::kDlgNames, 336, 269}};
  for (const Case& c : cases) {
    const DialogTemplate* t = res::FindDialogTemplate(c.id);
    ASSERT_NE(t, nullptr);
    const CPoint size = dlg::ClientSize(*t);
    EXPECT_EQ(size.x, c.width) << c.id;
    EXPECT_EQ(size.y, c.height) << c.id;
    // Every control lies inside the client area.
    for (const dlg::Widget& w : dlg::BuildWidgets(*t)) {
      EXPECT_TRUE(Inside(w.rect, {0, 0, size.x, size.y})) << c.id << " " << w.text;
    }
  }
}

TEST(DialogLayout, LargerScalesMultiplyEveryRectangleExactly) {
  struct Case {
    int scale, factor;  // asked for, and what it comes to
  };
  // Scales outside 1 to 4 are kept to the nearest one rather than drawing nothing or too much.
  const std::vector<Case> cases = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {0, 1}, {-2, 1}, {9, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    for (int id : {res::kDlgMenu, res::kDlgAbout, res::kDlgHelp, res::kDlgNames}) {
      const DialogTemplate& t = *res::FindDialogTemplate(id);
      const CPoint size = dlg::ClientSize(t, c.scale), unscaled = dlg::ClientSize(t);
      EXPECT_EQ(size.x, unscaled.x * c.factor) << id;
      EXPECT_EQ(size.y, unscaled.y * c.factor) << id;
      const std::vector<dlg::Widget> widgets = dlg::BuildWidgets(t, c.scale);
      const std::vector<dlg::Widget> unscaledWidgets = dlg::BuildWidgets(t);
      ExpectScaledBy(widgets, unscaledWidgets, c.factor);
      // The edits' text areas too: their margins grow with the rest.
      for (size_t i = 0; i < widgets.size() && i < unscaledWidgets.size(); ++i) {
        if (widgets[i].kind != ControlKind::kEdit) continue;
        EXPECT_TRUE(Same(dlg::EditTextArea(widgets[i].rect, c.scale),
                         Times(dlg::EditTextArea(unscaledWidgets[i].rect), c.factor)))
            << "edit " << widgets[i].id;
      }
    }
    // The message box, with a font as many times larger, comes out the same way.
    for (const std::string& text :
         {std::string("ERROR !!! Can not play the sound. \nNot find sound board !!!"),
          std::string(3000, 'w')}) {
      FakeMetrics font(c.factor), unscaledFont;
      std::vector<dlg::Widget> scaled, unscaled;
      const CPoint size = dlg::LayoutMessageBox(text, font, &scaled, c.scale);
      const CPoint unscaledSize = dlg::LayoutMessageBox(text, unscaledFont, &unscaled);
      EXPECT_EQ(size.x, unscaledSize.x * c.factor);
      EXPECT_EQ(size.y, unscaledSize.y * c.factor);
      ExpectScaledBy(scaled, unscaled, c.factor);
    }
  }
}

TEST(DialogLayout, NamesDialogControlsInPixels) {
  const std::vector<dlg::Widget> w = dlg::BuildWidgets(*res::FindDialogTemplate(res::kDlgNames));
  ASSERT_EQ(w.size(), 17u);
  // OK (176, 19, 32, 14), default.
  EXPECT_EQ(w[0].id, IDOK);
  EXPECT_EQ(w[0].kind, ControlKind::kPushButton);
  EXPECT_TRUE(w[0].defaultButton);
  EXPECT_EQ(w[0].rect.left, 264);
  EXPECT_EQ(w[0].rect.top, 30);
  EXPECT_EQ(w[0].rect.right, 312);
  EXPECT_EQ(w[0].rect.bottom, 53);
  EXPECT_FALSE(w[1].defaultButton);  // Cancel
  // Edit 1006 (71, 41, 87, 13).
  EXPECT_EQ(w[4].id, res::IDC_EDIT_FIRST);
  EXPECT_EQ(w[4].kind, ControlKind::kEdit);
  EXPECT_EQ(w[4].rect.left, 106);
  EXPECT_EQ(w[4].rect.top, 66);
  EXPECT_EQ(w[4].rect.right, 237);
  EXPECT_EQ(w[4].rect.bottom, 87);
  // The text of an edit sits inside its border, with room for a whole line of the font.
  const CRect area = dlg::EditTextArea(w[4].rect);
  EXPECT_TRUE(Inside(area, w[4].rect));
  EXPECT_GE(area.Height(), dlg::kFontHeight);
  // Each edit lies inside its player's group frame.
  EXPECT_TRUE(Inside(w[4].rect, w[2].rect));
  EXPECT_TRUE(Inside(w[6].rect, w[3].rect));
  // Each player's computer check box and level buttons too, below the name and clear of it.
  for (size_t i = 9; i < 17; ++i) {
    const dlg::Widget& box = i < 13 ? w[2] : w[3];
    const dlg::Widget& name = i < 13 ? w[4] : w[6];
    EXPECT_TRUE(Inside(w[i].rect, box.rect)) << w[i].id;
    EXPECT_GE(w[i].rect.top, name.rect.bottom) << w[i].id;
  }
}

TEST(DialogLayout, MessageBoxPutsTheTextAboveACentredOkButton) {
  FakeMetrics m;
  const std::vector<std::string> texts = {
      "ERROR !!! Can not play the sound. \nNot find sound board !!!", "", "x",
      std::string(3000, 'w'),  // far wider than a screen: it wraps instead
  };
  for (const std::string& text : texts) {
    std::vector<dlg::Widget> w;
    const CPoint size = dlg::LayoutMessageBox(text, m, &w);
    ASSERT_EQ(w.size(), 2u);
    const dlg::Widget& label = w[0];
    const dlg::Widget& ok = w[1];
    const CRect client{0, 0, size.x, size.y};
    EXPECT_EQ(label.kind, ControlKind::kStatic);
    EXPECT_EQ(label.text, text);
    EXPECT_EQ(ok.kind, ControlKind::kPushButton);
    EXPECT_EQ(ok.id, IDOK);
    EXPECT_TRUE(ok.defaultButton && ok.tabStop);
    EXPECT_TRUE(Inside(label.rect, client));
    EXPECT_TRUE(Inside(ok.rect, client));
    EXPECT_LE(label.rect.bottom, ok.rect.top);
    EXPECT_LE(std::abs((ok.rect.left - 0) - (size.x - ok.rect.right)), 1) << "centred";
    EXPECT_LE(size.x, 640);
    // The label is tall enough for all the lines it wraps into at its own width.
    const size_t lines = dlg::WrapText(text, label.rect.Width(), m).size();
    EXPECT_EQ(label.rect.Height(), static_cast<int>(lines) * m.LineHeight());
  }
  std::vector<dlg::Widget> w;
  dlg::LayoutMessageBox("ERROR !!! Can not play the sound. \nNot find sound board !!!", m, &w);
  EXPECT_EQ(w[0].rect.Height(), 2 * m.LineHeight());
}

}  // namespace
