// The painted look of a dialog, read back pixel by pixel: face colour, the default button's
// black frame, the pushed-in look, white edits with a caret, Russian text that renders and
// never leaves its control (static texts show whole lines only), the About picture at its
// own size, and dialogs shown larger: the same look with every line thicker, the texts drawn
// afresh in a larger font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/widgets/dialog_font.h"
#include "framework/widgets/dialog_layout.h"
#include "framework/widgets/dialog_paint.h"
#include "framework/widgets/dialog_widgets.h"
#include "render/raster/gdi_objects.h"
#include "resources/dialog_template.h"
#include "resources/resource_ids.h"
#include "support/test_pictures.h"

namespace {

class Model : public IDialogModel {
 public:
  explicit Model(const DialogTemplate& t) : template_(t) {}
  const DialogTemplate& Template() const override { return template_; }
  std::string GetItemText(int id) const override {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
  }
  void SetItemText(int, const std::string&) override {}
  void OnCommand(int) override {}
  bool Ended() const override { return false; }
  bool GetItemCheck(int id) const override { return checks.count(id) && checks.at(id); }
  bool IsItemEnabled(int id) const override { return !disabled.count(id); }
  std::map<int, std::string> texts;
  std::map<int, bool> checks;
  std::set<int> disabled;

 private:
  const DialogTemplate& template_;
};

class DialogPaintTest : public ::testing::Test {
 protected:
  DialogPaintTest() {
    dlg::CreateDialogFont(&cfont_);
    font_ = std::make_unique<dlg::DialogFont>(SharedTtfFontEngine(), cfont_);
  }

  // Paints `widgets` into a fresh bitmap of `size`.
  void Paint(const dlg::DialogWidgets& d, CPoint size) {
    ASSERT_TRUE(bitmap_.CreateBitmap(size.x, size.y, 0x123456));
    dlg::PaintDialog(d, bitmap_, *font_);
  }
  COLORREF At(int x, int y) const { return bitmap_.Bits()[y * bitmap_.Width() + x]; }
  bool Contains(const CRect& r, int x, int y) const {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  }
  int CountInside(const CRect& r, COLORREF color) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == color ? 1 : 0;
    }
    return n;
  }
  // Every pixel outside all of `rects` is the face colour.
  void ExpectFaceOutside(const std::vector<CRect>& rects) const {
    for (int y = 0; y < bitmap_.Height(); ++y) {
      for (int x = 0; x < bitmap_.Width(); ++x) {
        bool inside = false;
        for (const CRect& r : rects) inside = inside || Contains(r, x, y);
        if (!inside) {
          ASSERT_EQ(At(x, y), dlg::kFaceColor) << "at " << x << ", " << y;
        }
      }
    }
  }

  CFont cfont_;
  std::unique_ptr<dlg::DialogFont> font_;
  CBitmap bitmap_;
};

