// Focus, keys, mouse and button presses of an open dialog.
#include "framework/widgets/dialog_widgets.h"

#include <algorithm>

#include "framework/framework_ids.h"
#include "framework/widgets/dialog_layout.h"

namespace dlg {
namespace {

bool Contains(const CRect& r, CPoint p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

DialogWidgets::DialogWidgets(IDialogModel& model, std::vector<Widget> widgets,
                             ITextMetrics& metrics, int scale)
    : model_(model), metrics_(metrics), widgets_(std::move(widgets)), scale_(ClampScale(scale)) {
  for (size_t i = 0; i < widgets_.size(); ++i) {
    Widget& w = widgets_[i];
    if (IsToggle(static_cast<int>(i))) w.checked = model_.GetItemCheck(w.id);
    if (IsList(static_cast<int>(i))) {
      w.list.SetRows(model_.GetItemText(w.id));
      w.list.Select(std::max(0, model_.GetItemSelection(w.id)), VisibleRows(static_cast<int>(i)));
      // Select clamps, so the model is told what is really selected: asked for row 9 of 4, the
      // list picks 3 and the model gets 3. With no rows it gets -1.
      model_.SetItemSelection(w.id, w.list.Selection());
    }
    if (w.kind != ControlKind::kEdit) continue;
    w.edit.SetText(model_.GetItemText(w.id));
    KeepCaretVisible(static_cast<int>(i));
  }
  // A dialog that asks for text opens ready for typing; otherwise the first tab stop leads.
  if (const int wanted = model_.InitialFocus(); wanted != 0) {
    // The three searches share the `focus_ < 0` test, so the first hit ends them all. If no
    // control is an enabled tab stop, focus_ stays -1.
    for (int i = 0; i < static_cast<int>(widgets_.size()) && focus_ < 0; ++i) {
      if (widgets_[i].id == wanted && widgets_[i].tabStop && IsEnabled(i)) focus_ = i;
    }
  }
  for (int i = 0; i < static_cast<int>(widgets_.size()) && focus_ < 0; ++i) {
    if (IsEdit(i) && widgets_[i].tabStop && IsEnabled(i)) focus_ = i;
  }
  for (int i = 0; i < static_cast<int>(widgets_.size()) && focus_ < 0; ++i) {
    if (widgets_[i].tabStop && IsEnabled(i)) focus_ = i;
  }
}

bool DialogWidgets::IsEnabled(int index) const {
  return index >= 0 && index < static_cast<int>(widgets_.size()) &&
         model_.IsItemEnabled(widgets_[index].id);
}

bool DialogWidgets::IsButton(int index) const {
  return index >= 0 && index < static_cast<int>(widgets_.size()) &&
         widgets_[index].kind == ControlKind::kPushButton;
}

bool DialogWidgets::IsEdit(int index) const {
  return index >= 0 && index < static_cast<int>(widgets_.size()) &&
         widgets_[index].kind == ControlKind::kEdit;
}

bool DialogWidgets::IsList(int index) const {
  return index >= 0 && index < static_cast<int>(widgets_.size()) &&
         widgets_[index].kind == ControlKind::kListBox;
}

int DialogWidgets::VisibleRows(int index) const {
  if (!IsList(index)) return 0;
  // Whole rows only: a 100 pixel area with 16 pixel lines holds 6. A list too low for one line
  // still counts 1, and the inner max prevents a division by 0.
  return std::max(
      1, ListTextArea(widgets_[index].rect, scale_).Height() / std::max(1, metrics_.LineHeight()));
}

// `index` must name a list. `row` may lie outside it: ListBox clamps it, and the model is given
// the clamped selection, not `row`.
void DialogWidgets::SelectRow(int index, int row) {
  Widget& w = widgets_[index];
  w.list.Select(row, VisibleRows(index));
  model_.SetItemSelection(w.id, w.list.Selection());
}

bool DialogWidgets::IsToggle(int index) const {
  return index >= 0 && index < static_cast<int>(widgets_.size()) &&
         (widgets_[index].kind == ControlKind::kCheckBox ||
          widgets_[index].kind == ControlKind::kRadioButton);
}

void DialogWidgets::Activate(int index) {
  if (IsToggle(index)) {
    Toggle(index);
  } else if (IsButton(index)) {
    Press(widgets_[index].id);
  }
}

void DialogWidgets::Toggle(int index) {
  Widget& w = widgets_[index];
  if (w.kind == ControlKind::kCheckBox) {
    w.checked = !w.checked;
    model_.SetItemCheck(w.id, w.checked);
    return;
  }
  // A radio button ticks itself and unticks the rest of its group, the run of radio buttons
  // around it.
  const auto isRadio = [&](int i) {
    return i >= 0 && i < static_cast<int>(widgets_.size()) &&
           widgets_[i].kind == ControlKind::kRadioButton;
  };
  // With radio buttons at 3, 4 and 5 and a toggle on 4, this walks back to 3 and the loop below
  // stops when 6 fails isRadio. Any other kind of control, or an end of the list, bounds the
  // group.
  int first = index;
  while (isRadio(first - 1)) --first;
  for (int i = first; isRadio(i); ++i) {
    widgets_[i].checked = i == index;
    model_.SetItemCheck(widgets_[i].id, i == index);
  }
}

int DialogWidgets::DefaultIndex() const {
  if (IsButton(focus_)) return focus_;
  for (size_t i = 0; i < widgets_.size(); ++i) {
    if (widgets_[i].defaultButton) return static_cast<int>(i);
  }
  return -1;
}

int DialogWidgets::HitTest(CPoint p) const {
  for (int i = static_cast<int>(widgets_.size()) - 1; i >= 0; --i) {
    if ((IsButton(i) || IsEdit(i) || IsToggle(i) || IsList(i)) && IsEnabled(i) &&
        Contains(widgets_[i].rect, p)) {
      return i;
    }
  }
  return -1;
}

void DialogWidgets::SetFocus(int index) {
  if (index != focus_) spaceHeld_ = -1;  // the held button lost the focus: no press
  focus_ = index;
  if (IsEdit(index)) KeepCaretVisible(index);
}

void DialogWidgets::MoveFocus(bool backwards) {
  const int count = static_cast<int>(widgets_.size());
  if (count == 0) return;
  // With nothing focused, the start is chosen so that the first step lands on index 0 going
  // forwards and on the last index going backwards.
  int index = focus_ < 0 ? (backwards ? 0 : count - 1) : focus_;
  for (int step = 0; step < count; ++step) {
    // Adding count - 1 steps back without a negative remainder: with 5 controls, 0 becomes 4. The
    // last step comes back to the start, so a lone tab stop keeps the focus.
    index = (index + (backwards ? count - 1 : 1)) % count;
    if (widgets_[index].tabStop && IsEnabled(index)) {
      if (IsEdit(index)) widgets_[index].edit.End();  // ready to go on typing
      SetFocus(index);
      return;
    }
  }
}

void DialogWidgets::KeepCaretVisible(int index) {
  Widget& w = widgets_[index];
  w.edit.ScrollToCaret(metrics_, EditTextArea(w.rect, scale_).Width());
}

// Held state is dropped before the model is called, so a key-up or mouse-up that follows finds
// nothing held and cannot press again.
void DialogWidgets::Press(int id) {
  pressed_ = -1;
  pressedInside_ = false;
  spaceHeld_ = -1;
  for (int i = 0; i < static_cast<int>(widgets_.size()); ++i) {
    // Disabled edits are skipped, which leaves the model's own text for them untouched. The copy
    // comes before OnCommand so that the command can read what was typed.
    if (IsEdit(i) && IsEnabled(i)) model_.SetItemText(widgets_[i].id, widgets_[i].edit.Text());
  }
  model_.OnCommand(id);
}

void DialogWidgets::OnKey(DialogKey key, bool shift, bool repeat) {
  switch (key) {
    case DialogKey::kTab:
      MoveFocus(shift);
      return;
    case DialogKey::kEnter: {
      const int index = DefaultIndex();
      if (!repeat && index >= 0) Press(widgets_[index].id);
      return;
    }
    // Only notes the control; OnKeyUp activates it. Nothing is noted while the mouse holds a
    // control down, so the two kinds of press do not overlap.
    case DialogKey::kSpace:
      // In an edit the space arrives as typed text instead.
      if (!repeat && (IsButton(focus_) || IsToggle(focus_)) && pressed_ < 0) spaceHeld_ = focus_;
      return;
    case DialogKey::kEscape:
      if (!repeat) Press(IDCANCEL);
      return;
    default:
      break;
  }
  if (IsList(focus_) && IsEnabled(focus_)) {
    // One row less than fits, so that a page step keeps a row in common: 6 visible rows move by 5.
    const int page = std::max(1, VisibleRows(focus_) - 1);
    const ListBox& list = widgets_[focus_].list;
    // Steps past either end need no check here: Select clamps them, and it ignores the -1 that
    // kEnd gives for an empty list.
    switch (key) {
      case DialogKey::kUp:
        return SelectRow(focus_, list.Selection() - 1);
      case DialogKey::kDown:
        return SelectRow(focus_, list.Selection() + 1);
      case DialogKey::kPageUp:
        return SelectRow(focus_, list.Selection() - page);
      case DialogKey::kPageDown:
        return SelectRow(focus_, list.Selection() + page);
      case DialogKey::kHome:
        return SelectRow(focus_, 0);
      case DialogKey::kEnd:
        return SelectRow(focus_, list.Count() - 1);
      default:
        return;
    }
  }
  if (!IsEdit(focus_) || !IsEnabled(focus_)) return;
  EditControl& edit = widgets_[focus_].edit;
  switch (key) {
    case DialogKey::kLeft:
      edit.Left();
      break;
    case DialogKey::kRight:
      edit.Right();
      break;
    case DialogKey::kHome:
      edit.Home();
      break;
    case DialogKey::kEnd:
      edit.End();
      break;
    case DialogKey::kBackspace:
      edit.Backspace();
      break;
    case DialogKey::kDelete:
      edit.Delete();
      break;
    default:
      return;
  }
  KeepCaretVisible(focus_);
}

void DialogWidgets::OnKeyUp(DialogKey key) {
  if (key != DialogKey::kSpace || spaceHeld_ < 0) return;
  const int index = spaceHeld_;
  spaceHeld_ = -1;
  if (index == focus_) Activate(index);
}

int DialogWidgets::PressedIndex() const {
  if (spaceHeld_ >= 0) return spaceHeld_;
  return pressedInside_ ? pressed_ : -1;
}

void DialogWidgets::OnText(std::string_view utf8) {
  if (!IsEdit(focus_) || !IsEnabled(focus_)) return;
  widgets_[focus_].edit.Insert(utf8);
  KeepCaretVisible(focus_);
}

void DialogWidgets::OnMouseDown(CPoint p, int clicks) {
  const int index = HitTest(p);
  if (index < 0) return;
  if (IsList(index)) {
    SetFocus(index);
    const CRect area = ListTextArea(widgets_[index].rect, scale_);
    const ListBox& list = widgets_[index].list;
    // A point above the rows gets -1 outright, because the division rounds toward zero and would
    // turn 3 pixels above into the top row. Otherwise, with Top 4, 16 pixel lines and a point 35
    // pixels down, the row is 4 + 2 = 6.
    const int row =
        p.y < area.top ? -1 : list.Top() + (p.y - area.top) / std::max(1, metrics_.LineHeight());
    // The list has already taken the focus; a click beside the rows or below the last one keeps
    // the selection.
    if (!Contains(area, p) || row >= list.Count()) return;
    SelectRow(index, row);
    // A double click on a row does what Enter does.
    if (clicks >= 2 && DefaultIndex() >= 0) Press(widgets_[DefaultIndex()].id);
    return;
  }
  if (IsEdit(index)) {
    const CRect area = EditTextArea(widgets_[index].rect, scale_);
    // The caret is placed first, because SetFocus then scrolls to wherever it is.
    widgets_[index].edit.SetCaretFromX(p.x - area.left, metrics_);
    SetFocus(index);
    return;
  }
  SetFocus(index);
  // SetFocus keeps a held space when the clicked control already had the focus, so it is dropped
  // here and only the mouse press remains.
  spaceHeld_ = -1;
  pressed_ = index;
  pressedInside_ = true;
}

// Dragging off the control changes only the look: pressed_ stays, so moving back pushes it in
// again. The result is true just when the pointer crosses the edge.
bool DialogWidgets::OnMouseMove(CPoint p) {
  if (pressed_ < 0) return false;
  const bool inside = Contains(widgets_[pressed_].rect, p);
  if (inside == pressedInside_) return false;
  pressedInside_ = inside;
  return true;
}

void DialogWidgets::OnMouseUp(CPoint p) {
  if (pressed_ < 0) return;
  const int index = pressed_;
  const bool inside = Contains(widgets_[index].rect, p);
  pressed_ = -1;
  pressedInside_ = false;
  if (inside) Activate(index);
}

// Moves the view of the list, not its selection, so the selected row may be out of sight until the
// next SelectRow.
void DialogWidgets::OnWheel(int rows) {
  int index = IsList(focus_) ? focus_ : -1;
  for (int i = 0; i < static_cast<int>(widgets_.size()) && index < 0; ++i) {
    if (IsList(i)) index = i;
  }
  if (index >= 0) widgets_[index].list.Scroll(rows, VisibleRows(index));
}

// Takes the same path as Escape, so the enabled edits are stored in the model before it gets
// IDCANCEL.
void DialogWidgets::OnClose() {
  Press(IDCANCEL);
}

}  // namespace dlg
