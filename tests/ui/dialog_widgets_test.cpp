// Keyboard and mouse on an open dialog, without a window: focus and Tab order, which button
// Enter, Space and Escape press, the edits' texts stored before every command, and mouse
// presses that count only when released inside the button.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/framework_ids.h"
#include "framework/host.h"
#include "framework/widgets/dialog_layout.h"
#include "framework/widgets/dialog_widgets.h"
#include "resources/dialog_template.h"
#include "resources/resource_ids.h"
#include "widgets/dialog_fake_metrics.h"

namespace {

using dlg::DialogKey;

// Records every call in order; ends on IDOK and IDCANCEL unless told to ignore commands.
class FakeModel : public IDialogModel {
 public:
  explicit FakeModel(int templateId) : template_(*res::FindDialogTemplate(templateId)) {}
  const DialogTemplate& Template() const override { return template_; }
  std::string GetItemText(int id) const override {
    auto it = initial.find(id);
    return it == initial.end() ? std::string() : it->second;
  }
  void SetItemText(int id, const std::string& text) override {
    log.push_back("set " + std::to_string(id) + " " + text);
  }
  void OnCommand(int id) override {
    log.push_back("command " + std::to_string(id));
    commands.push_back(id);
    if (!ignoreCommands && (id == IDOK || id == IDCANCEL)) ended = true;
  }
  bool Ended() const override { return ended; }
  bool GetItemCheck(int id) const override { return checks.count(id) && checks.at(id); }
  void SetItemCheck(int id, bool checked) override { checks[id] = checked; }
  bool IsItemEnabled(int id) const override { return !disabled.count(id); }

  std::map<int, std::string> initial;
  std::map<int, bool> checks;
  std::set<int> disabled;
  std::vector<std::string> log;
  std::vector<int> commands;
  bool ended = false;
  bool ignoreCommands = false;