TEST_F(DialogPaintTest, NamesDialogLook) {
  const DialogTemplate& t = *res::FindDialogTemplate(res::kDlgNames);
  Model model(t);
  model.texts[res::IDC_EDIT_SECOND] = "Пётр";
  std::vector<dlg::Widget> widgets = dlg::BuildWidgets(t);
  const CRect ok = widgets[0].rect, cancel = widgets[1].rect;
  const CRect first = widgets[4].rect, second = widgets[6].rect;
  dlg::DialogWidgets d(model, std::move(widgets), *font_);
  Paint(d, dlg::ClientSize(t));

  EXPECT_EQ(At(0, 0), dlg::kFaceColor);
  // OK is the default button: a black outer frame; Cancel is raised, white at its top-left.
  EXPECT_EQ(At(ok.left, ok.top), dlg::kDarkShadowColor);
  EXPECT_EQ(At(ok.right - 1, ok.top + 5), dlg::kDarkShadowColor);
  EXPECT_EQ(At(ok.left + 1, ok.top + 1), dlg::kHighlightColor);
  EXPECT_EQ(At(cancel.left, cancel.top), dlg::kHighlightColor);
  EXPECT_EQ(At(cancel.right - 1, cancel.bottom - 1), dlg::kDarkShadowColor);
  // "OK" and "Cancel" have their captions drawn.
  EXPECT_GT(CountInside(dlg::EditTextArea(ok), dlg::kTextColor), 5);
  EXPECT_GT(CountInside(dlg::EditTextArea(cancel), dlg::kTextColor), 10);

  // Edits: sunken border, white inside; the empty first one has the focus and holds only the
  // caret, the filled one shows its Cyrillic text.
  const CRect emptyArea = dlg::EditTextArea(first);
  EXPECT_EQ(At(first.left, first.top), dlg::kShadowColor);
  EXPECT_EQ(At(first.right - 1, first.bottom - 1), dlg::kHighlightColor);
  const int caret = CountInside(emptyArea, dlg::kTextColor);
  EXPECT_GT(caret, 0);
  EXPECT_LE(caret, emptyArea.Height());
  EXPECT_EQ(CountInside(emptyArea, dlg::kWindowColor) + caret,
            emptyArea.Width() * emptyArea.Height());
  EXPECT_GT(CountInside(dlg::EditTextArea(second), dlg::kTextColor), 20);

  // The group caption "Первый игрок" is drawn in black on the face colour.
  EXPECT_GT(CountInside({30, 26, 150, 42}, dlg::kTextColor), 20) << "Первый игрок";
}

TEST_F(DialogPaintTest, ADisabledEditIsGreyAndHasNoCaret) {
  const DialogTemplate& t = *res::FindDialogTemplate(res::kDlgNames);
  Model model(t);
  model.texts[res::IDC_EDIT_FIRST] = "Вася";
  model.disabled = {res::IDC_EDIT_FIRST};
  std::vector<dlg::Widget> widgets = dlg::BuildWidgets(t);
  const CRect first = dlg::EditTextArea(widgets[4].rect);
  const CRect second = dlg::EditTextArea(widgets[6].rect);
  dlg::DialogWidgets d(model, std::move(widgets), *font_);
  Paint(d, dlg::ClientSize(t));

  // The disabled one: the face colour inside, its text in grey, nothing black.
  const int grey = CountInside(first, dlg::kShadowColor);
  EXPECT_GT(grey, 20);
  EXPECT_EQ(CountInside(first, dlg::kTextColor), 0);
  EXPECT_EQ(CountInside(first, dlg::kFaceColor) + grey, first.Width() * first.Height());
  // The focus went to the other edit: white, with the caret.
  EXPECT_GT(CountInside(second, dlg::kTextColor), 0);
  EXPECT_GT(CountInside(second, dlg::kWindowColor), second.Width() * second.Height() / 2);
}

TEST_F(DialogPaintTest, FocusCaretAndPushedButton) {
  const DialogTemplate& t = *res::FindDialogTemplate(res::kDlgNames);
  Model model(t);
  std::vector<dlg::Widget> widgets = dlg::BuildWidgets(t);
  const CRect ok = widgets[0].rect, cancel = widgets[1].rect, first = widgets[4].rect;
  dlg::DialogWidgets d(model, std::move(widgets), *font_);

  // Focus on OK (ten Tabs from the first edit): the dotted focus frame inside it.
  for (int i = 0; i < 10; ++i) d.OnKey(dlg::DialogKey::kTab, false, false);
  Paint(d, dlg::ClientSize(t));
  EXPECT_EQ(At(ok.left + 4, ok.top + 4), dlg::kTextColor);
  EXPECT_EQ(At(ok.left + 5, ok.top + 4), dlg::kFaceColor);

  // Cancel held down by the mouse: focused, pushed in (no white highlight), thick border.
  d.OnMouseDown({cancel.left + 3, cancel.top + 3});
  Paint(d, dlg::ClientSize(t));
  EXPECT_EQ(At(cancel.left, cancel.top), dlg::kDarkShadowColor);
  EXPECT_EQ(CountInside(cancel, dlg::kHighlightColor), 0);
  EXPECT_EQ(At(ok.left, ok.top), dlg::kHighlightColor) << "OK gave up the thick border";

  // Focus in the empty first edit: a one-pixel caret at the start of its text area.
  d.OnMouseUp({0, 0});
  d.OnMouseDown({first.left + 5, first.top + 5});
  Paint(d, dlg::ClientSize(t));
  const CRect area = dlg::EditTextArea(first);
  int caretRows = 0;
  for (int y = area.top; y < area.bottom; ++y) caretRows += At(area.left, y) == 0 ? 1 : 0;
  EXPECT_GE(caretRows, dlg::kFontHeight - 2);
  EXPECT_EQ(CountInside({area.left + 1, area.top, area.right, area.bottom}, dlg::kTextColor), 0);
}

