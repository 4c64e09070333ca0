// The main window's menu bar and accelerator table (resource 128).
#pragma once

#include <string>
#include <vector>

namespace res {

struct MenuItem {
  std::string text;  // UTF-8; a tab separates the shortcut text shown on the right
  int command;
};

struct MenuPopup {
  std::string text;
  std::vector<MenuItem> items;
};

struct Accelerator {
  char key;  // upper-case letter
  bool ctrl;
  int command;
};

const std::vector<MenuPopup>& MainMenu();  // its texts in the current language
const std::vector<Accelerator>& MainAccelerators();
const char* AppTitle();  // "BRAMOR II": the caption of message boxes

}  // namespace res