 private:
  const DialogTemplate& template_;
};

struct Fixture {
  explicit Fixture(int templateId, int scale = 1)
      : model(templateId), metrics(scale), scale(scale) {}
  dlg::DialogWidgets Open() {
    return dlg::DialogWidgets(model, dlg::BuildWidgets(model.Template(), scale), metrics, scale);
  }
  FakeModel model;
  FakeMetrics metrics;
  int scale;
};

int IdAt(const dlg::DialogWidgets& d, int index) {
  return index < 0 ? -1 : d.Widgets()[index].id;
}

CPoint CentreOf(const dlg::Widget& w) {
  return {(w.rect.left + w.rect.right) / 2, (w.rect.top + w.rect.bottom) / 2};
}

const dlg::Widget& ById(const dlg::DialogWidgets& d, int id) {
  for (const dlg::Widget& w : d.Widgets()) {
    if (w.id == id) return w;
  }
  throw std::runtime_error("no control " + std::to_string(id));
}

TEST(DialogWidgets, TabCyclesTheTabStopsInTemplateOrder) {
  struct Case {
    int templateId;
    std::vector<int> order;  // focus from the start, then after each Tab, one full round
  };
  const std::vector<Case> cases = {
      {res::kDlgMenu,
       {res::IDC_MENU_PLAY, res::IDC_MENU_HELP, res::IDC_MENU_ABOUT, res::IDC_MENU_EXIT}},
      {res::kDlgNames,
       {res::IDC_EDIT_FIRST, res::IDC_EDIT_SECOND, res::IDC_COMPUTER_FIRST, res::IDC_LEVEL_FIRST_1,
        res::IDC_LEVEL_FIRST_2, res::IDC_LEVEL_FIRST_3, res::IDC_COMPUTER_SECOND,
        res::IDC_LEVEL_SECOND_1, res::IDC_LEVEL_SECOND_2, res::IDC_LEVEL_SECOND_3, IDOK, IDCANCEL}},
      {res::kDlgAbout, {IDOK}},
      {res::kDlgHelp, {IDOK}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateId);
    Fixture f(c.templateId);
    dlg::DialogWidgets d = f.Open();
    std::vector<int> forward;
    for (size_t i = 0; i <= c.order.size(); ++i) {
      forward.push_back(IdAt(d, d.Focus()));
      d.OnKey(DialogKey::kTab, false, false);
    }
    std::vector<int> expected = c.order;
    expected.push_back(c.order.front());  // wraps around
    EXPECT_EQ(forward, expected);

    dlg::DialogWidgets back = f.Open();
    std::vector<int> backward;
    for (size_t i = 0; i <= c.order.size(); ++i) {
      back.OnKey(DialogKey::kTab, true, false);
      backward.push_back(IdAt(back, back.Focus()));
    }
    std::vector<int> reversed(c.order.rbegin(), c.order.rend());
    reversed.push_back(c.order.back());
    EXPECT_EQ(backward, reversed);
    EXPECT_TRUE(f.model.commands.empty()) << "moving the focus presses nothing";
  }
}

TEST(DialogWidgets, EnterPressesTheDefaultButtonOrTheFocusedOne) {
  struct Case {
    const char* name;
    int templateId;
    int tabs;     // Tab presses before Enter
    int pressed;  // the command Enter sends
  };
  const std::vector<Case> cases = {
      {"menu without default: the first button", res::kDlgMenu, 0, res::IDC_MENU_PLAY},
      {"menu: the focused button", res::kDlgMenu, 2, res::IDC_MENU_ABOUT},
      {"names: from the first edit, where it opens, the default OK", res::kDlgNames, 0, IDOK},
      {"names: from the second edit, the default OK", res::kDlgNames, 1, IDOK},
      {"names: a focused check box leaves Enter to OK", res::kDlgNames, 2, IDOK},
      {"names: a focused OK", res::kDlgNames, 10, IDOK},
      {"names: a focused Cancel takes Enter", res::kDlgNames, 11, IDCANCEL},
      {"about", res::kDlgAbout, 0, IDOK},
      {"help", res::kDlgHelp, 0, IDOK},
  };
  for (const Case& c : cases) {
    Fixture f(c.templateId);
    dlg::DialogWidgets d = f.Open();
    for (int i = 0; i < c.tabs; ++i) d.OnKey(DialogKey::kTab, false, false);
    EXPECT_EQ(IdAt(d, d.DefaultIndex()), c.pressed) << c.name << ": drawn as default";
    d.OnKey(DialogKey::kEnter, false, false);
    EXPECT_EQ(f.model.commands, std::vector<int>{c.pressed}) << c.name;
  }
}

TEST(DialogWidgets, SpaceEscapeAndCloseBox) {
  {
    // Space pushes the button in on key-down and presses it on key-up: the key-up belongs to
    // the dialog and never reaches the window underneath.
    Fixture f(res::kDlgMenu);
    dlg::DialogWidgets d = f.Open();
    d.OnKey(DialogKey::kTab, false, false);
    d.OnKey(DialogKey::kSpace, false, false);
    EXPECT_TRUE(f.model.commands.empty());
    EXPECT_EQ(IdAt(d, d.PressedIndex()), res::IDC_MENU_HELP);
    d.OnKey(DialogKey::kSpace, false, true);  // auto-repeat while held changes nothing
    d.OnKeyUp(DialogKey::kSpace);
    EXPECT_EQ(f.model.commands, std::vector<int>{res::IDC_MENU_HELP});
    EXPECT_EQ(d.PressedIndex(), -1);
    d.OnKeyUp(DialogKey::kSpace);  // a second key-up without a key-down
    EXPECT_EQ(f.model.commands.size(), 1u);
  }
  {
    // The focus moved away while the space bar was down: no press.
    Fixture f(res::kDlgMenu);
    dlg::DialogWidgets d = f.Open();
    d.OnKey(DialogKey::kSpace, false, false);
    d.OnKey(DialogKey::kTab, false, false);
    d.OnKeyUp(DialogKey::kSpace);
    EXPECT_TRUE(f.model.commands.empty());
    EXPECT_EQ(d.PressedIndex(), -1);
  }
  {
    Fixture f(res::kDlgMenu);
    dlg::DialogWidgets d = f.Open();
    d.OnKey(DialogKey::kEscape, false, false);
    EXPECT_EQ(f.model.commands, std::vector<int>{IDCANCEL});
    EXPECT_TRUE(f.model.ended);
  }
  {
    Fixture f(res::kDlgAbout);
    dlg::DialogWidgets d = f.Open();
    d.OnClose();
    EXPECT_EQ(f.model.commands, std::vector<int>{IDCANCEL});
  }
  {
    // Held keys repeat; a repeat must not press anything (it would run through the next
    // dialogs too).
    Fixture f(res::kDlgMenu);
    dlg::DialogWidgets d = f.Open();
    for (DialogKey key : {DialogKey::kEnter, DialogKey::kSpace, DialogKey::kEscape}) {
      d.OnKey(key, false, true);
      d.OnKeyUp(key);
    }
    EXPECT_TRUE(f.model.commands.empty());
  }
}

TEST(DialogWidgets, EditsStartFromTheModelAndAreStoredBeforeEveryCommand) {
  Fixture f(res::kDlgNames);
  f.model.initial[res::IDC_EDIT_SECOND] = "Пётр";
  dlg::DialogWidgets d = f.Open();
  EXPECT_EQ(ById(d, res::IDC_EDIT_SECOND).edit.Text(), "Пётр");

  d.OnText("Иван");                          // the dialog opens on its first edit
  d.OnKey(DialogKey::kSpace, false, false);  // a space in an edit is typed text, not a press
  d.OnKeyUp(DialogKey::kSpace);
  d.OnText(" 😀");
  d.OnKey(DialogKey::kBackspace, false, true);  // editing keys do repeat
  d.OnText("!");
  d.OnKey(DialogKey::kTab, false, false);
  d.OnKey(DialogKey::kEnd, false, false);
  d.OnKey(DialogKey::kBackspace, false, false);
  d.OnText("а");
  d.OnKey(DialogKey::kEnter, false, false);

  const std::vector<std::string> expected = {
      "set 1006 Иван !",
      "set 1008 Пёта",
      "command 1",
  };
  EXPECT_EQ(f.model.log, expected);
}

TEST(DialogWidgets, ADialogThatDoesNotEndStaysUsable) {
  Fixture f(res::kDlgNames);
  f.model.ignoreCommands = true;
  dlg::DialogWidgets d = f.Open();
  d.OnKey(DialogKey::kEnter, false, false);
  d.OnText("x");
  d.OnKey(DialogKey::kEscape, false, false);
  EXPECT_EQ(f.model.commands, (std::vector<int>{IDOK, IDCANCEL}));
  EXPECT_EQ(f.model.log[f.model.log.size() - 3], "set 1006 x");
}

TEST(DialogWidgets, ADisabledEditTakesNoFocusClicksOrTyping) {
  Fixture f(res::kDlgNames);
  f.model.initial[res::IDC_EDIT_FIRST] = "Вася";
  f.model.disabled = {res::IDC_EDIT_FIRST};
  dlg::DialogWidgets d = f.Open();
  // The dialog opens on the edit that may be typed in, and Tab never lands on the other.
  EXPECT_EQ(IdAt(d, d.Focus()), res::IDC_EDIT_SECOND);
  std::vector<int> order;
  for (size_t i = 0; i < f.model.Template().controls.size(); ++i) {
    d.OnKey(DialogKey::kTab, false, false);
    order.push_back(IdAt(d, d.Focus()));
    if (order.back() == res::IDC_EDIT_SECOND) break;
  }
  ASSERT_EQ(order.back(), res::IDC_EDIT_SECOND) << "Tab comes round again";
  EXPECT_EQ(std::count(order.begin(), order.end(), res::IDC_EDIT_FIRST), 0);
  EXPECT_EQ(std::count(order.begin(), order.end(), IDOK), 1);
  EXPECT_EQ(std::count(order.begin(), order.end(), IDCANCEL), 1);
  // A click on it leaves the focus where it was.
  d.OnMouseDown(CentreOf(ById(d, res::IDC_EDIT_FIRST)));
  d.OnMouseUp(CentreOf(ById(d, res::IDC_EDIT_FIRST)));
  EXPECT_EQ(IdAt(d, d.Focus()), res::IDC_EDIT_SECOND);
  d.OnText("Петя");
  // Disabled while focused (the answer was given): typing no longer reaches it.
  f.model.disabled.insert(res::IDC_EDIT_SECOND);
  d.OnText("!");
  d.OnKey(DialogKey::kBackspace, false, false);
  EXPECT_EQ(ById(d, res::IDC_EDIT_SECOND).edit.Text(), "Петя");
  f.model.disabled.erase(res::IDC_EDIT_SECOND);
  // OK stores only what the user could change; the model keeps the disabled edit's text.
  d.OnKey(DialogKey::kEnter, false, false);
  EXPECT_EQ(f.model.log, (std::vector<std::string>{"set 1008 Петя", "command 1"}));
}

TEST(DialogWidgets, MouseClickCountsOnlyWhenReleasedInsideTheButton) {
  Fixture f(res::kDlgMenu);
  dlg::DialogWidgets d = f.Open();
  const dlg::Widget& about = ById(d, res::IDC_MENU_ABOUT);
  const CPoint inside = CentreOf(about);
  const CPoint outside{about.rect.right + 5, inside.y};

  // Pressed, dragged out, released outside: nothing, but the button took the focus.
  d.OnMouseDown(inside);
  EXPECT_EQ(IdAt(d, d.PressedIndex()), res::IDC_MENU_ABOUT);
  EXPECT_EQ(IdAt(d, d.Focus()), res::IDC_MENU_ABOUT);
  EXPECT_TRUE(d.OnMouseMove(outside));
  EXPECT_EQ(d.PressedIndex(), -1);
  EXPECT_FALSE(d.OnMouseMove({outside.x + 1, outside.y})) << "nothing changed";
  d.OnMouseUp(outside);
  EXPECT_TRUE(f.model.commands.empty());

  // Dragged out and back in, released inside: pressed.
  d.OnMouseDown(inside);
  d.OnMouseMove(outside);
  EXPECT_TRUE(d.OnMouseMove(inside));
  d.OnMouseUp(inside);
  EXPECT_EQ(f.model.commands, std::vector<int>{res::IDC_MENU_ABOUT});

  // A release without a press, and clicks on the frame or on nothing, do nothing.
  d.OnMouseUp(CentreOf(ById(d, res::IDC_MENU_EXIT)));
  d.OnMouseDown({2, 2});
  d.OnMouseUp({2, 2});
  EXPECT_EQ(f.model.commands.size(), 1u);

  // The right edge is exclusive, the left inclusive.
  EXPECT_EQ(d.HitTest({about.rect.left, about.rect.top}), 2);
  EXPECT_EQ(d.HitTest({about.rect.right, about.rect.top}), -1);
  EXPECT_EQ(d.HitTest({about.rect.left, about.rect.bottom}), -1);
}

TEST(DialogWidgets, ClickingAnEditFocusesItAndPlacesTheCaret) {
  Fixture f(res::kDlgNames);
  f.model.initial[res::IDC_EDIT_FIRST] = "abcdef";
  dlg::DialogWidgets d = f.Open();
  const dlg::Widget& edit = ById(d, res::IDC_EDIT_FIRST);
  const CRect area = dlg::EditTextArea(edit.rect);
  d.OnMouseDown({area.left + 11, CentreOf(edit).y});  // between "ab" and "c" (5 px a letter)
  EXPECT_EQ(IdAt(d, d.Focus()), res::IDC_EDIT_FIRST);
  EXPECT_EQ(d.PressedIndex(), -1) << "an edit is not a button";
  d.OnText("Я");
  d.OnMouseUp({area.left + 11, CentreOf(edit).y});
  EXPECT_TRUE(f.model.commands.empty());
  EXPECT_EQ(edit.edit.Text(), "abЯcdef");
  // Enter from the edit: the default button OK, whose thick border came back to it.
  EXPECT_EQ(IdAt(d, d.DefaultIndex()), IDOK);
}

TEST(DialogWidgets, MouseHitsTheSameControlsAndLettersAtEveryScale) {
  // A point of the unscaled dialog, `scale` times further out, lands on the same thing.
  for (int scale = 1; scale <= 4; ++scale) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    Fixture small(res::kDlgNames);
    const dlg::DialogWidgets unscaled = small.Open();
    Fixture f(res::kDlgNames, scale);
    f.model.initial[res::IDC_EDIT_FIRST] = "abcdef";
    dlg::DialogWidgets d = f.Open();
    for (const dlg::Widget& w : unscaled.Widgets()) {
      const CRect& r = w.rect;
      const int want = unscaled.HitTest({r.left, r.top});
      EXPECT_EQ(d.HitTest({r.left * scale, r.top * scale}), want) << w.text;
      EXPECT_EQ(d.HitTest({r.right * scale - 1, r.bottom * scale - 1}), want) << w.text;
      if (want >= 0) {
        EXPECT_NE(d.HitTest({r.right * scale, r.top * scale}), want) << w.text;
        EXPECT_NE(d.HitTest({r.left * scale, r.bottom * scale}), want) << w.text;
      }
    }
    // Between "ab" and "c": 11 unscaled pixels into the text area.
    const dlg::Widget& edit = ById(d, res::IDC_EDIT_FIRST);
    const CRect area = dlg::EditTextArea(edit.rect, scale);
    d.OnMouseDown({area.left + 11 * scale, CentreOf(edit).y});
    d.OnText("Я");
    EXPECT_EQ(edit.edit.Text(), "abЯcdef");
    // Cancel pressed and released on its last pixel.
    const CRect cancel = ById(d, IDCANCEL).rect;
    d.OnMouseDown({cancel.right - 1, cancel.bottom - 1});
    d.OnMouseUp({cancel.right - 1, cancel.bottom - 1});
    EXPECT_EQ(f.model.commands, std::vector<int>{IDCANCEL});
  }
}

}  // namespace