TEST_F(DialogPaintTest, LongTextsStayInsideTheirControls) {
  DialogTemplate t{0, "Dialog", 200, 100, "MS Sans Serif", 8, {}};
  Model model(t);
  const std::string text =
      "ВНИМАНИЕ!!! Убедитесь, что раскладка клавиатуры переведена на английский язык и не "
      "нажат Caps Lock. ОченьДлинноеСловоКотороеНеПомещаетсяВСтрокуЦеликом";
  std::vector<dlg::Widget> widgets(4);
  widgets[0].kind = ControlKind::kStatic;
  widgets[0].text = text;
  widgets[0].rect = {20, 10, 140, 40};  // room for two of the many lines
  widgets[1].kind = ControlKind::kEdit;
  widgets[1].id = 7;
  widgets[1].tabStop = true;
  widgets[1].rect = {20, 60, 120, 81};
  widgets[2].kind = ControlKind::kPushButton;
  widgets[2].id = 8;
  widgets[2].text = "Очень длинная надпись на кнопке";
  widgets[2].rect = {160, 10, 200, 33};
  widgets[3].kind = ControlKind::kGroupBox;
  widgets[3].text = "Заголовок рамки, который длиннее самой рамки";
  widgets[3].rect = {160, 60, 220, 90};
  model.texts[7] = text + " 😀";
  const CRect staticRect = widgets[0].rect, editRect = widgets[1].rect;
  const CRect buttonRect = widgets[2].rect, groupRect = widgets[3].rect;
  dlg::DialogWidgets d(model, std::move(widgets), *font_);
  Paint(d, {300, 150});

  ExpectFaceOutside({staticRect, editRect, buttonRect, groupRect});
  // The static text shows its first lines, the edit the end of its text (the caret is there).
  EXPECT_GT(CountInside({20, 10, 140, 23}, dlg::kTextColor), 50) << "first line";
  EXPECT_GT(CountInside({20, 23, 140, 36}, dlg::kTextColor), 50) << "second line";
  EXPECT_EQ(CountInside({20, 36, 140, 40}, dlg::kTextColor), 0) << "no cut-off third line";
  EXPECT_GT(CountInside(dlg::EditTextArea(editRect), dlg::kTextColor), 20);
}

// The pixels of `bitmap` inside `r` that have `color`, as a mask over `r`.
std::vector<bool> InkOf(const CBitmap& bitmap, const CRect& r, COLORREF color) {
  std::vector<bool> ink;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x)
      ink.push_back(bitmap.Bits()[y * bitmap.Width() + x] == color);
  }
  return ink;
}

// True when the mask over a `width`-wide rectangle is made of n x n blocks of one value each,
// for some placement of the block grid: what a text enlarged by pixel repetition looks like.
bool MadeOfBlocks(const std::vector<bool>& ink, int width, int n) {
  const int height = static_cast<int>(ink.size()) / width;
  for (int dy = 0; dy < n; ++dy) {
    for (int dx = 0; dx < n; ++dx) {
      bool uniform = true;
      for (int by = dy; by + n <= height && uniform; by += n) {
        for (int bx = dx; bx + n <= width && uniform; bx += n) {
          for (int k = 0; k < n * n && uniform; ++k) {
            uniform = ink[(by + k / n) * width + bx + k % n] == ink[by * width + bx];
          }
        }
      }
      if (uniform) return true;
    }
  }
  return false;
}

