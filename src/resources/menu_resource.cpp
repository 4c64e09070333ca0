#include "resources/menu_resource.h"

#include "resources/resource_ids.h"

namespace res {

const std::vector<MenuPopup>& MainMenu() {
  static const std::vector<MenuPopup> menu = {
      {"Файл", {{"Новая игра\tCtrl+N", ID_FILE_NEW}, {"Выход", ID_APP_EXIT}}},
      {"Помощь", {{"О игре...", ID_APP_ABOUT}, {"Помощь", ID_GAME_HELP}}},
  };
  return menu;
}

const std::vector<Accelerator>& MainAccelerators() {
  static const std::vector<Accelerator> table = {{'N', true, ID_FILE_NEW}};
  return table;
}

const char* AppTitle() {
  return "BRAMOR II";
}

}  // namespace res
