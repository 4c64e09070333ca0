// A list in an open dialog (the kept matches' one): arrows, pages, Home and End move the
// selection and keep it in view, a click selects a row and a double click or Enter presses the
// default button with the model told the row first, the wheel scrolls without selecting; and
// its look, pixel by pixel: the sunken box, the selected row's colours, columns cut at their
// edges, the scroll bar's thumb only when the rows do not fit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework_ids.h"
#include "framework/host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/widgets/dialog_font.h"
#include "framework/widgets/dialog_layout.h"
#include "framework/widgets/dialog_paint.h"
#include "framework/widgets/dialog_widgets.h"
#include "render/raster/gdi_objects.h"
#include "resources/dialog_template.h"
#include "resources/resource_ids.h"
#include "widgets/dialog_fake_metrics.h"

namespace {

using dlg::DialogKey;

class ListModel : public IDialogModel {
 public:
  ListModel(const DialogTemplate& t, int rows) : template_(t) {
    for (int i = 0; i < rows; ++i) text += (i ? "\n" : "") + std::to_string(i) + "\tсреднее\tx";
  }
  const DialogTemplate& Template() const override { return template_; }
  std::string GetItemText(int id) const override {
    return id == res::IDC_MATCH_LIST ? text : std::string();
  }
  void SetItemText(int, const std::string&) override {}
  int GetItemSelection(int) const override { return selection; }
  void SetItemSelection(int, int row) override { selection = row; }
  void OnCommand(int id) override { commands.push_back({id, selection}); }
  bool Ended() const override { return false; }

  std::string text;
  int selection = 0;
  std::vector<std::pair<int, int>> commands;  // the command and the row selected then