TEST_F(DialogPaintTest, LargerScalesDrawTheSameLookWithTheTextsRenderedLarger) {
  // Where a control holds text, at any scale: the rest of the dialog must be the unscaled one
  // with every pixel repeated.
  auto textArea = [](const dlg::Widget& w, int scale) -> CRect {
    const CRect& r = w.rect;
    switch (w.kind) {
      case ControlKind::kPushButton:
        return {r.left + 3 * scale, r.top + 3 * scale, r.right - 3 * scale, r.bottom - 3 * scale};
      case ControlKind::kEdit:
        return dlg::EditTextArea(r, scale);
      case ControlKind::kListBox:
        return dlg::ListTextArea(r, scale);
      case ControlKind::kStatic:
        return r;
      case ControlKind::kGroupBox:
        return {r.left + 6 * scale, r.top, r.right - 2 * scale, r.top + dlg::kFontHeight * scale};
      case ControlKind::kCheckBox:
      case ControlKind::kRadioButton:  // the text and its focus frame, right of the box
        return {r.left + 16 * scale, r.top, r.right, r.bottom};
      case ControlKind::kPicture:
        break;
    }
    return {};
  };
  TestPictures pictures;
  std::vector<uint32_t> sight(32 * 32);
  for (size_t i = 0; i < sight.size(); ++i) sight[i] = static_cast<uint32_t>(i * 7919);
  for (const int id : {res::kDlgMenu, res::kDlgAbout, res::kDlgHelp, res::kDlgNames}) {
    const DialogTemplate& t = *res::FindDialogTemplate(id);
    for (const dlg::Widget& w : dlg::BuildWidgets(t)) {
      if (w.kind == ControlKind::kPicture) pictures.Add(w.pictureId, 32, 32, sight);
    }
    Model model(t);
    model.texts[res::IDC_EDIT_FIRST] = "Вася";
    model.texts[res::IDC_EDIT_SECOND] = "Petya";
    const std::vector<dlg::Widget> unscaledWidgets = dlg::BuildWidgets(t);
    dlg::DialogWidgets unscaled(model, unscaledWidgets, *font_);
    Paint(unscaled, dlg::ClientSize(t));
    CBitmap reference;
    reference.CreateBitmap(bitmap_.Width(), bitmap_.Height());
    std::copy(bitmap_.Bits(), bitmap_.Bits() + bitmap_.Width() * bitmap_.Height(),
              reference.Bits());

    for (int scale = 2; scale <= 4; ++scale) {
      SCOPED_TRACE("dialog " + std::to_string(id) + " at scale " + std::to_string(scale));
      CFont cfont;
      dlg::CreateDialogFont(&cfont, scale);
      dlg::DialogFont font(SharedTtfFontEngine(), cfont);
      ASSERT_EQ(font.LineHeight(), dlg::kFontHeight * scale);
      const std::vector<dlg::Widget> widgets = dlg::BuildWidgets(t, scale);
      dlg::DialogWidgets scaled(model, widgets, font, scale);
      ASSERT_TRUE(bitmap_.CreateBitmap(dlg::ClientSize(t, scale).x, dlg::ClientSize(t, scale).y));
      dlg::PaintDialog(scaled, bitmap_, font);
      ASSERT_EQ(bitmap_.Width(), reference.Width() * scale);

      int outside = 0;
      for (int y = 0; y < bitmap_.Height(); ++y) {
        for (int x = 0; x < bitmap_.Width(); ++x) {
          bool inText = false;
          for (const dlg::Widget& w : widgets)
            inText = inText || Contains(textArea(w, scale), x, y);
          if (inText || At(x, y) == reference.Bits()[y / scale * reference.Width() + x / scale]) {
            continue;
          }
          if (++outside <= 3) ADD_FAILURE() << "pixel " << x << ", " << y << " is not repeated";
        }
      }
      EXPECT_EQ(outside, 0);

      for (size_t i = 0; i < widgets.size(); ++i) {
        const CRect area = textArea(widgets[i], scale);
        if (area.IsEmpty()) continue;
        const std::vector<bool> ink = InkOf(bitmap_, area, dlg::kTextColor);
        const std::vector<bool> unscaledInk =
            InkOf(reference, textArea(unscaledWidgets[i], 1), dlg::kTextColor);
        const long count = std::count(ink.begin(), ink.end(), true);
        const long unscaledCount = std::count(unscaledInk.begin(), unscaledInk.end(), true);
        if (unscaledCount == 0) continue;
        // About scale x scale as much ink: the text grew in both directions, ...
        EXPECT_GT(count * 2, unscaledCount * scale * scale) << widgets[i].text;
        EXPECT_LT(count, unscaledCount * scale * scale * 2) << widgets[i].text;
        // ... and its strokes are the larger font's, not the small one's blown up (which the
        // check would tell).
        EXPECT_FALSE(MadeOfBlocks(ink, area.Width(), scale)) << widgets[i].text;
        const CRect small = textArea(unscaledWidgets[i], 1);
        std::vector<bool> blownUp;
        for (int y = 0; y < small.Height() * scale; ++y) {
          for (int x = 0; x < small.Width() * scale; ++x) {
            blownUp.push_back(unscaledInk[y / scale * small.Width() + x / scale]);
          }
        }
        EXPECT_TRUE(MadeOfBlocks(blownUp, small.Width() * scale, scale));
      }
    }
  }
}