TEST(DialogWidgets, SpaceAndClicksTickCheckBoxesAndOneRadioButtonOfAGroup) {
  Fixture f(res::kDlgNames);
  f.model.checks[res::IDC_LEVEL_SECOND_2] = true;  // as the caller set it
  dlg::DialogWidgets d = f.Open();
  EXPECT_TRUE(ById(d, res::IDC_LEVEL_SECOND_2).checked) << "opens as the model says";
  EXPECT_EQ(IdAt(d, d.Focus()), res::IDC_EDIT_FIRST) << "still opens in the first edit";

  // Tab to the first check box; Space ticks it on release, and again unticks it.
  d.OnKey(DialogKey::kTab, false, false);
  d.OnKey(DialogKey::kTab, false, false);
  ASSERT_EQ(IdAt(d, d.Focus()), res::IDC_COMPUTER_FIRST);
  d.OnKey(DialogKey::kSpace, false, false);
  EXPECT_FALSE(f.model.GetItemCheck(res::IDC_COMPUTER_FIRST)) << "not before the key-up";
  d.OnKeyUp(DialogKey::kSpace);
  EXPECT_TRUE(f.model.GetItemCheck(res::IDC_COMPUTER_FIRST));
  d.OnKey(DialogKey::kSpace, false, false);
  d.OnKeyUp(DialogKey::kSpace);
  EXPECT_FALSE(f.model.GetItemCheck(res::IDC_COMPUTER_FIRST));

  // A click on the second player's third level ticks it and unticks the second; the first
  // player's levels are another group and stay as they are.
  f.model.checks[res::IDC_LEVEL_FIRST_1] = true;
  const dlg::Widget& sniper = ById(d, res::IDC_LEVEL_SECOND_3);
  d.OnMouseDown(CentreOf(sniper));
  d.OnMouseUp(CentreOf(sniper));
  EXPECT_TRUE(f.model.GetItemCheck(res::IDC_LEVEL_SECOND_3));
  EXPECT_FALSE(f.model.GetItemCheck(res::IDC_LEVEL_SECOND_2));
  EXPECT_FALSE(ById(d, res::IDC_LEVEL_SECOND_2).checked);
  EXPECT_TRUE(f.model.GetItemCheck(res::IDC_LEVEL_FIRST_1));
  // A click let go outside ticks nothing.
  const dlg::Widget& novice = ById(d, res::IDC_LEVEL_SECOND_1);
  d.OnMouseDown(CentreOf(novice));
  d.OnMouseUp({0, 0});
  EXPECT_FALSE(f.model.GetItemCheck(res::IDC_LEVEL_SECOND_1));
  EXPECT_TRUE(f.model.commands.empty()) << "ticking presses no button";
}
