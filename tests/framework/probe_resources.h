// The resources of the framework tests' probe application: a names-like dialog (two edits, OK
// and Cancel), a menu-like dialog (four buttons that end nothing by themselves) and an about-like
// one, a menu, an accelerator, an icon and one picture. The numbers are the probe's own.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/app_resources.h"
#include "framework/framework_ids.h"

namespace probe {

inline constexpr int kMainResource = 128;
inline constexpr int kDlgNames = 208;
inline constexpr int kDlgMenu = 224;
inline constexpr int kDlgAbout = 226;
inline constexpr int kPicture = 7;
inline constexpr int IDC_EDIT_FIRST = 1006;
inline constexpr int IDC_EDIT_SECOND = 1008;
inline constexpr int IDC_MENU_PLAY = 1012;
// A check box and a group of three radio buttons for each of two players, as the game's names
// dialog has them.
inline constexpr int IDC_COMPUTER_FIRST = 1020;
inline constexpr int IDC_LEVEL_FIRST_1 = 1021;
inline constexpr int IDC_LEVEL_FIRST_2 = 1022;
inline constexpr int IDC_LEVEL_FIRST_3 = 1023;
inline constexpr int IDC_COMPUTER_SECOND = 1030;
inline constexpr int IDC_LEVEL_SECOND_1 = 1031;
inline constexpr int IDC_LEVEL_SECOND_2 = 1032;
inline constexpr int IDC_LEVEL_SECOND_3 = 1033;
inline constexpr int IDC_MENU_HELP = 1013;
inline constexpr int ID_FILE_NEW = 57600;

class Resources final : public IAppResources {
 public:
  std::string Title() const override { return "Probe"; }
  const Menu* FindMenu(int id) const override { return id == kMainResource ? &menu_ : nullptr; }
  const AcceleratorTable* FindAccelerators(int id) const override {
    return id == kMainResource ? &accelerators_ : nullptr;
  }
  PictureView FindIcon(int id) const override {
    return id == kMainResource ? PictureView{1, 2, icon_} : PictureView{};
  }
  const DialogTemplate* FindDialogTemplate(int id) const override {
    for (const DialogTemplate& t : dialogs_) {
      if (t.id == id) return &t;
    }
    return nullptr;
  }
  PictureView FindPicture(int id) const override {
    return id == kPicture ? PictureView{3, 2, picture_} : PictureView{};
  }

 private:
  static DialogControl Button(int id) {
    return {ControlKind::kPushButton, id, "B", 0, 0, 10, 10, id == IDOK, true};
  }
  static DialogControl Edit(int id) {
    return {ControlKind::kEdit, id, "", 0, 0, 10, 10, false, true};
  }
  static DialogControl Toggle(ControlKind kind, int id) {
    return {kind, id, "T", 0, 0, 10, 10, false, true};
  }

  Menu menu_ = {{"File", {{"New\tCtrl+N", ID_FILE_NEW}, {"Exit", ID_APP_EXIT}}}};
  AcceleratorTable accelerators_ = {{'N', true, ID_FILE_NEW}};
  std::vector<uint32_t> icon_ = {0xFFFFFF, 0x0000FF};
  std::vector<uint32_t> picture_ = {1, 2, 3, 4, 5, 0xFF000006};  // a stray high byte
  std::vector<DialogTemplate> dialogs_ = {
      {kDlgNames,
       "Names",
       100,
       50,
       "Probe Sans",
       8,
       {Edit(IDC_EDIT_FIRST), Edit(IDC_EDIT_SECOND), Button(IDOK), Button(IDCANCEL),
        Toggle(ControlKind::kCheckBox, IDC_COMPUTER_FIRST),
        Toggle(ControlKind::kRadioButton, IDC_LEVEL_FIRST_1),
        Toggle(ControlKind::kRadioButton, IDC_LEVEL_FIRST_2),
        Toggle(ControlKind::kRadioButton, IDC_LEVEL_FIRST_3),
        Toggle(ControlKind::kCheckBox, IDC_COMPUTER_SECOND),
        Toggle(ControlKind::kRadioButton, IDC_LEVEL_SECOND_1),
        Toggle(ControlKind::kRadioButton, IDC_LEVEL_SECOND_2),
        Toggle(ControlKind::kRadioButton, IDC_LEVEL_SECOND_3)}},
      {kDlgMenu,
       "Menu",
       100,
       50,
       "Probe Sans",
       8,
       {Button(IDC_MENU_PLAY),
        Button(IDC_MENU_HELP),
        Button(1014),
        Button(1015),
        {ControlKind::kGroupBox, -1, "", 0, 0, 90, 40}}},
      {kDlgAbout, "About", 100, 50, "Probe Sans", 8, {Button(IDOK)}},
  };
};

inline const Resources& TheResources() {
  static const Resources resources;
  return resources;
}

}  // namespace probe