 private:
  const DialogTemplate& template_;
};

const DialogTemplate& Matches() {
  return *res::FindDialogTemplate(res::kDlgMatches);
}

const dlg::Widget& List(const dlg::DialogWidgets& d) {
  return d.Widgets()[0];
}

TEST(DialogList, KeysMoveTheSelectionAndKeepItInView) {
  FakeMetrics metrics;
  ListModel sizing(Matches(), 50);
  const dlg::DialogWidgets probe(sizing, dlg::BuildWidgets(Matches()), metrics);
  const int visible = probe.VisibleRows(0);
  ASSERT_GT(visible, 5);
  ASSERT_LT(visible, 50) << "the list must scroll for 50 matches";
  struct Case {
    std::vector<DialogKey> keys;
    int selection, top;
  };
  const Case cases[] = {
      {{}, 0, 0},
      {{DialogKey::kUp}, 0, 0},
      {{DialogKey::kDown, DialogKey::kDown, DialogKey::kDown}, 3, 0},
      {{DialogKey::kEnd}, 49, 50 - visible},
      {{DialogKey::kEnd, DialogKey::kDown}, 49, 50 - visible},
      {{DialogKey::kEnd, DialogKey::kHome}, 0, 0},
      {{DialogKey::kPageDown}, visible - 1, 0},
      {{DialogKey::kPageDown, DialogKey::kPageDown}, 2 * (visible - 1), visible - 1},
      {{DialogKey::kEnd, DialogKey::kPageUp}, 49 - (visible - 1), 50 - visible},
      // Left and right belong to edits: a list ignores them.
      {{DialogKey::kDown, DialogKey::kLeft, DialogKey::kRight}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    ListModel model(Matches(), 50);
    dlg::DialogWidgets d(model, dlg::BuildWidgets(Matches()), metrics);
    ASSERT_EQ(d.Focus(), 0) << "the list is the first tab stop";
    for (DialogKey k : c.keys) d.OnKey(k, false, false);
    EXPECT_EQ(List(d).list.Selection(), c.selection);
    EXPECT_EQ(List(d).list.Top(), c.top);
    EXPECT_EQ(model.selection, c.selection) << "the model knows the row";
  }
}

TEST(DialogList, EnterAndADoubleClickWatchTheRowAClickOnlySelectsIt) {
  FakeMetrics metrics;
  ListModel model(Matches(), 50);
  model.selection = 2;  // where the model says the selection starts
  dlg::DialogWidgets d(model, dlg::BuildWidgets(Matches()), metrics);
  EXPECT_EQ(List(d).list.Selection(), 2);
  const CRect area = dlg::ListTextArea(List(d).rect);
  const auto row = [&](int r) { return CPoint{area.left + 10, area.top + r * 13 + 6}; };

  d.OnMouseDown(row(4));
  d.OnMouseUp(row(4));
  EXPECT_EQ(model.selection, 4);
  EXPECT_TRUE(model.commands.empty());
  d.OnWheel(3);  // the wheel moves the view, not the selection
  EXPECT_EQ(List(d).list.Top(), 3);
  EXPECT_EQ(List(d).list.Selection(), 4);
  d.OnMouseDown(row(1), 2);  // the second row shown is row 4 again: top 3 + 1
  EXPECT_EQ(model.commands, (std::vector<std::pair<int, int>>{{res::IDC_MATCH_WATCH, 4}}));
  d.OnKey(DialogKey::kDown, false, false);
  d.OnKey(DialogKey::kEnter, false, false);
  EXPECT_EQ(model.commands.back(), (std::pair<int, int>{res::IDC_MATCH_WATCH, 5}));
  d.OnKey(DialogKey::kTab, false, false);
  EXPECT_EQ(d.Widgets()[d.Focus()].id, res::IDC_MATCH_WATCH);
  d.OnKey(DialogKey::kEscape, false, false);
  EXPECT_EQ(model.commands.back().first, IDCANCEL);

  // Below the last of a few rows there is nothing to select or watch.
  ListModel few(Matches(), 2);
  dlg::DialogWidgets short_(few, dlg::BuildWidgets(Matches()), metrics);
  short_.OnMouseDown(row(5), 2);
  EXPECT_EQ(few.selection, 0);
  EXPECT_TRUE(few.commands.empty());
}

// One list of 10 x 6 dialog units' rows in a small dialog: 60 x 40 pixels of list.
class ListPaintTest : public ::testing::Test {
 protected:
  ListPaintTest() {
    dlg::CreateDialogFont(&cfont_);
    font_ = std::make_unique<dlg::DialogFont>(SharedTtfFontEngine(), cfont_);
    template_ = {1, "", 60, 40, "", 8, {}};
    template_.controls.push_back(
        {ControlKind::kListBox, res::IDC_MATCH_LIST, "20", 4, 8, 48, 24, false, true, 0});
  }
  void Paint(int rows, int selection) {
    ListModel model(template_, rows);
    model.selection = selection;
    dlg::DialogWidgets d(model, dlg::BuildWidgets(template_), *font_);
    list_ = List(d);
    const CPoint size = dlg::ClientSize(template_);
    ASSERT_TRUE(bitmap_.CreateBitmap(size.x, size.y, 0x123456));
    dlg::PaintDialog(d, bitmap_, *font_);
  }
  COLORREF At(int x, int y) const { return bitmap_.Bits()[y * bitmap_.Width() + x]; }
  int Count(const CRect& r, COLORREF c) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
    return n;
  }

  CFont cfont_;
  std::unique_ptr<dlg::DialogFont> font_;
  DialogTemplate template_;
  CBitmap bitmap_;
  dlg::Widget list_;
};

TEST_F(ListPaintTest, ASunkenBoxWithTheSelectedRowInItsColours) {
  Paint(2, 1);
  const CRect r = list_.rect;
  ASSERT_EQ(r.Width(), 72);
  // The border: grey then black at the top left, white then face at the bottom right.
  EXPECT_EQ(At(r.left, r.top), dlg::kShadowColor);
  EXPECT_EQ(At(r.left + 1, r.top + 1), dlg::kDarkShadowColor);
  EXPECT_EQ(At(r.right - 1, r.bottom - 1), dlg::kHighlightColor);
  EXPECT_EQ(At(r.right - 2, r.bottom - 2), dlg::kFaceColor);
  EXPECT_EQ(At(r.left - 1, r.top - 1), dlg::kFaceColor) << "painted outside its rectangle";
  const CRect area = dlg::ListTextArea(r);
  const int line = font_->LineHeight();
  const CRect first{area.left, area.top, area.right, area.top + line};
  const CRect second{area.left, area.top + line, area.right, area.top + 2 * line};
  // The unselected row: black text on white; the selected one: white text on the selection.
  EXPECT_EQ(Count(first, dlg::kSelectionColor), 0);
  EXPECT_GT(Count(first, dlg::kTextColor), 0);
  EXPECT_EQ(Count(second, dlg::kTextColor), 0);
  EXPECT_GT(Count(second, dlg::kSelectedTextColor), 0);
  EXPECT_EQ(At(area.left + 1, second.top + 1), dlg::kSelectionColor);
  // Its focus dots: the list has the focus.
  EXPECT_EQ(At(second.left, second.top), dlg::kSelectedTextColor);
  // The second column starts at its edge: the first column's text never reaches into it.
  const int edge = area.left + list_.tabs[0];
  EXPECT_EQ(Count({edge - 1, first.top, edge + 2, first.bottom}, dlg::kTextColor), 0);
  // Two rows fit: the bar is empty face, no thumb.
  const CRect bar{area.right, area.top, r.right - 2, area.bottom};
  EXPECT_EQ(Count(bar, dlg::kFaceColor), bar.Width() * bar.Height());
  // Nothing drawn below the last row.
  EXPECT_EQ(Count({area.left, second.bottom, area.right, area.bottom}, dlg::kWindowColor),
            area.Width() * (area.bottom - second.bottom));
}

TEST_F(ListPaintTest, RowsThatDoNotFitShowAThumbWhereTheViewIs) {
  Paint(30, 29);  // the last row selected: the view at the bottom
  const CRect area = dlg::ListTextArea(list_.rect);
  const CRect bar{area.right, area.top, list_.rect.right - 2, area.bottom};
  ASSERT_EQ(list_.list.Top(), 30 - area.Height() / font_->LineHeight());
  // The thumb's raised edges: white inside its top left, black at its bottom.
  EXPECT_EQ(At(bar.left, bar.bottom - 1), dlg::kDarkShadowColor);
  EXPECT_EQ(At(bar.left + 1, bar.bottom - 2), dlg::kShadowColor);
  EXPECT_EQ(At(bar.left, bar.top), dlg::kFaceColor) << "the thumb belongs at the bottom";
  EXPECT_GT(Count(bar, dlg::kHighlightColor), 0);
}

}  // namespace