TEST_F(DialogPaintTest, AboutPictureAtItsOwnSize) {
  const DialogTemplate& t = *res::FindDialogTemplate(res::kDlgAbout);
  Model model(t);
  std::vector<dlg::Widget> widgets = dlg::BuildWidgets(t);
  const CRect at = widgets[1].rect;
  // Every pixel tells its place, so a stretched, shifted or cut picture shows.
  std::vector<uint32_t> pixels(32 * 32);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 97);
  TestPictures pictures;
  pictures.Add(widgets[1].pictureId, 32, 32, pixels);
  dlg::DialogWidgets d(model, std::move(widgets), *font_);
  Paint(d, dlg::ClientSize(t));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      ASSERT_EQ(At(at.left + x, at.top + y), pixels[y * 32 + x]) << x << ", " << y;
    }
  }
}

}  // namespace

TEST_F(DialogPaintTest, ATickedBoxShowsItsMarkAndATickedLevelItsDot) {
  const DialogTemplate& t = *res::FindDialogTemplate(res::kDlgNames);
  Model model(t);
  model.checks[res::IDC_COMPUTER_SECOND] = true;
  model.checks[res::IDC_LEVEL_SECOND_3] = true;
  std::vector<dlg::Widget> widgets = dlg::BuildWidgets(t);
  std::map<int, CRect> at;
  for (const dlg::Widget& w : widgets) at[w.id] = w.rect;
  dlg::DialogWidgets d(model, std::move(widgets), *font_);
  Paint(d, dlg::ClientSize(t));
  // The box or disc: the first 13 pixels of the control, the text beyond.
  const auto mark = [&](int id) {
    const CRect& r = at[id];
    const int top = r.top + (r.Height() - 13) / 2;
    return CountInside({r.left + 3, top + 3, r.left + 10, top + 10}, dlg::kTextColor);
  };
  EXPECT_GT(mark(res::IDC_COMPUTER_SECOND), 10) << "ticked";
  EXPECT_EQ(mark(res::IDC_COMPUTER_FIRST), 0) << "not ticked";
  EXPECT_GT(mark(res::IDC_LEVEL_SECOND_3), 5) << "the chosen level";
  EXPECT_EQ(mark(res::IDC_LEVEL_SECOND_1), 0);
  // Each shows its text to the right of the box, inside the control.
  for (int id : {res::IDC_COMPUTER_FIRST, res::IDC_LEVEL_FIRST_2, res::IDC_LEVEL_SECOND_3}) {
    const CRect& r = at[id];
    EXPECT_GT(CountInside({r.left + 16, r.top, r.right, r.bottom}, dlg::kTextColor), 20) << id;
  }
}
