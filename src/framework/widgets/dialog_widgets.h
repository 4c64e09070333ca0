// DialogWidgets: the live controls of one open dialog and what the keyboard and the mouse do
// to them: focus and Tab order, the default button, pressing buttons, editing. It talks to the
// dialog model and to text metrics only, so it runs without a window; the SDL glue translates
// events into these calls and paints what it holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/dialog_template.h"
#include "framework/host.h"
#include "framework/widgets/dialog_edit.h"
#include "framework/widgets/dialog_text.h"
#include "framework/widgets/list_box.h"
#include "render/raster/colorref.h"

namespace dlg {

// One control, placed in pixels of the dialog's client area.
struct Widget {
  ControlKind kind = ControlKind::kStatic;
  int id = -1;
  std::string text;  // caption of buttons, statics and group boxes
  CRect rect;
  bool tabStop = false;
  bool defaultButton = false;
  int pictureId = 0;
  EditControl edit;       // the state of an edit field; unused by other kinds
  bool checked = false;   // a check box or radio button is ticked
  ListBox list;           // the rows of a list; unused by other kinds
  std::vector<int> tabs;  // a list's column edges after the first, pixels from its text's left
};

enum class DialogKey {
  kTab,
  kEnter,
  kSpace,
  kEscape,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kBackspace,
  kDelete,
  kUp,
  kDown,
  kPageUp,
  kPageDown
};

class DialogWidgets {
 public:
  // Fills the edits from model.GetItemText and puts the focus where the model asks, else on the
  // first edit, else on the first tab stop. `widgets` are laid out at `scale` and `metrics` is
  // the font of that scale; mouse positions are pixels of that same layout.
  DialogWidgets(IDialogModel& model, std::vector<Widget> widgets, ITextMetrics& metrics,
                int scale = 1);

  // `repeat`: the key is auto-repeating; buttons ignore repeats so that a held key does not
  // run through a chain of dialogs.
  void OnKey(DialogKey key, bool shift, bool repeat);
  // Space pushes the focused button in on key-down and presses it on key-up, so its key-up
  // never reaches the window under the dialog (where it would fire the cannon). A check box or
  // radio button is ticked the same way, and by a click.
  void OnKeyUp(DialogKey key);
  void OnText(std::string_view utf8);  // typed text, for the focused edit
  // Left button; `clicks` 2 for a double click, which on a list's row presses the default
  // button.
  void OnMouseDown(CPoint p, int clicks = 1);
  void OnWheel(int rows);      // scrolls the focused list (else the first) by `rows`, down positive
  bool OnMouseMove(CPoint p);  // true when the look changed
  void OnMouseUp(CPoint p);
  void OnClose();  // the close box: IDCANCEL

  const std::vector<Widget>& Widgets() const { return widgets_; }
  int Scale() const { return scale_; }  // how many times larger than the dialog units say
  int Focus() const { return focus_; }  // index into Widgets(), -1 for none
  // The button drawn with the thick border, the one Enter presses: the focused push button,
  // else the template's default button; -1 for none.
  int DefaultIndex() const;
  int PressedIndex() const;  // the button drawn pushed in, -1 for none
  // The button, check box, radio button or edit under `p`, -1 for none. Later controls lie on
  // top of earlier ones.
  int HitTest(CPoint p) const;
  int VisibleRows(int index) const;  // of a list: the rows that fit in its box
  // The model lets the user change that control. A disabled one takes no focus, no clicks and
  // no typing, and keeps the text the model gave it.
  bool IsEnabled(int index) const;

 private:
  bool IsButton(int index) const;
  bool IsEdit(int index) const;
  bool IsToggle(int index) const;  // a check box or a radio button
  bool IsList(int index) const;
  void SelectRow(int index, int row);
  void Activate(int index);  // presses a button, ticks a check box or radio button
  void Toggle(int index);
  void MoveFocus(bool backwards);
  void SetFocus(int index);
  // Stores every edit's text in the model, then sends the command.
  void Press(int id);
  void KeepCaretVisible(int index);

  IDialogModel& model_;
  ITextMetrics& metrics_;
  std::vector<Widget> widgets_;
  int scale_;
  int focus_ = -1;
  int pressed_ = -1;  // button held down by the mouse
  bool pressedInside_ = false;
  int spaceHeld_ = -1;  // button held down by the space bar
};

}  // namespace dlg
