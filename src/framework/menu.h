// A main window's menu bar and accelerator table, as the application builds them in.
#pragma once

#include <string>
#include <vector>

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

using Menu = std::vector<MenuPopup>;
using AcceleratorTable = std::vector<Accelerator>;
